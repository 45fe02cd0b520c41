/*
 * Tests the my-business screens against the local service, in a fresh ProgressWorld logged in as
 * user 10001 for each test. They cover the hub with three tabbed lists, one per kind of saved
 * record, the list call behind them, and the three details screens. showList taps a tab and waits
 * until that list's refresh header stops, returning null if the list is missing or never finishes,
 * so callers check it with QVERIFY. Details are opened directly by openDetails with a record from
 * saved(), whose type string picks the kind: 2 online item, 1 ID card, 3 exit-entry.
 */
#include "progresstesting.h"
#include "testmain.h"

#include "core/servicecall.h"
#include "platform/ui/refreshcontrol.h"
#include "progress/progressapi.h"
#include "progress/woywviewcontroller.h"
#include "progress/wssxxqviewcontroller.h"
#include "progress/yewulistviewcontroller.h"
#include "progress/ywcell.h"
#include "progress/ywcrjdetailsviewcontroller.h"
#include "progress/ywsfzdetailsviewcontroller.h"
#include "usercentre/myzorviewcontroller.h"
#include "widgets/emptystatelabel.h"

#include <QJsonArray>
#include <QPushButton>

namespace {
// The call that lists the user's saved records; all three tabs use it.
const QString ListCall = QStringLiteral("user_selectBussList");
using ProgressFixture::ExitCall;
using ProgressFixture::IdCardCall;
using ProgressFixture::NoNet;
using ProgressFixture::OnlineCall;
// The toast an HTTP 500 from the service shows.
const QString ServerError = QStringLiteral("服务器异常，请稍后再试。");

// Only type, number and a fixed save time are set; the other YwModel fields keep their defaults.
YwModel saved(const QString &type, const QString &number)
{
    YwModel record;
    record.type = type;
    record.bussId = number;
    record.time = QStringLiteral("2026-05-01 10:00:00");
    return record;
}
} // namespace

// My business: the three lists of saved records by kind, their refreshes, and the details of
// each kind, against the local service.
class TestMyBusiness : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void openedFromTheUserCentre();
    void listsSortByKind();
    void rowsOpenTheirDetails_data();
    void rowsOpenTheirDetails();
    void refreshEndsOnEveryPath_data();
    void refreshEndsOnEveryPath();
    void emptyListsSayNothing();
    void recordsBelongToTheirUser();
    void onlineItemDetails();
    void onlineItemDetailsWithoutRecord_data();
    void onlineItemDetailsWithoutRecord();
    void idCardDetails_data();
    void idCardDetails();
    void exitEntryDetails();
    void exitEntryDetailsOutcomes_data();
    void exitEntryDetailsOutcomes();

private:
    WoYwViewController *openMyBusiness();
    YeWuListViewController *showList(int index);
    template<class T>
    T *openDetails(const YwModel &record)
    {
        auto *details = new T;
        details->setData(record);
        return w->push(details);
    }

    std::unique_ptr<ProgressWorld> w;
    WoYwViewController *m_hub = nullptr;
};

void TestMyBusiness::init()
{
    w = std::make_unique<ProgressWorld>();
    // Every test starts logged in as user 10001, whose id the list and save calls send.
    w->logIn();
}

void TestMyBusiness::cleanup()
{
    // Cleared before the world is reset so the hub pointer never outlives it.
    m_hub = nullptr;
    w.reset();
}

WoYwViewController *TestMyBusiness::openMyBusiness()
{
    // Also called by showList when no hub exists yet, so a test may start from any tab.
    m_hub = w->push(new WoYwViewController);
    return m_hub;
}

YeWuListViewController *TestMyBusiness::showList(int index)
{
    if (!m_hub)
        openMyBusiness();
    ProgressWorld::tap(m_hub->tabButton(index));
    // settle(0) runs pending events so the tab's list exists and has begun its refresh.
    w->settle(0);
    // Views() holds one list per tab, and value() gives null for an index out of range rather than
    // asserting.
    auto *list = qobject_cast<YeWuListViewController *>(m_hub->Views().value(index));
    // qWaitFor polls with its default timeout of five seconds; a list still refreshing after that
    // makes showList return null.
    if (!list || !QTest::qWaitFor([list] { return !list->refreshHeader()->isRefreshing(); }))
        return nullptr;
    // A second settle lays out the rows the finished refresh delivered.
    w->settle(0);
    return list;
}

