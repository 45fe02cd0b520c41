#include "guidescreens.h"

#include "funnysearchesviewcontroller.h"
#include "samenameviewcontroller.h"

#include "platform/system/screenregistry.h"
#include "query/queryscreens.h"

void registerGuideScreens()
{
    registerQueryScreens();
    ScreenRegistry::registerScreen<SameNameViewController>(
        QStringLiteral("SameNameViewController"));
    ScreenRegistry::registerScreen<FunnySearchesViewController>(
        QStringLiteral("FunnySearchesViewController"));
}
