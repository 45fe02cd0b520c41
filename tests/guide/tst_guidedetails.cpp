/*
 * Tests the guide's detail screens, each test function inside a fresh GuideWorld that init builds
 * and cleanup destroys, so a slot sees the bundled reference database unless it rewrites it with
 * writeReferenceDb. Screens backed by the service are steered through the world's DevServer (hold
 * and release, replyWith, failWithStatus, refuse), which is set up before the screen is pushed.
 * Screens backed by the database are checked against sent-call counts to show that no request went
 * out. The helpers in the anonymous namespace read what table rows show by scrolling each row into
 * view first, and each slot ending in _data feeds rows to its partner slot.
 */
#include "guidetesting.h"
#include "testmain.h"

#include "core/db/referencedatabase.h"
#include "core/servicecall.h"
#include "guide/addressdetailscontroller.h"
#include "guide/banshizhinanviewcontroller.h"
#include "guide/bszndetailsviewcontroller.h"
#include "guide/tfdviewcontroller.h"
#include "guide/zhinanviewcontroller.h"
#include "guide/zndetailscontroller.h"
#include "platform/system/screenregistry.h"
#include "platform/ui/table/tableview.h"
#include "platform/page/view/webview.h"
#include "widgets/borderedbutton.h"
#include "widgets/captiondetailcell.h"
#include "widgets/emptystatelabel.h"
#include "widgets/textrowheight.h"

#include <QJsonArray>

namespace {

// Service call name of the item-details screen; tests hold, stub, refuse and count requests on the
// DevServer and in the environment's sent log under this name.
const QString DetailCall = QStringLiteral("case_selectCaseDetail");
// The first exit-entry item of the bundled database and its flow chart's page on the service.
const QString PassportGuid = QStringLiteral("21B142ECF30E53F783EA13C0360118A3");
// The name the service returns for PassportGuid; it is checked as the details header, inside the
// flow chart page, and as the first entry of the exit-entry list.
const QString PassportName = QStringLiteral("内地居民申请普通护照");

// What the rows of a section show, each scrolled into view as the user would: the caption
// (`caption`) or the detail of each.
QStringList rowTexts(TableView *table, bool caption, int section = 0)
{
    // One entry per row of the section, in row order, so indices of the result line up with row
    // numbers.
    QStringList texts;
    for (int row = 0; row < table->numberOfRows(section); ++row) {
        // Scrolled without animation before cellForRow so that a row below the visible area can
        // have a cell to read.
        table->scrollToRow({section, row}, TableView::ScrollPosition::None, false);
        auto *cell = qobject_cast<CaptionDetailCell *>(table->cellForRow({section, row}));
        // A row whose cell is missing or is not a CaptionDetailCell records "-", so the entry
        // count still equals the row count.
        if (!cell)
            texts << QStringLiteral("-");
        else
            texts << (caption ? cell->titleLab() : cell->detailLab())->text();
    }
    return texts;
}

// Detail labels of a section; for example, six rows before any reply read as six "未知".
QStringList details(TableView *table, int section = 0)
{
    return rowTexts(table, false, section);
}

// Caption labels of a section, such as the six captions ending in "流程图:" on the item-details
// screen.
QStringList captions(TableView *table, int section = 0)
{
    return rowTexts(table, true, section);
}

bool near(qreal a, qreal b)
{
    // Row heights derived as measured text plus 60.01 are floating-point sums, so they are
    // compared within 0.001 rather than exactly.
    return qAbs(a - b) < 0.001;
}

} // namespace

// The guide's detail screens against the bundled reference database and the local service:
// an item's details from the service and its flow chart, the traffic police's categories
// and their local details, the service addresses of the current city, and the exit-entry list.
class TestGuideDetails : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void itemDetailsAndFlowChart();
    // Each slot that has a _data partner runs once per row that the partner adds.
    void flowChartRow_data();
    void flowChartRow();
    void detailOutcomes_data();
    void detailOutcomes();
    void detailsClosedBeforeTheReply();
    void flowChartThatFailsToLoad_data();
    void flowChartThatFailsToLoad();
    void categoriesAndTheirLocalGuide();
    void localGuideOfAnotherDatabase();
    void addressesOfTheCurrentCity_data();
    void addressesOfTheCurrentCity();
    void addressRowsGrowWithTheirText();
    void exitEntryList();
    void exitEntryListOfAnotherDatabase();
    void separatorsAsTheScreenDrawsThem_data();
    void separatorsAsTheScreenDrawsThem();

private:
    BSZNDetailsViewController *openDetails(const QString &guid);

    // The world of the running test function; it is empty between cleanup and the next init.
    std::unique_ptr<GuideWorld> m_world;
};

// A new world per test function reinstalls the bundled database and starts the stack at the root
// screen, so no slot depends on another's writes.
void TestGuideDetails::init()
{
    m_world = std::make_unique<GuideWorld>();
}

// Destroys the world before the next init builds another.
void TestGuideDetails::cleanup()
{
    m_world.reset();
}

