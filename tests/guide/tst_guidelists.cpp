/*
 * Drives the guide's pager and its list tabs inside a GuideWorld. The world supplies the session,
 * the navigation stack, the local DevServer, analytics and a toast log. Each test either opens the
 * pager through ScreenRegistry or pushes a lone YeWuTableView. It then changes the session's
 * switchcity and checks what the lists send as case_selectCaseListByTypeQuery and what they show.
 * Holding and releasing replies lets the tests order replies against city changes, loss of network
 * and closing the guide.
 */
#include "guidetesting.h"
#include "testmain.h"

#include "core/db/referencedatabase.h"
#include "core/servicecall.h"
#include "guide/addressdetailscontroller.h"
#include "guide/bszndetailsviewcontroller.h"
#include "guide/guideitems.h"
#include "guide/yewutableview.h"
#include "guide/yewuviewcontroller.h"
#include "guide/zhinanviewcontroller.h"
#include "platform/system/screenregistry.h"
#include "platform/ui/table/tableview.h"
#include "query/deptpicklist.h"
#include "query/switchcityviewcontroller.h"
#include "widgets/borderedbutton.h"
#include "widgets/emptystatelabel.h"

#include <QJsonArray>

namespace {

// The list call's name, used to count, hold, refuse and inspect the refresh requests.
const QString ListCall = QStringLiteral("case_selectCaseListByTypeQuery");

// Gives the bundled database's item names for one police type: the rows a list must show before
// any refresh. value() expects the lookup to have succeeded.
QStringList bundledNames(const QString &policeType)
{
    return itemNames(ReferenceDatabase(builtReferenceDb()).guideItemsOfType(policeType).value());
}

// Collects GUIDs in list order, so two lists can be compared record by record.
QStringList guidsOf(const QList<znModel> &items)
{
    QStringList guids;
    for (const znModel &item : items)
        guids << item.GUID;
    return guids;
}

} // namespace

// The guide's pager and its lists, against the bundled reference database and the local
// service: the tabs, each police type's rows, the refresh when the guide's city changes, and
// the replies that come too late.
class TestGuideLists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void openingShowsSixTabsAndSendsNothing();
    void eachPoliceTypeListsTheBundledRows_data();
    void eachPoliceTypeListsTheBundledRows();
    void pickingACityRefreshesEveryList();
    void refreshOutcomes_data();
    void refreshOutcomes();
    void lateReplyForThePreviousCityIsIgnored();
    void replyAfterTheGuideClosedIsDropped();
    void reopeningStartsFromTheDatabaseAgain();
    void listsOfAnotherDatabase();

private:
    YewuViewController *openGuide();
    // A list of `code` on its own, following the session as the pager's do: one call per
    // change of the city.
    YeWuTableView *soloList(const QString &code);
    // The list tab of `code`, its view loaded.
    YeWuTableView *list(YewuViewController *guide, const QString &code);

    // Created in init and reset in cleanup, so no session, server override or pushed screen
    // carries over from one test to the next.
    std::unique_ptr<GuideWorld> m_world;
};

void TestGuideLists::init()
{
    m_world = std::make_unique<GuideWorld>();
    // Each test starts with the session's city at 澜州. Opening the pager sets switchcity to this
    // city, whatever switchcity held before.
    m_world->session()->setCity(QStringLiteral("澜州"));
}

void TestGuideLists::cleanup()
{
    m_world.reset();
}

// Creates the pager by its registered class name, as the application does. It returns null if the
// registry gives anything else; otherwise it pushes the pager and returns it.
YewuViewController *TestGuideLists::openGuide()
{
    auto *guide = qobject_cast<YewuViewController *>(
        ScreenRegistry::create(QStringLiteral("YewuViewController")));
    if (!guide)
        return nullptr;
    return m_world->push(guide);
}

YeWuTableView *TestGuideLists::soloList(const QString &code)
{
    auto *tab = new YeWuTableView;
    tab->setTitle(QStringLiteral("科技业务"));
    tab->setPoliceType(code);
    // Subscribes the lone tab to switchcity changes, so each change sends one list call for its
    // police type.
    tab->observeSwitchcity();
    return m_world->push(tab);
}

