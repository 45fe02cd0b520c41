/*
 * Drives the document screens of the user centre end to end against the local service as user
 * 10002: the add form for ID cards and driving licences, the details screen that edits an ID card
 * or queries a licence, and the list reload after an add. `init` logs a fresh `CentreWorld` in for
 * each test, and `cleanup` dismisses any alert left showing before it drops the world. `openList`
 * pushes the list and waits for its first refresh, `openForm` reaches the form the way the list's
 * add button does, and `openDetails` pushes the details screen for a card built in the test,
 * bypassing the list. Calls can be held, refused, failed or answered with a chosen reply on the
 * server, so a test can inspect the screens between a tap and its reply.
 */
#include "logcapture.h"
#include "testmain.h"
#include "usercentretesting.h"

#include "handlers_usercentre.h"
#include "handlers_vehicles.h"
#include "usercentre/addcardviewcontroller.h"
#include "usercentre/carddetailsviewcontroller.h"
#include "usercentre/cardsmodel.h"
#include "usercentre/mycardviewcontroller.h"
#include "widgets/accountform.h"
#include "widgets/borderedbutton.h"

#include "platform/ui/controls/textfield.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/refreshcontrol.h"
#include "platform/ui/table/tableview.h"
#include "vehicles/jiashidetailsviewcontroller.h"

#include <QJsonArray>
#include <QLabel>

namespace {
// The names of the service calls that the tests count as sent, and hold, refuse or answer on the
// server.
const QString AddIdCard = QStringLiteral("card_addCard");
const QString AddLicence = QStringLiteral("card_addDriverLicense");
const QString Modify = QStringLiteral("card_modifyCard");
const QString Licence = QStringLiteral("trafficInfo_selectJSYWZXX");
// A second ID card the user keeps (a valid number, a man's).
const QString OtherId = QStringLiteral("110105199001010037");
} // namespace

// The add form and the document details, driven against the local service as user 10002
// (an ID card and a driving licence, not certified).
class TestCardScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void idCardFormSendsTheSexChosen();
    void idCardFormAsksOnlyForTheNetwork_data();
    void idCardFormAsksOnlyForTheNetwork();
    void licenceFormTypingAndChecks();
    void refusalKeepsTheFormOpen();
    void addedWhileTheFormWasClosedStillReloadsTheList();
    void detailsChooseTheSexAndTheLock_data();
    void detailsChooseTheSexAndTheLock();
    void editSavesTheFieldsAndRefillsTheSession();
    void editAsksOnlyForTheNetworkAndTellsOnlyALoginRefusal();
    void licenceQueryOpensTheLicence();
    void licenceQueryReadsTheCodeAsANumber_data();
    void licenceQueryReadsTheCodeAsANumber();
    void licenceQueryWithoutNetwork();

private:
    MyCardViewController *openList();
    addCardViewController *openForm(const QString &type);
    CardDetailsViewController *openDetails(const cardsModel &card);
    static bool toast(const QString &text) { return CentreWorld::toastShown(text); }

    std::unique_ptr<CentreWorld> w;
    // Set by `openList` and read again after the form has closed, to count the list's rows. It is
    // reset in `cleanup` before the world that holds the screen is dropped.
    MyCardViewController *m_list = nullptr;
};

void TestCardScreens::init()
{
    w = std::make_unique<CentreWorld>();
    w->logInAs(QStringLiteral("10002"), QStringLiteral("Hehe_2026"));
}

void TestCardScreens::cleanup()
{
    for (AlertView *alert : AlertView::visibleAlerts())
        alert->dismiss();
    m_list = nullptr;
    w.reset();
}

// The list starts a refresh when pushed. This returns null if that refresh does not end within
// `qWaitFor`'s default timeout, so callers can QVERIFY the result.
MyCardViewController *TestCardScreens::openList()
{
    auto *list = new MyCardViewController;
    list->setTitle(QStringLiteral("我的证件"));
    m_list = w->push(list);
    if (!QTest::qWaitFor([this] { return !m_list->refreshHeader()->isRefreshing(); }))
        return nullptr;
    w->settle();
    return m_list;
}