void TestMyBusiness::openedFromTheUserCentre()
{
    auto *centre = w->push(new MyZORViewController);
    // The row is looked up by title in rowTitles, so it follows any change to the centre's row
    // order.
    const int row = int(MyZORViewController::rowTitles().indexOf(QStringLiteral("我的业务")));
    centre->tableview()->tapRow({0, row});
    w->settle();
    QVERIFY(w->top<WoYwViewController>());
}

void TestMyBusiness::listsSortByKind()
{
    // Holding the list call keeps the first tab's refresh running, so the header and overlay can
    // be seen mid-refresh.
    w->server().hold(ListCall);
    openMyBusiness();
    QCOMPARE(m_hub->title(), QStringLiteral("我的业务"));
    QCOMPARE(m_hub->titles(),
             QStringList({QStringLiteral("网上事项"),
                          QStringLiteral("身份证业务"),
                          QStringLiteral("出入境业务")}));
    QCOMPARE(m_hub->selectedIndex(), 0);
    QVERIFY(w->analytics->events().contains(QStringLiteral("my_business")));
    QVERIFY(w->analytics->pagesBegun().contains(QStringLiteral("WoYwView")));
    QVERIFY(w->analytics->pagesBegun().contains(QStringLiteral("YeWuListView")));
    auto *first = qobject_cast<YeWuListViewController *>(m_hub->Views().at(0));
    // Opening the hub sends exactly one list request, carrying only the user id.
    QCOMPARE(w->env->sentCount(ListCall), 1);
    QCOMPARE(w->env->lastSent(ListCall).info,
             QJsonObject({{QStringLiteral("userId"), QStringLiteral("10001")}}));
    QVERIFY(first->refreshHeader()->isRefreshing());
    QCOMPARE(ProgressOverlay::overlaysOn(first->view()).first()->text(),
             QStringLiteral("刷新中..."));
    // The release waits until the server has held the request.
    QTRY_COMPARE(w->server().heldCount(ListCall), 1);
    w->server().release(ListCall);
    QTRY_VERIFY(!first->refreshHeader()->isRefreshing());
    w->settle(0);
    // The single online-item record shows its number and save time as one two-pair row joined by a
    // bar.
    QCOMPARE(ProgressWorld::rowTexts(first->tableview()),
             QStringList({QStringLiteral("业务证号:KJ20260315001|保存时间:2026-03-16 08:00:00")}));
    QCOMPARE(first->tableview()->rectForRow({0, 0}).height(), 60.0);
    saveScreenshot(Application::shared().window(), QStringLiteral("progress-mybusiness-online"));

    // Each list asks for itself when it first shows and keeps its own kind.
    YeWuListViewController *idCards = showList(1);
    QCOMPARE(w->env->sentCount(ListCall), 2);
    QCOMPARE(
        ProgressWorld::rowTexts(idCards->tableview()),
        QStringList({QStringLiteral("身份证号:110105198803150029|保存时间:2026-04-19 10:11:12")}));
    saveScreenshot(Application::shared().window(), QStringLiteral("progress-mybusiness-idcard"));
    YeWuListViewController *exits = showList(2);
    QCOMPARE(ProgressWorld::rowTexts(exits->tableview()),
             QStringList({QStringLiteral("业务编号:SL202603010001|保存时间:2026-03-05 09:00:00")}));
    auto *cell = qobject_cast<YwCell *>(exits->tableview()->cellForRow({0, 0}));
    QVERIFY(cell);
    // The number label's text colour is 0.298 grey in each channel.
    QCOMPARE(cell->Num()->palette().color(QPalette::WindowText),
             QColor::fromRgbF(0.298f, 0.298f, 0.298f));
    // Returning to the first tab gives back the same list object, yet a third request is sent.
    QCOMPARE(showList(0), first);
    QCOMPARE(w->env->sentCount(ListCall), 3);
}

void TestMyBusiness::rowsOpenTheirDetails_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QByteArray>("screen");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QJsonObject>("info");
    // Each row ties a tab to the class of details its first row opens and to the call and body
    // that screen sends; the exit-entry body carries page 1 as the query screen's does.
    QTest::newRow("online item") << 0 << QByteArray("WSSXXQViewController") << OnlineCall
                                 << QJsonObject{{QStringLiteral("projectBillID"),
                                                 QStringLiteral("KJ20260315001")}};
    QTest::newRow("ID card") << 1 << QByteArray("YWSFZDetailsViewController") << IdCardCall
                             << QJsonObject{
                                    {QStringLiteral("sfzh"), QStringLiteral("110105198803150029")}};
    QTest::newRow("exit-entry") << 2 << QByteArray("YWCRJDetailsViewController") << ExitCall
                                << QJsonObject{{QStringLiteral("projectBillID"),
                                                QStringLiteral("SL202603010001")},
                                               {QStringLiteral("pageNo"), QStringLiteral("1")}};
}

