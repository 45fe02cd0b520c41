/*
 * Registers every feature's handlers on the server by calling each feature's register function in
 * turn.
 */
#include "handlers.h"

void registerAllHandlers(DevServer &server)
{
    registerAccountHandlers(server);
    registerSystemHandlers(server);
    registerHomeHandlers(server);
    registerVehicleHandlers(server);
    registerAppointmentHandlers(server);
    registerGuideHandlers(server);
    registerProgressHandlers(server);
    registerUserCentreHandlers(server);
    registerMapHandlers(server);
    registerCarMoveHandlers(server);
    registerRideHandlers(server);
    registerFeedbackHandlers(server);
}
