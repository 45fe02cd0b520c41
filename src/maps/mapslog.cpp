/*
 * Defines the maps logging category, with info as its default level.
 */
#include "mapslog.h"

Q_LOGGING_CATEGORY(lcMaps, "zor.maps", QtInfoMsg)