// The guid is set before the push, and tests that stub or hold the detail call do so before
// calling this; itemDetailsAndFlowChart then finds the guid in the last sent request.
BSZNDetailsViewController *TestGuideDetails::openDetails(const QString &guid)
{
    auto *details = new BSZNDetailsViewController;
    details->setGuid(guid);
    return m_world->push(details);
}

void TestGuideDetails::itemDetailsAndFlowChart()
{
    // Holding the call keeps the reply back so the loading state can be checked: six unknown
    // details, one overlay, and a flow chart row that does nothing.
    m_world->server().hold(DetailCall);
    BSZNDetailsViewController *screen = openDetails(PassportGuid);
    QCOMPARE(screen->title(), QStringLiteral("业务详情"));
    // Before the reply: all six captions over "未知", and "加载中..." over the screen.
    QCOMPARE(
        captions(screen->tableview()),
        QStringList(
            {"事项性质:", "许可依据:", "事项所需材料:", "法定承诺日期:", "承诺期限:", "流程图:"}));
    QCOMPARE(details(screen->tableview()), QStringList(6, QStringLiteral("未知")));
    // A tap on the flow chart before the reply opens nothing.
    screen->tableview()->tapRow({0, 5});
    // Lets any screen the tap would push come up; the details screen staying on top shows that the
    // tap opened nothing.
    m_world->settle(0);
    QCOMPARE(m_world->top<BSZNDetailsViewController>(), screen);
    QCOMPARE(ProgressOverlay::overlaysOn(screen->view()).size(), 1);
    QCOMPARE(m_world->env->lastSent(DetailCall).info.value(QStringLiteral("guid")).toString(),
             PassportGuid);
    // The released reply arrives asynchronously, so QTRY polls until resultDict is filled before
    // anything is read.
    m_world->server().release(DetailCall);
    QTRY_VERIFY(screen->resultDict().has_value());
    m_world->settle(0);
    // Still six rows, because the passport reply keeps the flow chart row; flowChartRow covers the
    // case in which the row goes away.
    QCOMPARE(screen->tableview()->numberOfRows(0), 6);
    QVERIFY(ProgressOverlay::overlaysOn(screen->view()).isEmpty());
    QCOMPARE(screen->userName()->text(), PassportName);
    QCOMPARE(
        captions(screen->tableview()),
        QStringList(
            {"事项性质:", "许可依据:", "事项所需材料:", "法定承诺日期:", "承诺期限:", "流程图:"}));
    const QStringList shown = details(screen->tableview());
    QCOMPARE(shown.value(0), QStringLiteral("许可"));
    QVERIFY(shown.value(1).startsWith(QStringLiteral("1、《中华人民共和国出境入境管理法》\n2、")));
    QCOMPARE(shown.value(2),
             QStringLiteral("1、居民身份证原件\n2、户口簿原件\n3、近期彩色证件照一张\n"));
    QCOMPARE(shown.value(3), QStringLiteral("15个工作日"));
    QCOMPARE(shown.value(4), QStringLiteral("7个工作日"));
    QCOMPARE(shown.value(5), QStringLiteral("点击可查看流程详情"));
    // Opening the screen began its analytics page under the name "BSZNDetailsView".
    QVERIFY(m_world->analytics->pagesBegun().contains(QStringLiteral("BSZNDetailsView")));
    // Reading every row scrolled the table down, so it is scrolled back to the top for the
    // screenshot.
    screen->tableview()->setContentOffset({0, 0});
    saveScreenshot(Application::shared().window(), QStringLiteral("guide_item_details"));

    // The flow chart, from the page the service serves.
    screen->tableview()->tapRow({0, 5});
    m_world->settle(0);
    // top<T> gives the top screen as T or null otherwise, which is why the pointer is verified
    // before use.
    auto *page = m_world->top<TFDViewController>();
    QVERIFY(page);
    QCOMPARE(page->title(), QStringLiteral("业务流程"));
    // The chart page is served by the local dev server, so its host must match the server's base
    // URL.
    QCOMPARE(QUrl(page->url()).host(), m_world->server().baseUrl().host());
    // Waits first for the page's text and then for loading to end, so the following checks see a
    // finished page with no overlay or alert.
    QTRY_VERIFY(page->webView()->toPlainText().contains(PassportName));
    QTRY_VERIFY(!page->webView()->isLoading());
    m_world->settle(0);
    QVERIFY(page->webView()->toPlainText().contains(QStringLiteral("领取证件")));
    QVERIFY(ProgressOverlay::overlaysOn(page->view()).isEmpty());
    QVERIFY(AlertView::visibleAlerts().isEmpty());
    QVERIFY(m_world->analytics->pagesBegun().contains(QStringLiteral("TFDView")));
    saveScreenshot(Application::shared().window(), QStringLiteral("guide_flow_chart"));
}

