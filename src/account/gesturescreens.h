#pragma once

// Registers the gesture-password screens and the about page with the screen registry:
// "VerifyGesturePasswordViewController", "CreateGesturePwdViewController",
// "GesturePasswordController", "EnableUserGesturePasswordController" and
// "AboutViewController".
void registerGestureScreens();
