/*
 * Opens the login flow when the user is offline. After a successful login it pushes the gesture
 * invitation and forwards that answer to the caller's completion.
 */
#include "logingate.h"

#include "gesturegate.h"
#include "loginviewcontroller.h"

#include "core/sharemodel.h"
#include "platform/system/application.h"
#include "platform/ui/navigationcontroller.h"

namespace LoginGate {

NavigationController *presentLogin(ViewController *presenter, std::function<void(bool)> online)
{
    // Falls back to the application's top view controller. It returns null with nothing shown when
    // neither is available.
    if (!presenter && Application::exists())
        presenter = Application::shared().topViewController();
    if (!presenter)
        return nullptr;
    auto *login = new LoginViewController;
    login->setOnline(std::move(online));
    auto *nav = new NavigationController(login);
    nav->navigationBar()->setTintColor(Qt::white);
    presenter->present(nav, true);
    return nav;
}

void loginOnline(ViewController *presenter, std::function<void(bool)> completion)
{
    // When already online it completes with true at once, with no login and no invitation.
    if (ShareModel::shareInstance()->Online()) {
        if (completion)
            completion(true);
        return;
    }
    presentLogin(presenter, [completion](bool online) {
        // A login reported as false ends here, and completion is never called.
        if (!online)
            return;
        GestureGate::pushInvitation([completion](bool created) {
            if (completion)
                completion(created);
        });
    });
}

} // namespace LoginGate
