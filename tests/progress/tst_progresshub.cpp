/*
 * Exercises the progress-query hub end to end through a fresh `ProgressWorld` for each test,
 * logged in as user 10003. A test opens the hub, switches to one of its three query tabs and types
 * into that tab's search bar, then taps search or save. The world's server can hold, release,
 * override, refuse or fail each call, so the tests can check the request sent and the screen's
 * state before and after the reply. Most tests are data-driven by tab index, and `callOfTab` turns
 * that index into the call the tab is expected to make. `m_hub` is set by the first `showTab` or
 * `openHub` in a test and is cleared in `cleanup`.
 */
#include "progresstesting.h"
#include "testmain.h"

#include "platform/ui/controls/textfield.h"
#include "progress/banlijinduviewcontroller.h"
#include "progress/onlinebljdviewcontroller.h"
#include "progress/progressqueryviewcontroller.h"
#include "progress/searchbljdviewcontroller.h"
#include "progress/sfzbljdviewcontroller.h"
#include "widgets/filledkvbtn.h"
#include "widgets/savefooter.h"
#include "widgets/searchbar.h"

#include <QJsonArray>
#include <QPushButton>

namespace {
using ProgressFixture::ExitCall;
using ProgressFixture::IdCardCall;
using ProgressFixture::NoNet;
using ProgressFixture::NoProgress;
using ProgressFixture::OnlineCall;
using ProgressFixture::SaveCall;

// Maps a tab index to the call that tab sends. The order must match the hub's view order: online
// items, then ID card, then exit-entry. `QStringList::at` needs an index from 0 to 2.
QString callOfTab(int tab)
{
    return QStringList{OnlineCall, IdCardCall, ExitCall}.at(tab);
}
} // namespace

// The progress-query hub and its three tabs, driven as a user would against the local
// service: typing, the checks, the results, refusals, and saving a result.
class TestProgressHub : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void hubOpensOnTheFirstTab();
    void typing_data();
    void typing();
    void checksSendNothing_data();
    void checksSendNothing();
    void queryShowsTheFirstRecord_data();
    void queryShowsTheFirstRecord();
    void emptyReplyHidesTheResult_data();
    void emptyReplyHidesTheResult();
    void refusalsKeepTheResult_data();
    void refusalsKeepTheResult();
    void transportFailure();
    void saveTellsAcceptedFromRefused_data();
    void saveTellsAcceptedFromRefused();
    void saveNeedsWhatItNeeds_data();
    void saveNeedsWhatItNeeds();
    void saveKeepsTheShownRecord();
    void tabsKeepTheirResults();
    void longItemNameWraps();
    void closedHubIgnoresTheReply();

private:
    BanlijinduViewController *openHub();
    ProgressQueryViewController *tab(int index);
    ProgressQueryViewController *showTab(int index);
    void searchFor(ProgressQueryViewController *screen, const QString &text);

    // Owns the world for one test function; it is replaced in `init` and destroyed in `cleanup`.
    std::unique_ptr<ProgressWorld> w;
    // Not owned here. It is set by `openHub`, and `showTab` opens a new hub only while it is null.
    BanlijinduViewController *m_hub = nullptr;
};

// Every test starts from a new world with a logged-in session. The user id 10003 reappears in the
// expected save request.
void TestProgressHub::init()
{
    w = std::make_unique<ProgressWorld>();
    w->logIn(QStringLiteral("10003"), QStringLiteral("qwerty12"));
}

// `m_hub` is cleared before the world goes, so the next test's `showTab` opens its own hub instead
// of reusing a pointer from this one.
void TestProgressHub::cleanup()
{
    m_hub = nullptr;
    w.reset();
}

// Pushes a new hub through the world's navigation and remembers it for `tab` and `showTab`.
BanlijinduViewController *TestProgressHub::openHub()
{
    m_hub = w->push(new BanlijinduViewController);
    return m_hub;
}

// `QList::value` gives null for an index outside the views, and `qobject_cast` gives null for a
// view of another type. Callers dereference the result directly, so they rely on all three tabs
// being query controllers.
ProgressQueryViewController *TestProgressHub::tab(int index)
{
    return qobject_cast<ProgressQueryViewController *>(m_hub->Views().value(index));
}

