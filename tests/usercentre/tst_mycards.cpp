/*
 * Drives the documents list through a CentreWorld whose server answers the cards, delete and
 * certification calls, reaching the list as the user centre does by opening its row 1. The helpers
 * share m_list: open logs in, shows the list and waits for its first read, after which cell,
 * rowTexts, pressLong and release read or touch its rows. Tests hold calls to inspect the progress
 * overlay mid-request, override replies to provoke failures, and advance the environment's clock
 * by the cell's long-press time to trigger the delete rules. cleanup dismisses leftover alerts
 * before the world is destroyed.
 */
#include "testmain.h"
#include "usercentretesting.h"

#include "handlers_usercentre.h"
#include "handlers_vehicles.h"
#include "usercentre/addcardviewcontroller.h"
#include "usercentre/carddetailsviewcontroller.h"
#include "usercentre/mycardviewcontroller.h"
#include "usercentre/myzorviewcontroller.h"

#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/refreshcontrol.h"
#include "platform/ui/table/tableview.h"

#include <QJsonArray>
#include <QLabel>

namespace {
// Call names the environment and server count, hold and refuse requests by.
const QString Delete = QStringLiteral("card_delCard");
const QString Certify = QStringLiteral("card_handAuth");
// Expected row titles for user 10002, leading blank included; the id card comes first.
const QString IdCardRow = QStringLiteral(" 身份证: 310104199007120035");
const QString LicenceRow = QStringLiteral(" 驾驶证: 310104199007120035");
} // namespace

// The documents list: reading it, adding choices, deleting with its rules, certification.
class TestMyCards : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void listShowsTheUsersDocuments();
    void emptyListAndFailedReads();
    void addOffersTheTypesTheUserMayAdd();
    void longPressRules_data();
    void longPressRules();
    void deleteAfterConfirmation();
    void deleteOfADocumentTheServerNoLongerHas();
    void certificationRequest();
    void rowOpensItsDetails();

private:
    // Returns null when the list is not on top or its first read does not end, so callers wrap it
    // in QVERIFY.
    MyCardViewController *open(const QString &userId = QStringLiteral("10002"),
                               const QString &password = QStringLiteral("Hehe_2026"));
    // True when the refresh ended within qWaitFor's default timeout; the world is settled either
    // way.
    bool refreshed();
    cardsCell *cell(int row) const;
    QStringList rowTexts() const;
    // Presses the row until the press is recognised, and lets it go.
    void pressLong(int row);
    void release(int row);

    std::unique_ptr<CentreWorld> w;
    MyCardViewController *m_list = nullptr;
};

void TestMyCards::init()
{
    w = std::make_unique<CentreWorld>();
}

void TestMyCards::cleanup()
{
    // Alerts left open by a test are dismissed before the world is destroyed, so none carries into
    // the next test.
    for (AlertView *alert : AlertView::visibleAlerts())
        alert->dismiss();
    // Cleared so no pointer into the destroyed world remains.
    m_list = nullptr;
    w.reset();
}

MyCardViewController *TestMyCards::open(const QString &userId, const QString &password)
{
    w->logInAs(userId, password);
    // Opened as the user centre opens it.
    auto *centre = w->push(new MyZORViewController);
    centre->openRow(1);
    w->settle();
    m_list = w->top<MyCardViewController>();
    // Null tells the caller that either the list did not appear or its first read never finished.
    if (!m_list || !refreshed())
        return nullptr;
    return m_list;
}

bool TestMyCards::refreshed()
{
    const bool done = QTest::qWaitFor([this] { return !m_list->refreshHeader()->isRefreshing(); });
    w->settle();
    return done;
}

cardsCell *TestMyCards::cell(int row) const
{
    // Every row is in section 0; the cast assumes the cell at that row is a cardsCell.
    return static_cast<cardsCell *>(m_list->tableview()->cellForRow({0, row}));
}

