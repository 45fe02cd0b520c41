#include "devserver.h"
#include "handlers.h"

void registerHomeHandlers(DevServer &server)
{
    Q_UNUSED(server)
}
