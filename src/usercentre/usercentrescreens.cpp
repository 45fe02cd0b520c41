#include "usercentrescreens.h"

#include "myzorviewcontroller.h"

#include "platform/screenregistry.h"

void registerUserCentreScreens()
{
    ScreenRegistry::registerScreen<MyZORViewController>(QStringLiteral("MyZORViewController"));
}