QStringList TestMyCards::rowTexts() const
{
    QStringList texts;
    for (int row = 0; row < m_list->tableview()->numberOfRows(0); ++row)
        texts << cell(row)->titleLab()->text();
    return texts;
}

void TestMyCards::pressLong(int row)
{
    QWidget *content = cell(row)->contentView();
    QTest::mousePress(content, Qt::LeftButton, {}, content->rect().center());
    // The button stays down while the clock is advanced by exactly the long-press time, which
    // fires the press; release is a separate step so tests can check what happened while the row
    // was held.
    w->env->advance(cardsCell::LongPressMs);
}

void TestMyCards::release(int row)
{
    QWidget *content = cell(row)->contentView();
    QTest::mouseRelease(content, Qt::LeftButton, {}, content->rect().center());
}

void TestMyCards::listShowsTheUsersDocuments()
{
    w->logInAs(QStringLiteral("10002"), QStringLiteral("Hehe_2026"));
    // Held so the in-flight state, its request and progress overlay, can be checked before any
    // reply arrives.
    w->server().hold(kCardsCall);
    auto *centre = w->push(new MyZORViewController);
    centre->openRow(1);
    w->settle();
    m_list = w->top<MyCardViewController>();
    QVERIFY(m_list);
    QCOMPARE(m_list->title(), QStringLiteral("我的证件"));
    QCOMPARE(w->env->sentCount(kCardsCall), 1);
    // The read sends the user id and nothing else.
    QCOMPARE(w->env->lastSent(kCardsCall).info,
             QJsonObject({{QStringLiteral("userId"), QStringLiteral("10002")}}));
    const auto overlays = ProgressOverlay::overlaysOn(m_list->view());
    QCOMPARE(overlays.size(), 1);
    QCOMPARE(overlays.first()->text(), QStringLiteral("正在刷新..."));
    // The request reaches the server asynchronously, so the test waits until it is held before
    // releasing it.
    QTRY_COMPARE(w->server().heldCount(kCardsCall), 1);
    w->server().release(kCardsCall);
    QVERIFY(refreshed());

    QCOMPARE(rowTexts(), QStringList({IdCardRow, LicenceRow}));
    QCOMPARE(cell(0)->detailLab()->text(), QStringLiteral("申请实名认证"));
    // The id card's detail label takes taps to request certification, while the licence's label
    // lets them through to its row.
    QVERIFY(!cell(0)->detailLab()->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(cell(1)->detailLab()->text(), QStringLiteral("查询"));
    QVERIFY(cell(1)->detailLab()->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(ProgressOverlay::overlaysOn(m_list->view()).isEmpty());
    QVERIFY(w->analytics->events().contains(QStringLiteral("my_documents")));
    QVERIFY(w->analytics->pagesBegun().contains(QStringLiteral("MyCardView")));
    // Still one read: showing the list sends no second request.
    QCOMPARE(w->env->sentCount(kCardsCall), 1);
    saveScreenshot(Application::shared().window(), QStringLiteral("usercentre-mycards"));
}

void TestMyCards::emptyListAndFailedReads()
{
    // A user with no document.
    QVERIFY(open(QStringLiteral("10004"), QStringLiteral("zor_2026_x")));
    QCOMPARE(m_list->tableview()->numberOfRows(0), 0);
    // The header and the add button, and no text saying the list is empty.
    QVERIFY(m_list->tipLabel()->isVisible());
    QVERIFY(m_list->addButton()->isVisible());
    // Apart from the tip label and labels inside the refresh header, every label must be hidden or
    // empty; a failing label's text is printed.
    for (const QLabel *label : m_list->view()->findChildren<QLabel *>()) {
        const bool own
            = label == m_list->tipLabel() || m_list->refreshHeader()->isAncestorOf(label);
        QVERIFY2(own || !label->isVisible() || label->text().isEmpty(), qPrintable(label->text()));
    }
    saveScreenshot(Application::shared().window(), QStringLiteral("usercentre-mycards-empty"));

    // The user's own documents, then reads that fail keep them.
    w->session()->setMuserid(QStringLiteral("10002"));
    w->session()->setPasswordWithMd5(NSStringEx::md5(QStringLiteral("Hehe_2026")));
    m_list->refreshHeader()->beginRefreshing();
    QVERIFY(refreshed());
    QCOMPARE(rowTexts().size(), 2);

    // Each case pairs a server setup with the one toast it should show, or none when the toast is
    // empty.
    struct Failure
    {
        std::function<void()> arrange;
        QString toast;
    };
    const QList<Failure> failures{
        {[this] { w->server().refuse(kCardsCall, QStringLiteral("2"), QStringLiteral("x")); },
         QStringLiteral("获取失败")},
        // Any code but "2" shows nothing.
        {[this] {
             w->server().refuse(kCardsCall, QStringLiteral("1"), QStringLiteral("稍后再试"));
         },
         QString()},
        {[this] { w->server().refuse(kCardsCall, QStringLiteral("6"), QString()); }, QString()},
        {[this] { w->server().failWithStatus(kCardsCall, 500); }, ServiceCall::serverErrorText()},
        {[this] {
             // A reply with cards but no errCode also shows nothing and changes no row.
             w->server().replyWith(kCardsCall, {{QStringLiteral("cards"), QJsonArray()}});
         },
         QString()},
    };
    for (const Failure &failure : failures) {
        // Overrides are cleared first so only this case's failure applies.
        w->server().clearOverrides();
        failure.arrange();
        // The log is cleared after arranging, so only toasts from this pull are compared.
        w->clearToastLog();
        m_list->refreshHeader()->beginRefreshing();
        QVERIFY(w->env->waitForReplies());
        QVERIFY(refreshed());
        QCOMPARE(w->toastLog(),
                 failure.toast.isEmpty() ? QStringList() : QStringList{failure.toast});
        // Both rows survive every failed read.
        QCOMPARE(rowTexts().size(), 2);
        w->settle(3000);
    }

    // Entries that are not objects describe no document: no blank row that opens an empty
    // form.
    w->server().clearOverrides();
    // Non-object entries with the real id card inserted at index 2, giving [7, "S1", card, null,
    // []]; only the card becomes a row.
    QJsonArray cards{7, QStringLiteral("S1"), QJsonValue(), QJsonArray{}};
    cards.insert(2, UserCentreService::cardsOf(w->server(), QStringLiteral("10002")).first());
    w->server().replyWith(
        kCardsCall,
        {{QStringLiteral("errCode"), QStringLiteral("0")}, {QStringLiteral("cards"), cards}});
    m_list->refreshHeader()->beginRefreshing();
    QVERIFY(refreshed());
    QCOMPARE(rowTexts(), QStringList{IdCardRow});
    w->server().clearOverrides();

    // Without the network nothing is sent and the pull ends.
    w->session()->setNetWorking(false);
    // The count is taken before the pull to show that no request is added.
    const int sent = w->env->sentCount(kCardsCall);
    m_list->refreshHeader()->beginRefreshing();
    QVERIFY(CentreWorld::toastShown(ServiceCall::noNetworkText()));
    QCOMPARE(w->env->sentCount(kCardsCall), sent);
    QVERIFY(refreshed());
}

void TestMyCards::addOffersTheTypesTheUserMayAdd()
{
    QVERIFY(open());
    QCOMPARE(m_list->addButton()->text(), QStringLiteral("添 加"));
    CentreWorld::tap(m_list->addButton());
    w->settle();
    // At first the sheet offers only the licence and cancel; index 1 is cancel, and it presents no
    // form.
    QVERIFY(CentreWorld::sheet());
    QCOMPARE(CentreWorld::sheet()->buttonTitles(),
             QStringList({QStringLiteral("驾驶证"), QStringLiteral("取消")}));
    CentreWorld::sheet()->clickButton(1);
    w->settle();
    QVERIFY(!w->presentedTop<addCardViewController>());

    // With the session's id number empty, the id card is offered ahead of the licence, so index 1
    // now picks the licence and presents the add form for that type.
    w->session()->setIdNum(QString());
    CentreWorld::tap(m_list->addButton());
    w->settle();
    QCOMPARE(
        CentreWorld::sheet()->buttonTitles(),
        QStringList({QStringLiteral("身份证"), QStringLiteral("驾驶证"), QStringLiteral("取消")}));
    CentreWorld::sheet()->clickButton(1);
    w->settle();
    auto *form = w->presentedTop<addCardViewController>();
    QVERIFY(form);
    QCOMPARE(form->cardType(), QStringLiteral("驾驶证"));
}

void TestMyCards::longPressRules_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("refusal"); // empty: the confirmation is asked
    // Only the id card with status "5" or "1" is refused with a toast; a failed or empty status,
    // or the licence row whatever the status, asks for confirmation.
    QTest::newRow("id card, being certified") << "5" << 0 << "正在认证中,不能删除.";
    QTest::newRow("id card, certified") << "1" << 0 << "已认证成功,不能删除.";
    QTest::newRow("id card, failed") << "2" << 0 << "";
    QTest::newRow("id card, none") << "" << 0 << "";
    QTest::newRow("licence, certified") << "1" << 1 << "";
}

void TestMyCards::longPressRules()
{
    QFETCH(QString, status);
    QFETCH(int, row);
    QFETCH(QString, refusal);
    QVERIFY(open());
    // The status is read from the session, so the table is reloaded for the cells to pick it up.
    w->session()->setAuth_status(status);
    m_list->tableview()->reloadData();
    pressLong(row);
    if (refusal.isEmpty()) {
        QCOMPARE(AlertView::visibleAlerts().size(), 1);
        AlertView *alert = CentreWorld::alert();
        QCOMPARE(alert->title(), QStringLiteral("删除提示"));
        QCOMPARE(alert->message(), QStringLiteral("确定删除该证件？"));
        QCOMPARE(alert->buttonTitles(),
                 QStringList({QStringLiteral("取消"), QStringLiteral("确定")}));
    } else {
        QVERIFY(!CentreWorld::alert());
        QVERIFY(CentreWorld::toastShown(refusal));
    }
    // Still down: the rule is not run again.
    w->env->advance(cardsCell::LongPressMs);
    QCOMPARE(AlertView::visibleAlerts().size(), refusal.isEmpty() ? 1 : 0);
    release(row);
    // Cancel, index 0, so no delete request goes out in any case.
    if (refusal.isEmpty())
        CentreWorld::alert()->clickButton(0);
    w->settle();
    QCOMPARE(w->env->sentCount(Delete), 0);
}

void TestMyCards::deleteAfterConfirmation()
{
    QVERIFY(open());
    w->server().hold(Delete);
    pressLong(1);
    release(1);
    // Button 1 confirms, and the request is sent at once, before any settle.
    CentreWorld::alert()->clickButton(1);
    QCOMPARE(w->env->sentCount(Delete), 1);
    QCOMPARE(w->env->lastSent(Delete).info,
             QJsonObject({{QStringLiteral("userId"), QStringLiteral("10002")},
                          {QStringLiteral("cardId"), cell(1)->data()->cardId}}));
    QCOMPARE(ProgressOverlay::overlaysOn(m_list->view()).first()->text(),
             QStringLiteral("正在删除..."));
    const int reads = w->env->sentCount(kCardsCall);
    QTRY_COMPARE(w->server().heldCount(Delete), 1);
    w->server().release(Delete);
    QTRY_VERIFY(CentreWorld::toastShown(QStringLiteral("删除成功")));
    // A successful delete is followed by exactly one fresh read of the list.
    QCOMPARE(w->env->sentCount(kCardsCall), reads + 1);
    QVERIFY(refreshed());
    QCOMPARE(rowTexts(), QStringList{IdCardRow});
    // The server no longer stores a driver licence for the user.
    QVERIFY(VehicleService::driverLicencesOf(w->server(), QStringLiteral("10002")).isEmpty());
}

void TestMyCards::deleteOfADocumentTheServerNoLongerHas()
{
    QVERIFY(open());
    // Taken away elsewhere after the list was read.
    VehicleService::removeDriverLicence(
        w->server(), QStringLiteral("10002"), QStringLiteral("310104199007120035"));
    const int reads = w->env->sentCount(kCardsCall);
    pressLong(1);
    release(1);
    CentreWorld::alert()->clickButton(1);
    QTRY_VERIFY(CentreWorld::toastShown(QStringLiteral("该证件不存在或已被删除，请下拉刷新。")));
    w->settle();
    // No re-read follows this failure: the rows stay as they were until the user pulls to refresh.
    QCOMPARE(w->env->sentCount(kCardsCall), reads);
    QCOMPARE(rowTexts(), QStringList({IdCardRow, LicenceRow}));
}

void TestMyCards::certificationRequest()
{
    QVERIFY(open());
    w->server().hold(Certify);
    // Tapping the id card's detail label sends a request carrying only the user id.
    CentreWorld::tap(cell(0)->detailLab());
    QCOMPARE(w->env->lastSent(Certify).info,
             QJsonObject({{QStringLiteral("userId"), QStringLiteral("10002")}}));
    QCOMPARE(ProgressOverlay::overlaysOn(m_list->view()).first()->text(),
             QStringLiteral("正在提交中..."));
    QTRY_COMPARE(w->server().heldCount(Certify), 1);
    w->server().release(Certify);
    QTRY_VERIFY(CentreWorld::toastShown(QStringLiteral("实名认证申请已提交")));
    // Success sets the session's status to "5" and relabels the row, whose label then lets taps
    // through.
    QCOMPARE(w->session()->auth_status(), QStringLiteral("5"));
    QCOMPARE(cell(0)->detailLab()->text(), QStringLiteral("申请认证中"));
    QVERIFY(cell(0)->detailLab()->testAttribute(Qt::WA_TransparentForMouseEvents));
    w->settle(3000);
    // A long press on the id card is now refused as certification under way, and no confirmation
    // is asked.
    pressLong(0);
    QVERIFY(CentreWorld::toastShown(QStringLiteral("正在认证中,不能删除.")));
    QVERIFY(!CentreWorld::alert());
    release(0);

    // A refusal leaves the status as it was.
    w->session()->setAuth_status(QString());
    m_list->tableview()->reloadData();
    // The refusal's message becomes the toast, and neither the session's status nor the label
    // changes.
    w->server().refuse(Certify, QStringLiteral("1"), QStringLiteral("请稍后再试"));
    CentreWorld::tap(cell(0)->detailLab());
    QTRY_VERIFY(CentreWorld::toastShown(QStringLiteral("请稍后再试")));
    QCOMPARE(w->session()->auth_status(), QString());
    QCOMPARE(cell(0)->detailLab()->text(), QStringLiteral("申请实名认证"));
}

void TestMyCards::rowOpensItsDetails()
{
    QVERIFY(open());
    // Row 1 opens the licence's details carrying the number and file number the server stores.
    m_list->tableview()->tapRow({0, 1});
    w->settle();
    auto *details = w->top<CardDetailsViewController>();
    QVERIFY(details);
    QCOMPARE(details->title(), QStringLiteral("驾驶证"));
    QCOMPARE(details->data()->cardNum, QStringLiteral("310104199007120035"));
    QCOMPARE(details->data()->dabh, QStringLiteral("990200118804"));
}

ZOR_TEST_MAIN(TestMyCards)
#include "tst_mycards.moc"
