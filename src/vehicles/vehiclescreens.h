#pragma once

// Registers the screens of the vehicles area.
void registerVehicleScreens();
