#include "testmain.h"
#include "vehicletesting.h"

#include "account/gesturescreens.h"
#include "core/gesturepasswordstore.h"
#include "handlers_vehicles.h"
#include "vehicles/addcarviewcontroller.h"
#include "vehicles/cardetailsviewcontroller.h"
#include "vehicles/carviewcontroller.h"
#include "vehicles/jiashidetailsviewcontroller.h"
#include "vehicles/jiashizhengviewcontroller.h"
#include "vehicles/mycarviewcontroller.h"
#include "vehicles/weizhangviewcontroller.h"
#include "vehicles/wzdetailsviewcontroller.h"
#include "widgets/accountform.h"
#include "widgets/borderedbutton.h"

#include "platform/system/screenregistry.h"
#include "platform/system/userdefaults.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/refreshcontrol.h"
#include "platform/ui/table/tableview.h"
#include "shell/appdelegate.h"
#include "shell/base2viewcontroller.h"
#include "shell/leftmenuviewcontroller.h"

namespace {
// The front screen the shell starts with, standing in for the home screen.
class JourneyHome : public Base2ViewController
{
public:
    JourneyHome() { setTitle(QStringLiteral("首页")); }
};
} // namespace

// A logged-in user, in the launched application against the local service: adds a vehicle,
// queries its violations, opens one, subscribes and unsubscribes, deletes it; queries a
// driving licence and adds it to the documents.
class TestVehicleJourney : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void wholeJourney();
    void myVehiclesAskForThePatternOnReturn();

private:
    MyCarViewController *openFromMenu();
    ViewController *front() const;
    void settle(qint64 ms = 1000);

    std::unique_ptr<TestEnvironment> m_env;
};

void TestVehicleJourney::init()
{
    m_env = std::make_unique<TestEnvironment>();
    Animator::setInstant(true);
    installBundledReferenceDb();
    ScreenRegistry::registerScreen<JourneyHome>(QStringLiteral("ViewController"));
    registerVehicleScreens();
    registerGestureScreens();
    m_env->defaults().setValue(QStringLiteral("everLaunched"), true);
    AppDelegate::shared()->didFinishLaunching();
    settle(0);
    ShareModel *session = ShareModel::shareInstance();
    session->setMuserid(QStringLiteral("10003"));
    session->setPasswordWithMd5(NSStringEx::md5(QStringLiteral("qwerty12")));
    session->setOnline(true);
}

