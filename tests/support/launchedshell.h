#pragma once

// The launched application in a screen world, for the tests that link the shell: the shell
// makes the window (its menu behind, the front navigation with a stand-in home screen), so
// the world shows no root of its own.

#include "screenworld.h"

#include "platform/menuslide/menuslidecontroller.h"
#include "platform/system/screenregistry.h"
#include "platform/system/userdefaults.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/table/tableview.h"
#include "shell/appdelegate.h"
#include "shell/base2viewcontroller.h"
#include "shell/leftmenuviewcontroller.h"

namespace LaunchedShell {

// The front screen the shell starts with, standing in for the home screen.
class StandInHome : public Base2ViewController
{
public:
    StandInHome() { setTitle(QStringLiteral("首页")); }
};

// Launches the application in `world`'s environment as for a user who launched it before,
// the stand-in answering to the home screen's class name. The area registers its screens
// before.
inline void launch(ScreenWorld &world)
{
    ScreenRegistry::registerScreen<StandInHome>(QStringLiteral("ViewController"));
    world.env->defaults().setValue(QStringLiteral("everLaunched"), true);
    AppDelegate::shared()->didFinishLaunching();
    world.settle(0);
}

// The navigation controller in front of the side-menu container, and its top screen.
inline NavigationController *frontNavigation()
{
    return qobject_cast<NavigationController *>(
        AppDelegate::shared()->viewController()->frontViewController());
}

inline ViewController *front()
{
    NavigationController *nav = frontNavigation();
    return nav ? nav->topViewController() : nullptr;
}

// Opens the side menu and taps its row `row`, as the user does; the screen then in front.
inline ViewController *chooseInMenu(ScreenWorld &world, int row)
{
    AppDelegate::shared()->viewController()->revealToggle();
    world.settle(0);
    auto *menuNav = qobject_cast<NavigationController *>(
        AppDelegate::shared()->viewController()->rearViewController());
    auto *menu
        = menuNav ? qobject_cast<LeftMenuViewController *>(menuNav->topViewController()) : nullptr;
    if (!menu)
        return nullptr;
    menu->tableview()->tapRow({0, row});
    world.settle();
    return front();
}

} // namespace LaunchedShell
