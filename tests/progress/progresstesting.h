#pragma once

#include "../query/querytesting.h"
#include "testenvironment.h"
#include "toasttesting.h"

#include "core/sharemodel.h"
#include "core/stringhelpers.h"
#include "devserver.h"
#include "platform/kits/analytics.h"
#include "platform/system/application.h"
#include "platform/ui/animation.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/feedback/progressoverlay.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/table/tableview.h"
#include "progress/progressscreens.h"
#include "widgets/captioncolumncell.h"
#include "widgets/captiondetailcell.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <memory>

// Records the text of every toast as it shows.
class ToastRecorder final : public QObject
{
public:
    static ToastRecorder &shared()
    {
        static ToastRecorder *recorder = [] {
            auto *r = new ToastRecorder;
            qApp->installEventFilter(r);
            return r;
        }();
        return *recorder;
    }

    bool shown(const QString &text) const { return m_texts.contains(text); }
    void clear() { m_texts.clear(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("toast")) {
            if (auto *label = qobject_cast<QLabel *>(watched)) {
                m_texts << label->text();
                checkToastPlacementSoon(label);
            }
        }
        return false;
    }

private:
    QStringList m_texts;
};

// The window of the progress screen tests: a root navigation controller over a plain screen
// (as the home screen pushes the hubs), an analytics kit that keeps its reports, and the
// local service.
class ProgressWorld
{
public:
    ProgressWorld()
    {
        env = std::make_unique<TestEnvironment>();
        auto kit = std::make_unique<MemoryAnalytics>();
        analytics = kit.get();
        env->env().setKit<Analytics>(std::move(kit));
        Animator::setInstant(true);
        registerProgressScreens();
        home = new ViewController;
        nav = new NavigationController(home);
        Application::shared().setRootViewController(nav);
        Application::shared().showWindow();
        env->advance(0);
        ToastRecorder::shared().clear();
    }

    ~ProgressWorld()
    {
        for (AlertView *alert : AlertView::visibleAlerts())
            alert->dismiss();
        env.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    DevServer &server() { return env->server(); }
    static ShareModel *session() { return ShareModel::shareInstance(); }

    // A fixture user logged in: the session signs with the user's password digest.
    void logIn(const QString &userId = QStringLiteral("10001"),
               const QString &password = QStringLiteral("lanhe123"))
    {
        session()->setOnline(true);
        session()->setMuserid(userId);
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

    // The screen at the top of the navigation controller presented over the window, if any.
    template<class T>
    T *presentedTop() const
    {
        auto *presented
            = qobject_cast<NavigationController *>(Application::shared().topViewController());
        return presented && presented != nav ? qobject_cast<T *>(presented->topViewController())
                                             : nullptr;
    }

    // Whether a toast reading `text` has shown since the world was made or the toasts were
    // last cleared. Toasts are recorded as they show: with instant animations one comes and
    // goes within a few turns of the clock.
    static bool toastShown(const QString &text) { return ToastRecorder::shared().shown(text); }
    // Lets every toast go and forgets them.
    void clearToasts()
    {
        settle(3000);
        ToastRecorder::shared().clear();
    }

    static void tap(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // What the rows of a table show: "caption value" per row of `section`.
    static QStringList rowTexts(TableView *table, int section = 0)
    {
        QStringList texts;
        for (int row = 0; row < table->numberOfRows(section); ++row) {
            TableViewCell *cell = table->cellForRow({section, row});
            if (auto *pair = qobject_cast<CaptionColumnCell *>(cell)) {
                QStringList parts;
                for (int i = 0; i < pair->pairCount(); ++i)
                    parts << pair->caption(i)->text() + pair->value(i)->text();
                texts << parts.join(QLatin1Char('|'));
            } else if (auto *stacked = qobject_cast<CaptionDetailCell *>(cell)) {
                texts << stacked->titleLab()->text() + stacked->detailLab()->text();
            } else {
                texts << QString();
            }
        }
        return texts;
    }

    std::unique_ptr<TestEnvironment> env;
    MemoryAnalytics *analytics = nullptr;
    ViewController *home = nullptr;
    NavigationController *nav = nullptr;
};