void TestMyBusiness::rowsOpenTheirDetails()
{
    QFETCH(int, tab);
    QFETCH(QByteArray, screen);
    QFETCH(QString, call);
    QFETCH(QJsonObject, info);
    YeWuListViewController *list = showList(tab);
    QVERIFY(list);
    list->tableview()->tapRow({0, 0});
    w->settle();
    ViewController *top = w->nav->topViewController();
    // The class name is compared as text because all three screens share the same title.
    QCOMPARE(QByteArray(top->metaObject()->className()), screen);
    QCOMPARE(top->title(), QStringLiteral("业务详情"));
    // The tap alone sends the screen's call once, before any reply is awaited.
    QCOMPARE(w->env->sentCount(call), 1);
    QCOMPARE(w->env->lastSent(call).info, info);
    // Replies are awaited before the screenshot so it shows the answered screen.
    QVERIFY(w->env->waitForReplies());
    w->settle();
    saveScreenshot(Application::shared().window(),
                   QStringLiteral("progress-details-%1").arg(QString::fromLatin1(screen)));
}

void TestMyBusiness::refreshEndsOnEveryPath_data()
{
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("toast");
    // outcome is a refusal code, HTTP 500 or offline; code 2 shows a fetch-failed toast, other
    // codes show nothing.
    QTest::newRow("errCode 2") << "2" << QStringLiteral("获取失败");
    QTest::newRow("another code: nothing said") << "5" << QString();
    QTest::newRow("status 500") << "500" << ServerError;
    QTest::newRow("no network") << "offline" << NoNet;
}

void TestMyBusiness::refreshEndsOnEveryPath()
{
    QFETCH(QString, outcome);
    QFETCH(QString, toast);
    YeWuListViewController *list = showList(0);
    QVERIFY(list);
    // The first load's rows are kept to compare after the failing refresh.
    const QStringList rows = ProgressWorld::rowTexts(list->tableview());
    QCOMPARE(rows.size(), 1);
    // settle(3000) lets the first load finish before the log is cleared, so only the pull
    // refresh's toasts are counted.
    w->settle(3000);
    w->clearToastLog();
    if (outcome == QLatin1String("offline"))
        w->session()->setNetWorking(false);
    else if (outcome == QLatin1String("500"))
        w->server().failWithStatus(ListCall, 500);
    else
        w->server().refuse(ListCall, outcome, QStringLiteral("系统繁忙"));
    // The count before the refresh, so the check below sees only what this refresh sent.
    const int sent = w->env->sentCount(ListCall);
    list->refreshHeader()->beginRefreshing();
    // The header must stop refreshing on every outcome, failures included.
    QTRY_VERIFY(!list->refreshHeader()->isRefreshing());
    QVERIFY(w->env->waitForReplies());
    w->settle(0);
    QCOMPARE(w->toastLog(), toast.isEmpty() ? QStringList() : QStringList{toast});
    // Offline stops the call before sending; every other row adds exactly one request.
    QCOMPARE(w->env->sentCount(ListCall), sent + (outcome == QLatin1String("offline") ? 0 : 1));
    // A failed refresh leaves the rows already shown as they were.
    QCOMPARE(ProgressWorld::rowTexts(list->tableview()), rows);
}

