/*
 * Drives the launched application end to end as a logged-in user, clicking real widgets and
 * waiting on the local service's answers. init starts the shell, installs the bundled reference
 * database, registers the guide screens and logs in before wholeJourney runs, and cleanup stops
 * the shell. wholeJourney saves three progress queries through queryAndSave, reads them back in
 * the user centre's business tabs through showList, then walks the exit-entry hub's three buttons.
 * Every step works on the navigation stack reached through front(), so each one relies on the
 * screen the previous step left on top.
 */
#include "../core/referencedbtesting.h"
#include "progressshell.h"
#include "testmain.h"

#include "account/accountscreens.h"
#include "account/gesturescreens.h"
#include "guide/banshizhinanviewcontroller.h"
#include "guide/guidescreens.h"
#include "platform/system/screenregistry.h"
#include "platform/system/userdefaults.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/refreshcontrol.h"
#include "progress/banlijinduviewcontroller.h"
#include "progress/churujingviewcontroller.h"
#include "progress/crjsearchdetailsviewcontroller.h"
#include "progress/crjzjviewcontroller.h"
#include "progress/progressqueryviewcontroller.h"
#include "progress/woywviewcontroller.h"
#include "progress/yewulistviewcontroller.h"
#include "progress/ywcrjdetailsviewcontroller.h"
#include "shell/appdelegate.h"
#include "shell/base2viewcontroller.h"
#include "shell/gates.h"
#include "shell/leftmenuviewcontroller.h"
#include "usercentre/myzorviewcontroller.h"
#include "usercentre/usercentrescreens.h"
#include "widgets/filledkvbtn.h"
#include "widgets/savefooter.h"
#include "widgets/searchbar.h"

// A logged-in user in the launched application against the local service: queries each kind
// of progress and saves the results, finds them in my business from the user centre, and
// opens the exit-entry hub's three entries.
class TestProgressJourney : public ProgressShellTest
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void wholeJourney();

private:
    void openByName(const QString &className);
    void queryAndSave(BanlijinduViewController *hub, int tab, const QString &number);
    YeWuListViewController *showList(WoYwViewController *hub, int tab);
};

void TestProgressJourney::init()
{
    startShell(false);
    // The exit-entry guide reads the reference database the application ships.
    installBundledReferenceDb();
    registerGuideScreens();
    // The login comes after the screens and reference data are in place; the later saves and the
    // my business list in wholeJourney rely on this user being logged in.
    m_world->logIn(QStringLiteral("10003"), QStringLiteral("qwerty12"));
}

void TestProgressJourney::cleanup()
{
    stopShell();
}

// Builds the screen from its registered class name and pushes it, animated, onto the front
// navigation stack, then settles so that topViewController is the new screen.
void TestProgressJourney::openByName(const QString &className)
{
    // As the home grid does.
    front()->pushViewController(ScreenRegistry::create(className), true);
    settle();
}

// Switches the hub to tab and runs one query there: types number into that tab's search bar, taps
// search, waits for the result footer, takes a screenshot, taps save and waits for the success
// toast. The same index picks both the tab button and the screen in Views(), so the two must stay
// in the same order.
void TestProgressJourney::queryAndSave(BanlijinduViewController *hub,
                                       int tab,
                                       const QString &number)
{
    QTest::mouseClick(hub->tabButton(tab), Qt::LeftButton);
    settle(0);
    auto *screen = qobject_cast<ProgressQueryViewController *>(hub->Views().at(tab));
    QVERIFY(screen);
    typeText(screen->searchBar()->field(), number);
    QTest::mouseClick(screen->searchBar()->button(), Qt::LeftButton);
    // The footer counts only once it is visible; QTRY_VERIFY retries for up to five seconds, which
    // covers the round trip to the local service.
    QTRY_VERIFY(screen->footerview() && screen->footerview()->isVisible());
    settle(3000);
    saveScreenshot(Application::shared().window(),
                   QStringLiteral("progress-journey-query-%1").arg(tab));
    QTest::mouseClick(screen->footerview()->saveButton(), Qt::LeftButton);
    QTRY_VERIFY(m_world->toastLog().contains(QStringLiteral("保存成功")));
    settle(3000);
}

// Switches the business hub to tab and returns its list once the refresh header stops refreshing.
// It returns nullptr if the tab holds no list or the refresh is still running after qWaitFor's
// five-second default, and callers check the result with QVERIFY.
YeWuListViewController *TestProgressJourney::showList(WoYwViewController *hub, int tab)
{
    QTest::mouseClick(hub->tabButton(tab), Qt::LeftButton);
    settle(0);
    auto *list = qobject_cast<YeWuListViewController *>(hub->Views().at(tab));
    if (!list || !QTest::qWaitFor([list] { return !list->refreshHeader()->isRefreshing(); }))
        return nullptr;
    settle(0);
    return list;
}

