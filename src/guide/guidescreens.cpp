#include "guidescreens.h"

#include "samenameviewcontroller.h"

#include "platform/screenregistry.h"

void registerGuideScreens()
{
    ScreenRegistry::registerScreen<SameNameViewController>(
        QStringLiteral("SameNameViewController"));
}
