#include "testenvironment.h"
#include "testmain.h"

#include "platform/system/application.h"
#include "platform/ui/animation.h"
#include "platform/ui/navigationcontroller.h"

#include <QTest>

// Freed memory goes back to the system at the run's idle points (a screen gone, the run sent
// to the background, a memory warning) once the run has been quiet for a moment: once for a
// burst of them, and not again while nothing happens.
class TestIdleTrim : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void freedMemoryGoesBackOnceTheRunIsQuiet();
};

void TestIdleTrim::freedMemoryGoesBackOnceTheRunIsQuiet()
{
    TestEnvironment env(TestEnvironment::Options{.startServer = false});
    Animator::setInstant(true);
    auto *nav = new NavigationController(new ViewController);
    Application &application = Application::shared();
    application.setRootViewController(nav);
    application.showWindow();
    env.advance(Application::IdleTrimDelayMs);
    const int before = application.idleTrims();
    const auto trimsAfter = [&](int ms) {
        env.advance(ms);
        return application.idleTrims() - before;
    };
    QCOMPARE(trimsAfter(10 * Application::IdleTrimDelayMs), 0);

    // Three screens popped at once, one dismissed soon after: one trim, a moment after the last.
    for (int i = 0; i < 3; ++i)
        nav->pushViewController(new ViewController, false);
    nav->popToRootViewController(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(trimsAfter(Application::IdleTrimDelayMs / 2), 0);
    nav->present(new ViewController, false);
    env.advance(0);
    nav->presentedViewController()->dismiss(false);
    env.advance(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(trimsAfter(Application::IdleTrimDelayMs - 1), 0);
    QCOMPARE(trimsAfter(1), 1);
    QCOMPARE(trimsAfter(10 * Application::IdleTrimDelayMs), 1);

    application.enterBackground();
    QCOMPARE(trimsAfter(Application::IdleTrimDelayMs), 2);
    application.enterForeground();
    application.receiveMemoryWarning();
    QCOMPARE(trimsAfter(Application::IdleTrimDelayMs), 3);
    QCOMPARE(trimsAfter(10 * Application::IdleTrimDelayMs), 3);
}

ZOR_TEST_MAIN(TestIdleTrim)
#include "tst_idletrim.moc"
