/*
 * Defines lcRide; its debug messages stay off unless logging rules enable them.
 */
#include "ridelog.h"

Q_LOGGING_CATEGORY(lcRide, "zor.carmove.ride", QtInfoMsg)
