/*
 * Registers the department picker screen under its class name, so other areas can create it by
 * that name.
 */
#include "queryscreens.h"

#include "switchcityviewcontroller.h"

#include "platform/system/screenregistry.h"

void registerQueryScreens()
{
    ScreenRegistry::registerScreen<switchCityViewController>(
        QStringLiteral("switchCityViewController"));
}
