/*
 * Makes the progress-query, exit-entry and my-business screens known to the ScreenRegistry by
 * name. registerProgressScreens registers twelve view-controller classes. In each case the string
 * given is that class's own name, so a screen is reached by the same text as its type.
 */
#include "progressscreens.h"

#include "banlijinduviewcontroller.h"
#include "churujingviewcontroller.h"
#include "crjsearchdetailsviewcontroller.h"
#include "crjzjviewcontroller.h"
#include "onlinebljdviewcontroller.h"
#include "searchbljdviewcontroller.h"
#include "sfzbljdviewcontroller.h"
#include "woywviewcontroller.h"
#include "wssxxqviewcontroller.h"
#include "yewulistviewcontroller.h"
#include "ywcrjdetailsviewcontroller.h"
#include "ywsfzdetailsviewcontroller.h"

#include "platform/system/screenregistry.h"

// A class added to the progress area needs a line here, or it cannot be reached by name.
void registerProgressScreens()
{
    ScreenRegistry::registerScreen<BanlijinduViewController>(
        QStringLiteral("BanlijinduViewController"));
    ScreenRegistry::registerScreen<OnlineBLJDViewController>(
        QStringLiteral("OnlineBLJDViewController"));
    ScreenRegistry::registerScreen<SFZBLJDViewController>(QStringLiteral("SFZBLJDViewController"));
    ScreenRegistry::registerScreen<SearchBLJDViewController>(
        QStringLiteral("SearchBLJDViewController"));
    ScreenRegistry::registerScreen<WoYwViewController>(QStringLiteral("WoYwViewController"));
    ScreenRegistry::registerScreen<YeWuListViewController>(
        QStringLiteral("YeWuListViewController"));
    ScreenRegistry::registerScreen<WSSXXQViewController>(QStringLiteral("WSSXXQViewController"));
    ScreenRegistry::registerScreen<YWSFZDetailsViewController>(
        QStringLiteral("YWSFZDetailsViewController"));
    ScreenRegistry::registerScreen<YWCRJDetailsViewController>(
        QStringLiteral("YWCRJDetailsViewController"));
    ScreenRegistry::registerScreen<ChurujingViewController>(
        QStringLiteral("ChurujingViewController"));
    ScreenRegistry::registerScreen<CRJZJViewController>(QStringLiteral("CRJZJViewController"));
    ScreenRegistry::registerScreen<CRJSearchDetailsViewController>(
        QStringLiteral("CRJSearchDetailsViewController"));
}