void TestMyBusiness::emptyListsSayNothing()
{
    // A user with nothing saved: an empty list, with no text over it.
    w->logIn(QStringLiteral("10003"), QStringLiteral("qwerty12"));
    YeWuListViewController *list = showList(0);
    QVERIFY(list);
    QCOMPARE(list->tableview()->numberOfRows(0), 0);
    const auto shownTexts = [list] {
        QStringList texts;
        for (QLabel *label : list->view()->findChildren<QLabel *>()) {
            // What the user sees: the refresh header's text waits above the list, out of view.
            if (label->isVisible() && !label->visibleRegion().isEmpty()
                && !label->text().isEmpty())
                texts << label->text();
        }
        return texts;
    };
    // Neither a label over the empty list nor a toast says anything.
    QCOMPARE(shownTexts(), QStringList());
    QCOMPARE(w->toastLog(), QStringList());
    saveScreenshot(Application::shared().window(), QStringLiteral("progress-mybusiness-empty"));

    const QJsonObject record{{QStringLiteral("type"), QStringLiteral("2")},
                             {QStringLiteral("bussId"), QStringLiteral("KJ1")}};
    // A one-record reply fills the list, so the empty state does not stick.
    w->server().replyWith(ListCall, DevServer::success(QJsonArray{record}));
    list->refreshHeader()->beginRefreshing();
    QTRY_VERIFY(!list->refreshHeader()->isRefreshing());
    QCOMPARE(list->tableview()->numberOfRows(0), 1);

    // An empty answer empties the list again, still without a word.
    w->server().replyWith(ListCall, DevServer::success(QJsonArray()));
    list->refreshHeader()->beginRefreshing();
    QTRY_VERIFY(!list->refreshHeader()->isRefreshing());
    w->settle();
    QCOMPARE(list->tableview()->numberOfRows(0), 0);
    QCOMPARE(shownTexts(), QStringList());
}

void TestMyBusiness::recordsBelongToTheirUser()
{
    // The service lists and keeps a user's records only for that user, as signed.
    bool refused = false;
    QString msg;
    QWidget *view = w->home->view();
    // Saving for user 10002 while 10001 is signed in is refused by the service; the callback
    // reports Refused with the service's please-log-in message.
    ProgressApi::saveBusiness(view,
                              QStringLiteral("KJ20260315001"),
                              QStringLiteral("2"),
                              QStringLiteral("10002"),
                              {},
                              [&](const ServiceResult &result) {
                                  refused = result.kind == ServiceResult::Refused;
                                  msg = result.msg;
                              });
    QTRY_VERIFY(refused);
    QCOMPARE(msg, QStringLiteral("请先登录"));

    // Logged out, the list is refused in the server's words.
    w->session()->setOnline(false);
    w->session()->setMuserid(QString());
    // Logged out, the list still shows and finishes its refresh; the refusal message is toasted
    // and no rows appear.
    YeWuListViewController *list = showList(0);
    QVERIFY(list);
    QVERIFY(w->toastLog().contains(QStringLiteral("请先登录")));
    QCOMPARE(list->tableview()->numberOfRows(0), 0);
}

void TestMyBusiness::onlineItemDetails()
{
    // The held call keeps the screen querying: the overlay is shown and all five values read as
    // unknown.
    w->server().hold(OnlineCall);
    auto *details = openDetails<WSSXXQViewController>(
        saved(QStringLiteral("2"), QStringLiteral("KJ20260402017")));
    QVERIFY(w->analytics->pagesBegun().contains(QStringLiteral("wzDetailsView")));
    QCOMPARE(ProgressOverlay::overlaysOn(details->view()).first()->text(),
             QStringLiteral("正在查询..."));
    // Until the reply, every row is unknown.
    QCOMPARE(details->tableView()->numberOfRows(0), 5);
    for (int row = 0; row < 5; ++row)
        QCOMPARE(details->valueForRow(row), QStringLiteral("未知"));
    QTRY_COMPARE(w->server().heldCount(OnlineCall), 1);
    w->server().release(OnlineCall);
    // Row 1 holds the record's number once the reply lands.
    QTRY_COMPARE(details->valueForRow(1), QStringLiteral("KJ20260402017"));
    w->settle(0);
    // Row 2 is the approval result.
    QCOMPARE(ProgressWorld::rowTexts(details->tableView()).at(2),
             QStringLiteral("审批结果:受理中"));
    // The long item name wraps and its row grows.
    QVERIFY(details->tableView()->rectForRow({0, 0}).height()
            > details->tableView()->rectForRow({0, 2}).height());
    // The no-record label stays hidden when a record is found.
    QVERIFY(!details->emptyLabel()->isVisible());
    saveScreenshot(Application::shared().window(), QStringLiteral("progress-details-online-long"));

    // An empty approval result reads as unknown.
    auto *blank = openDetails<WSSXXQViewController>(
        saved(QStringLiteral("2"), QStringLiteral("KJ_2026_0088")));
    QTRY_COMPARE(blank->valueForRow(1), QStringLiteral("KJ_2026_0088"));
    QCOMPARE(blank->valueForRow(2), QStringLiteral("未知"));
}

