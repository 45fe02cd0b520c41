#include "devserver.h"
#include "handlers.h"

void registerMapHandlers(DevServer &server)
{
    Q_UNUSED(server)
}
