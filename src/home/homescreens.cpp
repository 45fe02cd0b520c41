#include "homescreens.h"

#include "homeviewcontroller.h"
#include "newscenterviewcontroller.h"
#include "newsdetailsviewcontroller.h"

#include "platform/system/screenregistry.h"

void registerHomeScreens()
{
    ScreenRegistry::registerScreen<HomeViewController>(QStringLiteral("ViewController"));
    ScreenRegistry::registerScreen<NewsCenterViewController>(
        QStringLiteral("NewsCenterViewController"));
    ScreenRegistry::registerScreen<NewsDetailsViewController>(
        QStringLiteral("NewsDetailsViewController"));
}
