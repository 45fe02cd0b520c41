#pragma once

#include <QString>

#include <functional>

class ViewController;

// The login gate and the gesture-password gate that guard the protected features.
namespace Gates {

using Completion = std::function<void(bool)>;
using LoginGate = std::function<void(ViewController *presenter, Completion completion)>;

// The account library installs the real login flow (the login screen, then the gesture
// invitation, then the completion).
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

// Names of the stored login and lock state.
namespace ShellKeys {
inline const QString userName = QStringLiteral("UserName");
inline const QString password = QStringLiteral("password");
inline const QString pwdEnabled = QStringLiteral("PWDEnabled");
inline const QString gestureCheckPending = QStringLiteral("userGesturePasswordEnabled");
inline const QString everLaunched = QStringLiteral("everLaunched");
inline const QString firstLaunch = QStringLiteral("firstLaunch");
// The secure store items of the login digest and of the gesture pattern.
inline const QString loginService = QStringLiteral("zor.login");
inline const QString loginAccount = QStringLiteral("password");
inline const QString gestureService = QStringLiteral("Gesture");
inline const QString gestureAccount = QStringLiteral("<帐号>");
} // namespace ShellKeys
