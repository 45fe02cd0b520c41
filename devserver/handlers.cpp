#include "handlers.h"

void registerAllHandlers(DevServer &server)
{
    registerAccountHandlers(server);
}