addCardViewController *TestCardScreens::openForm(const QString &type)
{
    if (!openList())
        return nullptr;
    // As the list's add button opens it, whatever the user's ID number.
    w->session()->setIdNum(QString());
    // Tapping the add button raises an action sheet, not the form itself.
    CentreWorld::tap(m_list->addButton());
    w->settle();
    ActionSheet *sheet = CentreWorld::sheet();
    if (!sheet)
        return nullptr;
    // The button is looked up by its title rather than its position, because the sheet's choices
    // depend on the ID number.
    sheet->clickButton(sheet->buttonTitles().indexOf(type));
    w->settle();
    // Returns null unless the add form is the screen presented on top.
    return w->presentedTop<addCardViewController>();
}

CardDetailsViewController *TestCardScreens::openDetails(const cardsModel &card)
{
    auto *details = new CardDetailsViewController;
    // `make_shared` copies the card, so the screen shows the fields the test set rather than the
    // service's, and changes on the screen do not reach the test's `card`.
    details->setData(std::make_shared<cardsModel>(card));
    return w->push(details);
}

void TestCardScreens::idCardFormSendsTheSexChosen()
{
    // Set before the form opens, so the name field can be shown to come from the session.
    w->session()->setUsername(QStringLiteral("周禾"));
    addCardViewController *form = openForm(QStringLiteral("身份证"));
    QVERIFY(form);
    QCOMPARE(form->title(), QStringLiteral("请正确填写证件信息"));
    QVERIFY(w->analytics->pagesBegun().contains(QStringLiteral("addCardView")));
    QCOMPARE(form->nameField()->text(), QStringLiteral("周禾"));
    QCOMPARE(form->idNumberField()->text(), QString()); // the session's, emptied above
    // With an empty number the form starts on "先生".
    QCOMPARE(form->sexGroup()->selectedButton()->text(), QStringLiteral("先生"));
    saveScreenshot(Application::shared().window(), QStringLiteral("usercentre-addcard-id"));

    // Quotes and emoji in the name go as typed.
    const QString name = QStringLiteral("O'Neil \"小禾\" 😀");
    typeText(form->nameField(), name);
    typeText(form->idNumberField(), OtherId);
    // Button 1 is "女士", as the request below shows.
    form->sexGroup()->buttons().at(1)->click();
    // The call is held so that the progress overlay and a second tap can be checked while the
    // request is pending.
    w->server().hold(AddIdCard);
    CentreWorld::tap(form->confirmButton());
    QCOMPARE(w->env->sentCount(AddIdCard), 1);
    // The request carries exactly these five keys; the name keeps its quotes and emoji, and
    // `userId` is the logged-in user's.
    QCOMPARE(w->env->lastSent(AddIdCard).info,
             QJsonObject({{QStringLiteral("cardNum"), OtherId},
                          {QStringLiteral("cardType"), QStringLiteral("身份证")},
                          {QStringLiteral("ckname"), name},
                          {QStringLiteral("sex"), QStringLiteral("女士")},
                          {QStringLiteral("userId"), QStringLiteral("10002")}}));
    QCOMPARE(ProgressOverlay::overlaysOn(form->view()).first()->text(),
             QStringLiteral("证件提交中..."));
    // A second tap while the first is on its way sends nothing.
    CentreWorld::tap(form->confirmButton());
    QCOMPARE(w->env->sentCount(AddIdCard), 1);
    // Waits until the server actually holds the one request before releasing it.
    QTRY_COMPARE(w->server().heldCount(AddIdCard), 1);
    // Counted before the release, so the reload caused by the success can be told apart from the
    // list's first read.
    const int reads = w->env->sentCount(kCardsCall);
    w->server().release(AddIdCard);
    QTRY_VERIFY(toast(QStringLiteral("添加成功")));
    w->settle();
    QVERIFY(!w->presentedTop<addCardViewController>());
    // A success closes the form and reads the list exactly once more, and the list grows from two
    // rows to three.
    QCOMPARE(w->env->sentCount(kCardsCall), reads + 1);
    QTRY_COMPARE(m_list->tableview()->numberOfRows(0), 3);
    // The stored card at index 1 is the one just added, holding the name and the sex as sent.
    const QJsonArray kept = UserCentreService::cardsOf(w->server(), QStringLiteral("10002"));
    QCOMPARE(kept.at(1)[QStringLiteral("ckname")].toString(), name);
    QCOMPARE(kept.at(1)[QStringLiteral("sex")].toString(), QStringLiteral("女士"));

    // Untouched the form sends "男"; from the first tap on, the title of the button chosen,
    // also of "先生" tapped while it was chosen already. The service refuses here so that
    // the form stays open.
    form = openForm(QStringLiteral("身份证"));
    // A fresh form starts with the first button checked, whatever was chosen on the previous one.
    QVERIFY(form->sexGroup()->buttons().at(0)->isChecked());
    typeText(form->idNumberField(), QStringLiteral("11010519900101007X"));
    w->server().refuse(AddIdCard, QStringLiteral("1"), QStringLiteral("添加失败"));
    // -1 means that nothing is tapped before sending; each pair gives the button to tap and the
    // `sex` value expected in the request that follows.
    const QList<std::pair<int, QString>> taps{{-1, QStringLiteral("男")},
                                              {0, QStringLiteral("先生")},
                                              {1, QStringLiteral("女士")},
                                              {0, QStringLiteral("先生")}};
    for (const auto &[button, sex] : taps) {
        if (button >= 0)
            form->sexGroup()->buttons().at(button)->click();
        const int sent = w->env->sentCount(AddIdCard);
        CentreWorld::tap(form->confirmButton());
        // Each tap sends exactly one request; the refusal set above answers it.
        QCOMPARE(w->env->sentCount(AddIdCard), sent + 1);
        QCOMPARE(w->env->lastSent(AddIdCard).info[QStringLiteral("sex")].toString(), sex);
        QVERIFY(w->env->waitForReplies());
        w->settle();
        // A refused add leaves the form on top, so the next pair is sent from the same form.
        QVERIFY(w->presentedTop<addCardViewController>());
    }
}

