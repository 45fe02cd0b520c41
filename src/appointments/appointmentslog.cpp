/*
 * Defines the "zor.appointments" category; messages below info level are off by default.
 */
#include "appointmentslog.h"

Q_LOGGING_CATEGORY(lcAppointments, "zor.appointments", QtInfoMsg)
