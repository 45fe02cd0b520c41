/*
 * Tests drive EndlessPager's index model through scripted actions, then check RepeatingTimer
 * against a manual clock. Each data row resets a pager with an item count, replays one-letter
 * actions as calls to scrolled, dragBegan, dragEnded, start, stop or reset, and compares the
 * index, page, shown views, dot count and the last TimerChange. describe and shown turn that state
 * into short strings so rows can state what they expect. Two items are doubled to four views, and
 * scrollRule and cycleCanBeShortened pin the scroll thresholds and the shrinking of the cycle.
 */
#include "testenvironment.h"
#include "testmain.h"

#include "home/widgets/endlesspager.h"
#include "home/widgets/repeatingtimer.h"

#include "platform/system/scheduler.h"

#include <QTest>

namespace {
// Used as the extent in every scroll, so offset 0 is the previous view, 320 the middle and 640 the
// next.
constexpr double kPageWidth = 320;

// QString::arg prints the seconds in their shortest form, so 3.0 gives "resume 3" and 1.2 gives
// "resume 1.2"; a kind outside the switch falls through to an empty string.
QString describe(const TimerChange &change)
{
    switch (change.kind) {
    case TimerChange::Keep:
        return QStringLiteral("keep");
    case TimerChange::Pause:
        return QStringLiteral("pause");
    case TimerChange::ResumeAfter:
        return QStringLiteral("resume %1").arg(change.seconds);
    }
    return {};
}

// Gives the previous, current and next view indexes joined by commas, e.g. "4,0,1" for five items
// at index 0; with zero or one item the pager is not endless and the result is empty.
QString shown(const EndlessPager &pager)
{
    if (!pager.isEndless())
        return {};
    const auto indexes = pager.shownIndexes();
    return QStringLiteral("%1,%2,%3").arg(indexes[0]).arg(indexes[1]).arg(indexes[2]);
}
} // namespace

// The endless pager's index model and the timer it drives, without any view.
class TestEndlessPager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void userAndTimerActions_data();
    void userAndTimerActions();
    void scrollRule_data();
    void scrollRule();
    void cycleCanBeShortened();
    void timerPausesResumesAndStopsWithItsOwner();
};

void TestEndlessPager::userAndTimerActions_data()
{
    // Actions, one letter each: F a timer step or drag reaching the next view, B a drag back
    // past the first, n a scroll that stays on the page, d a drag begins, u it ends, s the owner
    // starts the steps (1.2 s), x it stops them, r the same content again.
    QTest::addColumn<int>("items");
    QTest::addColumn<QString>("actions");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("shownViews");
    QTest::addColumn<int>("dots");
    QTest::addColumn<QString>("timer");

    // With zero or one item there is nothing to page through: reset answers pause, steps and drags
    // change nothing, and start answers keep.
    QTest::newRow("none") << 0 << "" << 0 << 0 << "" << 0 << "pause";
    QTest::newRow("none never moves") << 0 << "FBn" << 0 << 0 << "" << 0 << "pause";
    QTest::newRow("none is not started") << 0 << "s" << 0 << 0 << "" << 0 << "keep";
    QTest::newRow("one") << 1 << "" << 0 << 0 << "" << 1 << "pause";
    QTest::newRow("one stays still") << 1 << "FBdu" << 0 << 0 << "" << 1 << "keep";
    QTest::newRow("one is not started") << 1 << "s" << 0 << 0 << "" << 1 << "keep";
    // Two items become four views, so index runs 0 to 3 while page and dots stay within 0 to 1;
    // after three steps index 3 gives page 1, and stepping back from index 0 lands on 3.
    QTest::newRow("two over four views") << 2 << "" << 0 << 0 << "3,0,1" << 2 << "resume 3";
    QTest::newRow("two, three steps") << 2 << "FFF" << 3 << 1 << "2,3,0" << 2 << "resume 3";
    QTest::newRow("two, back from the first") << 2 << "B" << 3 << 1 << "2,3,0" << 2 << "resume 3";
    QTest::newRow("three") << 3 << "" << 0 << 0 << "2,0,1" << 3 << "resume 3";
    QTest::newRow("three, after the last the first")
        << 3 << "FFF" << 0 << 0 << "2,0,1" << 3 << "resume 3";
    QTest::newRow("three, back") << 3 << "B" << 2 << 2 << "1,2,0" << 3 << "resume 3";
    QTest::newRow("five") << 5 << "" << 0 << 0 << "4,0,1" << 5 << "resume 3";
    QTest::newRow("five, step from the last")
        << 5 << "FFFFF" << 0 << 0 << "4,0,1" << 5 << "resume 3";
    QTest::newRow("five, a scroll within the page")
        << 5 << "Fn" << 1 << 1 << "0,1,2" << 5 << "resume 3";
    QTest::newRow("five, drag pauses") << 5 << "dB" << 4 << 4 << "3,4,0" << 5 << "pause";
    QTest::newRow("five, lifting resumes in 3 s")
        << 5 << "dBu" << 4 << 4 << "3,4,0" << 5 << "resume 3";
    QTest::newRow("five, new content starts again")
        << 5 << "FFFr" << 0 << 0 << "4,0,1" << 5 << "resume 3";
    // Stopping and then starting resumes after the 1.2 s given to start, not after the 3 s
    // interval given to the constructor.
    QTest::newRow("five, started") << 5 << "xs" << 0 << 0 << "4,0,1" << 5 << "resume 1.2";
    QTest::newRow("five, stopped") << 5 << "sx" << 0 << 0 << "4,0,1" << 5 << "pause";
}

