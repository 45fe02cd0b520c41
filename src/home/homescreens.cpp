#include "homescreens.h"

#include "homeviewcontroller.h"
#include "newscenterviewcontroller.h"

#include "platform/system/screenregistry.h"

void registerHomeScreens()
{
    ScreenRegistry::registerScreen<HomeViewController>(QStringLiteral("ViewController"));
    ScreenRegistry::registerScreen<NewsCenterViewController>(
        QStringLiteral("NewsCenterViewController"));
}
