#pragma once

// What the application sets up before it launches its window: every area's screens,
// registered by class name, and the login and gesture gates wired to the root navigation.
// The application, the tour of all screens and the benchmarks share it, so a screen an area
// registers is a screen they all know.
void installApplicationScreens();
