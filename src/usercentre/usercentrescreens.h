#pragma once

// Registers the screens of the user centre.
void registerUserCentreScreens();