void TestGuideDetails::flowChartRow_data()
{
    // The lCTUrl value put in the reply, whether the sixth "流程图:" row exists, and whether tapping
    // that row opens the chart page.
    QTest::addColumn<QJsonValue>("address");
    QTest::addColumn<bool>("row");
    QTest::addColumn<bool>("opens");
    // Web addresses of a given length: "https://gat.example.org/lct/" and digits.
    const auto ofLength = [](int length) {
        // The prefix is 28 characters and is padded with '7's up to the requested length; for
        // example, ofLength(70) appends 42 digits.
        QString address = QStringLiteral("https://gat.example.org/lct/");
        address += QString(length - address.size(), QLatin1Char('7'));
        return QJsonValue(address);
    };
    QTest::newRow("https") << QJsonValue("https://gat.example.org/lct/1.html") << true << true;
    // Rows around two boundaries: an address of exactly 77 characters drops the row while 76 and
    // 78 keep it, and one of exactly 70 keeps the row but opens nothing while 71 opens.
    QTest::newRow("exactly 77 characters: no row") << ofLength(77) << false << false;
    QTest::newRow("76 characters") << ofLength(76) << true << true;
    QTest::newRow("78 characters") << ofLength(78) << true << true;
    QTest::newRow("exactly 70 characters: no chart") << ofLength(70) << true << false;
    QTest::newRow("71 characters") << ofLength(71) << true << true;
    // The row stays, but only a web address opens.
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << true << false;
    QTest::newRow("empty") << QJsonValue("") << true << false;
    QTest::newRow("relative") << QJsonValue("/zor/files/guide/flow/x.html") << true << false;
    QTest::newRow("javascript") << QJsonValue("javascript:alert(1)") << true << false;
    QTest::newRow("file") << QJsonValue("file:///etc/passwd") << true << false;
}

void TestGuideDetails::flowChartRow()
{
    QFETCH(QJsonValue, address);
    QFETCH(bool, row);
    QFETCH(bool, opens);
    // A minimal reply: caseType "2" is expected to show as "确认" in the first row, and the name
    // carries markup so that verbatim display can be checked.
    QJsonObject result{{"caseName", "<b>测试事项</b>"}, {"caseType", "2"}};
    // An Undefined value leaves the key out of the reply altogether, which differs from the
    // empty-string row.
    if (!address.isUndefined())
        result.insert(QStringLiteral("lCTUrl"), address);
    m_world->server().replyWith(DetailCall, DevServer::success(result));
    BSZNDetailsViewController *screen = openDetails(QStringLiteral("X"));
    // Waits for the stubbed reply, then settles, before any row is read.
    QVERIFY(m_world->env->waitForReplies());
    m_world->settle(0);
    // Server text shows as it is, never as markup.
    QCOMPARE(screen->userName()->text(), QStringLiteral("<b>测试事项</b>"));
    QCOMPARE(screen->userName()->textFormat(), Qt::PlainText);
    QCOMPARE(details(screen->tableview()).value(0), QStringLiteral("确认"));
    // Five rows when the flow chart row is dropped and six otherwise; the other five rows are
    // unaffected.
    QCOMPARE(screen->tableview()->numberOfRows(0), row ? 6 : 5);
    QCOMPARE(captions(screen->tableview()).contains(QStringLiteral("流程图:")), row);
    // With no sixth row there is nothing to tap.
    if (!row)
        return;
    QCOMPARE(details(screen->tableview()).value(5), QStringLiteral("点击可查看流程详情"));
    screen->tableview()->tapRow({0, 5});
    m_world->settle(0);
    auto *page = m_world->top<TFDViewController>();
    // When the chart opens, the page receives the reply's address unchanged; otherwise the details
    // screen stays on top.
    QCOMPARE(page != nullptr, opens);
    if (opens)
        QCOMPARE(page->url(), address.toString());
    else
        QCOMPARE(m_world->top<BSZNDetailsViewController>(), screen);
}

void TestGuideDetails::detailOutcomes_data()
{
    // The kind of failed or empty reply, and the single toast expected for it, where an empty
    // string means none.
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("toast"); // "" for none
    QTest::newRow("null resultData") << "null"
                                     << "";
    QTest::newRow("refusal") << "refuse"
                             << "未找到该事项";
    QTest::newRow("not an object") << "list"
                                   << "服务器异常，请稍后再试。";
    QTest::newRow("status 500") << "500"
                                << "服务器异常，请稍后再试。";
    QTest::newRow("no network") << "offline"
                                << "网络不可用，请检查网络连接。";
}

