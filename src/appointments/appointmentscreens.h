#pragma once

// Registers the screens of the appointments area (and the shared query screens they use).
void registerAppointmentScreens();