YeWuTableView *TestGuideLists::list(YewuViewController *guide, const QString &code)
{
    // The tab index comes from GuideItems::tabCodes(), whose order matches the pager's tabs. Index
    // 0 is the category page, so the list codes start at index 1.
    const int index = int(GuideItems::tabCodes().indexOf(code));
    QTest::mouseClick(guide->tabButton(index), Qt::LeftButton);
    m_world->settle(0);
    auto *tab = qobject_cast<YeWuTableView *>(guide->selectedViewController());
    // Returns null when the selected tab is not a list of that code, so a wrong index fails the
    // caller's QVERIFY instead of testing the wrong list.
    return tab && tab->policeType() == code ? tab : nullptr;
}

// Opening resets switchcity to the session's city, builds six titled tabs with the category page
// selected, and sends the guide's analytics event. Visiting every list tab afterwards still sends
// no list call, because each list starts from the bundled database.
void TestGuideLists::openingShowsSixTabsAndSendsNothing()
{
    m_world->session()->setSwitchcity(QStringLiteral("青屿"));
    YewuViewController *guide = openGuide();
    QVERIFY(guide);
    QCOMPARE(guide->title(), QStringLiteral("业务指南"));
    QCOMPARE(m_world->session()->switchcity(), QStringLiteral("澜州"));
    QCOMPARE(guide->tabCount(), 6);
    const QStringList titles{
        "交管业务", "出入境业务", "户政业务", "科技业务", "治安业务", "消防业务"};
    for (int i = 0; i < 6; ++i) {
        auto *label = qobject_cast<QLabel *>(guide->tabView(i));
        QVERIFY(label);
        QCOMPARE(label->text(), titles.at(i));
    }
    QCOMPARE(guide->selectedIndex(), 0);
    QVERIFY(qobject_cast<zhiNanViewController *>(guide->selectedViewController()));
    // Three tabs across the screen.
    QCOMPARE(guide->tabButton(1)->width(), Application::ScreenWidth / 3);
    QVERIFY(m_world->analytics->events().contains(QStringLiteral("bussiness_guid")));
    saveScreenshot(Application::shared().window(), QStringLiteral("guide_pager"));

    // Every list shown once: none asks the service.
    for (const QString &code : GuideItems::tabCodes().mid(1))
        QVERIFY(list(guide, code));
    QCOMPARE(m_world->env->sentCount(ListCall), 0);
}

// Gives rows for the five list codes: whether the list has an address button, and the analytics
// events sent by showing its tab. The values are the same as those GuideItems is expected to
// return.
void TestGuideLists::eachPoliceTypeListsTheBundledRows_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("button");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("exit-entry") << "1" << true << QStringList{"churu_yewu", "exitentry_guide"};
    QTest::newRow("household") << "6" << false << QStringList{"huzheng_yewu"};
    QTest::newRow("technology") << "15" << true << QStringList{"keji_yewu", "science_technology"};
    QTest::newRow("public order") << "9" << false << QStringList{"public_security", "zhian_yewu"};
    QTest::newRow("fire") << "8" << true << QStringList{"fire_control", "xiaofang_yewu"};
}