void TestEndlessPager::userAndTimerActions()
{
    QFETCH(int, items);
    QFETCH(QString, actions);
    // The 3.0 s interval is what every "resume 3" row expects after a reset or the end of a drag.
    EndlessPager pager(3.0);
    // Only the timer actions overwrite last, and scrolls do not, so "FFF" still reports what reset
    // returned.
    TimerChange last = pager.reset(items);
    for (const QChar action : actions) {
        switch (action.toLatin1()) {
        case 'F':
            // With one item canStep is false, which is why "one stays still" keeps index 0.
            if (pager.canStep())
                pager.scrolled(2 * kPageWidth, kPageWidth);
            break;
        case 'B':
            pager.scrolled(0, kPageWidth);
            break;
        case 'n':
            // 420 lies between 1 and 640, so the pager stays on its page.
            pager.scrolled(kPageWidth + 100, kPageWidth);
            break;
        case 'd':
            last = pager.dragBegan();
            break;
        case 'u':
            last = pager.dragEnded();
            break;
        case 's':
            last = pager.start(1.2);
            break;
        case 'x':
            last = pager.stop();
            break;
        case 'r':
            last = pager.reset(items);
            break;
        default:
            QFAIL("unknown action");
        }
    }
    QTEST(pager.currentPageIndex(), "index");
    QTEST(pager.currentPage(), "page");
    QTEST(shown(pager), "shownViews");
    QTEST(pager.pageCount(), "dots");
    QTEST(describe(last), "timer");
    // Only exactly two items are doubled; any other count keeps one view per item.
    QCOMPARE(pager.isDoubled(), items == 2);
    QCOMPARE(pager.viewCount(), items == 2 ? 4 : items);
}

void TestEndlessPager::scrollRule_data()
{
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("extent");
    QTest::addColumn<int>("move");
    const int none = int(EndlessPager::Move::None);
    const int forward = int(EndlessPager::Move::Forward);
    const int backward = int(EndlessPager::Move::Backward);
    // Forward from an offset of twice the extent upward, Backward below 1, otherwise None: 639.9
    // against 320 stays, 640 moves on, and 0.99 moves back.
    QTest::newRow("middle") << 320.0 << 320.0 << none;
    QTest::newRow("just short of the next") << 639.9 << 320.0 << none;
    QTest::newRow("the next") << 640.0 << 320.0 << forward;
    QTest::newRow("past the next") << 700.0 << 320.0 << forward;
    QTest::newRow("under one point") << 0.99 << 320.0 << backward;
    QTest::newRow("one point") << 1.0 << 320.0 << none;
    // The rule scales with the extent on either axis: 60 is twice 30.
    QTest::newRow("vertical strip, next") << 60.0 << 30.0 << forward;
    // With no extent yet an offset of 0 moves nowhere, although it is below 1.
    QTest::newRow("no size yet") << 0.0 << 0.0 << none;
}

