#include "devserver.h"
#include "handlers.h"

void registerGuideHandlers(DevServer &server)
{
    Q_UNUSED(server)
}
