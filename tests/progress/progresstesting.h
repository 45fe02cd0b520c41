#pragma once

#include "../query/querytesting.h"
#include "testenvironment.h"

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
#include "query/captioncolumncell.h"
#include "query/captiondetailcell.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <memory>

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

    // Whether a toast reads `text` now.
    static bool toastShown(const QString &text)
    {
        const auto widgets = QApplication::allWidgets();
        for (QWidget *w : widgets) {
            auto *label = qobject_cast<QLabel *>(w);
            if (label && label->objectName() == QLatin1String("toast") && label->text() == text
                && label->isVisible())
                return true;
        }
        return false;
    }
    // Lets every toast go.
    void clearToasts() { settle(3000); }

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
