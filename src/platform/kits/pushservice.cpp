/*
 * An in-memory push kit: it stores the registration settings, token, tags, alias and
 * notifications, and answers through the environment's scheduler. Token and tags/alias results are
 * posted with a delay of 0, so they reach the callback after the call has returned. Each local
 * notification is stored in m_scheduled with its own serial and a scheduler timer. arm() starts
 * that timer, and the timer calls fire(serial). fire() looks the entry up again, so it can re-arm,
 * reschedule a repeat or drop a one-shot before it records and emits the delivery.
 */
#include "platform/kits/pushservice.h"

#include "platform/system/application.h"
#include "platform/system/environment.h"
#include "platform/system/notificationcenter.h"
#include "platform/system/scheduler.h"
#include "platform/ui/feedback/toast.h"
#include "platform/ui/viewcontroller.h"

#include <QCryptographicHash>
#include <QUuid>

#include <algorithm>
#include <limits>

const QString PushService::NetworkDidReceiveMessageNotification
    = QStringLiteral("PushNetworkDidReceiveMessage");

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
    // The error is taken and cleared when the request is made, so a failRegistration() error fails
    // only this request and later requests succeed.
    const QString error = m_registrationError;
    m_registrationError.clear();
    // The guarded pointer turns the callback into a no-op if the service is destroyed before the
    // scheduler runs it.
    QPointer<PushService> self(this);
    Environment::current().scheduler().after(0, context, [self, error, callback] {
        if (!self || !callback)
            return;
        if (!error.isEmpty()) {
            callback({}, error);
            return;
        }
        // Once made, or once set through registerDeviceToken(), the same token answers every later
        // request.
        if (self->m_token.isEmpty()) {
            // A token of this run: random, never derived from the device's identifier.
            self->m_token = QCryptographicHash::hash(QUuid::createUuid().toRfc4122(),
                                                     QCryptographicHash::Sha256);
        }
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

void PushService::finishTagsAlias(const QObject *context, TagsAliasCallback callback)
{
    // Without a callback nothing is scheduled, but the caller has already stored the tags or
    // alias.
    if (!callback)
        return;
    // These copies are taken now, so the callback reports this call's values. For example, after
    // setTags({a}) and then setAlias("x") before the scheduler runs, the first callback still gets
    // the old alias.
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
    // Replaces a pending notification with the same identifier. Notifications with an empty
    // identifier are never replaced, so they accumulate.
    cancelLocalNotification(notification.identifier);
    // Serials only increase, so a serial is never reused by a later entry. The timer stays 0 until
    // arm() sets it.
    m_scheduled.append({notification, m_nextSerial++, 0});
    arm(m_scheduled.last());
}

QList<PushService::LocalNotification> PushService::scheduledLocalNotifications() const
{
    QList<LocalNotification> list;
    for (const Scheduled &entry : m_scheduled)
        list.append(entry.notification);
    return list;
}

void PushService::cancelAllLocalNotifications()
{
    Scheduler &scheduler = Environment::current().scheduler();
    for (const Scheduled &entry : std::as_const(m_scheduled))
        scheduler.cancel(entry.timer);
    m_scheduled.clear();
}

void PushService::cancelLocalNotification(const QString &identifier)
{
    if (identifier.isEmpty())
        return;
    Scheduler &scheduler = Environment::current().scheduler();
    m_scheduled.removeIf([&](const Scheduled &entry) {
        if (entry.notification.identifier != identifier)
            return false;
        scheduler.cancel(entry.timer);
        return true;
    });
}

void PushService::arm(Scheduled &entry)
{
    const QDateTime now = Environment::current().clock().now();
    // An invalid or past date gives a delay of 0. A date 5 s ahead gives 5000 ms.
    const qint64 due = entry.notification.fireDate.isValid()
                           ? qMax<qint64>(0, now.msecsTo(entry.notification.fireDate))
                           : 0;
    // Far-off dates wait in steps the scheduler can hold; fire() checks the date again.
    const int delay = int(qMin<qint64>(due, std::numeric_limits<int>::max()));
    // The lambda captures the serial rather than the entry, because the list can change before the
    // timer fires.
    const quint64 serial = entry.serial;
    entry.timer
        = Environment::current().scheduler().after(delay, this, [this, serial] { fire(serial); });
}

QDateTime PushService::nextFireDate(const LocalNotification &n)
{
    // The next date is counted from the previous fire date, not from now. A minute repeat whose
    // date is an hour past therefore fires again at delay 0 about sixty times in a row. None, Era,
    // any other value and an invalid date give an invalid result, which makes the notification a
    // one-shot.
    switch (n.repeatInterval) {
    case RepeatYear:
        return n.fireDate.addYears(1);
    case RepeatMonth:
        return n.fireDate.addMonths(1);
    case RepeatWeek:
        return n.fireDate.addDays(7);
    case RepeatDay:
        return n.fireDate.addDays(1);
    case RepeatHour:
        return n.fireDate.addSecs(3600);
    case RepeatMinute:
        return n.fireDate.addSecs(60);
    default:
        return {};
    }
}

void PushService::fire(quint64 serial)
{
    // A cancelled or replaced entry is no longer in the list, so its timer finds nothing here.
    const auto it = std::find_if(m_scheduled.begin(),
                                 m_scheduled.end(),
                                 [serial](const Scheduled &e) { return e.serial == serial; });
    if (it == m_scheduled.end())
        return;
    const QDateTime now = Environment::current().clock().now();
    // This is an early wake caused by the capped delay in arm(); the entry is re-armed instead of
    // delivered.
    if (it->notification.fireDate.isValid() && now < it->notification.fireDate) {
        arm(*it);
        return;
    }
    // The copy is taken first because erase() invalidates the iterator and its entry.
    const LocalNotification notification = it->notification;
    const QDateTime next = nextFireDate(notification);
    if (next.isValid()) {
        it->notification.fireDate = next;
        arm(*it);
    } else {
        m_scheduled.erase(it);
    }
    m_delivered.append(notification);
    // This sets the application's badge, not m_badge. A value of 0 or less leaves the badge alone.
    if (notification.applicationIconBadgeNumber > 0)
        Application::shared().setBadgeNumber(notification.applicationIconBadgeNumber);
    Q_EMIT localNotificationFired(notification);
}

void PushService::showLocalNotificationAtFront(const LocalNotification &notification,
                                               const QSet<QString> &identifierKey)
{
    Q_UNUSED(identifierKey)
    if (Application::shared().state() != Application::State::Active)
        return;
    m_shown.append(notification);
    Toast::show(Application::shared().window(), notification.alertBody);
    Q_EMIT localNotificationShown(notification.alertBody);
}

void PushService::deliverCustomMessage(const QVariantMap &message)
{
    // The service is passed as the sender and the message as the user info.
    NotificationCenter::defaultCenter().post(NetworkDidReceiveMessageNotification, this, message);
}