// Only the network is checked on the device. Every other row reaches the service as typed, and the
// toast is the service's message, whether refusal or success.
void TestCardScreens::idCardFormAsksOnlyForTheNetwork_data()
{
    QTest::addColumn<bool>("networking");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("toast"); // the no-network text, else the service's message
    QTest::newRow("no network") << false << true << "周禾" << OtherId
                                << ServiceCall::noNetworkText();
    // Everything else goes as typed, and the service's message tells what it refuses.
    QTest::newRow("empty fields") << true << true << ""
                                  << ""
                                  << "姓名不能为空";
    QTest::newRow("wrong check character") << true << true << "周禾"
                                           << "110105199001010036"
                                           << "身份证号码不正确";
    QTest::newRow("nineteen characters, lower-case x") << true << true << "周禾"
                                                       << "11010519900101007x1"
                                                       << "身份证号码不正确";
    // The name is sent with its blanks and the number with its lower-case x, and the service
    // accepts both.
    QTest::newRow("blanks around the name, lower-case x") << true << true << " 周禾  "
                                                          << "11010519900101007x"
                                                          << "添加成功";
    // Logged out, the form still sends, and the service's success is shown.
    QTest::newRow("logged out") << true << false << "周禾" << OtherId << "添加成功";
}

void TestCardScreens::idCardFormAsksOnlyForTheNetwork()
{
    QFETCH(bool, networking);
    QFETCH(bool, online);
    QFETCH(QString, name);
    QFETCH(QString, number);
    QFETCH(QString, toast);
    addCardViewController *form = openForm(QStringLiteral("身份证"));
    QVERIFY(form);
    typeText(form->nameField(), name);
    typeText(form->idNumberField(), number);
    // The number is neither upper-cased nor cut as it is typed.
    QCOMPARE(form->idNumberField()->text(), number);
    // Both are set after the fields are typed, so they take effect only for the tap.
    w->session()->setNetWorking(networking);
    w->session()->setOnline(online);
    CentreWorld::tap(form->confirmButton());
    // Without a network nothing is sent, no overlay appears and the same form stays on top.
    if (!networking) {
        QVERIFY(TestCardScreens::toast(toast));
        QCOMPARE(w->env->sentCount(AddIdCard), 0);
        QVERIFY(ProgressOverlay::overlaysOn(form->view()).isEmpty());
        QCOMPARE(w->presentedTop<addCardViewController>(), form);
        return;
    }
    QCOMPARE(w->env->sentCount(AddIdCard), 1);
    const QJsonObject sent = w->env->lastSent(AddIdCard).info;
    QCOMPARE(sent[QStringLiteral("ckname")].toString(), name);
    QCOMPARE(sent[QStringLiteral("cardNum")].toString(), number);
    // Retries until the toast appears, and on failure reports the text that was expected.
    QTRY_VERIFY2(TestCardScreens::toast(toast), qPrintable(toast));
}

