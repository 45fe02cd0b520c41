#pragma once

#include "../core/referencedbtesting.h"
#include "../query/querytesting.h"
#include "testenvironment.h"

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
public:
    GuideWorld()
    {
        env = std::make_unique<TestEnvironment>();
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
    static int toastCount()
    {
        int count = 0;
        const auto widgets = QApplication::allWidgets();
        for (QWidget *w : widgets) {
            if (w->objectName() == QLatin1String("toast") && w->isVisible())
                ++count;
        }
        return count;
    }

    std::unique_ptr<TestEnvironment> env;
    MemoryAnalytics *analytics = nullptr;
    ViewController *home = nullptr;
    NavigationController *nav = nullptr;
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
