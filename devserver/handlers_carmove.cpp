#include "devserver.h"
#include "handlers.h"

void registerCarMoveHandlers(DevServer &server)
{
    Q_UNUSED(server)
}
