#pragma once

// Registers the home screen ("ViewController") and the news screens by class name.
void registerHomeScreens();
