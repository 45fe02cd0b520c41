/*
 * Defines the "zor.vehicles" category; its debug messages stay off by default.
 */
#include "vehicleslog.h"

Q_LOGGING_CATEGORY(lcVehicles, "zor.vehicles", QtInfoMsg)