void TestCardScreens::licenceFormTypingAndChecks()
{
    addCardViewController *form = openForm(QStringLiteral("驾驶证"));
    QVERIFY(form);
    // The licence form shows a hint link that the ID form's checks do not involve.
    QCOMPARE(form->hintLink()->text(), QStringLiteral("驾驶证号与档案编号在哪里?"));
    saveScreenshot(Application::shared().window(), QStringLiteral("usercentre-addcard-licence"));
    QTest::mouseClick(form->hintLink(), Qt::LeftButton);
    w->settle();
    // The hint opens an alert whose content view holds a picture.
    QVERIFY(CentreWorld::alert());
    QVERIFY(CentreWorld::alert()->contentView());
    // The picture stands on red, which shows at its rounded corners.
    QCOMPARE(CentreWorld::alert()->contentView()->grab().toImage().pixelColor(0, 0),
             QColor(Qt::red));
    // The alert is dismissed before typing, so the taps below reach the form.
    CentreWorld::alert()->clickButton(0);
    w->settle();

    // Upper case as typed, cut at 18.
    typeText(form->licenceField(), QStringLiteral("33010619920607017x9"));
    QCOMPARE(form->licenceField()->text(), QStringLiteral("33010619920607017X"));

    // With only blanks as the file number, the file-number check fires first, with the licence
    // still holding the upper-cased number from above.
    typeText(form->fileNumberField(), QStringLiteral("   "));
    CentreWorld::tap(form->confirmButton());
    QVERIFY(toast(QStringLiteral("请输入档案编号")));
    // This number differs from the one above only in its last character, and is refused locally
    // without being sent.
    typeText(form->licenceField(), QStringLiteral("330106199206070171"));
    typeText(form->fileNumberField(), QStringLiteral("990100993017"));
    w->settle(3000);
    CentreWorld::tap(form->confirmButton());
    QVERIFY(toast(QStringLiteral("请输入有效的身份证号码")));
    // Neither refusal above reached the service.
    QCOMPARE(w->env->sentCount(AddLicence), 0);

    // The field upper-cases the x, so the request carries an upper-case X.
    typeText(form->licenceField(), QStringLiteral("33010619920607017x"));
    CentreWorld::tap(form->confirmButton());
    // The licence goes as `SFZMHM` and the file number as `DABH`; neither a name nor a sex is
    // sent.
    QCOMPARE(w->env->lastSent(AddLicence).info,
             QJsonObject({{QStringLiteral("DABH"), QStringLiteral("990100993017")},
                          {QStringLiteral("SFZMHM"), QStringLiteral("33010619920607017X")},
                          {QStringLiteral("cardType"), QStringLiteral("驾驶证")},
                          {QStringLiteral("userId"), QStringLiteral("10002")}}));
    QTRY_VERIFY(toast(QStringLiteral("添加成功")));
    QTRY_COMPARE(m_list->tableview()->numberOfRows(0), 3);
}

void TestCardScreens::refusalKeepsTheFormOpen()
{
    addCardViewController *form = openForm(QStringLiteral("驾驶证"));
    QVERIFY(form);
    // The licence the user keeps already.
    typeText(form->licenceField(), QStringLiteral("310104199007120035"));
    // The service answers that this licence is already held; the form stays open and keeps what
    // was typed.
    typeText(form->fileNumberField(), QStringLiteral("990200118804"));
    CentreWorld::tap(form->confirmButton());
    QTRY_VERIFY(toast(QStringLiteral("该驾驶证已在我的证件中")));
    w->settle();
    QCOMPARE(w->presentedTop<addCardViewController>(), form);
    QCOMPARE(form->licenceField()->text(), QStringLiteral("310104199007120035"));

    // A file number of the wrong length is the service's to refuse.
    typeText(form->licenceField(), QStringLiteral("33010619920607017X"));
    // Ten digits pass the local checks and are sent unchanged.
    typeText(form->fileNumberField(), QStringLiteral("9901009930"));
    w->settle(3000);
    CentreWorld::tap(form->confirmButton());
    QCOMPARE(w->env->lastSent(AddLicence).info[QStringLiteral("DABH")].toString(),
             QStringLiteral("9901009930"));
    QTRY_VERIFY(toast(QStringLiteral("查不到该驾驶证信息")));
    w->settle();
    QCOMPARE(w->presentedTop<addCardViewController>(), form);

    // An HTTP 500 shows the generic server-error text, not a message from the reply.
    w->server().failWithStatus(AddLicence, 500);
    w->settle(3000);
    CentreWorld::tap(form->confirmButton());
    QTRY_VERIFY(toast(ServiceCall::serverErrorText()));
    w->settle();
    QCOMPARE(w->presentedTop<addCardViewController>(), form);

    // After three failures the cancel button still closes the form.
    CentreWorld::tap(form->cancelButton());
    w->settle();
    QVERIFY(!w->presentedTop<addCardViewController>());
}

