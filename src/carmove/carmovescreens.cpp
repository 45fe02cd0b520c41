/*
 * Makes both move-my-car screens known to ScreenRegistry under their class names, so they can be
 * opened by name.
 */
#include "carmovescreens.h"

#include "carmovedviewcontroller.h"
#include "carmovingviewcontroller.h"

#include "platform/system/screenregistry.h"

void registerCarMoveScreens()
{
    ScreenRegistry::registerScreen<CarMovingViewController>(
        QStringLiteral("CarMovingViewController"));
    ScreenRegistry::registerScreen<CarMovedViewController>(
        QStringLiteral("CarMovedViewController"));
}
