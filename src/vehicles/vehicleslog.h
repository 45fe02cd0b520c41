#pragma once

#include <QLoggingCategory>

// The vehicle, violation and driving-licence screens. Never logs an ID number, a licence's
// file number or a reply body.
Q_DECLARE_LOGGING_CATEGORY(lcVehicles)
