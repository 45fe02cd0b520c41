#include "devserver.h"
#include "handlers.h"

void registerUserCentreHandlers(DevServer &server)
{
    Q_UNUSED(server)
}
