#include "screenpoints.h"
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
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The scale the application draws at (main.cpp), which a process fixes as it starts.
const QString AppScale = QStringLiteral("1.5");
// Set in the tour's run at the application's scale: where it writes what each screen showed.
const char ScaledPointsVariable[] = "ZOR_TOUR_POINTS";

// The same tour at the application's scale, in a process of its own beside this one, with the
// tour's own checks; it writes the points each screen showed.
class ScaledTour
{
public:
    explicit ScaledTour(const QString &screenshots)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), AppScale);
        env.insert(QString::fromLatin1(ScaledPointsVariable),
                   m_folder.filePath(QStringLiteral("points.json")));
        if (!screenshots.isEmpty())
            env.insert(QStringLiteral("ZOR_SCREENSHOTS"),
                       screenshots + QLatin1Char('/') + AppScale);
        m_run.setProcessEnvironment(env);
        m_run.setProcessChannelMode(QProcess::MergedChannels);
        m_run.setStandardOutputFile(m_folder.filePath(QStringLiteral("output.txt")));
        m_run.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("tst_tour"), QStringLiteral("tour")});
    }

    // Waits for the run; whether it passed, with its output otherwise.
    bool finish(QString *output)
    {
        m_run.waitForFinished(-1);
        QFile log(m_folder.filePath(QStringLiteral("output.txt")));
        if (log.open(QIODevice::ReadOnly))
            *output = QString::fromUtf8(log.readAll());
        return m_run.exitStatus() == QProcess::NormalExit && m_run.exitCode() == 0;
    }

    QJsonObject points() const
    {
        QFile file(m_folder.filePath(QStringLiteral("points.json")));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }

private:
    QTemporaryDir m_folder;
    QProcess m_run;
};

} // namespace

// The whole application, screen by screen, as the user reaches each one: for every screen a
// screenshot, a check that it drew more than an empty page, and that nothing it shows lies
// outside the window. The tour knows every screen the application registers. It also runs at
// the scale the application draws at, where every screen must show what it shows at scale 1.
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
    const QString folder = qEnvironmentVariable("ZOR_SCREENSHOTS");
    // This tour at scale 1 starts the same tour at the application's scale beside it, and
    // every screen must show the same points in both: a size in points that reaches device
    // pixels shows only there.
    const QString pointsFile = qEnvironmentVariable(ScaledPointsVariable);
    std::unique_ptr<ScaledTour> scaled;
    if (pointsFile.isEmpty())
        scaled = std::make_unique<ScaledTour>(folder);
    QJsonObject points;

    TourWorld world(true);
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
        points.insert(file, ScreenPoints::of(window).toJson());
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

    const qreal scale = window->devicePixelRatioF();
    if (!scaled) {
        QFile out(pointsFile);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QJsonObject run{{QStringLiteral("scale"), scale},
                              {QStringLiteral("screens"), points}};
        out.write(QJsonDocument(run).toJson(QJsonDocument::Compact));
        return;
    }
    QVERIFY2(scale == 1, "the tour compares the application's scale with scale 1: run it at 1");
    QString output;
    const bool passed = scaled->finish(&output);
    QVERIFY2(passed, qPrintable(QStringLiteral("the tour at scale %1:\n%2").arg(AppScale, output)));
    const QJsonObject run = scaled->points();
    QCOMPARE(run.value(QStringLiteral("scale")).toDouble(), AppScale.toDouble());
    const QJsonObject scaledPoints = run.value(QStringLiteral("screens")).toObject();
    QCOMPARE(scaledPoints.keys(), points.keys());
    for (auto it = points.constBegin(); it != points.constEnd(); ++it) {
        const QStringList differences
            = ScreenPoints::fromJson(it.value().toArray())
                  .differences(ScreenPoints::fromJson(scaledPoints.value(it.key()).toArray()));
        for (const QString &difference : differences)
            faults << QStringLiteral("%1 at scale %2: %3").arg(it.key(), AppScale, difference);
    }
    for (const QString &fault : std::as_const(faults))
        qWarning().noquote() << fault;
    QVERIFY2(faults.isEmpty(), "screens that show other points at the application's scale");
}

ZOR_TEST_MAIN(TestTour)
#include "tst_tour.moc"
