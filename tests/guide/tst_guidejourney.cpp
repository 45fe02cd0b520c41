#include "../core/referencedbtesting.h"
#include "../query/querytesting.h"
#include "launchedshell.h"
#include "testmain.h"

#include "core/db/referencedatabase.h"
#include "core/sharemodel.h"
#include "devserver.h"
#include "guide/addressdetailscontroller.h"
#include "guide/bszndetailsviewcontroller.h"
#include "guide/guidescreens.h"
#include "guide/tfdviewcontroller.h"
#include "guide/yewutableview.h"
#include "guide/yewuviewcontroller.h"
#include "guide/zhinanviewcontroller.h"
#include "guide/zndetailscontroller.h"
#include "platform/system/application.h"
#include "platform/system/screenregistry.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/table/tableview.h"
#include "platform/page/view/webview.h"
#include "query/deptpicklist.h"
#include "query/switchcityviewcontroller.h"
#include "widgets/borderedbutton.h"

#include <QLabel>
#include <QTest>

#include <memory>

using LaunchedShell::front;

// A user in the launched application, against the local service: browses every police type
// of the guide, switches the guide's city, opens items from the database and from the
// service and a flow chart, and sees the offices of the current city; then the same without
// a network.
class TestGuideJourney : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void online();
    void offline();

private:
    void settle(qint64 ms = 1000) { m_world->settle(ms); }
    YewuViewController *openGuide();
    // Shows tab `index` of the guide.
    ViewController *showTab(YewuViewController *guide, int index);
    void back();

    // The shell makes the window: the world shows no root of its own.
    std::unique_ptr<ScreenWorld> m_world;
};

void TestGuideJourney::init()
{
    m_world = std::make_unique<ScreenWorld>();
    installBundledReferenceDb();
    registerGuideScreens();
    LaunchedShell::launch(*m_world);
}

void TestGuideJourney::cleanup()
{
    m_world.reset();
}

YewuViewController *TestGuideJourney::openGuide()
{
    // By class name, as the home screen's "业务指南" opens it.
    ViewController *guide = ScreenRegistry::create(QStringLiteral("YewuViewController"));
    front()->navigationController()->pushViewController(guide, true);
    settle();
    return qobject_cast<YewuViewController *>(front());
}

ViewController *TestGuideJourney::showTab(YewuViewController *guide, int index)
{
    ScreenWorld::tap(guide->tabButton(index));
    settle(0);
    return guide->selectedViewController();
}

void TestGuideJourney::back()
{
    front()->navigationController()->popViewController(true);
    settle();
}

