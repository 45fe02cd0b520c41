/*
 * Runs an action repeatedly on the environment's scheduler through a single entry id. Scheduling
 * cancels the old entry before starting a new one, and pausing cancels it and sets the id to 0.
 * Invalidating pauses for good and blocks every later schedule or firing.
 */
#include "repeatingtimer.h"

#include "platform/system/environment.h"
#include "platform/system/scheduler.h"

#include <QtMath>

namespace {
int toMs(double seconds)
{
    // Rounds to whole milliseconds with a floor of 0; e.g. 2.5 s gives 2500, and -1 gives 0.
    return qMax(0, qRound(seconds * 1000));
}
} // namespace

RepeatingTimer::RepeatingTimer(double intervalSeconds,
                               std::function<void()> action,
                               QObject *parent)
    : QObject(parent)
    , m_interval(intervalSeconds)
    , m_action(std::move(action))
{
    schedule(toMs(m_interval));
}

RepeatingTimer::~RepeatingTimer()
{
    invalidate();
}

void RepeatingTimer::schedule(int delayMs)
{
    if (!m_valid)
        return;
    Scheduler &scheduler = Environment::current().scheduler();
    // Cancelling first keeps a single live entry, so resuming a running timer restarts it rather
    // than adding a second.
    scheduler.cancel(m_id);
    // A period below a millisecond would make the scheduler run it once only.
    m_id = scheduler.start(delayMs, qMax(1, toMs(m_interval)), this, [this] { fire(); });
}

void RepeatingTimer::pauseTimer()
{
    // Already paused or invalidated: there is no entry to cancel.
    if (!m_valid || m_id == 0)
        return;
    // A widget may outlive a test's environment; its entries went with that scheduler.
    if (Environment::isInstalled())
        Environment::current().scheduler().cancel(m_id);
    m_id = 0;
}

void RepeatingTimer::resumeTimer()
{
    schedule(0);
}

void RepeatingTimer::resumeTimerAfterTimeInterval(double seconds)
{
    schedule(toMs(seconds));
}

void RepeatingTimer::apply(const TimerChange &change)
{
    switch (change.kind) {
    case TimerChange::Keep:
        break;
    case TimerChange::Pause:
        pauseTimer();
        break;
    case TimerChange::ResumeAfter:
        resumeTimerAfterTimeInterval(change.seconds);
        break;
    }
}

void RepeatingTimer::fire()
{
    if (m_valid && m_action)
        m_action();
}

void RepeatingTimer::invalidate()
{
    if (!m_valid)
        return;
    pauseTimer();
    // Paused before being marked invalid, because pauseTimer does nothing once the timer is
    // invalid.
    m_valid = false;
}
