#pragma once

#include <QLoggingCategory>

// The ride registration. Never logs the auth block, an ID number, a place or a reply body.
Q_DECLARE_LOGGING_CATEGORY(lcRide)
