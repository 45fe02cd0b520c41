#pragma once

// Registers the progress-query, exit-entry and my-business screens by class name.
void registerProgressScreens();
