#pragma once

#include "../core/referencedbtesting.h"
#include "../query/querytesting.h"
#include "testenvironment.h"
#include "toasttesting.h"

#include "core/db/database.h"
#include "core/sharemodel.h"
#include "devserver.h"
#include "guide/guidescreens.h"
#include "platform/kits/analytics.h"
#include "platform/system/application.h"
#include "platform/ui/animation.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/feedback/progressoverlay.h"
#include "platform/ui/navigationcontroller.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <memory>

// The window of the guide screen tests: the bundled reference database (or one the test
// writes), a root navigation controller over a plain screen (as the home screen pushes the
// guide), an analytics kit that keeps its reports, and the local service.
class GuideWorld
{
    class ToastRecorder : public QObject
    {
    public:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("toast")) {
                if (auto *label = qobject_cast<QLabel *>(watched)) {
                    texts << label->text();
                    checkToastPlacementSoon(label);
                }
            }
            return false;
        }
        QStringList texts;
    };

public:
    GuideWorld()
    {
        env = std::make_unique<TestEnvironment>();
        m_toasts = std::make_unique<ToastRecorder>();
        qApp->installEventFilter(m_toasts.get());
        auto kit = std::make_unique<MemoryAnalytics>();
        analytics = kit.get();
        env->env().setKit<Analytics>(std::move(kit));
        Animator::setInstant(true);
        installBundledReferenceDb();
        registerGuideScreens();
        home = new ViewController;
        home->setTitle(QStringLiteral("首页"));
        nav = new NavigationController(home);
        Application::shared().setRootViewController(nav);
        Application::shared().showWindow();
        env->advance(0);
    }

    ~GuideWorld()
    {
        for (AlertView *alert : AlertView::visibleAlerts())
            alert->dismiss();
        env.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    DevServer &server() { return env->server(); }
    ShareModel *session() { return ShareModel::shareInstance(); }

    // Replaces the bundled database with one made of `statements`.
    static void writeReferenceDb(const QStringList &statements)
    {
        const QString path = Environment::current().paths().bundleFile(QStringLiteral("zor.db"));
        QFile::remove(path);
        Database db;
        QVERIFY(db.open(path, Database::ReadWriteCreate).ok());
        for (const QString &statement : statements)
            QVERIFY2(db.exec(statement).ok(), qPrintable(statement));
    }
    // No reference database at all.
    static void removeReferenceDb()
    {
        QFile::remove(Environment::current().paths().bundleFile(QStringLiteral("zor.db")));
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

    // The toasts shown since the world was made (or since the last clear), in order. Toasts
    // go at once when animations are instant, so they are recorded as they appear.
    QStringList toasts() const { return m_toasts->texts; }
    void clearToasts() { m_toasts->texts.clear(); }

    std::unique_ptr<TestEnvironment> env;
    MemoryAnalytics *analytics = nullptr;
    ViewController *home = nullptr;
    NavigationController *nav = nullptr;

private:
    std::unique_ptr<ToastRecorder> m_toasts;
};

// The names of a list's records.
template<class Records>
QStringList itemNames(const Records &records)
{
    QStringList names;
    for (const auto &record : records)
        names << record.name;
    return names;
}
