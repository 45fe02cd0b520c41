#pragma once

// Registers the settings and feedback screens with the screen registry
// ("ZORSettingViewController", "ZORFeedbackViewController"), the names the side menu opens.
void registerSettingsScreens();
