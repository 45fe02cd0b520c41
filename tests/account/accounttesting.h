#pragma once

#include "gesturetesting.h"
#include "screenworld.h"

#include "account/accountscreens.h"
#include "account/creategesturepwdviewcontroller.h"
#include "account/gesturegate.h"
#include "account/gesturescreens.h"
#include "account/logingate.h"
#include "account/loginviewcontroller.h"
#include "core/sharemodel.h"
#include "devserver.h"
#include "handlers_account.h"
#include "platform/kits/analytics.h"
#include "platform/system/application.h"
#include "platform/system/screenregistry.h"
#include "platform/system/securestore.h"
#include "platform/system/userdefaults.h"
#include "platform/ui/animation.h"
#include "platform/ui/feedback/progressoverlay.h"
#include "platform/ui/feedback/toast.h"
#include "platform/ui/navigationcontroller.h"
#include "widgets/accountform.h"
#include "widgets/borderedbutton.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <memory>

// The fixture user the account screens log in as (user 10001 of the local service).
namespace AccountFixture {
inline const QString Mobile = QStringLiteral("13900000001");
inline const QString Password = ScreenWorld::Password;
} // namespace AccountFixture

// The window of the account screen tests: the account and gesture screens over a plain root
// screen, its navigation bar hidden as the shell installs it.
class AccountWorld : public ScreenWorld
{
public:
    AccountWorld()
    {
        registerGestureScreens();
        registerAccountScreens();
        showRoot();
        nav->setNavigationBarHidden(true);
        settle(0);
    }

    // The login screen the gate presents over the home screen.
    LoginViewController *openLogin(std::function<void(bool)> completion = {})
    {
        LoginGate::loginOnline(home, std::move(completion));
        settle(0);
        return presentedLogin();
    }
    LoginViewController *presentedLogin() const
    {
        auto *loginNav
            = qobject_cast<NavigationController *>(Application::shared().topViewController());
        return loginNav ? qobject_cast<LoginViewController *>(loginNav->topViewController())
                        : nullptr;
    }
    CreateGesturePwdViewController *invitation() const
    {
        return qobject_cast<CreateGesturePwdViewController *>(nav->topViewController());
    }

    // Logs in through the login screen and declines the invitation.
    void logInOnScreen(const QString &mobile, const QString &password)
    {
        LoginViewController *login = openLogin();
        QVERIFY(login);
        type(login->account(), mobile);
        type(login->password(), password);
        QTest::mouseClick(login->loginButton(), Qt::LeftButton);
        QTRY_VERIFY(session()->Online());
        settle();
        QVERIFY(invitation());
        QTest::mouseClick(invitation()->declineButton(), Qt::LeftButton);
        settle();
    }
};
