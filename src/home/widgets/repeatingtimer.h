#pragma once

#include <QObject>

#include <functional>

// A change a pager asks of its step timer.
struct TimerChange
{
    enum Kind { Keep, Pause, ResumeAfter };
    Kind kind = Keep;
    double seconds = 0; // for ResumeAfter

    static TimerChange keep() { return {}; }
    static TimerChange pause() { return {Pause, 0}; }
    static TimerChange resumeAfter(double seconds) { return {ResumeAfter, seconds}; }
    bool operator==(const TimerChange &other) const = default;
};

// A repeating timer on the environment's scheduler that can be paused and resumed without
// being thrown away. It is scheduled when made (first firing one interval later) and stops for
// good when invalidated or destroyed; its owner makes it a child, so it stops with the owner.
class RepeatingTimer final : public QObject
{
    Q_OBJECT
public:
    RepeatingTimer(double intervalSeconds, std::function<void()> action, QObject *parent);
    ~RepeatingTimer() override;

    double timeInterval() const { return m_interval; }
    bool isValid() const { return m_valid; }
    // Valid but not scheduled.
    bool isPaused() const { return m_valid && m_id == 0; }

    // Each of these does nothing once the timer has been invalidated.
    void pauseTimer();
    // Fires at the next pass of the event loop, then every interval.
    void resumeTimer();
    // Fires `seconds` from now, then every interval.
    void resumeTimerAfterTimeInterval(double seconds);
    void apply(const TimerChange &change);
    // Runs the action once now; the schedule is left as it is.
    void fire();
    void invalidate();

private:
    void schedule(int delayMs);

    double m_interval;
    std::function<void()> m_action;
    quint64 m_id = 0;
    bool m_valid = true;
};