void TestMyBusiness::onlineItemDetailsWithoutRecord_data()
{
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<bool>("label");
    QTest::newRow("no network") << "offline" << NoNet << false;
    // Only an empty list shows the no-record label, and it does so without a toast.
    QTest::newRow("empty list") << "empty"
                                << "" << true;
    // The refusal shows a fixed not-found text rather than the server's own message.
    QTest::newRow("refusal") << "refused" << QStringLiteral("未查到该事项的相关信息。") << false;
    QTest::newRow("status 500") << "500" << ServerError << false;
}

void TestMyBusiness::onlineItemDetailsWithoutRecord()
{
    QFETCH(QString, outcome);
    QFETCH(QString, toast);
    QFETCH(bool, label);
    if (outcome == QLatin1String("offline"))
        w->session()->setNetWorking(false);
    else if (outcome == QLatin1String("empty"))
        w->server().replyWith(OnlineCall, DevServer::success(QJsonArray()));
    else if (outcome == QLatin1String("refused"))
        w->server().refuse(OnlineCall, QStringLiteral("2"), QStringLiteral("无"));
    else
        w->server().failWithStatus(OnlineCall, 500);
    auto *details = openDetails<WSSXXQViewController>(
        saved(QStringLiteral("2"), QStringLiteral("KJ20260315001")));
    QVERIFY(w->env->waitForReplies());
    w->settle(0);
    if (!toast.isEmpty())
        QTRY_VERIFY(w->toastLog().contains(toast));
    // Offline stops the query before sending; every other row sends once.
    QCOMPARE(w->env->sentCount(OnlineCall), outcome == QLatin1String("offline") ? 0 : 1);
    QCOMPARE(details->emptyLabel()->isVisible(), label);
    if (label)
        QCOMPARE(details->emptyLabel()->text(), QStringLiteral("抱歉，未查到该事项的相关信息。"));
    // On every failure the five rows stay, all reading unknown.
    QCOMPARE(details->tableView()->numberOfRows(0), 5);
    for (int row = 0; row < 5; ++row)
        QCOMPARE(details->valueForRow(row), QStringLiteral("未知"));
    if (label)
        saveScreenshot(Application::shared().window(),
                       QStringLiteral("progress-details-online-none"));
}

void TestMyBusiness::idCardDetails_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("label");
    QTest::addColumn<QString>("toast");
    // number is sent unchanged as sfzh; only this number has records, and the screen shows four
    // rows for them.
    QTest::newRow("two records: the first") << "440305197511230011"
                                            << "" << 4 << false << "";
    // A lower-case x is sent as kept, finds nothing and shows the label.
    QTest::newRow("lower case sent as kept, none found") << "11010519491231002x"
                                                         << "" << 0 << true << "";
    QTest::newRow("refusal: its message, no label")
        << "110105198803150029"
        << "refused" << 0 << false << QStringLiteral("身份证号未实名认证");
    QTest::newRow("no network") << "110105198803150029"
                                << "offline" << 0 << false << NoNet;
}

void TestMyBusiness::idCardDetails()
{
    QFETCH(QString, number);
    QFETCH(QString, outcome);
    QFETCH(int, rows);
    QFETCH(bool, label);
    QFETCH(QString, toast);
    // The refusal uses code 5 with the toast as its message, so this screen shows the server's own
    // words.
    if (outcome == QLatin1String("offline"))
        w->session()->setNetWorking(false);
    else if (outcome == QLatin1String("refused"))
        w->server().refuse(IdCardCall, QStringLiteral("5"), toast);
    // Held on every row so the overlay can be checked before the reply; offline sends nothing,
    // leaving nothing to release.
    w->server().hold(IdCardCall);
    auto *details = openDetails<YWSFZDetailsViewController>(saved(QStringLiteral("1"), number));
    QVERIFY(w->analytics->pagesBegun().contains(QStringLiteral("YWSFZDetailsView")));
    if (outcome != QLatin1String("offline")) {
        QCOMPARE(w->env->lastSent(IdCardCall).info.value(QStringLiteral("sfzh")).toString(),
                 number);
        QCOMPARE(ProgressOverlay::overlaysOn(details->view()).first()->text(),
                 QStringLiteral("查询中..."));
        QTRY_COMPARE(w->server().heldCount(IdCardCall), 1);
        w->server().release(IdCardCall);
    } else {
        QCOMPARE(w->env->sentCount(IdCardCall), 0);
    }
    QVERIFY(w->env->waitForReplies());
    w->settle(0);
    if (!toast.isEmpty())
        QTRY_VERIFY(w->toastLog().contains(toast));
    // A refusal or no network leaves no rows and no label; only an empty reply shows the label.
    QCOMPARE(details->tableView()->numberOfRows(0), rows);
    QCOMPARE(details->emptyLabel()->isVisible(), label);
    if (rows) {
        // The four rows show the kind of application, its state, the time and the ID number.
        QCOMPARE(ProgressWorld::rowTexts(details->tableView()),
                 QStringList({QStringLiteral("办理类型:丢失补领"),
                              QStringLiteral("办理状态:受理中"),
                              QStringLiteral("时间:2026-05-06 09:12:33"),
                              QStringLiteral("身份证号:440305197511230011")}));
    }
    if (label) {
        QCOMPARE(details->emptyLabel()->text(), QStringLiteral("抱歉，没有查到相应信息。"));
        saveScreenshot(Application::shared().window(),
                       QStringLiteral("progress-details-idcard-none"));
    }
}

