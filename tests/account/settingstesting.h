#pragma once

#include "gesturetesting.h"
#include "screenworld.h"

#include "account/gesturescreens.h"
#include "account/settingsscreens.h"
#include "core/sharemodel.h"
#include "core/stringhelpers.h"
#include "devserver.h"
#include "fixtures.h"
#include "platform/kits/analytics.h"
#include "platform/system/application.h"
#include "platform/system/screenregistry.h"
#include "platform/system/userdefaults.h"
#include "platform/ui/animation.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/navigationcontroller.h"
#include "shell/appdelegate.h"
#include "shell/base2viewcontroller.h"
#include "shell/gates.h"
#include "shell/leftmenuviewcontroller.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

// A stand-in home screen: the front screen the shell starts with.
class SettingsTestHome : public Base2ViewController
{
public:
    SettingsTestHome() { setTitle(QStringLiteral("首页")); }
};

// The launched shell (menu, container, root navigation) against the local service, with the
// settings, feedback and gesture screens registered. The shell makes the window.
class ShellWorld : public ScreenWorld
{
public:
    // The fixture user's mobile.
    static inline const QString Mobile = QStringLiteral("13900000001");

    ShellWorld()
        : ShellWorld([] {})
    {}

    LeftMenuViewController *menu() const
    {
        auto *nav = qobject_cast<NavigationController *>(
            AppDelegate::shared()->viewController()->rearViewController());
        return qobject_cast<LeftMenuViewController *>(nav->topViewController());
    }

    // The navigation controller in front of the container, and the screen on its top.
    static NavigationController *frontNav()
    {
        return qobject_cast<NavigationController *>(
            AppDelegate::shared()->viewController()->frontViewController());
    }
    ViewController *front() const
    {
        NavigationController *nav = frontNav();
        return nav ? nav->topViewController() : nullptr;
    }

    // Opens the menu and chooses a row, as the user does.
    template<class T>
    T *choose(int row)
    {
        AppDelegate::shared()->viewController()->revealToggle();
        settle(0);
        menu()->tableview()->tapRow({0, row});
        settle();
        return qobject_cast<T *>(front());
    }

    // The session of the fixture user logged in, as the login screen leaves it, name included.
    void logIn()
    {
        ScreenWorld::logIn();
        const Account *account = server().fixtures().accountByMobile(Mobile);
        QVERIFY(account);
        session()->setUsername(account->username);
    }

protected:
    // `install` runs before the launch: what a larger world registers or puts in place.
    explicit ShellWorld(const std::function<void()> &install)
    {
        ScreenRegistry::registerScreen<SettingsTestHome>(QStringLiteral("ViewController"));
        registerGestureScreens();
        registerSettingsScreens();
        install();
        env->defaults().setValue(QStringLiteral("everLaunched"), true);
        AppDelegate::shared()->didFinishLaunching();
        settle(0);
    }
};
