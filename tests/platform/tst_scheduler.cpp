/*
 * Checks both kinds of Scheduler. ManualScheduler moves its clock and timers only when runDue,
 * advance or setNow is called, while SystemScheduler fires from the event loop. Timers are made by
 * after, every or start, each with a context object. A timer whose context is destroyed stops
 * being active and does not fire, and cancel works from inside the timer's own callback.
 */
#include "platform/system/scheduler.h"
#include "testmain.h"

#include <QTest>

class TestScheduler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void manualRunsInDueOrder();
    void manualRepeatsAndCancels();
    void manualDropsTimersOfDestroyedContext();
    void manualRunsTimersStartedWhileAdvancing();
    void manualClockMoves();
    void systemSchedulerFires();
};

void TestScheduler::manualRunsInDueOrder()
{
    ManualScheduler s;
    QStringList log;
    s.after(300, nullptr, [&] { log << QStringLiteral("c"); });
    s.after(100, nullptr, [&] { log << QStringLiteral("a"); });
    s.after(100, nullptr, [&] { log << QStringLiteral("b"); }); // tie: started later, runs later
    s.after(0, nullptr, [&] { log << QStringLiteral("now"); });

    // runDue fires what is due now without moving the clock, so only the zero-delay timer runs.
    s.runDue();
    QCOMPARE(log, QStringList{QStringLiteral("now")});
    s.advance(99);
    QCOMPARE(log.size(), 1);
    // At exactly 100 both due timers run, in the order they were started.
    s.advance(1);
    QCOMPARE(log, (QStringList{QStringLiteral("now"), QStringLiteral("a"), QStringLiteral("b")}));
    s.advance(1000);
    QCOMPARE(log.last(), QStringLiteral("c"));
    QCOMPARE(s.pendingCount(), 0);
}

void TestScheduler::manualRepeatsAndCancels()
{
    ManualScheduler s;
    int ticks = 0;
    Scheduler::TimerId id = 0;
    // start(0, 1000, …) fires at once and then every 1000; the 181st tick cancels its own timer.
    id = s.start(0, 1000, nullptr, [&] {
        if (++ticks == 181)
            s.cancel(id);
    });
    s.runDue();
    QCOMPARE(ticks, 1);
    // Advancing 179,000 gives ticks at 1000 through 179,000, which is 179 more on top of the
    // first.
    s.advance(179'000);
    QCOMPARE(ticks, 180);
    s.advance(10'000);
    QCOMPARE(ticks, 181);
    QVERIFY(!s.isActive(id));
}

void TestScheduler::manualDropsTimersOfDestroyedContext()
{
    ManualScheduler s;
    int fired = 0;
    auto *context = new QObject;
    const auto id = s.every(1000, context, [&] { ++fired; });
    s.advance(2000);
    QCOMPARE(fired, 2);
    delete context;
    QVERIFY(!s.isActive(id));
    s.advance(5000);
    QCOMPARE(fired, 2);
}

void TestScheduler::manualRunsTimersStartedWhileAdvancing()
{
    ManualScheduler s;
    QList<qint64> at;
    const QDateTime start = s.now();
    s.after(500, nullptr, [&] {
        at << start.msecsTo(s.now());
        // Started at 500 during the advance, this timer is due at 1000, still inside the same
        // advance to 2000.
        s.after(500, nullptr, [&] { at << start.msecsTo(s.now()); });
    });
    s.advance(2000);
    QCOMPARE(at, (QList<qint64>{500, 1000}));
    QCOMPARE(start.msecsTo(s.now()), 2000);
}

void TestScheduler::manualClockMoves()
{
    ManualScheduler s(QDateTime(QDate(2026, 12, 13), QTime(23, 59, 59)));
    // 23:59:59 plus 1.5 seconds crosses midnight to 00:00:00.500 on the next day.
    s.advance(1500);
    QCOMPARE(s.now(), QDateTime(QDate(2026, 12, 14), QTime(0, 0, 0, 500)));
    s.setNow(QDateTime(QDate(2027, 1, 1), QTime(8, 0)));
    QCOMPARE(s.now().date(), QDate(2027, 1, 1));
}

void TestScheduler::systemSchedulerFires()
{
    SystemScheduler s;
    int once = 0;
    int repeated = 0;
    s.after(0, nullptr, [&] { ++once; });
    Scheduler::TimerId id = 0;
    // An interval of 1 lets three ticks come quickly from real timers, and QTRY waits for them.
    id = s.start(0, 1, nullptr, [&] {
        if (++repeated == 3)
            s.cancel(id);
    });
    QTRY_COMPARE(once, 1);
    QTRY_COMPARE(repeated, 3);
    QVERIFY(!s.isActive(id));

    auto *context = new QObject;
    int dropped = 0;
    const auto guarded = s.after(0, context, [&] { ++dropped; });
    delete context;
    QVERIFY(!s.isActive(guarded));
    // Once a timer started later has fired, the dropped one would have fired too.
    int later = 0;
    s.after(0, nullptr, [&] { ++later; });
    QTRY_COMPARE(later, 1);
    QCOMPARE(dropped, 0);
}

ZOR_TEST_GUILESS_MAIN(TestScheduler)
#include "tst_scheduler.moc"