void TestGuideDetails::detailOutcomes()
{
    QFETCH(QString, outcome);
    QFETCH(QString, toast);
    DevServer &server = m_world->server();
    // Every outcome is arranged before the push. A null result and a JSON array are stubbed
    // replies, "refuse" asks for a guid the server does not know, "500" fails the call with that
    // status, and "offline" turns the session's network off.
    QString guid = PassportGuid;
    if (outcome == QLatin1String("null"))
        server.replyWith(DetailCall, DevServer::success(QJsonValue::Null));
    else if (outcome == QLatin1String("refuse"))
        guid = QStringLiteral("NO-SUCH-ITEM");
    else if (outcome == QLatin1String("list"))
        server.replyWith(DetailCall, DevServer::success(QJsonArray{1, 2}));
    else if (outcome == QLatin1String("500"))
        server.failWithStatus(DetailCall, 500);
    else if (outcome == QLatin1String("offline"))
        m_world->session()->setNetWorking(false);
    BSZNDetailsViewController *screen = openDetails(guid);
    // When offline the request is never sent, which is checked right after the push.
    if (outcome == QLatin1String("offline"))
        QCOMPARE(m_world->env->sentCount(DetailCall), 0);
    QVERIFY(m_world->env->waitForReplies());
    m_world->settle(0);
    // In every outcome the overlay is gone and the screen keeps its placeholders, with six "未知"
    // and an empty name; only the toast differs.
    QCOMPARE(m_world->toastLog(), toast.isEmpty() ? QStringList() : QStringList{toast});
    QVERIFY(ProgressOverlay::overlaysOn(screen->view()).isEmpty());
    QCOMPARE(details(screen->tableview()), QStringList(6, QStringLiteral("未知")));
    QCOMPARE(screen->userName()->text(), QString());
}

void TestGuideDetails::detailsClosedBeforeTheReply()
{
    // Stubbed to refuse with code "9" and also held, so a refusal is waiting to be delivered after
    // the screen has gone.
    m_world->server().refuse(DetailCall, QStringLiteral("9"), QStringLiteral("稍后再试"));
    m_world->server().hold(DetailCall);
    QPointer<BSZNDetailsViewController> screen = openDetails(PassportGuid);
    // Waits until the request is held at the server, so the pop below happens strictly before the
    // reply.
    QTRY_COMPARE(m_world->server().heldCount(DetailCall), 1);
    m_world->nav->popViewController(false);
    m_world->settle();
    // The QPointer turns null once the screen is deleted, which shows that the pop destroyed it.
    QVERIFY(!screen);
    m_world->server().release(DetailCall);
    QVERIFY(m_world->env->waitForReplies());
    m_world->settle(0);
    // The late refusal must not show up as a toast once its screen is gone.
    QCOMPARE(m_world->toastLog(), QStringList());
}

void TestGuideDetails::flowChartThatFailsToLoad_data()
{
    // Addresses the chart page cannot show: a page the server lacks, two non-web schemes, and an
    // empty string.
    QTest::addColumn<QString>("address");
    QTest::newRow("missing page") << "/zor/files/guide/flow/none.html";
    QTest::newRow("javascript") << "javascript:alert(1)";
    QTest::newRow("file") << "file:///etc/hostname";
    QTest::newRow("empty") << "";
}

void TestGuideDetails::flowChartThatFailsToLoad()
{
    QFETCH(QString, address);
    auto *page = new TFDViewController;
    // Paths that start with '/' are resolved against the dev server's base URL; anything else is
    // used as given.
    page->setUrl(address.startsWith(QLatin1Char('/'))
                     ? m_world->server().baseUrl().toString() + address
                     : address);
    m_world->push(page);
    // Waits for the failure alert; it offers a single "确定" button, and the page is left blank with
    // no overlay.
    QTRY_VERIFY(ScreenWorld::alert());
    m_world->settle(0);
    AlertView *alert = ScreenWorld::alert();
    QCOMPARE(alert->message(), QStringLiteral("加载失败请稍候重试"));
    QCOMPARE(alert->buttonTitles(), QStringList{QStringLiteral("确定")});
    QVERIFY(ProgressOverlay::overlaysOn(page->view()).isEmpty());
    QVERIFY(page->webView()->toPlainText().trimmed().isEmpty());
    // The page stays; the user leaves with the back button.
    QCOMPARE(m_world->top<TFDViewController>(), page);
}

void TestGuideDetails::categoriesAndTheirLocalGuide()
{
    auto *categories = new zhiNanViewController;
    // Police type "3" selects the traffic police's eleven categories from the bundled database,
    // which are read before the network is switched off.
    categories->setPoliceType(QStringLiteral("3"));
    m_world->push(categories);
    const QList<bsznModel> rows = categories->newsArray();
    QCOMPARE(rows.size(), 11);
    QCOMPARE(rows.first().caseName, QStringLiteral("机动车注册登记"));
    QCOMPARE(rows.first().guid, QStringLiteral("A"));
    QCOMPARE(rows.first().rowid, 1);
    QCOMPARE(rows.last().caseName, QStringLiteral("交通违法处理"));
    QCOMPARE(categories->tableview()->numberOfRows(0), 11);
    // The network plays no part.
    m_world->session()->setNetWorking(false);

    // Row 1 is the second category, whose guid is "B".
    categories->tableview()->tapRow({0, 1});
    m_world->settle(0);
    auto *guide = m_world->top<ZNDetailsController>();
    QVERIFY(guide);
    QCOMPARE(guide->guid(), QStringLiteral("B"));
    QCOMPARE(guide->title(), QStringLiteral("业务详情"));
    // The header shows the case name after two leading spaces.
    QCOMPARE(guide->Headerview()->text(), QStringLiteral("  机动车转移登记"));
    QCOMPARE(captions(guide->tableView()),
             QStringList({"办理时间:", "法律依据:", "所需材料:", "办理流程:", "备注:"}));
    const QStringList shown = details(guide->tableView());
    QCOMPARE(shown.size(), 5);
    QVERIFY(shown.at(0).startsWith(QStringLiteral("周一至周日")));
    QVERIFY(shown.at(2).startsWith(QStringLiteral("1.现机动车所有人的身份证明")));
    for (const QString &text : shown)
        QVERIFY(!text.isEmpty());
    // No request at all was sent, so the local guide came only from the database.
    QCOMPARE(m_world->env->sent().size(), 0);
    guide->tableView()->setContentOffset({0, 0});
    saveScreenshot(Application::shared().window(), QStringLiteral("guide_category_details"));
    // Pops the guide so that the address button is clicked on the categories screen.
    m_world->nav->popViewController(false);
    m_world->settle();

    // "业务办理地点": the traffic police's offices.
    QTest::mouseClick(categories->addressButton(), Qt::LeftButton);
    m_world->settle();
    auto *addresses = m_world->top<addressDetailsController>();
    QVERIFY(addresses);
    // The address screen inherits the police type of the categories screen.
    QCOMPARE(addresses->policeType(), QStringLiteral("3"));
    QCOMPARE(addresses->newsArray().first().dept,
             QStringLiteral("澜州市公安局交通警察支队车辆管理所"));
}