void TestCardScreens::addedWhileTheFormWasClosedStillReloadsTheList()
{
    addCardViewController *form = openForm(QStringLiteral("驾驶证"));
    QVERIFY(form);
    typeText(form->licenceField(), QStringLiteral("33010619920607017X"));
    typeText(form->fileNumberField(), QStringLiteral("990100993017"));
    w->server().hold(AddLicence);
    CentreWorld::tap(form->confirmButton());
    // The request is on the server and not yet answered when the form is left.
    QTRY_COMPARE(w->server().heldCount(AddLicence), 1);
    // The user leaves through the bar's "取消" while the request is on its way.
    form->navigationItem()->leftBarButtonItem()->trigger();
    // The form is gone before the reply arrives.
    w->settle();
    QVERIFY(!w->presentedTop<addCardViewController>());
    // Counted after the form has closed, so the read checked below can only come from the late
    // success.
    const int reads = w->env->sentCount(kCardsCall);
    w->server().release(AddLicence);
    // The late success still reads the list once and shows its toast, even though the form that
    // sent it has gone.
    QTRY_COMPARE(w->env->sentCount(kCardsCall), reads + 1);
    QTRY_COMPARE(m_list->tableview()->numberOfRows(0), 3);
    QVERIFY(toast(QStringLiteral("添加成功")));
}

// The sex comes from the number and the lock from the status: "5" and "1" lock. The ten-character
// number in the last row is neither 15 nor 18 long, so it opens as female.
void TestCardScreens::detailsChooseTheSexAndTheLock_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("male");
    QTest::addColumn<bool>("locked");
    QTest::newRow("man, not certified") << OtherId << "" << true << false;
    QTest::newRow("woman, failed") << "110105198803150029"
                                   << "2" << false << false;
    QTest::newRow("fifteen, being certified") << "110105880315003"
                                              << "5" << true << true;
    QTest::newRow("other length, certified") << "1101051990"
                                             << "1" << false << true;
}

void TestCardScreens::detailsChooseTheSexAndTheLock()
{
    QFETCH(QString, number);
    QFETCH(QString, status);
    QFETCH(bool, male);
    QFETCH(bool, locked);
    // The lock is read from the session's status, not from the card, and is set before the screen
    // is pushed.
    w->session()->setAuth_status(status);
    cardsModel card;
    card.cardId = QStringLiteral("S10002");
    card.cardType = QStringLiteral("身份证");
    card.cardNum = number;
    CardDetailsViewController *details = openDetails(card);
    QCOMPARE(details->title(), QStringLiteral("身份证"));
    QCOMPARE(details->nameField()->text(), w->session()->username());
    QCOMPARE(details->idNumberField()->text(), number);
    QCOMPARE(details->sexGroup()->selectedButton()->text(),
             male ? QStringLiteral("先生") : QStringLiteral("女士"));
    QCOMPARE(details->button()->text(), QStringLiteral("修改"));
    // A locked screen disables its button, and its two text fields ignore the mouse.
    QCOMPARE(details->button()->isEnabled(), !locked);
    QCOMPARE(details->nameField()->testAttribute(Qt::WA_TransparentForMouseEvents), locked);
    QCOMPARE(details->idNumberField()->testAttribute(Qt::WA_TransparentForMouseEvents), locked);
    // Taken before any tap, so it holds the title that the number chose.
    const QString chosen = details->sexGroup()->selectedButton()->text();
    if (!locked) {
        // Saved untouched, the card goes with the title the number chose, and the service
        // keeps it.
        CentreWorld::tap(details->button());
        QCOMPARE(w->env->lastSent(Modify).info[QStringLiteral("sex")].toString(), chosen);
        QVERIFY(w->env->waitForReplies());
        w->settle();
        QCOMPARE(UserCentreService::cardsOf(w->server(), QStringLiteral("10002"))
                     .at(0)[QStringLiteral("sex")]
                     .toString(),
                 chosen);
    }
    // The sex buttons switch in every case.
    details->sexGroup()->buttons().at(male ? 1 : 0)->click();
    // The sex buttons still switch on a locked screen.
    QCOMPARE(details->sexGroup()->selectedButton()->text(),
             male ? QStringLiteral("女士") : QStringLiteral("先生"));
    if (locked)
        saveScreenshot(Application::shared().window(), QStringLiteral("usercentre-details-locked"));
}

