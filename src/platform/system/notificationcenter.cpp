/*
 * Keeps a list of registrations and delivers each post to the entries with that name, in
 * registration order. Each entry holds a unique, increasing id and its observer twice: as a raw
 * pointer for matching and as a QPointer guard. An observer's first registration connects once to
 * its `destroyed` signal, which drops all its entries. `defaultCenter` and `existing` fetch the
 * centre as an environment kit.
 */
#include "platform/system/notificationcenter.h"

#include "platform/system/environment.h"

#include <algorithm>

NotificationCenter &NotificationCenter::defaultCenter()
{
    return Environment::current().kit<NotificationCenter>();
}

NotificationCenter *NotificationCenter::existing()
{
    return Environment::existingKit<NotificationCenter>();
}

void NotificationCenter::addObserver(const QObject *observer, const QString &name, Handler handler)
{
    // A registration with a null observer or an empty handler is dropped without notice.
    if (!observer || !handler)
        return;
    m_entries.push_back({m_nextId++, observer, observer, name, std::move(handler)});
    // `m_watched` keeps to one `destroyed` connection per observer, however many names it
    // registers.
    if (!m_watched.contains(observer)) {
        m_watched.insert(observer);
        connect(observer, &QObject::destroyed, this, [this, observer] {
            removeObserver(observer);
            m_watched.remove(observer);
        });
    }
}

void NotificationCenter::removeObserver(const QObject *observer)
{
    // The observer stays in `m_watched`, so a later `addObserver` does not connect again. The
    // existing connection still fires on destruction.
    std::erase_if(m_entries, [observer](const Entry &e) { return e.observer == observer; });
}

void NotificationCenter::removeObserver(const QObject *observer, const QString &name)
{
    std::erase_if(m_entries, [observer, &name](const Entry &e) {
        return e.observer == observer && e.name == name;
    });
}

bool NotificationCenter::hasObserver(const QObject *observer, const QString &name) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry &e) {
        // An empty name matches any name. Entries whose guard has already become null do not
        // count.
        return e.observer == observer && (name.isEmpty() || e.name == name) && e.guard;
    });
}

void NotificationCenter::post(const QString &name, QObject *sender, const QVariantMap &userInfo)
{
    const Notification note{name, sender, userInfo};
    // Handlers may add or remove observers (or destroy screens) while we deliver: work on
    // the ids of this moment and look each one up again before calling it.
    std::vector<quint64> ids;
    for (const Entry &e : m_entries) {
        if (e.name == name)
            ids.push_back(e.id);
    }
    for (quint64 id : ids) {
        auto it = std::find_if(
            m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; });
        // An entry removed by an earlier handler, or whose observer is gone, is skipped. An entry
        // added during delivery has an id that is not in `ids`, so it first hears the next post.
        if (it == m_entries.end() || !it->guard)
            continue;
        // The handler is copied because a handler that removes its own entry would otherwise
        // destroy the function it is running in.
        Handler handler = it->handler;
        handler(note);
    }
}
