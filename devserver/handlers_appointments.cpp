#include "devserver.h"
#include "handlers.h"

void registerAppointmentHandlers(DevServer &server)
{
    Q_UNUSED(server)
}