void TestCardScreens::editSavesTheFieldsAndRefillsTheSession()
{
    QVERIFY(openList());
    m_list->tableview()->tapRow({0, 0});
    w->settle();
    // Row 0 of the list is the user's ID card.
    auto *details = w->top<CardDetailsViewController>();
    QVERIFY(details);
    QVERIFY(w->analytics->pagesBegun().contains(QStringLiteral("CardDetailsView")));
    QCOMPARE(details->nameField()->text(), QStringLiteral("周禾"));
    QCOMPARE(details->sexGroup()->selectedButton()->text(), QStringLiteral("先生"));
    saveScreenshot(Application::shared().window(), QStringLiteral("usercentre-details-id"));

    // The name, number and sex are all changed before saving.
    typeText(details->nameField(), QStringLiteral("周小禾"));
    typeText(details->idNumberField(), OtherId);
    details->sexGroup()->buttons().at(1)->click();
    // The session drifted from the account meanwhile; the reply brings it back.
    w->session()->setUsername(QStringLiteral("别人"));
    // The session's ID number is emptied so that its refill from the reply can be seen.
    w->session()->setIdNum(QString());
    CentreWorld::tap(details->button());
    const SentRequest sent = w->env->lastSent(Modify);
    // Besides the card's fields, the request carries the stored login: the mobile number and the
    // MD5 of the password. It carries no `userId` or `cardType`.
    QCOMPARE(
        sent.info,
        QJsonObject({{QStringLiteral("mobile"), QStringLiteral("13900000002")},
                     {QStringLiteral("password"), NSStringEx::md5(QStringLiteral("Hehe_2026"))},
                     {QStringLiteral("cardId"), QStringLiteral("S10002")},
                     {QStringLiteral("ckname"), QStringLiteral("周小禾")},
                     {QStringLiteral("sex"), QStringLiteral("女士")},
                     {QStringLiteral("cardNum"), OtherId}}));
    QCOMPARE(ProgressOverlay::overlaysOn(details->view()).first()->text(),
             QStringLiteral("修改中..."));
    QVERIFY(w->env->waitForReplies());
    w->settle();
    // The overlay is gone once the reply has been handled.
    QVERIFY(ProgressOverlay::overlaysOn(details->view()).isEmpty());
    const QJsonObject saved
        = UserCentreService::cardsOf(w->server(), QStringLiteral("10002")).at(0).toObject();
    QCOMPARE(saved[QStringLiteral("cardNum")].toString(), OtherId);
    QCOMPARE(saved[QStringLiteral("sex")].toString(), QStringLiteral("女士"));
    // Answered as a login is: the session holds the account's user again.
    QVERIFY(w->session()->Online());
    // The reply refills the session with the account's user: the name changed on the server side
    // comes back, not the session's drifted "别人".
    QCOMPARE(w->session()->muserid(), QStringLiteral("10002"));
    QCOMPARE(w->session()->username(), QStringLiteral("周禾"));
    QCOMPARE(w->session()->mobile(), QStringLiteral("13900000002"));
    // The session's ID number is the account's own, not the card number just saved.
    QCOMPARE(w->session()->idNum(), QStringLiteral("310104199007120035"));

    // Back in the list the row shows the number saved.
    details->navigationController()->popViewController(false);
    // The list shows the new number in row 0 without a pull to refresh.
    w->settle();
    QCOMPARE(static_cast<cardsCell *>(m_list->tableview()->cellForRow({0, 0}))->titleLab()->text(),
             QStringLiteral(" 身份证: ") + OtherId);
    // Opened again, the name is the account's and the sex is the number's (a man's), not
    // what was saved.
    m_list->tableview()->tapRow({0, 0});
    // Pushes a new details screen, which is read from the list's row.
    w->settle();
    details = w->top<CardDetailsViewController>();
    QVERIFY(details);
    QCOMPARE(details->nameField()->text(), QStringLiteral("周禾"));
    QCOMPARE(details->sexGroup()->selectedButton()->text(), QStringLiteral("先生"));
}