void TestGuideLists::eachPoliceTypeListsTheBundledRows()
{
    QFETCH(QString, code);
    QFETCH(bool, button);
    QFETCH(QStringList, events);
    YewuViewController *guide = openGuide();
    // Clearing analytics after opening leaves only the events sent by switching to this tab.
    m_world->analytics->clear();
    YeWuTableView *tab = list(guide, code);
    QVERIFY(tab);
    QCOMPARE(m_world->analytics->events(), events);

    const QStringList expected = bundledNames(code);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(itemNames(tab->newsArray()), expected);
    TableView *table = tab->tableView();
    QCOMPARE(table->numberOfRows(0), expected.size());
    QVERIFY(!tab->emptyLabel()->isVisible());
    const auto cells = table->visibleCells();
    QVERIFY(!cells.isEmpty());
    // Each cell is 60 high, and its UTit label shows the item's name, here the first bundled name.
    QCOMPARE(cells.first()->height(), 60);
    QCOMPARE(cells.first()->findChild<QLabel *>(QStringLiteral("UTit"))->text(), expected.first());

    QCOMPARE(tab->addressButton() != nullptr, button);
    if (button) {
        // With a button, the button sits at y 5, is 35 high and is inset 30 on each side, and the
        // table starts below it at 5 + 35 + 5 = 45. Without a button, the table fills the view.
        QCOMPARE(tab->addressButton()->geometry(), QRect(30, 5, Application::ScreenWidth - 60, 35));
        QCOMPARE(table->y(), 5 + 35 + 5);
    } else {
        QCOMPARE(table->geometry(), tab->view()->rect());
    }
    saveScreenshot(Application::shared().window(), QStringLiteral("guide_list_") + code);

    // A row opens its details from the service; the button the type's offices.
    table->tapRow({0, 0});
    m_world->settle();
    auto *details = m_world->top<BSZNDetailsViewController>();
    QVERIFY(details);
    // The details screen and the case_selectCaseDetail request must both carry the first row's
    // GUID.
    QCOMPARE(details->guid(), tab->newsArray().first().GUID);
    QCOMPARE(m_world->env->lastSent(QStringLiteral("case_selectCaseDetail"))
                 .info.value(QStringLiteral("guid"))
                 .toString(),
             tab->newsArray().first().GUID);
    m_world->nav->popViewController(false);
    m_world->settle();
    if (button) {
        QTest::mouseClick(tab->addressButton(), Qt::LeftButton);
        m_world->settle();
        auto *addresses = m_world->top<addressDetailsController>();
        QVERIFY(addresses);
        // The offices screen is opened for this list's own police type.
        QCOMPARE(addresses->policeType(), code);
    }
}

