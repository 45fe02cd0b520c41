/*
 * Drives the launched application end to end, against the local service, as user 10003 would.
 * JourneyWorld installs the reference database, registers the vehicle and gesture screens,
 * launches the shell and logs in before each test. Each step is a tap or typed text, followed by
 * settle or a QTRY wait until the screen or the toast shows the result. The service's own records,
 * read through VehicleService, confirm that each add, subscription and delete reached the server.
 */
#include "testmain.h"
#include "vehicletesting.h"

#include "account/gesturescreens.h"
#include "core/gesturepasswordstore.h"
#include "handlers_vehicles.h"
#include "launchedshell.h"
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

#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/refreshcontrol.h"
#include "platform/ui/table/tableview.h"

namespace {
// The launched application with the vehicle and gesture screens, and user 10003 logged in.
class JourneyWorld : public ScreenWorld
{
public:
    // The user logged in here, and the key used to read that user's vehicles and licences from the
    // service.
    static inline const QString Driver = QStringLiteral("10003");

    // Database, screen registration and launch all run before the login.
    JourneyWorld()
    {
        installBundledReferenceDb();
        registerVehicleScreens();
        registerGestureScreens();
        LaunchedShell::launch(*this);
        logIn(Driver, QStringLiteral("qwerty12"));
    }

    ViewController *front() const { return LaunchedShell::front(); }

    // My vehicles, chosen in the menu as the user does, once the list has loaded.
    MyCarViewController *openFromMenu()
    {
        // Menu entry 2 is expected to open My vehicles. Returns null if it opens something else,
        // or if the refresh does not end within qWaitFor's default wait.
        auto *cars = qobject_cast<MyCarViewController *>(LaunchedShell::chooseInMenu(*this, 2));
        if (cars && !QTest::qWaitFor([cars] { return !cars->refreshHeader()->isRefreshing(); }))
            return nullptr;
        settle();
        return cars;
    }
};
} // namespace

// A logged-in user, in the launched application against the local service: adds a vehicle,
// queries its violations, opens one, subscribes and unsubscribes, deletes it; queries a
// driving licence and adds it to the documents.
class TestVehicleJourney : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { w = std::make_unique<JourneyWorld>(); }
    void cleanup() { w.reset(); }
    void wholeJourney();
    void myVehiclesAskForThePatternOnReturn();

private:
    std::unique_ptr<JourneyWorld> w;
};