void TestMyBusiness::exitEntryDetails()
{
    // An ID number kept as the number finds both of its applications.
    auto *details = openDetails<YWCRJDetailsViewController>(
        saved(QStringLiteral("3"), QStringLiteral("110105198803150029")));
    QVERIFY(w->analytics->pagesBegun().contains(QStringLiteral("YWCRJDetailsView")));
    // Each of the two applications becomes its own section of five rows.
    QTRY_COMPARE(details->tableView()->numberOfSections(), 2);
    w->settle(0);
    QCOMPARE(ProgressWorld::rowTexts(details->tableView(), 0).first(),
             QStringLiteral("受理编号:SL202603010001"));
    saveScreenshot(Application::shared().window(), QStringLiteral("progress-details-exitentry"));
    // The table is scrolled to the last row of the second section before its row texts are read.
    details->tableView()->scrollToRow({1, 4}, TableView::ScrollPosition::Bottom, false);
    w->settle(0);
    QCOMPARE(ProgressWorld::rowTexts(details->tableView(), 1),
             QStringList({QStringLiteral("受理编号:SL202603010002"),
                          QStringLiteral("身份证号:110105198803150029"),
                          QStringLiteral("证件种类:往来港澳通行证"),
                          QStringLiteral("当前状态:审批中"),
                          QStringLiteral("快递单号:暂无邮寄单号或证件需要到申请办理地点领取")}));
    // Rows are 60 high, section headers 3 high, and there is one record bar per section.
    QCOMPARE(details->tableView()->rectForRow({1, 4}).height(), 60.0);
    QCOMPARE(details->tableView()->rectForHeader(1).height(), 3.0);
    QCOMPARE(details->view()->findChildren<QWidget *>(QStringLiteral("recordBar")).size(), 2);
    auto *cell = qobject_cast<CaptionDetailCell *>(details->tableView()->cellForRow({0, 4}));
    // Values in the rows are right-aligned.
    QVERIFY(cell->detailLab()->alignment() & Qt::AlignRight);
}

void TestMyBusiness::exitEntryDetailsOutcomes_data()
{
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("toast");
    // Code 2 shows a fetch-failed toast; other codes and an empty list show nothing.
    QTest::newRow("errCode 2") << "2" << QStringLiteral("获取失败");
    QTest::newRow("another code: nothing said") << "8" << QString();
    QTest::newRow("empty list: nothing said") << "empty" << QString();
    QTest::newRow("no network") << "offline" << NoNet;
}

void TestMyBusiness::exitEntryDetailsOutcomes()
{
    QFETCH(QString, outcome);
    QFETCH(QString, toast);
    if (outcome == QLatin1String("offline"))
        w->session()->setNetWorking(false);
    else if (outcome == QLatin1String("empty"))
        w->server().replyWith(ExitCall, DevServer::success(QJsonArray()));
    else
        w->server().refuse(ExitCall, outcome, QStringLiteral("出入境系统维护"));
    auto *details = openDetails<YWCRJDetailsViewController>(
        saved(QStringLiteral("3"), QStringLiteral("SL202603010001")));
    QVERIFY(w->env->waitForReplies());
    w->settle(0);
    // The whole log is compared, so each row allows exactly one toast or none.
    QCOMPARE(w->toastLog(), toast.isEmpty() ? QStringList() : QStringList{toast});
    QVERIFY(ProgressOverlay::overlaysOn(details->view()).isEmpty());
    // On every outcome the overlay is removed and no section is shown.
    QCOMPARE(details->tableView()->numberOfSections(), 0);
}

ZOR_TEST_MAIN(TestMyBusiness)
#include "tst_mybusiness.moc"
