#pragma once

// What the maps screens' tests share: the test environment with a recorded location source,
// instant animations, analytics in memory, and the window with a root navigation controller.

#include "testenvironment.h"

#include "core/sharemodel.h"
#include "devserver.h"
#include "maps/mapscreens.h"
#include "platform/kits/analytics.h"
#include "platform/kits/map/replaylocationprovider.h"
#include "platform/system/application.h"
#include "platform/system/screenregistry.h"
#include "platform/ui/animation.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/viewcontroller.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <memory>
#include <utility>

class MapsWorld
{
public:
    // Every toast shown while it lives, in order (toasts fade out and go within the settling).
    class ToastRecorder final : public QObject
    {
    public:
        ToastRecorder() { qApp->installEventFilter(this); }
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("toast")) {
                if (auto *label = qobject_cast<QLabel *>(watched))
                    texts << label->text();
            }
            return false;
        }
        // The toasts shown since the last look.
        QStringList take() { return std::exchange(texts, {}); }
        QStringList texts;
    };

    MapsWorld()
        : env(std::make_unique<TestEnvironment>())
    {
        Animator::setInstant(true);
        auto kit = std::make_unique<MemoryAnalytics>();
        analytics = kit.get();
        env->env().setKit<Analytics>(std::move(kit));
        auto provider = std::make_unique<ReplayLocationProvider>();
        location = provider.get();
        env->env().setKit<LocationProvider>(std::move(provider));
        registerMapScreens();
        ShareModel::shareInstance()->setCity(QStringLiteral("澜州"));
        auto *home = new ViewController;
        home->setTitle(QStringLiteral("首页"));
        nav = new NavigationController(home);
        Application::shared().setRootViewController(nav);
        Application::shared().showWindow();
        settle();
    }

    ~MapsWorld()
    {
        for (AlertView *alert : AlertView::visibleAlerts())
            alert->dismiss();
        Application::shared().setRootViewController(nullptr);
        env.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    DevServer &server() { return env->server(); }

    void settle(qint64 ms = 0)
    {
        for (int i = 0; i < 6; ++i)
            env->advance(0);
        env->advance(ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Lets the replies on their way arrive and be handled.
    bool replies()
    {
        const bool in = env->waitForReplies();
        settle();
        return in;
    }

    // Pushes a screen made by class name, as the home screen's buttons do.
    template<class T>
    T *push(const QString &className)
    {
        auto *screen = qobject_cast<T *>(ScreenRegistry::create(className));
        if (!screen)
            return nullptr;
        nav->pushViewController(screen, true);
        settle();
        return screen;
    }

    // Whether `text` was the last toast shown.
    bool toasted(const QString &text) const
    {
        return !toasts.texts.isEmpty() && toasts.texts.last() == text;
    }

    static AlertView *topAlert()
    {
        const QList<AlertView *> alerts = AlertView::visibleAlerts();
        return alerts.isEmpty() ? nullptr : alerts.last();
    }

    ToastRecorder toasts;
    std::unique_ptr<TestEnvironment> env;
    MemoryAnalytics *analytics = nullptr;
    ReplayLocationProvider *location = nullptr;
    NavigationController *nav = nullptr;
};