void TestGuideDetails::localGuideOfAnotherDatabase()
{
    // A JGBusincess table keyed by YWLX code, holding two rows for "A", a row for "B" that is not
    // JSON, a row for "C" with a null name and a numeric remark, and a code containing quotes.
    GuideWorld::writeReferenceDb(
        {"CREATE TABLE JGBusincess (YWLX TEXT NOT NULL, casedata TEXT NOT NULL)",
         R"(INSERT INTO JGBusincess VALUES ('A', '{"caseName": "旧", "qtsm": "旧备注"}'))",
         R"(INSERT INTO JGBusincess VALUES ('A', '{"caseName": "新", "qtsm": "一行备注",
            "CasePursuant": "很长的法律依据很长的法律依据很长的法律依据很长的法律依据很长的法律依据"}'))",
         "INSERT INTO JGBusincess VALUES ('B', 'not json')",
         R"(INSERT INTO JGBusincess VALUES ('C', '{"caseName": null, "qtsm": 5}'))",
         R"(INSERT INTO JGBusincess VALUES ('x'' OR ''1''=''1', '{"caseName": "注入"}'))"});
    struct Case
    {
        QString code;
        QString header;
        QString remark;
    };
    // Expected results per code: the second-inserted "A" row ("新") is shown; an unparsable row, a
    // null name or an absent code ("Z") give "暂无数据"; a numeric qtsm of 5 shows as "5".
    const QList<Case> cases{
        {QStringLiteral("A"), QStringLiteral("  新"), QStringLiteral("一行备注")},
        {QStringLiteral("B"), QStringLiteral("暂无数据"), QString()},
        {QStringLiteral("C"), QStringLiteral("暂无数据"), QStringLiteral("5")},
        {QStringLiteral("Z"), QStringLiteral("暂无数据"), QString()},
        // A code is a value, never part of the statement.
        {QStringLiteral("x' OR '1'='1"), QStringLiteral("  注入"), QString()},
        {QStringLiteral("' OR '1'='1"), QStringLiteral("暂无数据"), QString()},
    };
    // Each code gets its own pushed guide, which is popped afterwards so only one guide is on the
    // stack at a time.
    for (const Case &c : cases) {
        auto *guide = new ZNDetailsController;
        guide->setGuid(c.code);
        m_world->push(guide);
        QCOMPARE(guide->Headerview()->text(), c.header);
        const QStringList shown = details(guide->tableView());
        QCOMPARE(shown.size(), 5);
        // Index 4 is the remark row.
        QCOMPARE(shown.at(4), c.remark);
        if (c.code == QLatin1String("A")) {
            // Rows grow with a long text, keep 80 for a short one; the remark row is its text
            // plus 60.01, however short.
            TableView *table = guide->tableView();
            // Row 1 holds the long legal basis; since its measured text exceeds 30, the row is
            // above 90.01, while row 0 stays at 80 and the short remark stays below it.
            QVERIFY(near(table->rectForRow({0, 1}).height(),
                         TextRowHeight::measured(shown.at(1)) + 60.01));
            QVERIFY(TextRowHeight::measured(shown.at(1)) > 30);
            QCOMPARE(table->rectForRow({0, 0}).height(), 80.0);
            QVERIFY(table->rectForRow({0, 4}).height() < 80);
            saveScreenshot(Application::shared().window(), QStringLiteral("guide_local_details"));
        }
        m_world->nav->popViewController(false);
        m_world->settle();
    }
}

