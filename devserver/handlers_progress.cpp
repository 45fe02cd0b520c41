#include "devserver.h"
#include "handlers.h"

void registerProgressHandlers(DevServer &server)
{
    Q_UNUSED(server)
}
