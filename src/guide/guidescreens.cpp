/*
 * Makes the guide's screens available by name. Each class is registered with the screen registry
 * under a string that matches its class name, including the lower-case first letters of
 * "zhiNanViewController" and "addressDetailsController", so a lookup must use that exact spelling.
 */
#include "guidescreens.h"

#include "addressdetailscontroller.h"
#include "banshizhinanviewcontroller.h"
#include "bszndetailsviewcontroller.h"
#include "funnysearchesviewcontroller.h"
#include "samenameviewcontroller.h"
#include "searchgjjviewcontroller.h"
#include "tfdviewcontroller.h"
#include "yewuviewcontroller.h"
#include "zhinanviewcontroller.h"
#include "zndetailscontroller.h"

#include "platform/system/screenregistry.h"
#include "query/queryscreens.h"

void registerGuideScreens()
{
    // The query area's screens are registered first, then the guide's own.
    registerQueryScreens();
    ScreenRegistry::registerScreen<SameNameViewController>(
        QStringLiteral("SameNameViewController"));
    ScreenRegistry::registerScreen<FunnySearchesViewController>(
        QStringLiteral("FunnySearchesViewController"));
    ScreenRegistry::registerScreen<YewuViewController>(QStringLiteral("YewuViewController"));
    ScreenRegistry::registerScreen<BanshizhinanViewController>(
        QStringLiteral("BanshizhinanViewController"));
    ScreenRegistry::registerScreen<zhiNanViewController>(QStringLiteral("zhiNanViewController"));
    ScreenRegistry::registerScreen<ZNDetailsController>(QStringLiteral("ZNDetailsController"));
    ScreenRegistry::registerScreen<BSZNDetailsViewController>(
        QStringLiteral("BSZNDetailsViewController"));
    ScreenRegistry::registerScreen<TFDViewController>(QStringLiteral("TFDViewController"));
    ScreenRegistry::registerScreen<addressDetailsController>(
        QStringLiteral("addressDetailsController"));
    ScreenRegistry::registerScreen<SearchGJJViewController>(
        QStringLiteral("SearchGJJViewController"));
}