void TestGuideDetails::addressesOfTheCurrentCity_data()
{
    // Police type, the session GUID that picks the city, the departments expected in order, and
    // the one analytics event expected on opening, or empty for none.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("guid");
    QTest::addColumn<QStringList>("offices");
    QTest::addColumn<QString>("event");
    QTest::newRow("traffic, 澜州") << "3"
                                   << "990100000000"
                                   << QStringList{"澜州市公安局交通警察支队车辆管理所",
                                                  "澜州市公安局交通警察支队滨河大队",
                                                  "澜州市公安局交通警察支队驾驶人考试中心"}
                                   << "jiaoguan_yewu";
    QTest::newRow("traffic, 禾阳") << "3"
                                   << "990200000000"
                                   << QStringList{"禾阳市公安局交通警察支队车辆管理所",
                                                  "禾阳市公安局交通警察支队禾城大队",
                                                  "禾阳市公安局交通警察支队驾驶人考试中心"}
                                   << "jiaoguan_yewu";
    const QStringList crj{"柳塘市公安局出入境管理支队出入境接待大厅",
                          "柳塘市公安局柳东分局户政出入境综合窗口"};
    QTest::newRow("exit-entry") << "1"
                                << "991300000000" << crj << "churu_yewu";
    // Types 6 and 9 list the exit-entry offices but each logs its own event.
    QTest::newRow("household reads exit-entry's") << "6"
                                                  << "991300000000" << crj << "huzheng_yewu";
    QTest::newRow("public order reads exit-entry's") << "9"
                                                     << "991300000000" << crj << "public_security";
    QTest::newRow("technology") << "15"
                                << "990200000000" << QStringList{"禾阳"} << "keji_yewu";
    QTest::newRow("fire") << "8"
                          << "990100000000"
                          << QStringList{"澜州市消防救援支队防火监督科",
                                         "澜州市政务服务中心消防审验窗口"}
                          << "fire_control";
    // A city with no offices, a GUID containing quotes, and the unknown type 7 all give no
    // sections; type 7 also logs no event.
    QTest::newRow("a city without offices") << "3"
                                            << "991400000000" << QStringList() << "jiaoguan_yewu";
    QTest::newRow("a GUID that is no GUID") << "3"
                                            << "' OR ''='" << QStringList() << "jiaoguan_yewu";
    QTest::newRow("unknown type") << "7"
                                  << "990100000000" << QStringList() << "";
}

void TestGuideDetails::addressesOfTheCurrentCity()
{
    QFETCH(QString, code);
    QFETCH(QString, guid);
    QFETCH(QStringList, offices);
    QFETCH(QString, event);
    m_world->session()->setGUID(guid);
    // The guide's own city plays no part.
    m_world->session()->setSwitchcity(QStringLiteral("青屿市公安局"));
    // Cleared so that only the event logged by this push is compared.
    m_world->analytics->clear();
    auto *screen = new addressDetailsController;
    screen->setPoliceType(code);
    m_world->push(screen);
    QCOMPARE(screen->title(), QStringLiteral("业务办理地址"));
    QCOMPARE(m_world->analytics->events(), event.isEmpty() ? QStringList() : QStringList{event});
    QStringList depts;
    for (const bldzModel &office : screen->newsArray())
        depts << office.dept;
    QCOMPARE(depts, offices);
    TableView *table = screen->tableView();
    // There is one section per office.
    QCOMPARE(table->numberOfSections(), offices.size());
    // An empty table has nothing further to read.
    if (offices.isEmpty())
        return;
    // The first office's name label is found by object name; the rows below it show that office's
    // address, hours and phone.
    auto *name = table->findChild<QLabel *>(QStringLiteral("officeName"));
    QVERIFY(name);
    QCOMPARE(name->text(), offices.first());
    QCOMPARE(captions(table), QStringList({"办理地址:", "工作时间:", "咨询电话:"}));
    const bldzModel first = screen->newsArray().first();
    QCOMPARE(details(table), QStringList({first.address, first.gzsj, first.phone}));
    // Addresses come from the database alone, with no request sent.
    QCOMPARE(m_world->env->sent().size(), 0);
    table->setContentOffset({0, 0});
    // Only one data row saves this screenshot, so the file is written once.
    if (QString::fromUtf8(QTest::currentDataTag()) == QStringLiteral("traffic, 澜州"))
        saveScreenshot(Application::shared().window(), QStringLiteral("guide_addresses"));
}

