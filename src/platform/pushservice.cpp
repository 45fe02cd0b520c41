/*
 * Runs the push-service calls on the device itself. Registration yields a random token made once
 * per object, and tag and alias changes are stored and then reported back with code 0. Remote
 * payloads and scheduled local notifications are recorded in lists. A local notification shown
 * while the application is active also appears as a toast and emits a signal. Callbacks are queued
 * on the environment's scheduler with a delay of 0 and a context, so they run on a later turn,
 * never inside the call.
 */
#include "pushservice.h"

#include "application.h"
#include "environment.h"
#include "notificationcenter.h"
#include "scheduler.h"
#include "toast.h"
#include "viewcontroller.h"

#include <QCryptographicHash>
#include <QUuid>

const QString PushService::NetworkDidReceiveMessageNotification
    = QStringLiteral("PushNetworkDidReceiveMessage");

// The key and channel are kept as given; nothing here reads them further.
PushService::PushService(const QString &appKey, const QString &channel)
    : m_appKey(appKey)
    , m_channel(channel)
{}

std::unique_ptr<PushService> PushService::createDefault(Environment &environment)
{
    return std::make_unique<PushService>(
        environment.config().string(QStringLiteral("push/appKey")),
        environment.config().string(QStringLiteral("push/channel")));
}

// The categories are ignored; only the types are recorded.
void PushService::registerForRemoteNotificationTypes(int types, const QStringList &categories)
{
    Q_UNUSED(categories)
    m_types = types;
}

void PushService::setupWithOption(const QVariantMap &launchOptions)
{
    Q_UNUSED(launchOptions)
    m_setUp = true;
}

void PushService::registerForRemoteNotifications(const QObject *context, TokenCallback callback)
{
    // The error is taken and cleared before queuing, so a set error fails only the next
    // registration and the one after it gets a token.
    const QString error = m_registrationError;
    m_registrationError.clear();
    // Through the QPointer, a service destroyed before the turn skips the callback.
    QPointer<PushService> self(this);
    Environment::current().scheduler().after(0, context, [self, error, callback] {
        if (!self || !callback)
            return;
        if (!error.isEmpty()) {
            callback({}, error);
            return;
        }
        // The token is made on the first successful registration and reused after that: the
        // 32-byte SHA-256 digest of a fresh UUID's 16 bytes.
        if (self->m_token.isEmpty()) {
            // A token of this run: random, never derived from the device's identifier.
            self->m_token = QCryptographicHash::hash(QUuid::createUuid().toRfc4122(),
                                                     QCryptographicHash::Sha256);
        }
        // An empty error string tells the callback that registration succeeded.
        callback(self->m_token, QString());
    });
}

void PushService::setTags(const QSet<QString> &tags,
                          const QObject *context,
                          TagsAliasCallback callback)
{
    m_tags = tags;
    finishTagsAlias(context, std::move(callback));
}

void PushService::setAlias(const QString &alias, const QObject *context, TagsAliasCallback callback)
{
    m_alias = alias;
    finishTagsAlias(context, std::move(callback));
}

void PushService::setTags(const QSet<QString> &tags,
                          const QString &alias,
                          const QObject *context,
                          TagsAliasCallback callback)
{
    m_tags = tags;
    m_alias = alias;
    finishTagsAlias(context, std::move(callback));
}

// Without a callback nothing is queued, but the values set before this call stay stored.
void PushService::finishTagsAlias(const QObject *context, TagsAliasCallback callback)
{
    if (!callback)
        return;
    // The tags and alias are copied now, so a later set before the turn cannot change what this
    // callback reports.
    const QSet<QString> tags = m_tags;
    const QString alias = m_alias;
    Environment::current().scheduler().after(
        0, context, [callback, tags, alias] { callback(0, tags, alias); });
}

void PushService::handleRemoteNotification(const QVariantMap &payload)
{
    m_handled.append(payload);
}

void PushService::scheduleLocalNotification(const LocalNotification &notification)
{
    m_scheduled.append(notification);
}

void PushService::showLocalNotificationAtFront(const LocalNotification &notification,
                                               const QSet<QString> &identifierKey)
{
    // Outside the active state the notification is neither recorded nor announced.
    Q_UNUSED(identifierKey)
    if (Application::shared().state() != Application::State::Active)
        return;
    m_shown.append(notification);
    // The toast needs a body, but the signal is emitted even when the body is empty.
    if (!notification.alertBody.isEmpty())
        Toast::show(Application::shared().window(), notification.alertBody);
    Q_EMIT localNotificationShown(notification.alertBody);
}

void PushService::deliverCustomMessage(const QVariantMap &message)
{
    NotificationCenter::defaultCenter().post(NetworkDidReceiveMessageNotification, this, message);
}
