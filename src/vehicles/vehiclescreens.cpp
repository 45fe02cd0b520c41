#include "vehiclescreens.h"

#include "mycarviewcontroller.h"

#include "platform/screenregistry.h"

void registerVehicleScreens()
{
    ScreenRegistry::registerScreen<MyCarViewController>(QStringLiteral("MyCarViewController"));
}
