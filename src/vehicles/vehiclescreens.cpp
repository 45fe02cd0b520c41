#include "vehiclescreens.h"

#include "mycarviewcontroller.h"

#include "platform/system/screenregistry.h"

void registerVehicleScreens()
{
    ScreenRegistry::registerScreen<MyCarViewController>(QStringLiteral("MyCarViewController"));
}
