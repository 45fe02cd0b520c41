#include "testmain.h"
#include "tourstops.h"
#include "tourworld.h"

#include "devserver.h"

#include "platform/system/application.h"
#include "platform/system/screenregistry.h"
#include "platform/ui/navigationcontroller.h"
#include "shell/appdelegate.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// The whole application, screen by screen, as the user reaches each one: for every screen a
// screenshot, a check that it drew more than an empty page, and that nothing it shows lies
// outside the window. The tour knows every screen the application registers.
class TestTour : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyRegisteredScreenIsOnTheTour();
    void everyScreenOpensWithoutItsUsualInput();
    void repliesAndTimersNeverReachAClosedScreen();
    void tour();
};

void TestTour::everyRegisteredScreenIsOnTheTour()
{
    TourWorld world(false);
    QStringList onTour;
    for (const TourStop &stop : tourStops())
        onTour << stop.className;
    QStringList missing;
    for (const QString &name : ScreenRegistry::names()) {
        if (!onTour.contains(name))
            missing << name;
    }
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("not on the tour: ") + missing.join(", ")));
}

void TestTour::everyScreenOpensWithoutItsUsualInput()
{
    // Opened by name alone (no record, no list row behind it), a screen shows what it can
    // and says nothing is wrong.
    TourWorld world(false);
    world.answerUpdateOffer();
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    for (const QString &name : ScreenRegistry::names()) {
        world.goHome();
        ViewController *screen = world.registry(name);
        QVERIFY2(TourWorld::shown(screen, name), qPrintable(name));
        world.settle(3000);
    }
    world.goHome();
}

void TestTour::repliesAndTimersNeverReachAClosedScreen()
{
    TourWorld world(false);
    world.answerUpdateOffer();
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    int screensWithReplies = 0;
    for (const QString &name : ScreenRegistry::names()) {
        // What the screen asks the service for as it opens.
        world.goHome();
        world.env().clearSent();
        world.registry(name);
        world.settle(3000);
        QSet<QString> calls;
        for (const SentRequest &request : world.env().sent()) {
            if (!request.call.isEmpty())
                calls.insert(request.call);
        }
        world.goHome();
        if (calls.isEmpty())
            continue;
        // Opened again and left before the replies come; they arrive, and the clock runs
        // past every timer the screen had started.
        for (const QString &call : std::as_const(calls))
            world.env().server().hold(call);
        world.setWaitForReplies(false);
        QPointer<ViewController> screen = world.registry(name);
        QVERIFY2(screen, qPrintable(name));
        world.goHome();
        QVERIFY2(!screen, qPrintable(name + QStringLiteral(" stayed after it was closed")));
        QVERIFY(QTest::qWaitFor([&] {
            int held = 0;
            for (const QString &call : std::as_const(calls))
                held += world.env().server().heldCount(call);
            return held > 0;
        }));
        for (const QString &call : std::as_const(calls))
            world.env().server().release(call);
        world.setWaitForReplies(true);
        world.settle(60000);
        ++screensWithReplies;
    }
    // Most screens ask the service for something as they open.
    QVERIFY(screensWithReplies > 10);
}

void TestTour::tour()
{
    TourWorld world(true);
    const QString folder = qEnvironmentVariable("ZOR_SCREENSHOTS");
    QWidget *window = Application::shared().window();
    QStringList faults;
    // The gallery's manifest: one line a screen, file, class name and how it is reached.
    QStringList manifest;
    int index = 0;
    for (const TourStop &stop : tourStops()) {
        ++index;
        world.goToStop(index - 1);
        ViewController *screen = stop.reach(world);
        world.settle(3000);
        screen = TourWorld::shown(screen, stop.className);
        if (!screen) {
            ViewController *top = world.top();
            faults << QStringLiteral("%1: not reached by %2 (in front: %3)")
                          .arg(stop.className,
                               stop.how,
                               top ? QString::fromLatin1(top->metaObject()->className())
                                   : QStringLiteral("nothing"));
            continue;
        }
        const QString file
            = QStringLiteral("%1-%2").arg(index, 2, 10, QLatin1Char('0')).arg(stop.className);
        saveScreenshot(window, file);
        const QImage shot = window->grab().toImage();
        const QRect area(screen->view()->mapTo(window, QPoint(0, 0)), screen->view()->size());
        const double drawn = ScreenCheck::drawnShare(shot, area);
        if (!stop.empty && drawn < 0.002)
            faults << QStringLiteral("%1: a blank page (%2% drawn)")
                          .arg(stop.className)
                          .arg(drawn * 100, 0, 'f', 2);
        // The screen with its navigation bar; what it pushes aside (the menu moves the
        // front screen over) is not its to lay out.
        NavigationController *nav = screen->navigationController();
        const QStringList outside
            = ScreenCheck::outsideWindow(window, nav ? nav->view() : screen->view());
        if (!outside.isEmpty())
            faults << QStringLiteral("%1: outside the window: %2")
                          .arg(stop.className, outside.join(QStringLiteral("; ")));
        manifest << QStringList{file + QStringLiteral(".png"), stop.className, stop.how}.join(
            QLatin1Char('\t'));
    }
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        QFile out(QDir(folder).filePath(QStringLiteral("tour.tsv")));
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(manifest.join(QLatin1Char('\n')).toUtf8() + '\n');
    }
    for (const QString &fault : std::as_const(faults))
        qWarning().noquote() << fault;
    QVERIFY2(faults.isEmpty(), "screens that were not reached or drew badly: see above");
}

ZOR_TEST_MAIN(TestTour)
#include "tst_tour.moc"
