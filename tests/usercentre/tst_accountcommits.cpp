#include "launchedshell.h"
#include "testmain.h"
#include "usercentretesting.h"

#include "handlers_usercentre.h"
#include "usercentre/carddetailsviewcontroller.h"
#include "usercentre/cardscell.h"
#include "usercentre/mycardviewcontroller.h"
#include "usercentre/myzorviewcontroller.h"

#include "platform/ui/controls/textfield.h"
#include "platform/ui/imagecropper.h"
#include "platform/ui/navigationbar.h"
#include "platform/ui/refreshcontrol.h"
#include "platform/ui/table/tableview.h"
#include "widgets/borderedbutton.h"

#include <QJsonArray>
#include <QLabel>

// The replies that change the user's account on the server, when the screen that sent them
// has gone: the session takes what the server confirmed for the account the call was made
// for, and nothing is shown for the screen that is gone. Driven in the launched application
// against the local service, as user 10002.
class TestAccountCommits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void certificationAfterTheListWasLeft_data() { betweenRows(); }
    void certificationAfterTheListWasLeft();
    void avatarAfterTheCentreWasLeft_data() { betweenRows(); }
    void avatarAfterTheCentreWasLeft();
    void cardChangeAfterTheDetailsWereLeft_data() { betweenRows(); }
    void cardChangeAfterTheDetailsWereLeft();

private:
    // What happens after the screen has gone and before the reply comes.
    enum class Between { Nothing, Refused, LoggedOut, OtherLogin };
    static void betweenRows();

    // The user fields of the session, compared whole.
    struct Fields
    {
        bool online = false;
        QString muserid, mobile, username, idNum, img, authStatus;
        bool operator==(const Fields &) const = default;
        friend char *toString(const Fields &f)
        {
            return qstrdup(qPrintable(QStringList({f.online ? "online" : "offline",
                                                   f.muserid,
                                                   f.mobile,
                                                   f.username,
                                                   f.idNum,
                                                   f.img,
                                                   f.authStatus})
                                          .join(QLatin1Char('|'))));
        }
    };
    static Fields sessionFields();

    MyZORViewController *openCentre();
    MyCardViewController *openList(MyZORViewController *centre);
    void back();
    // Logs out through the menu, and with `OtherLogin` logs in as user 10003.
    void arrange(Between between);
    // Releases the held replies of `call`; true once they are in.
    bool release(const QString &call);

    inline static const QString Certify = QStringLiteral("card_handAuth");
    inline static const QString Avatar = QStringLiteral("user_uploadImg");
    inline static const QString Modify = QStringLiteral("card_modifyCard");
    inline static const QString Mine = QStringLiteral("10002");

    std::unique_ptr<CentreWorld> w;
};

void TestAccountCommits::init()
{
    w = std::make_unique<CentreWorld>();
    LaunchedShell::launch(*w);
    w->logInAs(Mine, QStringLiteral("Hehe_2026"));
}

void TestAccountCommits::cleanup()
{
    for (AlertView *alert : AlertView::visibleAlerts())
        alert->dismiss();
    w.reset();
}

void TestAccountCommits::betweenRows()
{
    QTest::addColumn<Between>("between");
    QTest::newRow("kept") << Between::Nothing;
    QTest::newRow("refused") << Between::Refused;
    QTest::newRow("logged out meanwhile") << Between::LoggedOut;
    QTest::newRow("another user logged in meanwhile") << Between::OtherLogin;
}

TestAccountCommits::Fields TestAccountCommits::sessionFields()
{
    ShareModel *s = CentreWorld::session();
    return {s->Online(),
            s->muserid(),
            s->mobile(),
            s->username(),
            s->idNum(),
            s->img(),
            s->auth_status()};
}

MyZORViewController *TestAccountCommits::openCentre()
{
    return qobject_cast<MyZORViewController *>(LaunchedShell::chooseInMenu(*w, 1));
}

MyCardViewController *TestAccountCommits::openList(MyZORViewController *centre)
{
    centre->tableview()->tapRow({0, 1});
    w->settle();
    auto *list = qobject_cast<MyCardViewController *>(LaunchedShell::front());
    if (!list || !QTest::qWaitFor([list] { return !list->refreshHeader()->isRefreshing(); }))
        return nullptr;
    w->settle();
    return list;
}

void TestAccountCommits::back()
{
    QTest::mouseClick(LaunchedShell::frontNavigation()->navigationBar()->backButton(),
                      Qt::LeftButton);
    w->settle();
}

void TestAccountCommits::arrange(Between between)
{
    if (between != Between::LoggedOut && between != Between::OtherLogin)
        return;
    LaunchedShell::chooseInMenu(*w, 8); // "退出登录"
    QVERIFY(CentreWorld::answerAlert(QStringLiteral("确定退出登录？"), 1));
    w->settle();
    QVERIFY(!w->session()->Online());
    if (between == Between::OtherLogin)
        w->logInAs(QStringLiteral("10003"), QStringLiteral("qwerty12"));
}

bool TestAccountCommits::release(const QString &call)
{
    w->clearToastLog();
    w->server().release(call);
    if (!w->env->waitForReplies())
        return false;
    w->settle(3000);
    return true;
}

