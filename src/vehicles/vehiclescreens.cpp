/*
 * Makes the eight vehicle-area screens known to the screen registry, each under a string that
 * spells its class's name, so that other code can build any of these screens from that name alone.
 */
#include "vehiclescreens.h"

#include "addcarviewcontroller.h"
#include "cardetailsviewcontroller.h"
#include "carviewcontroller.h"
#include "jiashidetailsviewcontroller.h"
#include "jiashizhengviewcontroller.h"
#include "mycarviewcontroller.h"
#include "weizhangviewcontroller.h"
#include "wzdetailsviewcontroller.h"

#include "platform/system/screenregistry.h"

// Each string is written out by hand to match its class, including the lower-case first letter of
// wzDetailsViewController, so renaming a class means renaming its string as well.
void registerVehicleScreens()
{
    ScreenRegistry::registerScreen<CarViewController>(QStringLiteral("CarViewController"));
    ScreenRegistry::registerScreen<WeiZhangViewController>(
        QStringLiteral("WeiZhangViewController"));
    ScreenRegistry::registerScreen<wzDetailsViewController>(
        QStringLiteral("wzDetailsViewController"));
    ScreenRegistry::registerScreen<MyCarViewController>(QStringLiteral("MyCarViewController"));
    ScreenRegistry::registerScreen<CarDetailsViewController>(
        QStringLiteral("CarDetailsViewController"));
    ScreenRegistry::registerScreen<AddCarViewController>(QStringLiteral("AddCarViewController"));
    ScreenRegistry::registerScreen<JiashizhengViewController>(
        QStringLiteral("JiashizhengViewController"));
    ScreenRegistry::registerScreen<JiaShiDetailsViewController>(
        QStringLiteral("JiaShiDetailsViewController"));
}