// Opens the hub lazily, so a test may start with `showTab`. Tapping the tab button also works for
// the tab already selected. `settle(0)` lets the switch be processed before the tab's widgets are
// read.
ProgressQueryViewController *TestProgressHub::showTab(int index)
{
    if (!m_hub)
        openHub();
    ProgressWorld::tap(m_hub->tabButton(index));
    w->settle(0);
    return tab(index);
}

// Types the text and taps search without waiting. Any request may still be in flight, so callers
// wait on the result with `QTRY_` checks.
void TestProgressHub::searchFor(ProgressQueryViewController *screen, const QString &text)
{
    typeText(screen->searchBar()->field(), text);
    ProgressWorld::tap(screen->searchBar()->button());
}

// Checks the hub's initial state: its title, the three tab titles and controller types in the same
// order as `callOfTab`, tab 0 selected, and only the online tab's widgets showing.
void TestProgressHub::hubOpensOnTheFirstTab()
{
    openHub();
    QCOMPARE(m_hub->title(), QStringLiteral("业务办理进度查询"));
    QCOMPARE(m_hub->titles(),
             QStringList({QStringLiteral("网上事项"),
                          QStringLiteral("身份证业务"),
                          QStringLiteral("出入境查询")}));
    QVERIFY(qobject_cast<OnlineBLJDViewController *>(m_hub->Views().at(0)));
    QVERIFY(qobject_cast<SFZBLJDViewController *>(m_hub->Views().at(1)));
    QVERIFY(qobject_cast<SearchBLJDViewController *>(m_hub->Views().at(2)));
    QCOMPARE(m_hub->selectedIndex(), 0);
    // Each tab is a third of 320 wide, about 106.67.
    QCOMPARE(m_hub->option(TabPageDelegate::Option::TabWidth), 320.0 / 3);
    QCOMPARE(m_hub->color(TabPageDelegate::Component::Indicator).alphaF(), 0.64f);
    // Compares the whole event list, so opening the hub must fire exactly these two events, in
    // this order.
    QCOMPARE(w->analytics->events(),
             QStringList({QStringLiteral("query_prograss"), QStringLiteral("gongan_cx")}));
    QVERIFY(w->analytics->pagesBegun().contains(QStringLiteral("BanlijinduView")));
    // The ID-card page has already begun although tab 1 has not been shown yet. The exit-entry
    // page is only checked after `showTab(2)`.
    QVERIFY(w->analytics->pagesBegun().contains(QStringLiteral("SFZBLJDView")));
    ProgressQueryViewController *online = tab(0);
    QVERIFY(online->searchBar()->isVisible());
    QVERIFY(online->helpLabel()->isVisible());
    QVERIFY(online->helpLabel()->text().startsWith(QStringLiteral("进度查询目前支持的业务有:")));
    // The result table stays hidden until a query returns a record.
    QVERIFY(!online->tableview()->isVisible());
    QCOMPARE(online->searchBar()->field()->placeholderText(), QStringLiteral("请输入办件编号"));
    saveScreenshot(Application::shared().window(), QStringLiteral("progress-hub-online"));
    // The hub is already open here, so `showTab` only taps the tab button.
    QCOMPARE(showTab(1)->searchBar()->field()->placeholderText(),
             QStringLiteral("请输入身份证号码"));
    saveScreenshot(Application::shared().window(), QStringLiteral("progress-hub-idcard"));
    QCOMPARE(showTab(2)->searchBar()->field()->placeholderText(),
             QStringLiteral("请输入办件编号或身份证号"));
    // Only the exit-entry tab's placeholder is in the bold 14-point font.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(tab(i)->searchBar()->field()->placeholderFont().bold(), i == 2);
    QCOMPARE(tab(2)->searchBar()->field()->placeholderFont().pixelSize(), 14);
    QVERIFY(w->analytics->pagesBegun().contains(QStringLiteral("SearchBLJDView")));
    saveScreenshot(Application::shared().window(), QStringLiteral("progress-hub-exitentry"));
}

