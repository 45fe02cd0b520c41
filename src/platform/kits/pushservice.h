#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class Environment;

// The push-notification kit: registration, the device token, tags and alias, the badge,
// remote and local notifications and custom messages. The local kit keeps everything in
// memory; custom messages and remote notifications are delivered by whoever plays the
// service (a test, or the application's own message source) through deliver...().
// Reached through Environment::kit<PushService>().
class PushService : public QObject
{
    Q_OBJECT
public:
    // Notification types, combined as bits (7: badge, sound and alert).
    enum NotificationType { TypeBadge = 1, TypeSound = 2, TypeAlert = 4 };

    // Posted through NotificationCenter::defaultCenter() for every custom message; the user
    // info is the message ("title", "content", "extras"...).
    static const QString NetworkDidReceiveMessageNotification;

    // Result code 0 is success.
    using TagsAliasCallback
        = std::function<void(int resultCode, const QSet<QString> &tags, const QString &alias)>;
    using TokenCallback = std::function<void(const QByteArray &token, const QString &error)>;

    // Calendar units as repeat intervals; None and Era deliver once.
    enum RepeatInterval {
        RepeatNone = 0,
        RepeatEra = 2,
        RepeatYear = 4,
        RepeatMonth = 8,
        RepeatDay = 16,
        RepeatHour = 32,
        RepeatMinute = 64,
        RepeatWeek = 8192,
    };

    struct LocalNotification
    {
        LocalNotification(const QString &body = QString(),
                          const QDateTime &date = QDateTime(),
                          const QVariantMap &info = QVariantMap())
            : alertBody(body)
            , fireDate(date)
            , userInfo(info)
        {}

        QString alertBody;
        QDateTime fireDate;
        QVariantMap userInfo;
        int repeatInterval = RepeatNone;
        // Set as the application's badge when delivered; 0 leaves the badge alone.
        int applicationIconBadgeNumber = 0;
        QString soundName;
        QString alertLaunchImage;
        // A notification with an identifier replaces a pending one with the same identifier
        // and can be cancelled alone; empty: none.
        QString identifier;
    };

    explicit PushService(const QString &appKey = QString(), const QString &channel = QString());
    static std::unique_ptr<PushService> createDefault(Environment &environment);

    // Registration with the service: the types the application wants, then set-up.
    void registerForRemoteNotificationTypes(int types, const QStringList &categories = {});
    int registeredTypes() const { return m_types; }
    void setupWithOption(const QVariantMap &launchOptions);
    bool isSetUp() const { return m_setUp; }
    QString appKey() const { return m_appKey; }
    QString channel() const { return m_channel; }

    // Asks for a device token; `callback` gets it (or an error) soon after, while `context`
    // lives. A token set with failRegistration() makes the next request fail.
    void registerForRemoteNotifications(const QObject *context, TokenCallback callback);
    void failRegistration(const QString &error) { m_registrationError = error; }
    void registerDeviceToken(const QByteArray &token) { m_token = token; }
    QByteArray deviceToken() const { return m_token; }

    void setBadge(int badge) { m_badge = qMax(0, badge); }
    int badge() const { return m_badge; }
    void resetBadge() { m_badge = 0; }

    // Tags and alias; the callback runs soon after on the main thread while `context` lives.
    void setTags(const QSet<QString> &tags, const QObject *context, TagsAliasCallback callback);
    void setAlias(const QString &alias, const QObject *context, TagsAliasCallback callback);
    void setTags(const QSet<QString> &tags,
                 const QString &alias,
                 const QObject *context,
                 TagsAliasCallback callback);
    QSet<QString> tags() const { return m_tags; }
    QString alias() const { return m_alias; }

    // A remote notification handed over by the application; kept for inspection only.
    void handleRemoteNotification(const QVariantMap &payload);
    QList<QVariantMap> handledNotifications() const { return m_handled; }

    // Delivered at its fire date (at once when that has passed) through
    // localNotificationFired, on the scheduler; a repeating one is scheduled again.
    void scheduleLocalNotification(const LocalNotification &notification);
    QList<LocalNotification> scheduledLocalNotifications() const;
    void cancelAllLocalNotifications();
    // Cancels the pending notification with that identifier (nothing for an empty one).
    void cancelLocalNotification(const QString &identifier);
    // Notifications delivered so far and not yet cleared (what the notification list shows).
    QList<LocalNotification> deliveredLocalNotifications() const { return m_delivered; }
    void removeAllDeliveredNotifications() { m_delivered.clear(); }
    // Shows a local notification while the application is in the foreground (a toast over
    // the window); `identifierKey` limits repeats of one identifier (none: always shown).
    void showLocalNotificationAtFront(const LocalNotification &notification,
                                      const QSet<QString> &identifierKey = {});
    QList<LocalNotification> shownLocalNotifications() const { return m_shown; }

    // The service side: a custom message reaches the application (posted as a notification).
    void deliverCustomMessage(const QVariantMap &message);

Q_SIGNALS:
    void localNotificationShown(const QString &alertBody);
    void localNotificationFired(const PushService::LocalNotification &notification);

private:
    struct Scheduled
    {
        LocalNotification notification;
        quint64 serial = 0;
        quint64 timer = 0;
    };
    void finishTagsAlias(const QObject *context, TagsAliasCallback callback);
    void arm(Scheduled &entry);
    void fire(quint64 serial);
    static QDateTime nextFireDate(const LocalNotification &notification);

    QString m_appKey;
    QString m_channel;
    int m_types = 0;
    bool m_setUp = false;
    QByteArray m_token;
    QString m_registrationError;
    int m_badge = 0;
    QSet<QString> m_tags;
    QString m_alias;
    QList<QVariantMap> m_handled;
    QList<Scheduled> m_scheduled;
    quint64 m_nextSerial = 1;
    QList<LocalNotification> m_shown;
    QList<LocalNotification> m_delivered;
};
