#pragma once

#include "../core/referencedbtesting.h"
#include "../query/querytesting.h"
#include "testenvironment.h"
#include "toasttesting.h"

#include "appointments/appointmentscreens.h"
#include "core/sharemodel.h"
#include "core/stringhelpers.h"
#include "devserver.h"
#include "platform/kits/analytics.h"
#include "platform/system/application.h"
#include "platform/ui/animation.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/navigationcontroller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <memory>

// The window of the appointment screen tests: the bundled reference database, a root
// navigation controller over a plain screen, an analytics kit that keeps its reports, the
// appointment screens registered, and the local service.
class AppointmentWorld
{
public:
    AppointmentWorld()
    {
        env = std::make_unique<TestEnvironment>();
        auto kit = std::make_unique<MemoryAnalytics>();
        analytics = kit.get();
        env->env().setKit<Analytics>(std::move(kit));
        Animator::setInstant(true);
        installBundledReferenceDb();
        registerAppointmentScreens();
        home = new ViewController;
        nav = new NavigationController(home);
        Application::shared().setRootViewController(nav);
        Application::shared().showWindow();
        env->advance(0);
    }

    ~AppointmentWorld()
    {
        for (AlertView *alert : AlertView::visibleAlerts())
            alert->dismiss();
        env.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    DevServer &server() { return env->server(); }
    ShareModel *session() { return ShareModel::shareInstance(); }

    // A fixture user logged in: the session signs with the user's password digest.
    void logIn(const QString &userId = QStringLiteral("10001"),
               const QString &password = QStringLiteral("lanhe123"),
               const QString &mobile = QStringLiteral("13900000001"))
    {
        session()->setOnline(true);
        session()->setMuserid(userId);
        session()->setMobile(mobile);
        session()->setPasswordWithMd5(NSStringEx::md5(password));
    }

    // Lets transitions finish and closed screens go.
    void settle(qint64 ms = 1000)
    {
        for (int i = 0; i < 4; ++i)
            env->advance(0);
        env->advance(ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template<class T>
    T *push(T *screen)
    {
        nav->pushViewController(screen, false);
        settle(0);
        return screen;
    }

    template<class T>
    T *top() const
    {
        return qobject_cast<T *>(nav->topViewController());
    }

    // Whether a toast reads `text` now.
    static bool toastShown(const QString &text) { return shownToasts().contains(text); }
    static int toastCount() { return int(shownToasts().size()); }

    static void tap(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    std::unique_ptr<TestEnvironment> env;
    MemoryAnalytics *analytics = nullptr;
    ViewController *home = nullptr;
    NavigationController *nav = nullptr;
};