// Picking a city sets switchcity to the chosen bureau's name and returns to the pager on the tab
// that was showing. Every list then sends one refresh. The refreshed exit-entry list keeps the
// bundled records unchanged, with rowid, department and number, and adds the city's own item at
// the end. Setting the same name again sends nothing.
void TestGuideLists::pickingACityRefreshesEveryList()
{
    YewuViewController *guide = openGuide();
    QList<YeWuTableView *> lists;
    for (const QString &code : GuideItems::tabCodes().mid(1))
        lists << list(guide, code);
    const QList<znModel> bundledExitEntry = lists.first()->newsArray();
    YeWuTableView *publicOrder = list(guide, QStringLiteral("9"));
    QVERIFY(publicOrder);

    // "切换城市" pushes the picker; 禾阳's bureau becomes the guide's city.
    guide->navigationItem()->rightBarButtonItem()->trigger();
    m_world->settle();
    auto *picker = m_world->top<switchCityViewController>();
    QVERIFY(picker);
    QTRY_VERIFY(picker->Items1().size() > 2);
    DeptPickList *levels = picker->pickList();
    levels->open(0);
    m_world->settle(300);
    // Row 2 of the first picker level is taken as 禾阳's bureau; the next line confirms the picked
    // name.
    QueryTesting::tapPickerRow(levels->picker(0), 2);
    QCOMPARE(picker->tmpGAmodel()->ORGNAME, QStringLiteral("禾阳市公安局"));
    picker->selectInformation();
    m_world->settle();
    QCOMPARE(m_world->nav->topViewController(), guide);
    QCOMPARE(m_world->session()->switchcity(), QStringLiteral("禾阳市公安局"));
    // Back on the tab the user left, where its list's refresh is seen.
    QCOMPARE(guide->selectedViewController(), publicOrder);
    QVERIFY(publicOrder->view()->isVisible());
    // The indicator must sit under the selected tab's button after returning to the pager.
    QCOMPARE(guide->indicator()->x(), guide->tabButton(guide->selectedIndex())->x());

    // One call per list, each with its own type and the chosen name.
    QCOMPARE(m_world->env->sentCount(ListCall), 5);
    QStringList sentTypes;
    for (const SentRequest &sent : m_world->env->sent()) {
        if (sent.call != ListCall)
            continue;
        sentTypes << sent.info.value(QStringLiteral("policeType")).toString();
        QCOMPARE(sent.info.value(QStringLiteral("sjName")).toString(),
                 QStringLiteral("禾阳市公安局"));
    }
    // Requests go out in tab order, one for each list code.
    QCOMPARE(sentTypes, GuideItems::tabCodes().mid(1));
    // Waits for all five replies before reading any list.
    QVERIFY(m_world->env->waitForReplies());
    m_world->settle(0);

    // The service's rows are the same records as the database's, then the city's own.
    YeWuTableView *exitEntry = lists.first();
    const QList<znModel> refreshed = exitEntry->newsArray();
    // The refreshed list has one more row than the bundled one: the bundled rows first, then the
    // city's own item.
    QCOMPARE(refreshed.size(), bundledExitEntry.size() + 1);
    QCOMPARE(itemNames(refreshed.mid(0, bundledExitEntry.size())), itemNames(bundledExitEntry));
    QCOMPARE(guidsOf(refreshed.mid(0, bundledExitEntry.size())), guidsOf(bundledExitEntry));
    QCOMPARE(refreshed.first().rowid, bundledExitEntry.first().rowid);
    QCOMPARE(refreshed.first().department, bundledExitEntry.first().department);
    QCOMPARE(refreshed.first().number, bundledExitEntry.first().number);
    QCOMPARE(refreshed.last().name, QStringLiteral("禾阳市出入境自助签注"));
    QCOMPARE(exitEntry->tableView()->numberOfRows(0), refreshed.size());
    // lists.at(3) is the public-order list "9"; its refreshed names equal the bundled ones.
    QCOMPARE(itemNames(lists.at(3)->newsArray()), bundledNames(QStringLiteral("9")));
    // No progress overlay is left once the replies are in.
    QVERIFY(ProgressOverlay::overlaysOn(exitEntry->view()).isEmpty());

    // A refreshed row opens its details like a local one.
    list(guide, QStringLiteral("1"));
    exitEntry->tableView()->tapRow({0, int(refreshed.size()) - 1});
    m_world->settle();
    auto *details = m_world->top<BSZNDetailsViewController>();
    QVERIFY(details);
    QCOMPARE(details->guid(), refreshed.last().GUID);
    QTRY_COMPARE(qobject_cast<QLabel *>(details->userName())->text(), refreshed.last().name);
    m_world->nav->popViewController(false);
    m_world->settle();

    // The same name again asks nothing.
    m_world->env->clearSent();
    m_world->session()->setSwitchcity(QStringLiteral("禾阳市公安局"));
    m_world->settle(0);
    QCOMPARE(m_world->env->sentCount(ListCall), 0);
}

// Each row names how the server answers the one refresh. Only a successful empty or null list
// clears the rows and shows the empty text. A refusal with code 2 toasts, while other codes stay
// silent. A non-list, a status 500, a reply that is not JSON, and no network each keep the bundled
// rows and toast an error.
void TestGuideLists::refreshOutcomes_data()
{
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("toast"); // "" for none
    QTest::addColumn<int>("rows");      // -1: the bundled rows stay
    QTest::addColumn<bool>("emptyText");
    QTest::newRow("empty list") << "empty"
                                << "" << 0 << true;
    QTest::newRow("null list") << "null"
                               << "" << 0 << true;
    QTest::newRow("code 2") << "refuse2"
                            << "获取失败" << -1 << false;
    QTest::newRow("other code: nothing said") << "refuse7"
                                              << "" << -1 << false;
    QTest::newRow("no list at all") << "object"
                                    << "服务器异常，请稍后再试。" << -1 << false;
    QTest::newRow("status 500") << "500"
                                << "服务器异常，请稍后再试。" << -1 << false;
    QTest::newRow("not JSON") << "notjson"
                              << "服务器异常，请稍后再试。" << -1 << false;
    QTest::newRow("no network") << "offline"
                                << "网络不可用，请检查网络连接。" << -1 << false;
}

