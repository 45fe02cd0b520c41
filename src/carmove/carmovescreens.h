#pragma once

// Registers the screens of the move-my-car and ride registration area.
void registerCarMoveScreens();

// Takes up a ride that an earlier run left running: its route goes on once its user is
// logged in. Called at launch, once the environment is installed.
void startRideService();
