#pragma once

// Registers the screens of the move-my-car and ride registration area.
void registerCarMoveScreens();
