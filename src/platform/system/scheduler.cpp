/*
 * Runs delayed and repeating callbacks in two ways. SystemScheduler arms one QTimer per id,
 * parented to m_owner and tracked in m_timers until its last shot or a cancel. ManualScheduler
 * keeps entries by id and runs them only when a test calls advance, and its now() is m_start plus
 * the milliseconds advanced so far. Both drop a timer whose context was destroyed. Both remove a
 * one-shot before calling its function.
 */
#include "platform/system/scheduler.h"

#include <QTimer>

SystemScheduler::SystemScheduler() = default;

SystemScheduler::~SystemScheduler()
{
    qDeleteAll(m_timers);
}

Scheduler::TimerId SystemScheduler::start(int delayMs, int intervalMs, const QObject *context,
                                          std::function<void()> fn)
{
    const TimerId id = m_nextId++;
    auto *timer = new QTimer(&m_owner);
    timer->setTimerType(Qt::PreciseTimer);
    // The first shot waits delayMs; a repeating timer switches to intervalMs only after it has
    // fired once, so one QTimer serves both start(0, 50) and every(50).
    timer->setSingleShot(true);
    timer->setInterval(qMax(0, delayMs));
    m_timers.insert(id, timer);

    QPointer<const QObject> guard(context);
    const bool hasContext = context != nullptr;
    QObject::connect(timer, &QTimer::timeout, &m_owner,
                     [this, id, timer, guard, hasContext, intervalMs, fn = std::move(fn)] {
                         if (hasContext && !guard) {
                             cancel(id);
                             return;
                         }
                         if (intervalMs > 0) {
                             if (timer->isSingleShot()) {
                                 timer->setSingleShot(false);
                                 timer->start(intervalMs);
                             }
                         } else {
                             // A one-shot leaves m_timers before fn runs, so inside fn
                             // isActive(id) is already false and cancel(id) does nothing.
                             m_timers.remove(id);
                             timer->deleteLater();
                         }
                         fn();
                     });
    if (context) {
        QObject::connect(context, &QObject::destroyed, &m_owner, [this, id] { cancel(id); });
    }
    timer->start();
    return id;
}

void SystemScheduler::cancel(TimerId id)
{
    // take makes a second cancel, or a cancel after a one-shot fired, a no-op.
    if (QTimer *timer = m_timers.take(id)) {
        timer->stop();
        timer->deleteLater();
    }
}

bool SystemScheduler::isActive(TimerId id) const
{
    return m_timers.contains(id);
}

ManualScheduler::ManualScheduler(const QDateTime &start)
    : m_start(start.isValid() ? start : QDateTime(QDate(2026, 1, 1), QTime(9, 0)))
{
}

Scheduler::TimerId ManualScheduler::start(int delayMs, int intervalMs, const QObject *context,
                                          std::function<void()> fn)
{
    const TimerId id = m_nextId++;
    Entry e;
    e.due = m_elapsed + qMax(0, delayMs);
    e.interval = qMax(0, intervalMs);
    e.context = context;
    e.hasContext = context != nullptr;
    e.fn = std::move(fn);
    m_entries.emplace(id, std::move(e));
    return id;
}

void ManualScheduler::cancel(TimerId id)
{
    m_entries.erase(id);
}

bool ManualScheduler::entryAlive(const Entry &e) const
{
    return !e.hasContext || !e.context.isNull();
}

bool ManualScheduler::isActive(TimerId id) const
{
    const auto it = m_entries.find(id);
    return it != m_entries.end() && entryAlive(it->second);
}

QDateTime ManualScheduler::now() const
{
    return m_start.addMSecs(m_elapsed);
}

void ManualScheduler::setNow(const QDateTime &now)
{
    // Rebases m_start so that now() returns `now` while m_elapsed, and with it every due time,
    // stays put: with 500 ms elapsed, m_start becomes `now` minus 500 ms.
    m_start = now.addMSecs(-m_elapsed);
}

void ManualScheduler::advance(qint64 ms)
{
    const qint64 target = m_elapsed + qMax<qint64>(0, ms);
    // Each pass runs one timer due by target at its own due time, then searches again, so timers
    // started from a callback also run if they fall due in time. With every(50) as id 1 and
    // after(100) as id 2, advance(120) runs id 1 at 50, id 1 at 100, id 2 at 100, then ends at
    // 120.
    for (;;) {
        // The earliest due timer; ties run in the order they were started.
        auto next = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            // Entries whose context was destroyed are dropped here, not at the moment the context
            // goes.
            if (!entryAlive(it->second)) {
                it = m_entries.erase(it);
                continue;
            }
            if (it->second.due <= target && (next == m_entries.end() || it->second.due < next->second.due))
                next = it;
            ++it;
        }
        if (next == m_entries.end())
            break;
        m_elapsed = qMax(m_elapsed, next->second.due);
        // fn is copied first because erasing the entry, or fn cancelling itself, would destroy the
        // function while it runs.
        std::function<void()> fn = next->second.fn;
        if (next->second.interval > 0)
            next->second.due += next->second.interval;
        else
            m_entries.erase(next);
        fn();
    }
    m_elapsed = target;
}

int ManualScheduler::pendingCount() const
{
    int n = 0;
    for (const auto &[id, e] : m_entries)
        n += entryAlive(e) ? 1 : 0;
    return n;
}

qint64 ManualScheduler::nextDueIn() const
{
    qint64 best = -1;
    for (const auto &[id, e] : m_entries) {
        if (entryAlive(e) && (best < 0 || e.due - m_elapsed < best))
            best = e.due - m_elapsed;
    }
    return best;
}
