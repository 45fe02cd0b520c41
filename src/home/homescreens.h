#pragma once

// Registers the home screen ("ViewController") and the news centre.
void registerHomeScreens();