void TestCardScreens::editAsksOnlyForTheNetworkAndTellsOnlyALoginRefusal()
{
    cardsModel card;
    card.cardId = QStringLiteral("S10002");
    card.cardType = QStringLiteral("身份证");
    card.cardNum = QStringLiteral("310104199007120035");
    CardDetailsViewController *details = openDetails(card);

    // With the network off, the save sends nothing and shows no overlay.
    w->session()->setNetWorking(false);
    CentreWorld::tap(details->button());
    QVERIFY(toast(ServiceCall::noNetworkText()));
    QCOMPARE(w->env->sentCount(Modify), 0);
    QVERIFY(ProgressOverlay::overlaysOn(details->view()).isEmpty());
    w->session()->setNetWorking(true);
    // Waits 3000 ms before the next tap.
    w->settle(3000);

    // Nothing else is checked: a blank name and a wrong number go as they stand, also while
    // logged out, and the service's refusal ("1") shows nothing.
    w->session()->setOnline(false);
    // The name field is cleared to an empty string.
    typeText(details->nameField(), QString());
    typeText(details->idNumberField(), QStringLiteral("310104199007120036"));
    const QString before = w->session()->username();
    // Captures the log lines written while it is in scope, to check that the hidden refusal is
    // still logged.
    const LogCapture log;
    w->clearToastLog();
    CentreWorld::tap(details->button());
    QCOMPARE(w->env->sentCount(Modify), 1);
    QCOMPARE(w->env->lastSent(Modify).info[QStringLiteral("ckname")].toString(), QString());
    QCOMPARE(w->env->lastSent(Modify).info[QStringLiteral("cardNum")].toString(),
             QStringLiteral("310104199007120036"));
    QVERIFY(w->env->waitForReplies());
    w->settle();
    QCOMPARE(w->toastLog(), QStringList());
    QVERIFY(ProgressOverlay::overlaysOn(details->view()).isEmpty());
    // The refusal's message is not shown, but exactly one log line records it.
    QCOMPARE(
        log.lines().filter(QStringLiteral("message not shown: app/card_modifyCard errCode")).size(),
        1);
    // Neither a refusal nor the save while offline refills the session: it stays offline, with the
    // name it had.
    QVERIFY(!w->session()->Online());
    QCOMPARE(w->session()->username(), before);

    // "2" reads "登录失败"; any other code, whatever its message, shows nothing.
    struct Case
    {
        QString code;
        QString toast;
    };
    // Code "2" shows the login-failure text in place of the service's message, and code "7" shows
    // nothing at all.
    for (const Case &c : {Case{"2", "登录失败"}, Case{"7", ""}}) {
        w->settle(3000);
        w->clearToastLog();
        w->server().refuse(Modify, c.code, QStringLiteral("证件信息有误"));
        CentreWorld::tap(details->button());
        QVERIFY(w->env->waitForReplies());
        w->settle();
        QCOMPARE(w->toastLog(), c.toast.isEmpty() ? QStringList() : QStringList{c.toast});
        QCOMPARE(w->session()->username(), before);
    }
    // The stored login that no longer matches is refused by the service itself.
    w->server().clearOverrides();
    // `clearOverrides` drops the refusal, so the service runs its own check against this stored
    // login, whose password hash no longer matches.
    StoredLogin::save(QStringLiteral("13900000002"), NSStringEx::md5(QStringLiteral("wrong")));
    w->settle(3000);
    CentreWorld::tap(details->button());
    QTRY_VERIFY(toast(QStringLiteral("登录失败")));
}