void TestGuideDetails::addressRowsGrowWithTheirText()
{
    // A 48-character address: twelve characters repeated four times.
    const QString longAddress = QStringLiteral("澜州市滨河区长澜路一百号").repeated(4);
    // Runs of letters and digits with no blank to break at.
    const QString longName = QStringLiteral("LanzhouExitEntryServiceCentreNo.0001");
    const QString longRoom = QStringLiteral("RoomA1203B1204C1205D1206E1207F1208G1209H1210");
    // A custom jg table with three offices for 990100000000, in insertion order (a short row, a
    // nameless row with a long address, and a row of long runs), plus one office of another city
    // that must be left out.
    GuideWorld::writeReferenceDb(
        {"CREATE TABLE jg (guid TEXT NOT NULL, dept TEXT, phone TEXT, gzsj TEXT, address TEXT)",
         "INSERT INTO jg VALUES ('990100000000', '甲', '1', '周一', '短地址')",
         QStringLiteral("INSERT INTO jg VALUES ('990100000000', NULL, NULL, NULL, '%1')")
             .arg(longAddress),
         "INSERT INTO jg VALUES ('990200000000', '别的城市', '2', '周二', '禾阳')",
         QStringLiteral("INSERT INTO jg VALUES ('990100000000', '%1', '3', '周三', '%2')")
             .arg(longName, longRoom)});
    m_world->session()->setGUID(QStringLiteral("990100000000"));
    auto *screen = new addressDetailsController;
    screen->setPoliceType(QStringLiteral("3"));
    m_world->push(screen);
    // Three, because the 990200000000 row is excluded.
    QCOMPARE(screen->newsArray().size(), 3);
    TableView *table = screen->tableView();
    // A one-line address: 80; hours of one line: their height plus 60.01; the phone: 80.
    QCOMPARE(table->rectForRow({0, 0}).height(), 80.0);
    QVERIFY(near(table->rectForRow({0, 1}).height(),
                 TextRowHeight::measured(QStringLiteral("周一")) + 60.01));
    // The one-line hours row falls below 80, whereas the one-line address and phone rows here show
    // exactly 80.
    QVERIFY(table->rectForRow({0, 1}).height() < 80);
    QCOMPARE(table->rectForRow({0, 2}).height(), 80.0);
    QVERIFY(TextRowHeight::measured(longAddress) > 30);
    // Section 1 is the nameless office; its measured address exceeds 30, so the row is more than
    // 90.01 high.
    QVERIFY(near(table->rectForRow({1, 0}).height(), TextRowHeight::measured(longAddress) + 60.01));
    // An office without a name says so; its empty details stay empty.
    QCOMPARE(addressDetailsController::headerName(screen->newsArray().at(1)),
             QStringLiteral("暂无数据"));
    // The NULL phone reads back as an empty string.
    QCOMPARE(screen->newsArray().at(1).phone, QString());

    // A run longer than a line breaks inside the row, which grows to hold its lines, and
    // inside the office's name.
    table->scrollToRow({2, 0}, TableView::ScrollPosition::Top, false);
    // Settles after scrolling section 2 to the top so that its cell exists and is laid out before
    // it is read.
    m_world->settle(0);
    auto *cell = qobject_cast<CaptionDetailCell *>(table->cellForRow({2, 0}));
    QVERIFY(cell);
    QLabel *value = cell->detailLab();
    QCOMPARE(value->text(), longRoom);
    const int lineSpacing = QFontMetrics(value->font()).lineSpacing();
    // The label needs at least two lines at its width yet fits within its height, so the unbroken
    // run wrapped inside the row.
    QVERIFY(value->heightForWidth(value->width()) >= 2 * lineSpacing);
    QVERIFY(value->heightForWidth(value->width()) <= value->height());
    QVERIFY(TextRowHeight::measured(longRoom) > 1.5 * lineSpacing);
    QLabel *name = nullptr;
    // Each section has an officeName label, so the visible label with the long name is the one
    // picked.
    for (QLabel *label : table->findChildren<QLabel *>(QStringLiteral("officeName"))) {
        if (label->text() == longName && label->isVisible())
            name = label;
    }
    QVERIFY(name);
    QVERIFY(name->heightForWidth(name->width()) >= 2 * QFontMetrics(name->font()).lineSpacing());
    QVERIFY(name->heightForWidth(name->width()) <= name->height());
    saveScreenshot(Application::shared().window(), QStringLiteral("guide_addresses_long_runs"));
}

void TestGuideDetails::exitEntryList()
{
    // Opened by class name, as the exit-entry hub does, whatever the city.
    m_world->session()->setCity(QStringLiteral("禾阳"));
    // ScreenRegistry builds the list from its class name; the cast yields null if the name
    // produces another type.
    auto *list = qobject_cast<BanshizhinanViewController *>(
        ScreenRegistry::create(QStringLiteral("BanshizhinanViewController")));
    QVERIFY(list);
    m_world->push(list);
    QCOMPARE(list->title(), QStringLiteral("办事指南查询"));
    // The expected names are type "1" items read straight from the built reference database, so
    // the list must match them in order.
    const QStringList expected = itemNames(
        ReferenceDatabase(builtReferenceDb()).guideItemsOfType(QStringLiteral("1")).value());
    QCOMPARE(itemNames(list->data()), expected);
    QCOMPARE(list->data().first().name, PassportName);
    QCOMPARE(list->tableView()->numberOfRows(0), expected.size());
    QVERIFY(!list->emptyLabel()->isVisible());
    QVERIFY(m_world->analytics->pagesBegun().contains(QStringLiteral("BanshizhinanView")));
    saveScreenshot(Application::shared().window(), QStringLiteral("guide_exit_entry_list"));

    // Row 0 is the passport item, whose details screen opens with PassportGuid.
    list->tableView()->tapRow({0, 0});
    m_world->settle(0);
    auto *details = m_world->top<BSZNDetailsViewController>();
    QVERIFY(details);
    QCOMPARE(details->guid(), PassportGuid);
    QTRY_COMPARE(details->userName()->text(), PassportName);
    // The list came from the database, so the list-by-type call was never sent.
    QCOMPARE(m_world->env->sentCount(QStringLiteral("case_selectCaseListByTypeQuery")), 0);
}

