#pragma once

// Registers the account screens with the screen registry ("LoginViewController",
// "ZhuCeViewController", "ChangePWDViewController", "ZORPhoneViewController") and lets the
// gesture screens give a login screen its block.
void registerAccountScreens();