void TestProgressJourney::wholeJourney()
{
    // The progress queries, each result saved.
    openByName(QStringLiteral("BanlijinduViewController"));
    auto *hub = qobject_cast<BanlijinduViewController *>(front()->topViewController());
    QVERIFY(hub);
    // The tabs take an online item number, an ID number and an exit-entry number, in that order;
    // the lower-case kj typed here is later expected as KJ20260402017 in the list.
    queryAndSave(hub, 0, QStringLiteral("kj20260402017"));
    queryAndSave(hub, 1, QStringLiteral("440305197511230011"));
    queryAndSave(hub, 2, QStringLiteral("SL202604100007"));
    front()->popViewController(true);
    settle();

    // My business from the user centre: each result under its own kind.
    AppDelegate::shared()->viewController()->revealToggle();
    settle(0);
    auto *menuNav = qobject_cast<NavigationController *>(
        AppDelegate::shared()->viewController()->rearViewController());
    auto *menu = qobject_cast<LeftMenuViewController *>(menuNav->topViewController());
    menu->tableview()->tapRow({0, 1});
    settle();
    auto *centre = qobject_cast<MyZORViewController *>(front()->topViewController());
    QVERIFY(centre);
    centre->tableview()->tapRow(
        {0, int(MyZORViewController::rowTitles().indexOf(QStringLiteral("我的业务")))});
    settle();
    auto *business = qobject_cast<WoYwViewController *>(front()->topViewController());
    QVERIFY(business);
    const QStringList expected{QStringLiteral("业务证号:KJ20260402017"),
                               QStringLiteral("身份证号:440305197511230011"),
                               QStringLiteral("业务编号:SL202604100007")};
    // Each tab must hold exactly one row: the saved number under its kind's caption, followed by
    // the save time, whose value varies and is not compared.
    for (int tab = 0; tab < 3; ++tab) {
        YeWuListViewController *list = showList(business, tab);
        QVERIFY(list);
        const QStringList rows = ProgressWorld::rowTexts(list->tableview());
        QCOMPARE(rows.size(), 1);
        QVERIFY2(rows.first().startsWith(expected.at(tab) + QStringLiteral("|保存时间:")),
                 qPrintable(rows.first()));
        saveScreenshot(Application::shared().window(),
                       QStringLiteral("progress-journey-business-%1").arg(tab));
    }
    YeWuListViewController *exits = showList(business, 2);
    exits->tableview()->tapRow({0, 0});
    settle();
    auto *saved = qobject_cast<YWCRJDetailsViewController *>(front()->topViewController());
    QVERIFY(saved);
    QTRY_COMPARE(saved->tableView()->numberOfSections(), 1);
    settle(0);
    // The details arrive later, so the single section is awaited first; its fourth row then
    // carries the current status the local service reports.
    QCOMPARE(ProgressWorld::rowTexts(saved->tableView()).at(3), QStringLiteral("当前状态:制证中"));
    saveScreenshot(Application::shared().window(), QStringLiteral("progress-journey-saved-crj"));

    // The exit-entry hub and its three entries.
    openByName(QStringLiteral("ChurujingViewController"));
    auto *exitHub = qobject_cast<ChurujingViewController *>(front()->topViewController());
    QVERIFY(exitHub);
    // The hub's buttons are used by index: 0 opens the guide, 1 the number query and 2 the booking
    // link, as the checks after each click show.
    QTest::mouseClick(exitHub->buttons().at(0), Qt::LeftButton);
    settle();
    auto *guide = qobject_cast<BanshizhinanViewController *>(front()->topViewController());
    QVERIFY(guide);
    QVERIFY(guide->tableView()->numberOfRows(0) > 0);
    saveScreenshot(Application::shared().window(), QStringLiteral("progress-journey-guide"));
    front()->popViewController(true);
    settle();
    QTest::mouseClick(exitHub->buttons().at(1), Qt::LeftButton);
    settle();
    auto *query = qobject_cast<CRJZJViewController *>(front()->topViewController());
    QVERIFY(query);
    typeText(query->searchText(), QStringLiteral("SL202604100007"));
    QTest::mouseClick(query->queryButton(), Qt::LeftButton);
    QTRY_VERIFY(qobject_cast<CRJSearchDetailsViewController *>(front()->topViewController()));
    settle();
    auto *details = qobject_cast<CRJSearchDetailsViewController *>(front()->topViewController());
    QTest::mouseClick(details->saveButton(), Qt::LeftButton);
    // Kept already from the hub's tab: the server says so, and it is no success.
    QTRY_VERIFY(m_world->toastLog().contains(QStringLiteral("该业务已保存过，请到我的业务中查看")));
    saveScreenshot(Application::shared().window(), QStringLiteral("progress-journey-crj-details"));
    front()->popViewController(true);
    settle();
    // The two pops leave the details and then the query screen, returning to the hub before its
    // third button is used.
    front()->popViewController(true);
    settle();
    QCOMPARE(front()->topViewController(), exitHub);
    QTest::mouseClick(exitHub->buttons().at(2), Qt::LeftButton);
    settle();
    AlertView *alert = ScreenWorld::alert();
    QVERIFY(alert);
    // Button 1 of the alert confirms; the test then expects exactly one entry in m_opened, with
    // the https scheme.
    alert->clickButton(1);
    settle();
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened.first().scheme(), QStringLiteral("https"));
}

ZOR_TEST_MAIN(TestProgressJourney)
#include "tst_progressjourney.moc"