void TestAccountCommits::certificationAfterTheListWasLeft()
{
    QFETCH(Between, between);
    MyZORViewController *centre = openCentre();
    QVERIFY(centre);
    QPointer<MyCardViewController> list = openList(centre);
    QVERIFY(list);
    if (between == Between::Refused)
        w->server().refuse(Certify, QStringLiteral("1"), QStringLiteral("请稍后再试"));
    w->server().hold(Certify);
    const int reads = w->env->sentCount(kCardsCall);
    CentreWorld::tap(static_cast<cardsCell *>(list->tableview()->cellForRow({0, 0}))->detailLab());
    QTRY_COMPARE(w->server().heldCount(Certify), 1);
    back();
    QVERIFY(!list);
    arrange(between);
    const Fields before = sessionFields();
    QVERIFY(release(Certify));

    Fields expected = before;
    if (between == Between::Nothing)
        expected.authStatus = QStringLiteral("5");
    QCOMPARE(sessionFields(), expected);
    QCOMPARE(w->server().fixtures().accountById(Mine)->authStatus,
             between == Between::Refused ? QStringLiteral("0") : QStringLiteral("5"));
    // Neither the reply's message nor a read of the list: they went with the list.
    QCOMPARE(w->toastLog(), QStringList());
    QCOMPARE(w->env->sentCount(kCardsCall), reads);
    if (between != Between::Nothing)
        return;

    // As the user sees it: the list opened again offers no second request, and the ID card
    // may not be deleted; the centre says the request is being handled.
    list = openList(centre);
    QVERIFY(list);
    auto *idRow = static_cast<cardsCell *>(list->tableview()->cellForRow({0, 0}));
    QCOMPARE(idRow->detailLab()->text(), QStringLiteral("申请认证中"));
    QWidget *content = idRow->contentView();
    QTest::mousePress(content, Qt::LeftButton, {}, content->rect().center());
    w->env->advance(cardsCell::LongPressMs);
    QTest::mouseRelease(content, Qt::LeftButton, {}, content->rect().center());
    QVERIFY(CentreWorld::toastShown(QStringLiteral("正在认证中,不能删除.")));
    QVERIFY(!CentreWorld::alert());
    back();
    QCOMPARE(centre->textfield()->text(), QStringLiteral(" 身份证号: (申请认证中)"));
}

void TestAccountCommits::avatarAfterTheCentreWasLeft()
{
    QFETCH(Between, between);
    QPointer<MyZORViewController> centre = openCentre();
    QVERIFY(centre);
    if (between == Between::Refused)
        w->server().refuse(Avatar, QStringLiteral("1"), QStringLiteral("上传失败"));
    w->server().hold(Avatar);
    w->picker->queueImage(CentreWorld::quarters(300, 300));
    QTest::mouseClick(centre->userImage(), Qt::LeftButton);
    w->settle(0);
    CentreWorld::sheet()->clickButton(0);
    w->settle();
    auto *cropper
        = qobject_cast<ImageCropViewController *>(Application::shared().topViewController());
    QVERIFY(cropper);
    cropper->confirm();
    w->env->advance(0);
    QTRY_COMPARE(w->server().heldCount(Avatar), 1);
    // Another row of the menu: the centre goes.
    QVERIFY(LaunchedShell::chooseInMenu(*w, 0));
    QVERIFY(!centre);
    arrange(between);
    const Fields before = sessionFields();
    QVERIFY(release(Avatar));

    const QString kept = w->server().fixtures().accountById(Mine)->img;
    QCOMPARE(kept.isEmpty(), between == Between::Refused);
    Fields expected = before;
    if (between == Between::Nothing)
        expected.img = kept;
    QCOMPARE(sessionFields(), expected);
    QCOMPARE(w->toastLog(), QStringList());
    if (between != Between::Nothing)
        return;

    // As the user sees it: the centre opened again shows the avatar the server keeps.
    centre = openCentre();
    QVERIFY(centre);
    QCOMPARE(centre->userImage()->imageUrl().toString(), kept);
    // The picture sent: shrunk to the screen's width less 40, its red quarter at the top left.
    QTRY_COMPARE(centre->userImage()->image().size(), QSize(280, 280));
    const QColor topLeft = centre->userImage()->image().toImage().pixelColor(40, 40);
    QVERIFY(topLeft.red() > 200 && topLeft.green() < 60 && topLeft.blue() < 60);
    saveScreenshot(Application::shared().window(), QStringLiteral("usercentre-commits-centre"));
}

void TestAccountCommits::cardChangeAfterTheDetailsWereLeft()
{
    QFETCH(Between, between);
    MyZORViewController *centre = openCentre();
    QVERIFY(centre);
    MyCardViewController *list = openList(centre);
    QVERIFY(list);
    list->tableview()->tapRow({0, 0});
    w->settle();
    QPointer<CardDetailsViewController> details
        = qobject_cast<CardDetailsViewController *>(LaunchedShell::front());
    QVERIFY(details);
    // The department corrected the account's name; the reply, a login's, brings it.
    w->server().fixtures().accountById(Mine)->username = QStringLiteral("周小禾");
    const QString number = QStringLiteral("110105199001010037");
    typeText(details->idNumberField(), number);
    // "2" is the refusal the details would tell.
    if (between == Between::Refused)
        w->server().refuse(Modify, QStringLiteral("2"), QStringLiteral("登录失败"));
    w->server().hold(Modify);
    CentreWorld::tap(details->button());
    QTRY_COMPARE(w->server().heldCount(Modify), 1);
    back();
    QVERIFY(!details);
    arrange(between);
    const Fields before = sessionFields();
    QVERIFY(release(Modify));

    Fields expected = before;
    if (between == Between::Nothing)
        expected.username = QStringLiteral("周小禾");
    QCOMPARE(sessionFields(), expected);
    const QJsonObject saved = UserCentreService::cardsOf(w->server(), Mine).at(0).toObject();
    QCOMPARE(saved[QStringLiteral("cardNum")].toString() == number, between != Between::Refused);
    QCOMPARE(w->toastLog(), QStringList());
}

ZOR_TEST_MAIN(TestAccountCommits)
#include "tst_accountcommits.moc"
