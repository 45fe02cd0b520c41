#include "devserver.h"
#include "handlers.h"

void registerSystemHandlers(DevServer &server)
{
    Q_UNUSED(server)
}
