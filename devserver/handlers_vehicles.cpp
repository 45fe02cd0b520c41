#include "devserver.h"
#include "handlers.h"

void registerVehicleHandlers(DevServer &server)
{
    Q_UNUSED(server)
}