// Sets the server's answer before the lone technology list is made. It holds the list call so the
// refresh overlay can be seen, then changes switchcity to trigger the single request. The offline
// row sends nothing and shows no overlay. Afterwards the overrides are cleared and the city set
// back, which must restore the bundled rows and hide the empty text.
void TestGuideLists::refreshOutcomes()
{
    QFETCH(QString, outcome);
    QFETCH(QString, toast);
    QFETCH(int, rows);
    QFETCH(bool, emptyText);
    DevServer &server = m_world->server();
    if (outcome == QLatin1String("empty"))
        server.replyWith(ListCall, DevServer::success(QJsonArray()));
    else if (outcome == QLatin1String("null"))
        server.replyWith(ListCall, DevServer::success(QJsonValue::Null));
    else if (outcome == QLatin1String("refuse2"))
        server.refuse(ListCall, QStringLiteral("2"), QStringLiteral("失败"));
    else if (outcome == QLatin1String("refuse7"))
        server.refuse(ListCall, QStringLiteral("7"), QStringLiteral("城市暂未开通"));
    else if (outcome == QLatin1String("object"))
        server.replyWith(ListCall, DevServer::success(QJsonObject{{"guid", "x"}}));
    else if (outcome == QLatin1String("500"))
        server.failWithStatus(ListCall, 500);
    else if (outcome == QLatin1String("notjson"))
        server.replyNotJson(ListCall);

    YeWuTableView *tab = soloList(QStringLiteral("15"));
    const QStringList bundled = itemNames(tab->newsArray());
    if (outcome == QLatin1String("offline"))
        m_world->session()->setNetWorking(false);
    // Holding keeps the reply back until release, so the overlay is checked while the request is
    // still outstanding.
    server.hold(ListCall);
    m_world->session()->setSwitchcity(QStringLiteral("青屿"));
    m_world->settle(0);
    if (outcome == QLatin1String("offline")) {
        QCOMPARE(m_world->env->sentCount(ListCall), 0);
        QVERIFY(ProgressOverlay::overlaysOn(tab->view()).isEmpty());
    } else {
        QCOMPARE(m_world->env->sentCount(ListCall), 1);
        // "正在刷新..." while the reply is held.
        QTRY_COMPARE(server.heldCount(ListCall), 1);
        QCOMPARE(ProgressOverlay::overlaysOn(tab->view()).size(), 1);
        server.release(ListCall);
        QVERIFY(m_world->env->waitForReplies());
        m_world->settle(0);
    }
    QVERIFY(ProgressOverlay::overlaysOn(tab->view()).isEmpty());
    // Exactly the expected toast appears, or none at all.
    QCOMPARE(m_world->toastLog(), toast.isEmpty() ? QStringList() : QStringList{toast});
    if (rows < 0)
        QCOMPARE(itemNames(tab->newsArray()), bundled);
    else
        QCOMPARE(tab->newsArray().size(), rows);
    QCOMPARE(tab->emptyLabel()->isVisible(), emptyText);
    if (emptyText) {
        QCOMPARE(tab->emptyLabel()->text(), QStringLiteral("抱歉，暂时没有可以查询指南..."));
        saveScreenshot(Application::shared().window(), QStringLiteral("guide_list_empty"));
    }

    // A good refresh afterwards takes the empty text away again.
    server.clearOverrides();
    server.release(ListCall);
    // Turns the network back on for the offline row, so the good refresh can be sent.
    m_world->session()->setNetWorking(true);
    m_world->session()->setSwitchcity(QStringLiteral("澜州"));
    QVERIFY(m_world->env->waitForReplies());
    m_world->settle(0);
    QCOMPARE(itemNames(tab->newsArray()), bundled);
    QVERIFY(!tab->emptyLabel()->isVisible());
}

