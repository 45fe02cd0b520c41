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
    ScreenRegistry::registerScreen<ChangePWDViewController>(
        QStringLiteral("ChangePWDViewController"));
    ScreenRegistry::registerScreen<ZORPhoneViewController>(
        QStringLiteral("ZORPhoneViewController"));
    GestureGate::setLoginBlockSetter([](ViewController *login, std::function<void(bool)> block) {
        if (auto *screen = qobject_cast<LoginViewController *>(login))
            screen->setOnline(std::move(block));
    });
}