// Each row gives the tab, what is typed, what the field then holds, and whether the
// invalid-character toast appears.
void TestProgressHub::typing_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("warns");
    QTest::newRow("online: upper case") << 0 << "kj_01"
                                        << "KJ_01" << false;
    // On the online tab a hyphen warns but is still kept in the field.
    QTest::newRow("online: hyphen warns, stays") << 0 << "kj-01"
                                                 << "KJ-01" << true;
    // Twenty characters are typed. The first 18, "11010519491231002x", are kept, and the x becomes
    // X.
    QTest::newRow("ID card: x upper, cut to 18") << 1 << "11010519491231002x99"
                                                 << "11010519491231002X" << false;
    // The ID-card tab keeps a hyphen without warning; the stricter check happens on search.
    QTest::newRow("ID card: no warning") << 1 << "1101-05"
                                         << "1101-05" << false;
    QTest::newRow("exit-entry: Chinese warns") << 2 << "sl办"
                                               << "SL办" << true;
}

// Typing alone must never send a request, whatever the field does with the text.
void TestProgressHub::typing()
{
    QFETCH(int, tab);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, warns);
    ProgressQueryViewController *screen = showTab(tab);
    typeText(screen->searchBar()->field(), typed);
    QCOMPARE(screen->searchBar()->text(), shown);
    // The toast is compared as a bool, so a warning where none is expected fails just as a missing
    // one does.
    QCOMPARE(w->toastLog().contains(QStringLiteral("输入字符无效")), warns);
    QCOMPARE(w->env->sent().size(), 0);
}

// Each row is input the tab rejects before sending anything, paired with the toast that explains
// why.
void TestProgressHub::checksSendNothing_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toast");
    // The network check comes before the text check: empty text with no network yields `NoNet`,
    // not the empty-input message.
    QTest::newRow("online: network first") << 0 << false << "" << NoNet;
    // Blanks only count as empty.
    QTest::newRow("online: blanks") << 0 << true << "   " << QStringLiteral("请输入办件编号");
    QTest::newRow("online: hyphen")
        << 0 << true << "KJ-1" << QStringLiteral("请输入正确的办件编号");
    // Seventeen characters, one short of the 18 the ID tab keeps.
    QTest::newRow("ID card: 17 characters")
        << 1 << true << "11010519491231002" << QStringLiteral("请输入有效的身份证号码");
    QTest::newRow("ID card: empty") << 1 << true << "" << QStringLiteral("请输入有效的身份证号码");
    QTest::newRow("exit-entry: empty asks for the number")
        << 2 << true << "" << QStringLiteral("请输入预约编号");
    // Eighteen characters are checked as an ID number and rejected, while the 14-character
    // acceptance number in other tests is accepted.
    QTest::newRow("exit-entry: 18, not an ID")
        << 2 << true << "SL2026030100010001" << QStringLiteral("请输入有效的身份证号进行查询。");
    QTest::newRow("exit-entry: Chinese")
        << 2 << true << "SL办" << QStringLiteral("请输入正确的办件编号或身份证号");
}

// The network state is set after typing, so typing is not affected by it.
void TestProgressHub::checksSendNothing()
{
    QFETCH(int, tab);
    QFETCH(bool, network);
    QFETCH(QString, text);
    QFETCH(QString, toast);
    ProgressQueryViewController *screen = showTab(tab);
    typeText(screen->searchBar()->field(), text);
    w->settle(3000);
    // Clearing the log after settling drops typing warnings such as the hyphen row's
    // invalid-character toast. Only the toast from the tap is checked.
    w->clearToastLog();
    w->session()->setNetWorking(network);
    ProgressWorld::tap(screen->searchBar()->button());
    QVERIFY(w->toastLog().contains(toast));
    // Time is advanced before counting, so a request sent late would still be caught.
    w->env->advance(100);
    QCOMPARE(w->env->sent().size(), 0);
    // The exit-entry query event must not fire for rejected input.
    QVERIFY(w->analytics->events().count(QStringLiteral("exitentry_progress")) == 0);
}