void TestGuideJourney::online()
{
    YewuViewController *guide = openGuide();
    QVERIFY(guide);
    const QString city = ShareModel::shareInstance()->city();
    QCOMPARE(ShareModel::shareInstance()->switchcity(), city);

    // Every police type lists its rows.
    for (int i = 1; i < 6; ++i) {
        auto *list = qobject_cast<YeWuTableView *>(showTab(guide, i));
        QVERIFY(list);
        QVERIFY(list->tableView()->numberOfRows(0) > 0);
    }
    auto *categories = qobject_cast<zhiNanViewController *>(showTab(guide, 0));
    QCOMPARE(categories->tableview()->numberOfRows(0), 11);
    QCOMPARE(m_world->env->sentCount(QStringLiteral("case_selectCaseListByTypeQuery")), 0);

    // A category's guide from the database, then the traffic police's offices of the city.
    categories->tableview()->tapRow({0, 7});
    settle();
    auto *local = qobject_cast<ZNDetailsController *>(front());
    QVERIFY(local);
    QCOMPARE(local->Headerview()->text(), QStringLiteral("  机动车驾驶证初次申领"));
    back();
    QTest::mouseClick(categories->addressButton(), Qt::LeftButton);
    settle();
    auto *offices = qobject_cast<addressDetailsController *>(front());
    QVERIFY(offices);
    QCOMPARE(offices->newsArray().first().guid, ShareModel::shareInstance()->GUID());
    back();

    // Another city for the guide through the picker: the lists ask the service.
    guide->navigationItem()->rightBarButtonItem()->trigger();
    settle();
    auto *picker = qobject_cast<switchCityViewController *>(front());
    QVERIFY(picker);
    QTRY_VERIFY(picker->Items1().size() > 3);
    picker->pickList()->open(0);
    settle(300);
    QueryTesting::tapPickerRow(picker->pickList()->picker(0), 3);
    picker->selectInformation();
    settle();
    QCOMPARE(front(), guide);
    QCOMPARE(ShareModel::shareInstance()->switchcity(), QStringLiteral("青屿市公安局"));
    QVERIFY(m_world->replies());
    auto *exitEntry = qobject_cast<YeWuTableView *>(showTab(guide, 1));
    QCOMPARE(exitEntry->newsArray().last().name, QStringLiteral("青屿市口岸签证申请"));

    // The city's own item, its details from the service and its flow chart.
    exitEntry->tableView()->tapRow({0, exitEntry->tableView()->numberOfRows(0) - 1});
    settle();
    auto *details = qobject_cast<BSZNDetailsViewController *>(front());
    QVERIFY(details);
    QTRY_COMPARE(details->userName()->text(), QStringLiteral("青屿市口岸签证申请"));
    QCOMPARE(details->tableview()->numberOfRows(0), 6);
    details->tableview()->tapRow({0, 5});
    settle();
    auto *flow = qobject_cast<TFDViewController *>(front());
    QVERIFY(flow);
    QTRY_VERIFY(flow->webView()->toPlainText().contains(QStringLiteral("青屿市口岸签证申请")));
    back();
    back();

    // The offices follow the current city, not the guide's.
    ShareModel::shareInstance()->setCity(QStringLiteral("禾阳"));
    ShareModel::shareInstance()->setGUID(QStringLiteral("990200000000"));
    QTest::mouseClick(exitEntry->addressButton(), Qt::LeftButton);
    settle();
    offices = qobject_cast<addressDetailsController *>(front());
    QVERIFY(offices);
    QCOMPARE(offices->newsArray().first().dept,
             QStringLiteral("禾阳市公安局出入境管理支队出入境接待大厅"));
    saveScreenshot(Application::shared().window(), QStringLiteral("guide_journey_addresses"));
    back();
    back();
    QCOMPARE(front()->title(), QStringLiteral("首页"));
}

void TestGuideJourney::offline()
{
    ShareModel::shareInstance()->setNetWorking(false);
    YewuViewController *guide = openGuide();
    QVERIFY(guide);
    for (int i = 1; i < 6; ++i) {
        auto *list = qobject_cast<YeWuTableView *>(showTab(guide, i));
        QVERIFY(list->tableView()->numberOfRows(0) > 0);
    }

    // The database's guide and offices need no network.
    auto *categories = qobject_cast<zhiNanViewController *>(showTab(guide, 0));
    categories->tableview()->tapRow({0, 0});
    settle();
    QCOMPARE(qobject_cast<ZNDetailsController *>(front())->Headerview()->text(),
             QStringLiteral("  机动车注册登记"));
    back();
    QTest::mouseClick(categories->addressButton(), Qt::LeftButton);
    settle();
    QCOMPARE(qobject_cast<addressDetailsController *>(front())->newsArray().size(), 3);
    back();

    // An item's details do: they say so and keep "未知"; a city change asks nothing.
    auto *household = qobject_cast<YeWuTableView *>(showTab(guide, 2));
    household->tableView()->tapRow({0, 0});
    auto *details = qobject_cast<BSZNDetailsViewController *>(front());
    QVERIFY(details);
    QVERIFY(ScreenWorld::toastShown(QStringLiteral("网络不可用，请检查网络连接。")));
    settle();
    QCOMPARE(details->userName()->text(), QString());
    back();
    ShareModel::shareInstance()->setSwitchcity(QStringLiteral("禾阳市公安局"));
    settle();
    // No service call at all (the shell's map may still fetch its tiles).
    for (const SentRequest &sent : m_world->env->sent())
        QVERIFY2(sent.call.isEmpty(), qPrintable(sent.call));
    QCOMPARE(
        household->newsArray().size(),
        ReferenceDatabase(builtReferenceDb()).guideItemsOfType(QStringLiteral("6")).value().size());
}

ZOR_TEST_MAIN(TestGuideJourney)
#include "tst_guidejourney.moc"