void TestGuideDetails::exitEntryListOfAnotherDatabase()
{
    const QString table
        = QStringLiteral("CREATE TABLE ZOR_CASELIST (case_type INTEGER NOT NULL, casedata TEXT)");
    struct Case
    {
        QStringList rows;
        QStringList names;
        bool emptyText;
    };
    const QList<Case> cases{
        // Two rows of two items: four rows in order; other types left out.
        {{R"((1, '{"resultData": [{"GUID": "a", "name": "一"}, {"GUID": "b", "name": "二"}]}'))",
          R"((6, '{"resultData": [{"GUID": "x", "name": "户"}]}'))",
          R"((1, '{"resultData": [{"name": "三"}, {"GUID": "d", "name": "四"}]}'))"},
         {"一", "二", "三", "四"},
         false},
        // Rows without items: the text over the empty list.
        {{"(1, 'not json')", R"((1, '{"resultData": []}'))", "(1, NULL)"}, {}, true},
        // No row at all: an empty list without the text.
        {{}, {}, false},
    };
    for (const Case &c : cases) {
        // Each case writes a fresh database holding ZOR_CASELIST and its rows, then pushes a new
        // list against it.
        QStringList statements{table};
        for (const QString &row : c.rows)
            statements << QStringLiteral("INSERT INTO ZOR_CASELIST VALUES ") + row;
        GuideWorld::writeReferenceDb(statements);
        auto *list = m_world->push(new BanshizhinanViewController);
        QCOMPARE(itemNames(list->data()), c.names);
        QCOMPARE(list->emptyLabel()->isVisible(), c.emptyText);
        // Only the first case has four items; row 2 is "三", which has no GUID.
        if (c.names.size() == 4) {
            // An item without GUID opens its details with an empty one.
            list->tableView()->tapRow({0, 2});
            m_world->settle(0);
            QCOMPARE(m_world->top<BSZNDetailsViewController>()->guid(), QString());
            m_world->nav->popViewController(false);
            m_world->settle();
        }
        // Pops the list so the next case starts again from the root.
        m_world->nav->popViewController(false);
        m_world->settle();
    }
    // No database at all.
    GuideWorld::removeReferenceDb();
    // Without a database the list is empty and shows no text, as in the no-row case.
    auto *list = m_world->push(new BanshizhinanViewController);
    QVERIFY(list->data().isEmpty());
    QVERIFY(!list->emptyLabel()->isVisible());
}

void TestGuideDetails::separatorsAsTheScreenDrawsThem_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QColor>("colour");
    // The separator colour and the x offset where the line starts; the two screens from the
    // details flow share one blue and an inset of 15.
    QTest::addColumn<int>("inset"); // where the line starts, from the row's left edge
    // Red 0, green 0.502, blue 1.0; and red 0, green 128, blue 255.
    QTest::newRow("item details from the service") << "service" << QColor(0, 128, 255) << 15;
    QTest::newRow("guide details from the database") << "database" << QColor(0, 128, 255) << 15;
    // The exit-entry list uses the cell's default separator colour and draws from the left edge.
    QTest::newRow("exit-entry guide list")
        << "exit-entry" << TableViewCell::defaultSeparatorColor() << 0;
}

void TestGuideDetails::separatorsAsTheScreenDrawsThem()
{
    QFETCH(QString, screen);
    QFETCH(QColor, colour);
    QFETCH(int, inset);
    TableView *table = nullptr;
    // Each branch leaves the table's first row ready; the service screen first waits for its
    // reply.
    if (screen == QLatin1String("service")) {
        table = openDetails(PassportGuid)->tableview();
        QVERIFY(m_world->env->waitForReplies());
        m_world->settle(0);
    } else if (screen == QLatin1String("database")) {
        auto *guide = new ZNDetailsController;
        guide->setGuid(QStringLiteral("A"));
        table = m_world->push(guide)->tableView();
    } else {
        table = m_world->push(new BanshizhinanViewController)->tableView();
    }
    TableViewCell *cell = table->cellForRow({0, 0});
    QVERIFY(cell);
    QCOMPARE(cell->separatorColor().rgb(), colour.rgb());
    QCOMPARE(cell->separatorInset(), inset);
    // Drawn so: the row's last line of pixels holds the colour from the inset on.
    const QImage row = cell->grab().toImage();
    // The bottom row of pixels carries the colour both at the inset and at the right edge.
    QCOMPARE(row.pixelColor(inset, row.height() - 1).rgb(), colour.rgb());
    QCOMPARE(row.pixelColor(row.width() - 1, row.height() - 1).rgb(), colour.rgb());
}

ZOR_TEST_MAIN(TestGuideDetails)
#include "tst_guidedetails.moc"
