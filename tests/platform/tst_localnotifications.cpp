/*
 * Checks the push kit's local notifications against the test environment's clock. A notification
 * is scheduled, the clock is advanced in milliseconds, and each delivery is collected through the
 * localNotificationFired signal. Each test slot gets its own environment, with no server and the
 * network down, so schedules and the application badge do not carry over from one slot to the
 * next.
 */
#include "testenvironment.h"
#include "testmain.h"

#include "platform/kits/pushservice.h"
#include "platform/system/application.h"
#include "platform/system/scheduler.h"
#include "platform/ui/viewcontroller.h"

#include <QTest>

class TestLocalNotifications : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void deliveredOnceAtTheFireDate();
    void repeatingAndCancelled();

private:
    // Made in init and dropped in cleanup, so each test slot runs in an environment of its own.
    std::unique_ptr<TestEnvironment> m_env;
};

void TestLocalNotifications::init()
{
    m_env = std::make_unique<TestEnvironment>(
        TestEnvironment::Options{.startServer = false, .networkUp = false});
}

void TestLocalNotifications::cleanup()
{
    m_env.reset();
}

void TestLocalNotifications::deliveredOnceAtTheFireDate()
{
    PushService &push = m_env->env().kit<PushService>();
    QList<PushService::LocalNotification> fired;
    connect(&push,
            &PushService::localNotificationFired,
            this,
            [&](const PushService::LocalNotification &n) { fired << n; });
    // The ride reminder: half an hour on, the era unit (once), badge 1, a sound.
    PushService::LocalNotification reminder;
    reminder.alertBody = QStringLiteral("您是否有未结束的乘车备案记录,记得结束备案哟!");
    reminder.fireDate = m_env->env().clock().now().addSecs(1800);
    reminder.repeatInterval = PushService::RepeatEra;
    reminder.applicationIconBadgeNumber = 1;
    reminder.soundName = QStringLiteral("msg.caf");
    reminder.alertLaunchImage = QStringLiteral("Default");
    push.scheduleLocalNotification(reminder);
    QCOMPARE(push.scheduledLocalNotifications().size(), 1);

    // 1799 s is one second short of the 1800 s fire date, so nothing fires and the badge stays 0.
    // The next 1000 ms reaches the fire date exactly, and only then is the badge set to the
    // notification's 1.
    m_env->advance(1799 * 1000);
    QVERIFY(fired.isEmpty());
    QCOMPARE(Application::shared().badgeNumber(), 0);
    m_env->advance(1000);
    QCOMPARE(fired.size(), 1);
    QCOMPARE(fired.first().alertBody, reminder.alertBody);
    QCOMPARE(fired.first().soundName, QStringLiteral("msg.caf"));
    QCOMPARE(Application::shared().badgeNumber(), 1);
    // Once delivered, it leaves the schedule, and a whole further day of clock brings no second
    // delivery.
    QVERIFY(push.scheduledLocalNotifications().isEmpty());
    m_env->advance(24 * 3600 * 1000);
    QCOMPARE(fired.size(), 1);
}

void TestLocalNotifications::repeatingAndCancelled()
{
    PushService &push = m_env->env().kit<PushService>();
    int fired = 0;
    connect(&push, &PushService::localNotificationFired, this, [&] { ++fired; });
    PushService::LocalNotification everyMinute;
    everyMinute.alertBody = QStringLiteral("每分钟");
    everyMinute.fireDate = m_env->env().clock().now().addSecs(60);
    everyMinute.repeatInterval = PushService::RepeatMinute;
    push.scheduleLocalNotification(everyMinute);
    // A date already past is delivered at once.
    push.scheduleLocalNotification(
        {QStringLiteral("过去"), m_env->env().clock().now().addSecs(-5), {}});
    // advance(0) moves no time, yet it lets the past-dated notification fire.
    m_env->advance(0);
    QCOMPARE(fired, 1);
    // Two more minutes fire the every-minute one at 60 s and at 120 s, so 1 + 2 = 3. It stays
    // scheduled while the past one is gone.
    m_env->advance(120 * 1000);
    QCOMPARE(fired, 3);
    QCOMPARE(push.scheduledLocalNotifications().size(), 1);

    // One with an identifier replaces its earlier self and is cancelled alone.
    PushService::LocalNotification tagged{QStringLiteral("一次"), everyMinute.fireDate, {}};
    tagged.identifier = QStringLiteral("ride");
    push.scheduleLocalNotification(tagged);
    push.scheduleLocalNotification(tagged);
    // Scheduling the tagged one twice leaves a single copy of it beside the every-minute one, so
    // the count is 2, not 3.
    QCOMPARE(push.scheduledLocalNotifications().size(), 2);
    push.cancelLocalNotification(QStringLiteral("ride"));
    QCOMPARE(push.scheduledLocalNotifications().size(), 1);
    QCOMPARE(push.scheduledLocalNotifications().first().alertBody, QStringLiteral("每分钟"));

    push.cancelAllLocalNotifications();
    QVERIFY(push.scheduledLocalNotifications().isEmpty());
    // With nothing scheduled, ten minutes of clock deliver nothing, and the count stays 3.
    m_env->advance(600 * 1000);
    QCOMPARE(fired, 3);
}

ZOR_TEST_MAIN(TestLocalNotifications)
#include "tst_localnotifications.moc"
