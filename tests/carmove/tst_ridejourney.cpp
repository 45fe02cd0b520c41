#include "ridetesting.h"
#include "testmain.h"

#include "carmove/chengcheviewcontroller.h"
#include "carmove/ridefile.h"
#include "platform/system/screenregistry.h"
#include "platform/system/userdefaults.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/imagecropper.h"
#include "shell/appdelegate.h"
#include "shell/base2viewcontroller.h"
#include "widgets/filledkvbtn.h"

using namespace RideTesting;

namespace {
// The front screen the shell starts with, standing in for the home screen.
class JourneyHome : public Base2ViewController
{
public:
    JourneyHome() { setTitle(QStringLiteral("首页")); }
};
} // namespace

// A logged-in user, in the launched application against the local service: registers a ride
// with a car photo, sees its points reach the service every 30 seconds, restarts the
// application mid-ride (no reminder is set again), logs in again, sees the points go on, and
// ends the ride.
class TestRideJourney : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void registerRestartAndEnd();

private:
    void launch();
    NavigationController *frontNav() const;
    ChengcheViewController *openForm();
    // Moves the clock and lets the route point that comes due reach the service.
    void pass(qint64 ms);
    int pointsAtService(const QString &guid) const;

    std::unique_ptr<CarMoveWorld> m_world;
};

void TestRideJourney::init()
{
    m_world = std::make_unique<CarMoveWorld>();
    launch();
}

void TestRideJourney::cleanup()
{
    m_world.reset();
}

void TestRideJourney::launch()
{
    ScreenRegistry::registerScreen<JourneyHome>(QStringLiteral("ViewController"));
    m_world->env->defaults().setValue(QStringLiteral("everLaunched"), true);
    AppDelegate::shared()->didFinishLaunching();
    startRideService();
    m_world->settle(0);
}

NavigationController *TestRideJourney::frontNav() const
{
    return qobject_cast<NavigationController *>(
        AppDelegate::shared()->viewController()->frontViewController());
}

ChengcheViewController *TestRideJourney::openForm()
{
    NavigationController *nav = frontNav();
    if (!nav)
        return nullptr;
    nav->pushViewController(ScreenRegistry::create(QStringLiteral("ChengcheViewController")), true);
    m_world->settle();
    return qobject_cast<ChengcheViewController *>(nav->topViewController());
}

void TestRideJourney::pass(qint64 ms)
{
    m_world->env->advance(ms);
    m_world->env->advance(0);
    QVERIFY(m_world->env->waitForReplies());
}

int TestRideJourney::pointsAtService(const QString &guid) const
{
    const std::optional<RideRecords::Ride> ride = RideRecords::ride(m_world->server(), guid);
    return ride ? int(ride->points.size()) : -1;
}

void TestRideJourney::registerRestartAndEnd()
{
    ShareModel::shareInstance()->setUsername(QStringLiteral("林小雨"));
    ChengcheViewController *form = openForm();
    QVERIFY(form);
    typeText(form->SFZHTextField(), QStringLiteral("110101199003071234"));
    typeText(form->CFDTextField(), QStringLiteral("澜东站"));
    typeText(form->MDDTextField(), QStringLiteral("澜西机场"));
    typeText(form->textFieldCPHM(), QStringLiteral("b7k21"));
    typeText(form->textFieldCarColor(), QStringLiteral("黑色"));
    m_world->picker->queueImage(CarMoveWorld::picture(QColor(200, 60, 50)));
    CarMoveWorld::tap(form->photoLibraryButton());
    m_world->settle();
    auto *cropper
        = qobject_cast<ImageCropViewController *>(Application::shared().topViewController());
    QVERIFY(cropper);
    cropper->confirm();
    m_world->settle();
    QVERIFY(form->showsCarPhoto());

    const QDateTime startedAt = m_world->env->clock().now();
    CarMoveWorld::tap(form->btn00());
    QTRY_VERIFY(CarMoveWorld::toastShown(QStringLiteral("成功提交，开始备案")));
    const QString guid = form->recordGuid();
    QVERIFY(!guid.isEmpty());
    QCOMPARE(RideRecords::ride(m_world->server(), guid)->photoName,
             RideForm::millis(startedAt) + QStringLiteral(".png"));
    saveScreenshot(Application::shared().window(), QStringLiteral("ride_journey_running"));

    // The reminder is set as the ride starts; a return to the foreground cancels it.
    QCOMPARE(pendingReminders().size(), 1);
    Application::shared().enterBackground();
    Application::shared().enterForeground();
    QVERIFY(pendingReminders().isEmpty());

    // A point at once, then one every 30 seconds.
    pass(0);
    QCOMPARE(pointsAtService(guid), 1);
    pass(30'000);
    QCOMPARE(pointsAtService(guid), 2);
    pass(30'000);
    QCOMPARE(pointsAtService(guid), 3);
    pass(10'000);

    // The application ends mid-ride and starts again; the ride waits for its user.
    m_world->restart();
    launch();
    QVERIFY(RideService::shared()->isRunning());
    pass(30'000);
    QCOMPARE(pointsAtService(guid), 3);
    // The launch sets no reminder again.
    QVERIFY(pendingReminders().isEmpty());
    m_world->logInDriver();
    pass(30'000);
    QCOMPARE(pointsAtService(guid), 4);

    // The form shows the ride and ends it.
    form = openForm();
    QVERIFY(form);
    QCOMPARE(form->btn00()->text(), QStringLiteral("结束备案"));
    QCOMPARE(form->MDDTextField()->text(), QStringLiteral("澜西机场"));
    QVERIFY(form->YATextField()->text().isEmpty());
    QCOMPARE(form->textFieldCPHM()->text(), QStringLiteral("B7K21"));
    QVERIFY(form->showsCarPhoto());
    saveScreenshot(Application::shared().window(), QStringLiteral("ride_journey_restored"));
    CarMoveWorld::tap(form->btn00());
    QTRY_VERIFY(CarMoveWorld::toastShown(QStringLiteral("结束备案")));
    QVERIFY(RideRecords::ride(m_world->server(), guid)->ended);
    QCOMPARE(form->btn00()->text(), QStringLiteral("开始备案"));
    QVERIFY(!QFile::exists(RideFile::path()));
    QVERIFY(pendingReminders().isEmpty());
    pass(60'000);
    QCOMPARE(pointsAtService(guid), 4);
    saveScreenshot(Application::shared().window(), QStringLiteral("ride_journey_ended"));
}

ZOR_TEST_MAIN(TestRideJourney)
#include "tst_ridejourney.moc"