// Tests replies that arrive after the city has changed again; only the latest city's rows may
// show. When the later change could send nothing because the network was off, a late reply of any
// kind (rows, refusal or failure) must leave the list and the toasts untouched.
void TestGuideLists::lateReplyForThePreviousCityIsIgnored()
{
    YeWuTableView *tab = soloList(QStringLiteral("1"));
    const QStringList bundled = itemNames(tab->newsArray());
    DevServer &server = m_world->server();

    // 禾阳 asked, then 青屿 while 禾阳's reply is on its way: only 青屿's rows show.
    server.hold(ListCall);
    m_world->session()->setSwitchcity(QStringLiteral("禾阳"));
    m_world->session()->setSwitchcity(QStringLiteral("青屿"));
    // Both requests are held and then released together, so 禾阳's reply may be handled after 青屿's.
    QTRY_COMPARE(server.heldCount(ListCall), 2);
    server.release(ListCall);
    QVERIFY(m_world->env->waitForReplies());
    m_world->settle(0);
    QCOMPARE(tab->newsArray().last().name, QStringLiteral("青屿市口岸签证申请"));
    QVERIFY(!itemNames(tab->newsArray()).contains(QStringLiteral("禾阳市出入境自助签注")));
    QVERIFY(ProgressOverlay::overlaysOn(tab->view()).isEmpty());

    // 禾阳 asked, then the city changes while nothing can be sent: neither 禾阳's late rows
    // nor its late refusal or failure may show.
    enum class Late { Rows, Refusal, Failure };
    for (const Late late : {Late::Rows, Late::Refusal, Late::Failure}) {
        server.clearOverrides();
        if (late == Late::Refusal)
            server.refuse(ListCall, QStringLiteral("2"), QString());
        else if (late == Late::Failure)
            server.failWithStatus(ListCall, 500);
        server.hold(ListCall);
        m_world->session()->setSwitchcity(QStringLiteral("禾阳"));
        QTRY_COMPARE(server.heldCount(ListCall), 1);
        // With the network off, the next change sends nothing and shows the no-network toast at
        // once.
        m_world->session()->setNetWorking(false);
        m_world->session()->setSwitchcity(QStringLiteral("澜州"));
        QCOMPARE(m_world->toastLog(), QStringList{ServiceCall::noNetworkText()});
        m_world->clearToastLog();
        server.release(ListCall);
        QVERIFY(m_world->env->waitForReplies());
        m_world->settle(0);
        // The list still shows 青屿's rows from the first part, untouched by 禾阳's late answer.
        QCOMPARE(tab->newsArray().last().name, QStringLiteral("青屿市口岸签证申请"));
        QCOMPARE(m_world->toastLog(), QStringList());
        QVERIFY(ProgressOverlay::overlaysOn(tab->view()).isEmpty());
        m_world->session()->setNetWorking(true);
    }
    // Confirms that 青屿's item came from the service and not from the bundled database.
    QVERIFY(!bundled.contains(QStringLiteral("青屿市口岸签证申请")));
}

// Each of the five lists sends a held call. Popping the pager destroys the tabs, so the QPointer
// becomes null. Releasing the replies afterwards must show no toast, and a later city change must
// send nothing.
void TestGuideLists::replyAfterTheGuideClosedIsDropped()
{
    YewuViewController *guide = openGuide();
    QPointer<YeWuTableView> tab = list(guide, QStringLiteral("8"));
    m_world->server().hold(ListCall);
    m_world->session()->setSwitchcity(QStringLiteral("禾阳"));
    QTRY_COMPARE(m_world->server().heldCount(ListCall), 5);
    m_world->nav->popViewController(false);
    m_world->settle();
    QVERIFY(!tab);
    m_world->server().release(ListCall);
    QVERIFY(m_world->env->waitForReplies());
    m_world->settle(0);
    QCOMPARE(m_world->toastLog(), QStringList());
    // Closed lists follow the session no more.
    m_world->env->clearSent();
    m_world->session()->setSwitchcity(QStringLiteral("青屿"));
    m_world->settle(0);
    QCOMPARE(m_world->env->sentCount(ListCall), 0);
}

