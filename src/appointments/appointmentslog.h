#pragma once

#include <QLoggingCategory>

// The appointment screens log under "zor.appointments": call paths and error codes only, never
// the names and ID numbers of a booking.
Q_DECLARE_LOGGING_CATEGORY(lcAppointments)