void TestVehicleJourney::wholeJourney()
{
    MyCarViewController *cars = w->openFromMenu();
    QVERIFY(cars);
    // A fresh user starts with no vehicles, so the empty label is showing.
    QVERIFY(cars->emptyLabel()->isVisible());

    // Add a vehicle.
    w->tap(cars->addButton());
    w->settle();
    auto *formNav = qobject_cast<NavigationController *>(Application::shared().topViewController());
    auto *form = qobject_cast<AddCarViewController *>(formNav->topViewController());
    QVERIFY(form);
    // Only the number is typed, in lower case; the violation details later show "岚A6P30Q", so the
    // form upper-cases it and supplies the "岚A" prefix itself.
    typeText(form->HPHM(), QStringLiteral("6p30q"));
    typeText(form->CLSBDH(), QStringLiteral("lhgcr2650n8061630"));
    w->tap(form->confirmButton());
    QTRY_VERIFY(w->toastShown(QStringLiteral("添加成功")));
    // Waits out the form's close delay so the list is on top again before its rows are counted.
    w->settle(AddCarViewController::CloseDelayMs);
    QTRY_COMPARE(cars->tableview()->numberOfRows(0), 1);
    QTRY_VERIFY(!cars->refreshHeader()->isRefreshing());
    QVERIFY(!cars->emptyLabel()->isVisible());

    // Its violations, and one of them.
    cars->tableview()->tapRow({0, 0});
    w->settle();
    auto *details = qobject_cast<CarDetailsViewController *>(w->front());
    QVERIFY(details);
    w->tap(details->queryButton());
    QTRY_VERIFY(qobject_cast<WeiZhangViewController *>(w->front()));
    w->settle();
    auto *list = qobject_cast<WeiZhangViewController *>(w->front());
    // The local service returns exactly one violation for the new vehicle.
    QCOMPARE(list->tableView()->numberOfRows(0), 1);
    list->tableView()->tapRow({0, 0});
    w->settle();
    auto *violation = qobject_cast<wzDetailsViewController *>(w->front());
    QVERIFY(violation);
    QCOMPARE(violation->valueForRow(1), QStringLiteral("岚A6P30Q"));
    // Two pops, from the violation and then from its list, lead back to the vehicle's details.
    w->front()->navigationController()->popViewController(false);
    w->settle();
    w->front()->navigationController()->popViewController(false);
    w->settle();
    QCOMPARE(w->front(), details);

    // Subscribe, then cancel.
    w->tap(details->cancelBtn());
    QTRY_COMPARE(details->cancelBtn()->text(), QStringLiteral("取消订阅"));
    QVERIFY(!VehicleService::vehiclesOf(w->server(), JourneyWorld::Driver)
                 .at(0)[QStringLiteral("feedId")]
                 .toString()
                 .isEmpty());
    w->tap(details->cancelBtn());
    QTRY_COMPARE(details->cancelBtn()->text(), QStringLiteral("订阅违法信息"));
    details->navigationController()->popViewController(false);
    w->settle();
    QTRY_VERIFY(!cars->refreshHeader()->isRefreshing());
    QCOMPARE(cars->tableview()->numberOfRows(0), 1);

    // Delete it.
    QWidget *content = cars->tableview()->cellForRow({0, 0})->contentView();
    // A long press: the test clock moves by LongPressMs while the finger is still down, and the
    // alert must already be showing before the release. Button 1 of that alert confirms the
    // delete.
    QTest::mousePress(content, Qt::LeftButton, {}, content->rect().center());
    w->env->advance(VehicleCell::LongPressMs);
    QVERIFY(w->alert());
    QTest::mouseRelease(content, Qt::LeftButton, {}, content->rect().center());
    w->alert()->clickButton(1);
    QTRY_VERIFY(w->toastShown(QStringLiteral("删除成功")));
    QTRY_COMPARE(cars->tableview()->numberOfRows(0), 0);
    QTRY_VERIFY(cars->emptyLabel()->isVisible());
    QVERIFY(VehicleService::vehiclesOf(w->server(), JourneyWorld::Driver).isEmpty());

    // The licence query, opened by class name as the home grid does.
    auto *query = qobject_cast<JiashizhengViewController *>(
        ScreenRegistry::create(QStringLiteral("JiashizhengViewController")));
    QVERIFY(query);
    cars->navigationController()->pushViewController(query, false);
    w->settle();
    typeText(query->Account(), QStringLiteral("440305197511230011"));
    typeText(query->CLSBDH(), QStringLiteral("990300770215"));
    w->tap(query->queryButton());
    QTRY_VERIFY(qobject_cast<JiaShiDetailsViewController *>(w->front()));
    w->settle();
    QCOMPARE(qobject_cast<JiaShiDetailsViewController *>(w->front())->valueForRow(0),
             QStringLiteral("陈澜"));
    w->front()->navigationController()->popViewController(false);
    w->settle();
    // Back on the query screen with the same fields filled in, the add stores exactly this licence
    // number for the user.
    w->tap(query->addButton());
    QTRY_VERIFY(w->toastShown(QStringLiteral("添加成功")));
    QCOMPARE(VehicleService::driverLicencesOf(w->server(), JourneyWorld::Driver),
             QStringList{QStringLiteral("440305197511230011")});
}

void TestVehicleJourney::myVehiclesAskForThePatternOnReturn()
{
    MyCarViewController *cars = w->openFromMenu();
    QVERIFY(cars);
    // A saved pattern with the lock turned on, followed by a trip to the background and back, must
    // bring up the verify screen. advance(0) runs what is already due without moving the clock.
    QVERIFY(GesturePasswordStore::save(QStringLiteral("0124")));
    w->env->defaults().setBool(GesturePasswordStore::LockEnabledKey, true);
    Application::shared().enterBackground();
    Application::shared().enterForeground();
    w->env->advance(0);
    // The verify screen sits on top of the navigation controller that cars->nav() returns.
    auto *verify = qobject_cast<NavigationController *>(cars->nav());
    QVERIFY(verify);
    QCOMPARE(verify->topViewController()->metaObject()->className(),
             "VerifyGesturePasswordViewController");
}

ZOR_TEST_MAIN(TestVehicleJourney)
#include "tst_vehiclejourney.moc"
