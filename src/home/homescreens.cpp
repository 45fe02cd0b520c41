/*
 * Adds the home screen and the six news screens to ScreenRegistry, each under a class-name string,
 * so that code holding only such a name can create the screen; openFeature in the home screen
 * looks targets up by these exact strings.
 */
#include "homescreens.h"

#include "homeviewcontroller.h"
#include "jingqingviewcontroller.h"
#include "newscenterviewcontroller.h"
#include "newsdetailsviewcontroller.h"
#include "notificationcenterviewcontroller.h"
#include "rollingdetailsviewcontroller.h"
#include "rollingnewsviewcontroller.h"

#include "platform/system/screenregistry.h"

void registerHomeScreens()
{
    // The home screen goes in under "ViewController" rather than its own class name, so any lookup
    // for it must use that string.
    ScreenRegistry::registerScreen<HomeViewController>(QStringLiteral("ViewController"));
    ScreenRegistry::registerScreen<NewsCenterViewController>(
        QStringLiteral("NewsCenterViewController"));
    ScreenRegistry::registerScreen<NewsDetailsViewController>(
        QStringLiteral("NewsDetailsViewController"));
    ScreenRegistry::registerScreen<RollingNewsViewController>(
        QStringLiteral("RollingNewsViewController"));
    ScreenRegistry::registerScreen<RollingDetailsViewController>(
        QStringLiteral("RollingDetailsViewController"));
    ScreenRegistry::registerScreen<JingqingViewController>(
        QStringLiteral("JingqingViewController"));
    ScreenRegistry::registerScreen<NotificationCenterViewController>(
        QStringLiteral("NotificationCenterViewController"));
}
