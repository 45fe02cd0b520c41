/*
 * Registers the account screens by name with the screen registry and hands GestureGate a way to
 * attach a login block to a login screen.
 */
#include "accountscreens.h"

#include "changepwdviewcontroller.h"
#include "gesturegate.h"
#include "loginviewcontroller.h"
#include "zhuceviewcontroller.h"
#include "zorphoneviewcontroller.h"

#include "platform/system/screenregistry.h"

void registerAccountScreens()
{
    ScreenRegistry::registerScreen<LoginViewController>(QStringLiteral("LoginViewController"));
    ScreenRegistry::registerScreen<ZhuCeViewController>(QStringLiteral("ZhuCeViewController"));
    // Opened by name only from the user centre, for a change of password.
    ScreenRegistry::registerFactory(QStringLiteral("ChangePWDViewController"), [] {
        return new ChangePWDViewController(ChangePWDViewController::Mode::Change);
    });
    ScreenRegistry::registerScreen<ZORPhoneViewController>(
        QStringLiteral("ZORPhoneViewController"));
    // GestureGate passes any ViewController; only a LoginViewController receives the block through
    // setOnline, and any other screen is ignored.
    GestureGate::setLoginBlockSetter([](ViewController *login, std::function<void(bool)> block) {
        if (auto *screen = qobject_cast<LoginViewController *>(login))
            screen->setOnline(std::move(block));
    });
}