// `info` is the exact request body expected for the typed text. `rows` is what the table shows,
// taken from the first record only.
void TestProgressHub::queryShowsTheFirstRecord_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QJsonObject>("info");
    QTest::addColumn<QStringList>("rows");
    // The online number is sent upper-cased even though it was typed in lower case.
    QTest::newRow("online item, typed in lower case")
        << 0 << "kj20260315001"
        << QJsonObject{{QStringLiteral("projectBillID"), QStringLiteral("KJ20260315001")}}
        << QStringList{"事项名称:公共安全技术防范服务许可证年审",
                       "办件编号:KJ20260315001",
                       "审批结果:审批通过",
                       "申报时间:2026-03-15 09:30:12",
                       "联系人:赵明川"};
    QTest::newRow("ID card with two records: the first")
        << 1 << "440305197511230011"
        << QJsonObject{{QStringLiteral("sfzh"), QStringLiteral("440305197511230011")}}
        << QStringList{"办理类型:丢失补领",
                       "办理状态:受理中",
                       "时间:2026-05-06 09:12:33",
                       "身份证号:440305197511230011"};
    // The exit-entry tab sends an ID number under the same `projectBillID` key as an acceptance
    // number, plus `pageNo` "1".
    QTest::newRow("exit-entry by ID number: the first of two")
        << 2 << "110105198803150029"
        << QJsonObject{{QStringLiteral("projectBillID"), QStringLiteral("110105198803150029")},
                       {QStringLiteral("pageNo"), QStringLiteral("1")}}
        << QStringList{"受理编号:SL202603010001",
                       "身份证号:110105198803150029",
                       "证件种类:普通护照",
                       "当前状态:已签发，已寄出",
                       "快递单号:EMS1029384756CN"};
    // A record without an express-mail number still shows the label, with an empty value.
    QTest::newRow("exit-entry without an express-mail number")
        << 2 << "sl202604100007"
        << QJsonObject{{QStringLiteral("projectBillID"), QStringLiteral("SL202604100007")},
                       {QStringLiteral("pageNo"), QStringLiteral("1")}}
        << QStringList{"受理编号:SL202604100007",
                       "身份证号:310104199007120035",
                       "证件种类:大陆居民往来台湾通行证",
                       "当前状态:制证中",
                       "快递单号:"};
}

// The call is held so the loading overlay and the one-request rule can be seen before any reply
// arrives.
void TestProgressHub::queryShowsTheFirstRecord()
{
    QFETCH(int, tab);
    QFETCH(QString, typed);
    QFETCH(QJsonObject, info);
    QFETCH(QStringList, rows);
    ProgressQueryViewController *screen = showTab(tab);
    w->server().hold(callOfTab(tab));
    searchFor(screen, typed);
    // A second search tap while the first request is held. `sentCount` staying at 1 shows it sends
    // nothing more.
    ProgressWorld::tap(screen->searchBar()->button());
    QCOMPARE(w->env->sentCount(callOfTab(tab)), 1);
    QCOMPARE(w->env->lastSent(callOfTab(tab)).info, info);
    QCOMPARE(ProgressOverlay::overlaysOn(screen->view()).first()->text(),
             QStringLiteral("正在查询..."));
    // Only the exit-entry tab fires this event, once per query sent.
    QCOMPARE(w->analytics->events().count(QStringLiteral("exitentry_progress")), tab == 2 ? 1 : 0);
    // Delivery to the server is asynchronous, so the test waits until the request is actually held
    // before releasing it.
    QTRY_COMPARE(w->server().heldCount(callOfTab(tab)), 1);
    w->server().release(callOfTab(tab));
    QTRY_VERIFY(screen->tableview()->isVisible());
    // Lets the table lay out its rows before their texts are read.
    w->settle(0);
    QCOMPARE(ProgressWorld::rowTexts(screen->tableview()), rows);
    // The footer may not exist before a result, so the pointer is checked before it is used.
    QVERIFY(screen->footerview() && screen->footerview()->isVisible());
    QCOMPARE(screen->footerview()->hint()->text(), SaveFooter::hintText());
    saveScreenshot(Application::shared().window(),
                   QStringLiteral("progress-hub-result-%1").arg(tab));
}

void TestProgressHub::emptyReplyHidesTheResult_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("number");
    QTest::newRow("online") << 0 << "KJ20260315001";
    QTest::newRow("ID card") << 1 << "110105198803150029";
    QTest::newRow("exit-entry") << 2 << "SL202603010001";
}

