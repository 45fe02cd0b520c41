/*
 * Decides how a protected feature reaches its login check. The login gate is kept as a kit of the
 * current environment, so setLoginGate and loginOnline share it within one environment.
 * loginOnline tries three things in order: a user already online gets completion(true) at once,
 * then the installed gate runs, and failing both a bare login screen comes from the registry. That
 * last path does not call the completion.
 */
#include "gates.h"

#include "core/gesturepasswordstore.h"

#include "core/sharemodel.h"
#include "platform/system/environment.h"
#include "platform/system/screenregistry.h"
#include "platform/system/userdefaults.h"
#include "platform/ui/navigationcontroller.h"

namespace {
// The installed login flow, a kit of the environment.
struct InstalledLoginGate
{
    Gates::LoginGate gate;
};

Gates::LoginGate &installedGate()
{
    return Environment::current().kit<InstalledLoginGate>().gate;
}
} // namespace

namespace Gates {

void setLoginGate(LoginGate gate)
{
    installedGate() = std::move(gate);
}

void loginOnline(ViewController *presenter, Completion completion)
{
    if (ShareModel::shareInstance()->Online()) {
        if (completion)
            completion(true);
        return;
    }
    // An empty std::function tests false, so installing an empty gate falls back to the registry
    // path.
    if (installedGate()) {
        installedGate()(presenter, std::move(completion));
        return;
    }
    if (!presenter || !ScreenRegistry::contains(QStringLiteral("LoginViewController")))
        return;
    auto *nav
        = new NavigationController(ScreenRegistry::create(QStringLiteral("LoginViewController")));
    nav->navigationBar()->setTintColor(Qt::white);
    presenter->present(nav, true);
}

bool gestureCheckDue()
{
    return GesturePasswordStore::isCheckDue();
}

ViewController *presentGestureVerification(ViewController *presenter, const QString &type)
{
    const QString name = QStringLiteral("VerifyGesturePasswordViewController");
    if (!presenter || !ScreenRegistry::contains(name))
        return nullptr;
    ViewController *verify = ScreenRegistry::create(name);
    // The screen is registered, but its creation can still yield null; in that case nothing is
    // presented.
    if (!verify)
        return nullptr;
    if (!type.isEmpty())
        verify->setProperty("type", type);
    auto *nav = new NavigationController(verify);
    presenter->present(nav, true);
    return nav;
}

} // namespace Gates
