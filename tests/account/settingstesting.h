#pragma once

#include "gesturetesting.h"
#include "testenvironment.h"

#include "account/gesturescreens.h"
#include "account/settingsscreens.h"
#include "core/sharemodel.h"
#include "core/stringhelpers.h"
#include "devserver.h"
#include "fixtures.h"
#include "platform/kits/analytics.h"
#include "platform/system/application.h"
#include "platform/system/screenregistry.h"
#include "platform/system/userdefaults.h"
#include "platform/ui/animation.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/navigationcontroller.h"
#include "shell/appdelegate.h"
#include "shell/base2viewcontroller.h"
#include "shell/gates.h"
#include "shell/leftmenuviewcontroller.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <memory>

// A stand-in home screen: the front screen the shell starts with.
class SettingsTestHome : public Base2ViewController
{
public:
    SettingsTestHome() { setTitle(QStringLiteral("首页")); }
};

// The launched shell (menu, container, root navigation) against the local service, with the
// settings, feedback and gesture screens registered and an analytics kit that keeps its
// reports.
class ShellWorld
{
public:
    static inline const QString Mobile = QStringLiteral("13900000001");
    static inline const QString Password = QStringLiteral("lanhe123");

    ShellWorld()
    {
        env = std::make_unique<TestEnvironment>();
        auto kit = std::make_unique<MemoryAnalytics>();
        analytics = kit.get();
        env->env().setKit<Analytics>(std::move(kit));
        Animator::setInstant(true);
        ScreenRegistry::registerScreen<SettingsTestHome>(QStringLiteral("ViewController"));
        registerGestureScreens();
        registerSettingsScreens();
        env->defaults().setValue(QStringLiteral("everLaunched"), true);
        AppDelegate::shared()->didFinishLaunching();
        settle(0);
    }

    ~ShellWorld()
    {
        for (AlertView *alert : AlertView::visibleAlerts())
            alert->dismiss();
        env.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    DevServer &server() { return env->server(); }
    ShareModel *session() { return ShareModel::shareInstance(); }

    void settle(qint64 ms = 1000)
    {
        env->settle(ms);
    }

    LeftMenuViewController *menu() const
    {
        auto *nav = qobject_cast<NavigationController *>(
            AppDelegate::shared()->viewController()->rearViewController());
        return qobject_cast<LeftMenuViewController *>(nav->topViewController());
    }

    // The screen in front of the container.
    ViewController *front() const
    {
        auto *nav = qobject_cast<NavigationController *>(
            AppDelegate::shared()->viewController()->frontViewController());
        return nav ? nav->topViewController() : nullptr;
    }

    // Opens the menu and chooses a row, as the user does.
    template<class T>
    T *choose(int row)
    {
        AppDelegate::shared()->viewController()->revealToggle();
        settle(0);
        menu()->tableview()->tapRow({0, row});
        settle();
        return qobject_cast<T *>(front());
    }

    // The session of a user who has logged in with the fixture account.
    void logIn()
    {
        const Account *account = server().fixtures().accountByMobile(Mobile);
        QVERIFY(account);
        QJsonObject reply{{QStringLiteral("muserid"), account->userId},
                          {QStringLiteral("mobile"), account->mobile},
                          {QStringLiteral("username"), account->username}};
        session()->initWithAttributes(reply);
        session()->setPasswordWithMd5(NSStringEx::md5(Password));
        session()->setOnline(true);
    }

    static void type(QWidget *field, const QString &text)
    {
        typeText(field, text);
    }
    static void tap(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    static AlertView *topAlert()
    {
        const QList<AlertView *> alerts = AlertView::visibleAlerts();
        return alerts.isEmpty() ? nullptr : alerts.last();
    }

    std::unique_ptr<TestEnvironment> env;
    MemoryAnalytics *analytics = nullptr;
};