// A first search with the default reply shows a result. Then an empty list must hide the table and
// clear the screen's data.
void TestProgressHub::emptyReplyHidesTheResult()
{
    QFETCH(int, tab);
    QFETCH(QString, number);
    ProgressQueryViewController *screen = showTab(tab);
    searchFor(screen, number);
    QTRY_VERIFY(screen->tableview()->isVisible());
    w->settle(3000);
    w->clearToastLog();
    // From here on, this call gets a success reply with an empty list.
    w->server().replyWith(callOfTab(tab), DevServer::success(QJsonArray()));
    ProgressWorld::tap(screen->searchBar()->button());
    QTRY_VERIFY(w->toastLog().contains(NoProgress));
    QVERIFY(!screen->tableview()->isVisible());
    QVERIFY(screen->resultData().isEmpty());
    // A reply that is not a list finds nothing too.
    w->settle(3000);
    w->clearToastLog();
    w->server().replyWith(callOfTab(tab), DevServer::success(QStringLiteral("none")));
    ProgressWorld::tap(screen->searchBar()->button());
    QTRY_VERIFY(w->toastLog().contains(NoProgress));
    QVERIFY(!screen->tableview()->isVisible());
}

// The toast each tab shows for a refusal code and message. The online tab ignores the server's
// text. The ID-card tab shows the message, or the server-error text when the message is empty. The
// exit-entry tab shows a fixed text for code 2 and nothing for other codes.
void TestProgressHub::refusalsKeepTheResult_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QString>("toast");
    QTest::newRow("online, 2: its own text") << 0 << "KJ20260315001"
                                             << "2"
                                             << "查询失败" << NoProgress;
    QTest::newRow("online, 5: its own text") << 0 << "KJ20260315001"
                                             << "5"
                                             << "系统维护" << NoProgress;
    QTest::newRow("ID card: the message") << 1 << "110105198803150029"
                                          << "5"
                                          << "该身份证未实名认证"
                                          << "该身份证未实名认证";
    QTest::newRow("ID card without a message: the server error") << 1 << "110105198803150029"
                                                                 << "5"
                                                                 << ""
                                                                 << "服务器异常，请稍后再试。";
    QTest::newRow("exit-entry, 2") << 2 << "SL202603010001"
                                   << "2"
                                   << "无"
                                   << "未找到信息";
    QTest::newRow("exit-entry, another code: nothing said") << 2 << "SL202603010001"
                                                            << "7"
                                                            << "系统维护中"
                                                            << "";
}

// The rows and data captured before the refusal must be unchanged after it. A refusal never clears
// an earlier result.
void TestProgressHub::refusalsKeepTheResult()
{
    QFETCH(int, tab);
    QFETCH(QString, number);
    QFETCH(QString, code);
    QFETCH(QString, msg);
    QFETCH(QString, toast);
    ProgressQueryViewController *screen = showTab(tab);
    searchFor(screen, number);
    QTRY_VERIFY(screen->tableview()->isVisible());
    const QStringList before = ProgressWorld::rowTexts(screen->tableview());
    const QList<QJsonObject> kept = screen->resultData();
    w->settle(3000);
    w->clearToastLog();
    w->server().refuse(callOfTab(tab), code, msg);
    ProgressWorld::tap(screen->searchBar()->button());
    // A refusal changes nothing visible to poll for, so the test waits for the reply itself and
    // then settles.
    QVERIFY(w->env->waitForReplies());
    w->settle(0);
    // The log is compared whole, so an empty expected toast means no toast at all.
    QCOMPARE(w->toastLog(), toast.isEmpty() ? QStringList() : QStringList{toast});
    QVERIFY(screen->tableview()->isVisible());
    QCOMPARE(ProgressWorld::rowTexts(screen->tableview()), before);
    QCOMPARE(screen->resultData(), kept);
}

// An HTTP 500 ends in the server-error toast without ever showing a table.
void TestProgressHub::transportFailure()
{
    ProgressQueryViewController *screen = showTab(0);
    w->server().failWithStatus(OnlineCall, 500);
    searchFor(screen, QStringLiteral("KJ20260315001"));
    QTRY_VERIFY(w->toastLog().contains(QStringLiteral("服务器异常，请稍后再试。")));
    QVERIFY(!screen->tableview()->isVisible());
    // An overlay that is gone and one still hiding both pass, so the test does not depend on when
    // the overlay finishes leaving.
    QVERIFY(ProgressOverlay::overlaysOn(screen->view()).isEmpty()
            || ProgressOverlay::overlaysOn(screen->view()).first()->isHiding());
}

