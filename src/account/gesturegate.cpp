/*
 * Keeps the two hooks the login screen and the shell install in the current Environment's Hooks
 * kit. It uses them to find the root navigation controller and to push the gesture invitation onto
 * it.
 */
#include "gesturegate.h"

#include "core/gesturepasswordstore.h"
#include "creategesturepwdviewcontroller.h"
#include "verifygesturepasswordviewcontroller.h"

#include "platform/system/application.h"
#include "platform/system/environment.h"
#include "platform/ui/navigationcontroller.h"

namespace GestureGate {
namespace {
// What the login screen and the shell filled in, a kit of the environment.
struct Hooks
{
    LoginBlockSetter loginSetter;
    RootNavigationProvider rootProvider;
};

LoginBlockSetter &loginSetter()
{
    return Environment::current().kit<Hooks>().loginSetter;
}

RootNavigationProvider &rootProvider()
{
    return Environment::current().kit<Hooks>().rootProvider;
}
} // namespace

void pushInvitation(const std::function<void(bool)> &block)
{
    NavigationController *nav = rootNavigationController();
    if (!nav)
        return;
    auto *invitation = new CreateGesturePwdViewController;
    // An empty block is not passed on, so the invitation's hasBlock() stays false.
    if (block)
        invitation->setBlock(block);
    nav->pushViewController(invitation, false);
}

void setLoginBlockSetter(LoginBlockSetter setter)
{
    loginSetter() = std::move(setter);
}

bool setLoginBlock(ViewController *login, const std::function<void(bool)> &block)
{
    // Returns false without calling anything when either the login screen or the setter is
    // missing.
    if (!login || !loginSetter())
        return false;
    loginSetter()(login, block);
    return true;
}

void setRootNavigationProvider(RootNavigationProvider provider)
{
    rootProvider() = std::move(provider);
}

NavigationController *rootNavigationController()
{
    // A provider installed by the shell takes precedence. Otherwise the application's root view
    // controller is used only when it is a navigation controller, else null.
    if (rootProvider())
        return rootProvider()();
    if (!Application::exists())
        return nullptr;
    return qobject_cast<NavigationController *>(Application::shared().rootViewController());
}

} // namespace GestureGate
