/*
 * Makes the maps area's three screens known to the screen registry, each registered under its own
 * class name as the string key.
 */
#include "mapscreens.h"

#include "mapviewcontroller.h"
#include "playerviewcontroller.h"
#include "weatherviewcontroller.h"

#include "platform/system/screenregistry.h"

void registerMapScreens()
{
    ScreenRegistry::registerScreen<MapViewController>(QStringLiteral("MapViewController"));
    ScreenRegistry::registerScreen<PlayerViewController>(QStringLiteral("PlayerViewController"));
    ScreenRegistry::registerScreen<weatherViewController>(QStringLiteral("weatherViewController"));
}