void TestCardScreens::licenceQueryOpensTheLicence()
{
    QVERIFY(openList());
    m_list->tableview()->tapRow({0, 1});
    w->settle();
    auto *details = w->top<CardDetailsViewController>();
    QVERIFY(details);
    QCOMPARE(details->title(), QStringLiteral("驾驶证"));
    QCOMPARE(details->licenceField()->text(), QStringLiteral("310104199007120035"));
    QCOMPARE(details->fileNumberField()->text(), QStringLiteral("990200118804"));
    // Both licence fields are read-only on the details screen.
    QVERIFY(details->licenceField()->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(details->fileNumberField()->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(details->button()->text(), QStringLiteral("查询详情"));
    saveScreenshot(Application::shared().window(), QStringLiteral("usercentre-details-licence"));

    // The button queries the licence; it does not save the card.
    CentreWorld::tap(details->button());
    const SentRequest sent = w->env->lastSent(Licence);
    // The query body holds only the file number and the licence number.
    QCOMPARE(sent.info,
             QJsonObject({{QStringLiteral("DABH"), QStringLiteral("990200118804")},
                          {QStringLiteral("SFZMHM"), QStringLiteral("310104199007120035")}}));
    // The normal signed block of the logged-in user.
    QCOMPARE(sent.auth[QStringLiteral("uid")].toString(), QStringLiteral("10002"));
    // The overlay shows while the query runs.
    QCOMPARE(ProgressOverlay::overlaysOn(details->view()).first()->text(),
             QStringLiteral("正在查询..."));
    // A successful query pushes the licence screen over the details.
    QTRY_VERIFY(w->top<JiaShiDetailsViewController>());
    QVERIFY(w->server().lastRequest(Licence).authOk);
    w->settle();
    QCOMPARE(w->top<JiaShiDetailsViewController>()->valueForRow(0), QStringLiteral("周禾"));
    // The details screen leaves the pushed screen a back button with an empty title.
    QVERIFY(details->navigationItem()->backBarButtonItem());
    QCOMPARE(details->navigationItem()->backBarButtonItem()->title(), QString());
}

// The code is read as a number: a missing key, "00", " 0" and the number 0 all count as zero and
// open the licence screen, while "1" keeps the details on top and shows the reply's `msg`.
void TestCardScreens::licenceQueryReadsTheCodeAsANumber_data()
{
    QTest::addColumn<QJsonValue>("code"); // undefined: the reply has none
    QTest::addColumn<bool>("opens");
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << true;
    QTest::newRow("00") << QJsonValue(QStringLiteral("00")) << true;
    QTest::newRow("space 0") << QJsonValue(QStringLiteral(" 0")) << true;
    QTest::newRow("number 0") << QJsonValue(0) << true;
    QTest::newRow("1") << QJsonValue(QStringLiteral("1")) << false;
}

void TestCardScreens::licenceQueryReadsTheCodeAsANumber()
{
    QFETCH(QJsonValue, code);
    QFETCH(bool, opens);
    cardsModel card;
    card.cardType = QStringLiteral("驾驶证");
    card.cardNum = QStringLiteral("310104199007120035");
    card.dabh = QStringLiteral("990200118804");
    CardDetailsViewController *details = openDetails(card);
    // There is no `resultData`, only a message, whatever the code.
    QJsonObject reply{{QStringLiteral("msg"), QStringLiteral("查不到该驾驶证信息")}};
    if (!code.isUndefined())
        reply.insert(QStringLiteral("errCode"), code);
    // The chosen reply replaces the service's own answer for this call.
    w->server().replyWith(Licence, reply);
    w->clearToastLog();
    CentreWorld::tap(details->button());
    QVERIFY(w->env->waitForReplies());
    w->settle();
    if (opens) {
        // No resultData: the licence screen says it found nothing.
        auto *licence = w->top<JiaShiDetailsViewController>();
        // A zero code opens the licence screen even without data, and the reply's message is not
        // shown.
        QVERIFY(licence);
        QVERIFY(licence->notFoundLabel());
        QVERIFY(licence->notFoundLabel()->isVisible());
        QCOMPARE(w->toastLog(), QStringList());
    } else {
        // A non-zero code leaves the details screen on top and shows the reply's `msg` as the only
        // toast.
        QCOMPARE(w->nav->topViewController(), details);
        QCOMPARE(w->toastLog(), QStringList{QStringLiteral("查不到该驾驶证信息")});
    }
}

void TestCardScreens::licenceQueryWithoutNetwork()
{
    cardsModel card;
    card.cardType = QStringLiteral("驾驶证");
    card.cardNum = QStringLiteral("310104199007120035");
    card.dabh = QStringLiteral("000000000000");
    CardDetailsViewController *details = openDetails(card);
    // The query checks the network before sending: it shows the no-network text, sends nothing and
    // raises no overlay.
    w->session()->setNetWorking(false);
    CentreWorld::tap(details->button());
    QVERIFY(toast(ServiceCall::noNetworkText()));
    QCOMPARE(w->env->sentCount(Licence), 0);
    QVERIFY(ProgressOverlay::overlaysOn(details->view()).isEmpty());
}

ZOR_TEST_MAIN(TestCardScreens)
#include "tst_cardscreens.moc"