// Refreshed rows last only as long as the open pager. A new pager starts again from the bundled
// database, with switchcity reset to the session's city, and sends no list call.
void TestGuideLists::reopeningStartsFromTheDatabaseAgain()
{
    YewuViewController *guide = openGuide();
    list(guide, QStringLiteral("6"));
    m_world->session()->setSwitchcity(QStringLiteral("禾阳"));
    QVERIFY(m_world->env->waitForReplies());
    m_world->settle(0);
    QCOMPARE(list(guide, QStringLiteral("6"))->newsArray().last().name,
             QStringLiteral("禾阳市居住证申领"));
    m_world->nav->popViewController(false);
    m_world->settle();

    m_world->env->clearSent();
    YewuViewController *again = openGuide();
    QCOMPARE(m_world->session()->switchcity(), QStringLiteral("澜州"));
    QCOMPARE(itemNames(list(again, QStringLiteral("6"))->newsArray()),
             bundledNames(QStringLiteral("6")));
    QCOMPARE(m_world->env->sentCount(ListCall), 0);
}

// Replaces the reference database with a small one to check how ZOR_CASELIST rows become list
// items. Items from all rows of one case_type appear in row order. A casedata row that cannot be
// parsed is skipped. An item without a name is still listed and opens with its GUID.
void TestGuideLists::listsOfAnotherDatabase()
{
    // Two rows of one type, a row that is not JSON, a row of another type, and an item
    // without a name (its row still opens).
    GuideWorld::writeReferenceDb(
        {"CREATE TABLE ZOR_CASELIST (case_type INTEGER NOT NULL, casedata TEXT NOT NULL)",
         R"(INSERT INTO ZOR_CASELIST VALUES (15, '{"resultData": [{"id": 1, "GUID": "A",
            "name": "甲"}, {"id": 2, "GUID": "B", "name": "乙"}]}'))",
         "INSERT INTO ZOR_CASELIST VALUES (15, 'not json')",
         R"(INSERT INTO ZOR_CASELIST VALUES (8, '{"resultData": [{"GUID": "X", "name": "丙"}]}'))",
         R"(INSERT INTO ZOR_CASELIST VALUES (15, '{"resultData": [{"GUID": "C"}]}'))",
         R"(INSERT INTO ZOR_CASELIST VALUES (9, '{"resultData": []}'))",
         "CREATE TABLE JGYETYPE (id INTEGER NOT NULL, value TEXT NOT NULL, text TEXT NOT NULL)"});
    YewuViewController *guide = openGuide();
    YeWuTableView *technology = list(guide, QStringLiteral("15"));
    QCOMPARE(itemNames(technology->newsArray()), QStringList({"甲", "乙", ""}));
    technology->tableView()->tapRow({0, 2});
    m_world->settle();
    QCOMPARE(m_world->top<BSZNDetailsViewController>()->guid(), QStringLiteral("C"));
    m_world->nav->popViewController(false);
    m_world->settle();

    // Rows without items: the empty text over the empty list; no rows at all: just empty.
    YeWuTableView *publicOrder = list(guide, QStringLiteral("9"));
    QVERIFY(publicOrder->newsArray().isEmpty());
    QVERIFY(publicOrder->emptyLabel()->isVisible());
    YeWuTableView *household = list(guide, QStringLiteral("6"));
    QVERIFY(household->newsArray().isEmpty());
    QVERIFY(!household->emptyLabel()->isVisible());

    // No database at all: empty lists, and the button still opens the (empty) offices.
    GuideWorld::removeReferenceDb();
    // Closes the pager so the reopened one reads the now-missing database.
    m_world->nav->popViewController(false);
    m_world->settle();
    YewuViewController *bare = openGuide();
    YeWuTableView *fire = list(bare, QStringLiteral("8"));
    QVERIFY(fire->newsArray().isEmpty());
    QVERIFY(!fire->emptyLabel()->isVisible());
    // The fire list keeps its address button even with no rows.
    QTest::mouseClick(fire->addressButton(), Qt::LeftButton);
    m_world->settle();
    QVERIFY(m_world->top<addressDetailsController>());
    QCOMPARE(m_world->top<addressDetailsController>()->newsArray().size(), 0);
}

ZOR_TEST_MAIN(TestGuideLists)
#include "tst_guidelists.moc"
