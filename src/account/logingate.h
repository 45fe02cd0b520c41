#pragma once

#include <functional>

class NavigationController;
class ViewController;

// The login gate of the screens that guard a feature (the menu, the home screen, the
// exit-entry hub).
namespace LoginGate {

// Logged in: `completion(true)` at once. Otherwise presents a login screen in a new
// navigation controller (white bar tint) over `presenter` (the top screen when null); after a
// successful login the gesture-password invitation is pushed onto the root navigation
// controller and `completion` gets its answer (true: a pattern was created, false: declined).
// Leaving the login with back never calls `completion`.
void loginOnline(ViewController *presenter, std::function<void(bool)> completion);

// Presents a login screen as the gate does, with `online` as its block; returns the
// navigation controller it stands in (null without a screen to present from).
NavigationController *presentLogin(ViewController *presenter, std::function<void(bool)> online);

} // namespace LoginGate
