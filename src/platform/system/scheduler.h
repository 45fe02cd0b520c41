#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>

class QTimer;

// Wall-clock time as the application sees it.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

// Every delay, countdown and repeating timer of the application goes through here, so tests
// can run them on a manual clock instead of waiting.
class Scheduler
{
public:
    using TimerId = quint64;

    virtual ~Scheduler() = default;

    // Runs `fn` after `delayMs`, then every `intervalMs` when that is above 0, on the main
    // thread. The timer stops by itself when `context` is destroyed.
    virtual TimerId start(int delayMs, int intervalMs, const QObject *context,
                          std::function<void()> fn)
        = 0;
    virtual void cancel(TimerId id) = 0;
    virtual bool isActive(TimerId id) const = 0;

    TimerId after(int delayMs, const QObject *context, std::function<void()> fn)
    {
        return start(delayMs, 0, context, std::move(fn));
    }
    TimerId every(int intervalMs, const QObject *context, std::function<void()> fn)
    {
        return start(intervalMs, intervalMs, context, std::move(fn));
    }
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// Production scheduler on QTimer and the event loop.
class SystemScheduler final : public Scheduler
{
public:
    SystemScheduler();
    ~SystemScheduler() override;

    TimerId start(int delayMs, int intervalMs, const QObject *context,
                  std::function<void()> fn) override;
    void cancel(TimerId id) override;
    bool isActive(TimerId id) const override;

private:
    QObject m_owner;
    QHash<TimerId, QTimer *> m_timers;
    TimerId m_nextId = 1;
};

// For tests: time stands still until the test advances it; due timers then run in order,
// each seeing the clock at its own due time.
class ManualScheduler final : public Scheduler, public Clock
{
public:
    explicit ManualScheduler(const QDateTime &start = QDateTime());

    TimerId start(int delayMs, int intervalMs, const QObject *context,
                  std::function<void()> fn) override;
    void cancel(TimerId id) override;
    bool isActive(TimerId id) const override;
    QDateTime now() const override;

    void advance(qint64 ms);
    void setNow(const QDateTime &now);
    // Runs timers that are already due (delay 0) without moving the clock.
    void runDue() { advance(0); }
    int pendingCount() const;
    // Milliseconds until the next timer is due, or -1 when none is waiting.
    qint64 nextDueIn() const;

private:
    struct Entry
    {
        qint64 due = 0;
        int interval = 0;
        QPointer<const QObject> context;
        bool hasContext = false;
        std::function<void()> fn;
    };
    bool entryAlive(const Entry &e) const;

    QDateTime m_start;
    qint64 m_elapsed = 0;
    std::map<TimerId, Entry> m_entries;
    TimerId m_nextId = 1;
};
