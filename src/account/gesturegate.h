#pragma once

#include <QString>

#include <functional>

class NavigationController;
class ViewController;

// Where the gesture screens meet the rest of the application: the invitation after a login,
// and the hooks the login and the shell fill in. The gate itself is Gates::gestureCheckDue()
// and Gates::presentGestureVerification().
namespace GestureGate {

// Pushes a new gesture-password invitation, not animated, onto the application's root
// navigation controller; `block` (may be empty) gets the invitation's answer.
void pushInvitation(const std::function<void(bool)> &block = {});

// Sets a login screen's completion (called with true after a successful login). The login
// screen fills this in when it is registered; until then logins opened from here get none.
using LoginBlockSetter = std::function<void(ViewController *login,
                                            std::function<void(bool)> block)>;
void setLoginBlockSetter(LoginBlockSetter setter);
// Applies the setter; false when there is none.
bool setLoginBlock(ViewController *login, const std::function<void(bool)> &block);

// The application's root navigation controller ("nav"). By default the application's root
// screen when that is a navigation controller; the shell may supply its own.
using RootNavigationProvider = std::function<NavigationController *()>;
void setRootNavigationProvider(RootNavigationProvider provider);
NavigationController *rootNavigationController();

} // namespace GestureGate
