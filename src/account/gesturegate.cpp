#include "gesturegate.h"

#include "core/gesturepasswordstore.h"
#include "creategesturepwdviewcontroller.h"
#include "verifygesturepasswordviewcontroller.h"

#include "platform/system/application.h"
#include "platform/ui/navigationcontroller.h"

namespace GestureGate {
namespace {
LoginBlockSetter &loginSetter()
{
    static LoginBlockSetter setter;
    return setter;
}

RootNavigationProvider &rootProvider()
{
    static RootNavigationProvider provider;
    return provider;
}
} // namespace

void pushInvitation(const std::function<void(bool)> &block)
{
    NavigationController *nav = rootNavigationController();
    if (!nav)
        return;
    auto *invitation = new CreateGesturePwdViewController;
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
    if (rootProvider())
        return rootProvider()();
    if (!Application::exists())
        return nullptr;
    return qobject_cast<NavigationController *>(Application::shared().rootViewController());
}

} // namespace GestureGate
