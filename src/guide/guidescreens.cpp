#include "guidescreens.h"

#include "samenameviewcontroller.h"

#include "platform/system/screenregistry.h"

void registerGuideScreens()
{
    ScreenRegistry::registerScreen<SameNameViewController>(
        QStringLiteral("SameNameViewController"));
}
