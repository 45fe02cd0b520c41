#pragma once

#include <QString>

#include <functional>

class ViewController;

// The login gate and the gesture-password gate that guard the protected features.
namespace Gates {

using Completion = std::function<void(bool)>;
using LoginGate = std::function<void(ViewController *presenter, Completion completion)>;

// The account library installs the real login flow (the login screen, then the gesture
// invitation, then the completion), for the installed environment.
void setLoginGate(LoginGate gate);

// Logged in: `completion(true)` at once. Otherwise the installed gate; without one, the
// screen registered as "LoginViewController" in a new navigation controller (if any).
void loginOnline(ViewController *presenter, Completion completion);

// A check is pending ("userGesturePasswordEnabled"), the user is logged in and the lock is
// on ("PWDEnabled"), read in this order.
bool gestureCheckDue();

// Presents "VerifyGesturePasswordViewController" (its `type` set when `type` is not empty) in
// a new navigation controller from `presenter`, animated; returns that navigation controller,
// or null when no such screen is registered.
ViewController *presentGestureVerification(ViewController *presenter, const QString &type);

} // namespace Gates

// Names of the first-launch flags.
namespace ShellKeys {
inline const QString everLaunched = QStringLiteral("everLaunched");
inline const QString firstLaunch = QStringLiteral("firstLaunch");
} // namespace ShellKeys
