#pragma once

#include "launchedshell.h"
#include "progresstesting.h"

#include "account/accountscreens.h"
#include "account/gesturegate.h"
#include "account/gesturescreens.h"
#include "account/logingate.h"
#include "platform/system/screenregistry.h"
#include "shell/appdelegate.h"
#include "shell/gates.h"
#include "usercentre/usercentrescreens.h"

#include <QUrl>

// Stands in for the exit-entry guide list, which another library registers.
class GuideStandIn : public ViewController
{
public:
    GuideStandIn() { setTitle(QStringLiteral("出入境办事指南")); }
};

// The base of the tests that run the launched application against the local service: the
// shell with the progress, user-centre, account and gesture screens, the login and gesture
// gates wired as the application wires them, and the addresses handed to the browser.
class ProgressShellTest : public QObject
{
protected:
    // With `guide`, a stand-in answers to the exit-entry guide's class name; without, none.
    void startShell(bool guide)
    {
        m_world = std::make_unique<ScreenWorld>();
        const QString guideName = QStringLiteral("BanshizhinanViewController");
        if (guide)
            ScreenRegistry::registerScreen<GuideStandIn>(guideName);
        else
            ScreenRegistry::unregisterScreen(guideName);
        registerProgressScreens();
        registerUserCentreScreens();
        registerAccountScreens();
        registerGestureScreens();
        Gates::setLoginGate(&LoginGate::loginOnline);
        GestureGate::setRootNavigationProvider([] { return AppDelegate::shared()->nav(); });
        LaunchedShell::launch(*m_world);
        Application::shared().setUrlOpener([this](const QUrl &url) {
            m_opened << url;
            return true;
        });
    }

    void stopShell()
    {
        m_opened.clear();
        Gates::setLoginGate({});
        GestureGate::setRootNavigationProvider({});
        ScreenRegistry::unregisterScreen(QStringLiteral("BanshizhinanViewController"));
        m_world.reset();
    }

    void settle(qint64 ms = 1000) { m_world->settle(ms); }

    // The navigation controller in front of the side-menu container.
    static NavigationController *front() { return LaunchedShell::frontNavigation(); }

    // The top screen of what is presented over the application, if anything is.
    static ViewController *presentedTop()
    {
        auto *presented
            = qobject_cast<NavigationController *>(Application::shared().topViewController());
        return presented && presented != AppDelegate::shared()->nav()
                   ? presented->topViewController()
                   : nullptr;
    }

    // The test environment, analytics and toast log; the shell makes the window.
    std::unique_ptr<ScreenWorld> m_world;
    QList<QUrl> m_opened;
};