void TestEndlessPager::scrollRule()
{
    QFETCH(double, offset);
    QFETCH(double, extent);
    EndlessPager pager;
    // Three items make the pager endless, so scrolled is answering on a real cycle.
    pager.reset(3);
    QTEST(int(pager.scrolled(offset, extent)), "move");
}

void TestEndlessPager::cycleCanBeShortened()
{
    EndlessPager pager(3.0);
    pager.reset(5);
    // Three steps from index 0 of five reach index 3.
    pager.forward();
    pager.forward();
    pager.forward();
    // Index 3 does not fit a cycle of three, so it goes back to 0, and the timer is told to resume
    // on its 3 s interval.
    QCOMPARE(describe(pager.setTotalPageCount(3)), QStringLiteral("resume 3"));
    // The index was past the shorter cycle: back to the first.
    QCOMPARE(pager.currentPageIndex(), 0);
    QCOMPARE(shown(pager), QStringLiteral("2,0,1"));
    QCOMPARE(pager.pageCount(), 3);
    // Never more than there are views.
    pager.setTotalPageCount(9);
    // The count is capped at the five views the last reset made.
    QCOMPARE(pager.totalPageCount(), 5);
    // A single page cannot move, so the timer is paused and stepping is refused.
    QCOMPARE(describe(pager.setTotalPageCount(1)), QStringLiteral("pause"));
    QVERIFY(!pager.canStep());
}

void TestEndlessPager::timerPausesResumesAndStopsWithItsOwner()
{
    TestEnvironment::Options options;
    // No server is needed here, and the manual clock moves only when the test advances it.
    options.startServer = false;
    TestEnvironment env(options);
    ManualScheduler &clock = env.clock();
    QList<qint64> fired;
    const QDateTime start = clock.now();
    auto owner = std::make_unique<QObject>();
    // The timer is a child of owner, and its callback records the milliseconds since start at each
    // firing.
    auto *timer = new RepeatingTimer(
        3.0, [&] { fired << start.msecsTo(clock.now()); }, owner.get());

    // Scheduled when made, first firing one interval later.
    clock.advance(6000);
    // After 6 s the timer has fired at 3000 and 6000.
    QCOMPARE(fired, QList<qint64>({3000, 6000}));
    timer->pauseTimer();
    QVERIFY(timer->isPaused());
    // Paused, the clock runs to 16000 with no firing.
    clock.advance(10000);
    QCOMPARE(fired.size(), 2);
    // Resuming 1.2 s after 16000 fires at 17200, then every 3 s, which gives 20200 before the
    // clock stops at 21000.
    timer->resumeTimerAfterTimeInterval(1.2);
    clock.advance(5000);
    QCOMPARE(fired, QList<qint64>({3000, 6000, 17200, 20200}));
    // At the next pass, then with its own period.
    timer->resumeTimer();
    clock.advance(0);
    QCOMPARE(fired.last(), 21000);
    clock.advance(3000);
    QCOMPARE(fired.last(), 24000);
    // Once now, the schedule untouched.
    timer->fire();
    QCOMPARE(fired.size(), 7);
    QCOMPARE(clock.nextDueIn(), 3000);

    // Its owner destroyed while it is due: nothing runs, nothing is left.
    QCOMPARE(clock.pendingCount(), 1);
    owner.reset();
    QCOMPARE(clock.pendingCount(), 0);
    clock.advance(10000);
    QCOMPARE(fired.size(), 7);

    auto other = std::make_unique<QObject>();
    auto *stopped = new RepeatingTimer(
        1.0, [&] { fired << -1; }, other.get());
    // Once invalidated, resumeTimer and fire do nothing, so five seconds add no -1.
    stopped->invalidate();
    stopped->resumeTimer();
    stopped->fire();
    clock.advance(5000);
    QCOMPARE(fired.size(), 7);
    QVERIFY(!stopped->isValid());
}

ZOR_TEST_MAIN(TestEndlessPager)
#include "tst_endlesspager.moc"
