#pragma once

#include "testenvironment.h"
#include "toasttesting.h"

#include "core/db/cachedatabase.h"
#include "core/sharemodel.h"
#include "devserver.h"
#include "home/homescreens.h"
#include "platform/kits/analytics.h"
#include "platform/system/application.h"
#include "platform/system/screenregistry.h"
#include "platform/system/userdefaults.h"
#include "platform/ui/animation.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/feedback/progressoverlay.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/table/tableview.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>

#include <memory>

// The window of the news screen tests: a root navigation controller over a plain screen, the
// home area's screens registered, an analytics kit that keeps its reports, and the local
// service.
class NewsWorld
{
public:
    NewsWorld()
    {
        env = std::make_unique<TestEnvironment>();
        auto kit = std::make_unique<MemoryAnalytics>();
        analytics = kit.get();
        env->env().setKit<Analytics>(std::move(kit));
        // Animations run on the manual clock, so a toast stays until the test lets it fade.
        Animator::setInstant(false);
        registerHomeScreens();
        root = new ViewController;
        root->setTitle(QStringLiteral("首页"));
        nav = new NavigationController(root);
        Application::shared().setRootViewController(nav);
        Application::shared().showWindow();
        env->advance(0);
    }

    ~NewsWorld()
    {
        for (AlertView *alert : AlertView::visibleAlerts())
            alert->dismiss();
        env.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    DevServer &server() { return env->server(); }
    ShareModel *session() { return ShareModel::shareInstance(); }

    // Lets transitions finish, queued work run and closed screens go.
    void settle(qint64 ms = 0)
    {
        env->advance(ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Creates a screen by class name, as the menu and the home screen do.
    template<class T>
    T *create(const QString &className)
    {
        auto *screen = qobject_cast<T *>(ScreenRegistry::create(className));
        if (!screen)
            qWarning("not registered as %s", qPrintable(className));
        return screen;
    }

    template<class T>
    T *push(T *screen)
    {
        nav->pushViewController(screen, false);
        settle();
        return screen;
    }

    // The texts of the toasts now on screen.
    static QStringList toasts() { return shownToasts(); }
    // Lets every toast fade out.
    void clearToasts() { settle(3000); }

    static QString overlayText(QWidget *view)
    {
        const auto overlays = ProgressOverlay::overlaysOn(view);
        return overlays.isEmpty() ? QString() : overlays.constFirst()->text();
    }

    // The pull a user makes: down from the top of a table for a refresh, up past its end for
    // the next page.
    void pullDown(TableView *table)
    {
        table->setContentOffset(table->minimumOffset());
        env->drag(table, {160, 20}, {160, 220}, 8, 16);
    }
    void pullUp(TableView *table)
    {
        // Scrolled down to the last row first, as a user reads on.
        table->setContentOffset(table->maximumOffset());
        env->drag(table, {160, table->height() - 20}, {160, table->height() - 220}, 8, 16);
    }

    std::unique_ptr<TestEnvironment> env;
    MemoryAnalytics *analytics = nullptr;
    ViewController *root = nullptr;
    NavigationController *nav = nullptr;
};

// A reply object of the news service from JSON text.
inline QJsonObject jsonObject(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}
