#pragma once

// Registers the screens of the guide area.
void registerGuideScreens();
