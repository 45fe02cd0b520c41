#include "settingsscreens.h"

#include "zorfeedbackviewcontroller.h"
#include "zorsettingviewcontroller.h"

#include "platform/screenregistry.h"

void registerSettingsScreens()
{
    ScreenRegistry::registerScreen<ZORSettingViewController>(
        QStringLiteral("ZORSettingViewController"));
    ScreenRegistry::registerScreen<ZORFeedbackViewController>(
        QStringLiteral("ZORFeedbackViewController"));
}
