#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <vector>

class Environment;

struct Notification
{
    QString name;
    QObject *sender = nullptr;
    QVariantMap userInfo;
};

// Named notifications posted on the main thread to every observer registered for the name.
// An observer that is destroyed is forgotten by itself, so nothing reaches a closed screen.
class NotificationCenter final : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const Notification &)>;

    // The environment's centre (a kit, created on first use).
    static NotificationCenter &defaultCenter();
    // The installed environment's centre when it has one, else null (for destructors).
    static NotificationCenter *existing();

    // `observer` is the owner of the registration (required); handlers run in the order
    // they were added.
    void addObserver(const QObject *observer, const QString &name, Handler handler);
    void removeObserver(const QObject *observer);
    void removeObserver(const QObject *observer, const QString &name);
    bool hasObserver(const QObject *observer, const QString &name = QString()) const;

    void post(const QString &name, QObject *sender = nullptr, const QVariantMap &userInfo = {});

private:
    struct Entry
    {
        quint64 id;
        const QObject *observer;
        QPointer<const QObject> guard;
        QString name;
        Handler handler;
    };
    std::vector<Entry> m_entries;
    QSet<const QObject *> m_watched; // observers whose destruction we listen for
    quint64 m_nextId = 1;
};
