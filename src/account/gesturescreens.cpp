/*
 * Registers the four gesture screens and the about page with ScreenRegistry. Each is registered
 * under a key equal to its class name, so it can be created by that name.
 */
#include "gesturescreens.h"

#include "aboutviewcontroller.h"
#include "creategesturepwdviewcontroller.h"
#include "gesturepasswordcontroller.h"
#include "verifygesturepasswordviewcontroller.h"

#include "platform/system/screenregistry.h"

void registerGestureScreens()
{
    ScreenRegistry::registerScreen<VerifyGesturePasswordViewController>(
        QStringLiteral("VerifyGesturePasswordViewController"));
    ScreenRegistry::registerScreen<CreateGesturePwdViewController>(
        QStringLiteral("CreateGesturePwdViewController"));
    ScreenRegistry::registerScreen<GesturePasswordController>(
        QStringLiteral("GesturePasswordController"));
    ScreenRegistry::registerScreen<EnableUserGesturePasswordController>(
        QStringLiteral("EnableUserGesturePasswordController"));
    ScreenRegistry::registerScreen<AboutViewController>(QStringLiteral("AboutViewController"));
}
