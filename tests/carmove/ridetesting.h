#pragma once

#include "carmovetesting.h"

#include "carmove/rideform.h"
#include "carmove/rideservice.h"
#include "carmove/routepointuploader.h"
#include "handlers_ride.h"
#include "platform/kits/pushservice.h"

#include <QFile>

// What the ride tests share: a start's fields, the calls' names, the reminder.
namespace RideTesting {

inline const QString recordCall = QStringLiteral("record_updateRecord");
inline const QString pointCall = QStringLiteral("record_addRecordMap");

inline RideForm::Fields passenger()
{
    RideForm::Fields f;
    f.name = QStringLiteral("林小雨");
    f.idCard = QStringLiteral("110101199003071234");
    f.departure = QStringLiteral("澜东站");
    f.destination = QStringLiteral("省公安厅");
    f.prefix = QStringLiteral("岚");
    f.plateNumber = QStringLiteral("A12345");
    f.color = QStringLiteral("白色");
    f.brand = QStringLiteral("大众");
    f.model = QStringLiteral("朗逸");
    return f;
}

// The start of a ride at the clock's now, as the form builds it for user 10003.
inline QJsonObject startInfo(const RideForm::Fields &fields = passenger())
{
    return RideForm::startInfo(
        fields, QStringLiteral("10003"), RideForm::millis(Environment::current().clock().now()));
}

inline QList<PushService::LocalNotification> pendingReminders()
{
    QList<PushService::LocalNotification> reminders;
    const auto all = Environment::current().kit<PushService>().scheduledLocalNotifications();
    for (const PushService::LocalNotification &n : all) {
        if (n.identifier == RideService::reminderIdentifier())
            reminders << n;
    }
    return reminders;
}

inline bool uploadFileExists(const QString &name)
{
    return QFile::exists(NSHelper::readDocumentsWithFileName(name));
}

} // namespace RideTesting
