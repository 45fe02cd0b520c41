#pragma once

#include "gesturetesting.h"
#include "testenvironment.h"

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

// The window of the account screen tests: a root navigation controller (bar hidden) over a
// plain screen, as the shell installs it, the account and gesture screens registered, an
// analytics kit that keeps its reports, and the local service.
class AccountWorld
{
public:
    AccountWorld()
    {
        env = std::make_unique<TestEnvironment>();
        auto kit = std::make_unique<MemoryAnalytics>();
        analytics = kit.get();
        env->env().setKit<Analytics>(std::move(kit));
        Animator::setInstant(true);
        registerGestureScreens();
        registerAccountScreens();
        home = new ViewController;
        nav = new NavigationController(home);
        nav->setNavigationBarHidden(true);
        Application::shared().setRootViewController(nav);
        Application::shared().showWindow();
        env->advance(0);
    }

    ~AccountWorld()
    {
        env.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    DevServer &server() { return env->server(); }
    ShareModel *session() { return ShareModel::shareInstance(); }

    // Lets transitions finish and closed screens go.
    void settle(qint64 ms = 1000)
    {
        env->advance(ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Pushes `screen` onto the root navigation controller, as the user centre does.
    template<class T>
    T *push(T *screen)
    {
        nav->pushViewController(screen, false);
        settle(0);
        return screen;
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
    void logIn(const QString &mobile, const QString &password)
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

    static void type(QLineEdit *field, const QString &text)
    {
        typeText(field, text);
    }
    static void tap(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    std::unique_ptr<TestEnvironment> env;
    MemoryAnalytics *analytics = nullptr;
    ViewController *home = nullptr;
    NavigationController *nav = nullptr;
};
