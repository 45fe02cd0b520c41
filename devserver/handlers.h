#pragma once

class DevServer;

// Each feature's calls are registered by its own function, listed in handlers.cpp.
void registerAllHandlers(DevServer &server);
void registerAccountHandlers(DevServer &server);
