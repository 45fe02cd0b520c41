#pragma once

// Registers the screens of the maps area.
void registerMapScreens();