// Columns: the save type per tab ("2" online, "1" ID card, "3" exit-entry) and the number sent
// with it.
void TestProgressHub::saveTellsAcceptedFromRefused_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("number");
    QTest::newRow("online item") << 0 << "KJ20260402017"
                                 << "2"
                                 << "KJ20260402017";
    QTest::newRow("ID card keeps the ID number") << 1 << "440305197511230011"
                                                 << "1"
                                                 << "440305197511230011";
    // The exit-entry tab saves the first record's acceptance number, not the ID number that was
    // searched.
    QTest::newRow("exit-entry: the first record's acceptance number") << 2 << "110105198803150029"
                                                                      << "3"
                                                                      << "SL202603010001";
}

// The save is held so a double tap and the saving overlay can be observed. The default reply then
// accepts the first save and refuses the second.
void TestProgressHub::saveTellsAcceptedFromRefused()
{
    QFETCH(int, tab);
    QFETCH(QString, typed);
    QFETCH(QString, type);
    QFETCH(QString, number);
    ProgressQueryViewController *screen = showTab(tab);
    searchFor(screen, typed);
    QTRY_VERIFY(screen->footerview() && screen->footerview()->isVisible());
    w->server().hold(SaveCall);
    ProgressWorld::tap(screen->footerview()->saveButton());
    ProgressWorld::tap(screen->footerview()->saveButton());
    // A second tap while the save is on its way sends nothing more.
    QCOMPARE(w->env->sentCount(SaveCall), 1);
    QCOMPARE(w->env->lastSent(SaveCall).info,
             QJsonObject({{QStringLiteral("projectBillID"), number},
                          {QStringLiteral("type"), type},
                          {QStringLiteral("userId"), QStringLiteral("10003")}}));
    QCOMPARE(ProgressOverlay::overlaysOn(screen->view()).first()->text(),
             QStringLiteral("正在保存..."));
    QTRY_COMPARE(w->server().heldCount(SaveCall), 1);
    w->server().release(SaveCall);
    QTRY_VERIFY(w->toastLog().contains(QStringLiteral("保存成功")));
    QVERIFY(screen->tableview()->isVisible());
    // Saving the same number again is sent again, and refused in the server's words.
    w->settle(3000);
    w->clearToastLog();
    ProgressWorld::tap(screen->footerview()->saveButton());
    QCOMPARE(w->env->sentCount(SaveCall), 2);
    QTRY_VERIFY(w->toastLog().contains(QStringLiteral("该业务已保存过，请到我的业务中查看")));
    QVERIFY(!w->toastLog().contains(QStringLiteral("保存成功")));
}

// A `network` of true marks a logged-out row, because the test body logs the session out only when
// the network is on.
void TestProgressHub::saveNeedsWhatItNeeds_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<bool>("sent");
    QTest::newRow("exit-entry, logged out: not sent")
        << 2 << "SL202603010001" << true << QStringLiteral("请先登录。") << false;
    QTest::newRow("exit-entry, no network") << 2 << "SL202603010001" << false << NoNet << false;
    QTest::newRow("online, no network") << 0 << "KJ20260315001" << false << NoNet << false;
    // The ID-card tab sends the save anyway, and the toast comes from the server's refusal. Its
    // text differs from the exit-entry one by the final mark.
    QTest::newRow("ID card, logged out: the server refuses")
        << 1 << "110105198803150029" << true << QStringLiteral("请先登录") << true;
}

// With the network on, the session is marked offline and its user id cleared, so the login is all
// that is missing. With the network off, the session stays logged in.
void TestProgressHub::saveNeedsWhatItNeeds()
{
    QFETCH(int, tab);
    QFETCH(QString, typed);
    QFETCH(bool, network);
    QFETCH(QString, toast);
    QFETCH(bool, sent);
    ProgressQueryViewController *screen = showTab(tab);
    searchFor(screen, typed);
    QTRY_VERIFY(screen->footerview() && screen->footerview()->isVisible());
    if (network) {
        w->session()->setOnline(false);
        w->session()->setMuserid(QString());
    }
    w->session()->setNetWorking(network);
    w->settle(3000);
    w->clearToastLog();
    ProgressWorld::tap(screen->footerview()->saveButton());
    QTRY_VERIFY(w->toastLog().contains(toast));
    // Counts only saves, so the search request sent earlier does not count here.
    QCOMPARE(w->env->sentCount(SaveCall), sent ? 1 : 0);
    QVERIFY(!w->toastLog().contains(QStringLiteral("保存成功")));
}

