#include "usercentrescreens.h"

#include "myzorviewcontroller.h"

#include "platform/system/screenregistry.h"

void registerUserCentreScreens()
{
    ScreenRegistry::registerScreen<MyZORViewController>(QStringLiteral("MyZORViewController"));
}
