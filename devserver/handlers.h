/*
 * Declares one registration function per feature, each adding that feature's calls to a DevServer,
 * plus registerAllHandlers, which calls all of them.
 */
#pragma once

class DevServer;

// Each feature's calls are registered by its own function, in its own handlers_*.cpp.
void registerAllHandlers(DevServer &server);
// Defined with the account calls, which also provide the AccountService helpers.
void registerAccountHandlers(DevServer &server);
void registerSystemHandlers(DevServer &server);
void registerHomeHandlers(DevServer &server);
void registerVehicleHandlers(DevServer &server);
void registerAppointmentHandlers(DevServer &server);
void registerGuideHandlers(DevServer &server);
void registerProgressHandlers(DevServer &server);
void registerUserCentreHandlers(DevServer &server);
void registerMapHandlers(DevServer &server);
void registerCarMoveHandlers(DevServer &server);
void registerRideHandlers(DevServer &server);
void registerFeedbackHandlers(DevServer &server);