// After a result is shown, a different ID number is typed without searching. The save still sends
// the shown record's number, not the field's text.
void TestProgressHub::saveKeepsTheShownRecord()
{
    ProgressQueryViewController *screen = showTab(1);
    searchFor(screen, QStringLiteral("440305197511230011"));
    QTRY_VERIFY(screen->footerview() && screen->footerview()->isVisible());
    typeText(screen->searchBar()->field(), QStringLiteral("110105198803150029"));
    ProgressWorld::tap(screen->footerview()->saveButton());
    QCOMPARE(w->env->lastSent(SaveCall).info.value(QStringLiteral("projectBillID")).toString(),
             QStringLiteral("440305197511230011"));
}

// Switching away hides the online tab's view but does not reset it. Coming back gives the same
// controller with the same rows and text, and no new request.
void TestProgressHub::tabsKeepTheirResults()
{
    ProgressQueryViewController *online = showTab(0);
    searchFor(online, QStringLiteral("KJ20260315001"));
    QTRY_VERIFY(online->tableview()->isVisible());
    const QStringList rows = ProgressWorld::rowTexts(online->tableview());
    showTab(2);
    QVERIFY(!online->view()->isVisible());
    QCOMPARE(showTab(0), online);
    QVERIFY(online->tableview()->isVisible());
    QCOMPARE(ProgressWorld::rowTexts(online->tableview()), rows);
    QCOMPARE(online->searchBar()->text(), QStringLiteral("KJ20260315001"));
    // One request in total shows that returning to the tab did not query again.
    QCOMPARE(w->env->sentCount(OnlineCall), 1);
}

// The reply for KJ20260402017 has a long item name, which must wrap within its row instead of
// being cut off.
void TestProgressHub::longItemNameWraps()
{
    ProgressQueryViewController *screen = showTab(0);
    searchFor(screen, QStringLiteral("KJ20260402017"));
    QTRY_VERIFY(screen->tableview()->isVisible());
    w->settle(0);
    TableView *table = screen->tableview();
    // The name takes the lines it needs; a short value keeps the row's 40 points.
    QVERIFY(table->rectForRow({0, 0}).height() > 40);
    QCOMPARE(table->rectForRow({0, 1}).height(), 40);
    auto *cell = qobject_cast<CaptionColumnCell *>(table->cellForRow({0, 0}));
    QVERIFY(cell);
    QLabel *value = cell->value(0);
    QVERIFY(value->text().endsWith(QStringLiteral("人员与设备清单）")));
    // All of it shows: it wraps within the label, and the label holds every line.
    QVERIFY(value->wordWrap());
    // 4000 only needs to be taller than any wrapped result; the width is the label's own.
    const QRect lines
        = QFontMetrics(value->font())
              .boundingRect(QRect(0, 0, value->width(), 4000), Qt::TextWordWrap, value->text());
    QVERIFY(lines.height() <= value->height());
    saveScreenshot(Application::shared().window(), QStringLiteral("progress-hub-long-name"));
}

// The hub is closed while its ID-card query is held. The late reply must neither toast nor change
// the navigation.
void TestProgressHub::closedHubIgnoresTheReply()
{
    ProgressQueryViewController *screen = showTab(1);
    w->server().hold(IdCardCall);
    searchFor(screen, QStringLiteral("440305197511230011"));
    QTRY_COMPARE(w->server().heldCount(IdCardCall), 1);
    // Pops without animation, so the hub is gone by the time `settle` returns.
    w->nav->popViewController(false);
    w->settle();
    QVERIFY(!w->top<BanlijinduViewController>());
    w->server().release(IdCardCall);
    QVERIFY(w->env->waitForReplies());
    w->settle();
    QVERIFY(!w->toastLog().contains(NoProgress));
    // Navigation is back at home and stays there after the reply is handled.
    QCOMPARE(w->nav->topViewController(), w->home);
}

ZOR_TEST_MAIN(TestProgressHub)
#include "tst_progresshub.moc"
