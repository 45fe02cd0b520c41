/*
 * Registers the settings and feedback screen classes with the screen registry under their class
 * names, so each can be created by name.
 */
#include "settingsscreens.h"

#include "zorfeedbackviewcontroller.h"
#include "zorsettingviewcontroller.h"

#include "platform/system/screenregistry.h"

void registerSettingsScreens()
{
    ScreenRegistry::registerScreen<ZORSettingViewController>(
        QStringLiteral("ZORSettingViewController"));
    ScreenRegistry::registerScreen<ZORFeedbackViewController>(
        QStringLiteral("ZORFeedbackViewController"));
}