void TestVehicleJourney::cleanup()
{
    for (AlertView *alert : AlertView::visibleAlerts())
        alert->dismiss();
    m_env.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestVehicleJourney::settle(qint64 ms)
{
    m_env->settle(ms);
}

ViewController *TestVehicleJourney::front() const
{
    auto *nav = qobject_cast<NavigationController *>(
        AppDelegate::shared()->viewController()->frontViewController());
    return nav ? nav->topViewController() : nullptr;
}

MyCarViewController *TestVehicleJourney::openFromMenu()
{
    AppDelegate::shared()->viewController()->revealToggle();
    settle(0);
    auto *nav = qobject_cast<NavigationController *>(
        AppDelegate::shared()->viewController()->rearViewController());
    auto *menu = qobject_cast<LeftMenuViewController *>(nav->topViewController());
    menu->tableview()->tapRow({0, 2});
    settle();
    auto *cars = qobject_cast<MyCarViewController *>(front());
    if (cars && !QTest::qWaitFor([cars] { return !cars->refreshHeader()->isRefreshing(); }))
        return nullptr;
    settle();
    return cars;
}

void TestVehicleJourney::wholeJourney()
{
    MyCarViewController *cars = openFromMenu();
    QVERIFY(cars);
    QVERIFY(cars->emptyLabel()->isVisible());

    // Add a vehicle.
    VehicleWorld::tap(cars->addButton());
    settle();
    auto *formNav = qobject_cast<NavigationController *>(Application::shared().topViewController());
    auto *form = qobject_cast<AddCarViewController *>(formNav->topViewController());
    QVERIFY(form);
    typeText(form->HPHM(), QStringLiteral("6p30q"));
    typeText(form->CLSBDH(), QStringLiteral("lhgcr2650n8061630"));
    VehicleWorld::tap(form->confirmButton());
    QTRY_VERIFY(VehicleWorld::toastShown(QStringLiteral("添加成功")));
    settle(AddCarViewController::CloseDelayMs);
    QTRY_COMPARE(cars->tableview()->numberOfRows(0), 1);
    QTRY_VERIFY(!cars->refreshHeader()->isRefreshing());
    QVERIFY(!cars->emptyLabel()->isVisible());

    // Its violations, and one of them.
    cars->tableview()->tapRow({0, 0});
    settle();
    auto *details = qobject_cast<CarDetailsViewController *>(front());
    QVERIFY(details);
    VehicleWorld::tap(details->queryButton());
    QTRY_VERIFY(qobject_cast<WeiZhangViewController *>(front()));
    settle();
    auto *list = qobject_cast<WeiZhangViewController *>(front());
    QCOMPARE(list->tableView()->numberOfRows(0), 1);
    list->tableView()->tapRow({0, 0});
    settle();
    auto *violation = qobject_cast<wzDetailsViewController *>(front());
    QVERIFY(violation);
    QCOMPARE(violation->valueForRow(1), QStringLiteral("澜A6P30Q"));
    front()->navigationController()->popViewController(false);
    settle();
    front()->navigationController()->popViewController(false);
    settle();
    QCOMPARE(front(), details);

    // Subscribe, then cancel.
    VehicleWorld::tap(details->cancelBtn());
    QTRY_COMPARE(details->cancelBtn()->text(), QStringLiteral("取消订阅"));
    QVERIFY(!VehicleService::vehiclesOf(m_env->server(), QStringLiteral("10003"))
                 .at(0)[QStringLiteral("feedId")]
                 .toString()
                 .isEmpty());
    VehicleWorld::tap(details->cancelBtn());
    QTRY_COMPARE(details->cancelBtn()->text(), QStringLiteral("订阅违法信息"));
    details->navigationController()->popViewController(false);
    settle();
    QTRY_VERIFY(!cars->refreshHeader()->isRefreshing());
    QCOMPARE(cars->tableview()->numberOfRows(0), 1);

    // Delete it.
    QWidget *content = cars->tableview()->cellForRow({0, 0})->contentView();
    QTest::mousePress(content, Qt::LeftButton, {}, content->rect().center());
    m_env->advance(VehicleCell::LongPressMs);
    QVERIFY(VehicleWorld::alert());
    QTest::mouseRelease(content, Qt::LeftButton, {}, content->rect().center());
    VehicleWorld::alert()->clickButton(1);
    QTRY_VERIFY(VehicleWorld::toastShown(QStringLiteral("删除成功")));
    QTRY_COMPARE(cars->tableview()->numberOfRows(0), 0);
    QTRY_VERIFY(cars->emptyLabel()->isVisible());
    QVERIFY(VehicleService::vehiclesOf(m_env->server(), QStringLiteral("10003")).isEmpty());

    // The licence query, opened by class name as the home grid does.
    auto *query = qobject_cast<JiashizhengViewController *>(
        ScreenRegistry::create(QStringLiteral("JiashizhengViewController")));
    QVERIFY(query);
    cars->navigationController()->pushViewController(query, false);
    settle();
    typeText(query->Account(), QStringLiteral("440305197511230011"));
    typeText(query->CLSBDH(), QStringLiteral("990300770215"));
    VehicleWorld::tap(query->queryButton());
    QTRY_VERIFY(qobject_cast<JiaShiDetailsViewController *>(front()));
    settle();
    QCOMPARE(qobject_cast<JiaShiDetailsViewController *>(front())->valueForRow(0),
             QStringLiteral("陈澜"));
    front()->navigationController()->popViewController(false);
    settle();
    VehicleWorld::tap(query->addButton());
    QTRY_VERIFY(VehicleWorld::toastShown(QStringLiteral("添加成功")));
    QCOMPARE(VehicleService::driverLicencesOf(m_env->server(), QStringLiteral("10003")),
             QStringList{QStringLiteral("440305197511230011")});
}

void TestVehicleJourney::myVehiclesAskForThePatternOnReturn()
{
    MyCarViewController *cars = openFromMenu();
    QVERIFY(cars);
    QVERIFY(GesturePasswordStore::save(QStringLiteral("0124")));
    m_env->defaults().setBool(GesturePasswordStore::LockEnabledKey, true);
    Application::shared().enterBackground();
    Application::shared().enterForeground();
    m_env->advance(0);
    auto *verify = qobject_cast<NavigationController *>(cars->nav());
    QVERIFY(verify);
    QCOMPARE(verify->topViewController()->metaObject()->className(),
             "VerifyGesturePasswordViewController");
}

ZOR_TEST_MAIN(TestVehicleJourney)
#include "tst_vehiclejourney.moc"
