#pragma once

#include <QJsonArray>
#include <QString>

class DevServer;

// What the appointment calls of the local service keep, for the life of the service: each
// user's household-registration appointments, starting from fixtures/appointments.json. The
// bookable items of an organisation come from fixtures/appointments_items.json: a police
// station offers the "station" items, a city bureau the "bureau" items, any other unit none.
namespace AppointmentService {

// The user's appointments as "app/user_selectBiLLList" lists them, oldest first.
QJsonArray billsOf(DevServer &server, const QString &userId);

} // namespace AppointmentService
