// Cold start: from process start to the first painted frame of the home screen's carousel
// with its pictures (a later launch, so no introduction and the pictures kept by the launch
// before; the feeds answered by the local department service, started once as its own
// program), offscreen, against a minimal Qt program that shows one empty 320 × 568 window. A
// start ends when its frame is painted (the program reports the moment on the machine's
// monotonic clock; its tear-down is not counted). Each time is the median of several fresh
// processes; the ratio is the median of the ratios of pairs of starts run one after the other.
// The application's own start-up marks (ZOR_STARTUP_TRACE) give the median moment of each step
// and the time since the step before.
#include "core/db/database.h"
#include "core/startup.h"
#include "frametimes.h"
#include "home/homescreens.h"
#include "home/homeviewcontroller.h"
#include "platform/system/application.h"
#include "platform/system/environment.h"
#include "platform/system/securestore.h"
#include "platform/ui/navigationcontroller.h"
#include "shell/appdelegate.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// The monotonic clock, shared by every process on the machine, in nanoseconds.
qint64 monotonicNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Called as the frame paints: tells the benchmark when, then ends the program once the frame
// is done. Its tear-down is not part of the start.
void framePainting()
{
    std::printf("frame %lld\n", static_cast<long long>(monotonicNow()));
    std::fflush(stdout);
    QTimer::singleShot(0, qApp, [] {
        // ZOR_FIRST_FRAME_SHOT names a PNG file for what the window showed (after the time is
        // taken), to compare one version's first frame with another's.
        const QString shot = qEnvironmentVariable("ZOR_FIRST_FRAME_SHOT");
        if (!shot.isEmpty() && Application::exists())
            Application::shared().window()->grab().save(shot);
        QCoreApplication::exit(0);
    });
}

// Pairs of starts, one of each kind.
constexpr int Pairs = 41;

// Quits the application once the home screen's carousel paints with pictures to show. A
// preparing start first runs the work that waits for the first frame (it keeps the pictures for
// the next start), as a start that lives on would.
class CarouselPaint final : public QObject
{
public:
    CarouselPaint(AdScrollView *carousel, bool preparing)
        : m_carousel(carousel)
        , m_preparing(preparing)
    {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen && m_carousel
            && !m_carousel->parameters().isEmpty()) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && (widget == m_carousel || m_carousel->isAncestorOf(widget))) {
                m_seen = true;
                if (m_preparing)
                    QTimer::singleShot(0, qApp, [] { Application::shared().finishStartupWork(); });
                framePainting();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<AdScrollView> m_carousel;
    bool m_preparing;
    bool m_seen = false;
};

// Quits the application once the watched widget has painted.
class FirstPaint final : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            framePainting();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

int runApp(int argc, char *argv[], bool preparing)
{
    Application::useIdleTrimming();
    Application::warmUpFontConfiguration();
    QApplication app(argc, argv);
    Application::markStartup("qapplication");
    askForSecretServiceAhead();
    Database::warmUpDriver();
    StartupOptions options;
    QString error;
    if (!readStartupOptions(
            {QStringLiteral("zor")}, QProcessEnvironment::systemEnvironment(), &options, &error))
        return 2;
    auto environment = Environment::createProduction(options.config, &error);
    if (!environment)
        return 2;
    Environment::install(std::move(environment));
    Application::markStartup("environment");
    registerHomeScreens();
    AppDelegate::shared()->didFinishLaunching();
    FirstPaint watcher;
    if (IntroPagesController *intro = AppDelegate::shared()->introductionView()) {
        // The first launch: the introduction stands in front of the home screen.
        intro->view()->installEventFilter(&watcher);
        QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(4); });
        const int status = app.exec();
        Environment::uninstall();
        return status;
    }
    auto *front = qobject_cast<NavigationController *>(
        AppDelegate::shared()->viewController()->frontViewController());
    auto *home = front ? qobject_cast<HomeViewController *>(front->topViewController()) : nullptr;
    if (!home)
        return 3;
    CarouselPaint carousel(home->bbView(), preparing);
    app.installEventFilter(&carousel);
    QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(4); });
    const int status = app.exec();
    Environment::uninstall();
    return status;
}

int runEmpty(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(320, 568);
    FirstPaint watcher;
    window.installEventFilter(&watcher);
    window.show();
    QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(4); });
    return app.exec();
}

// One start: milliseconds from starting the program to its first frame and to each of its
// marks, as the program reports them.
struct Start
{
    double frameMs = -1;
    QList<std::pair<QByteArray, double>> marks;
};

Start runOnce(const QString &program, const QString &mode, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 started = monotonicNow();
    process.start(program, {mode});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        std::fprintf(
            stderr, "bench_startup: %s failed (%d)\n", qPrintable(mode), process.exitCode());
        return {};
    }
    Start start;
    const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
    for (const QByteArray &line : lines) {
        // "frame <ns>" or "mark <step> <ns> <processor ns>".
        const QList<QByteArray> words = line.trimmed().split(' ');
        const bool frame = words.size() == 2 && words.at(0) == "frame";
        const bool mark = words.size() == 4 && words.at(0) == "mark";
        bool ok = false;
        const qint64 at = frame || mark ? words.at(frame ? 1 : 2).toLongLong(&ok) : 0;
        if (!ok || at < started)
            continue;
        const double ms = (at - started) / 1e6;
        if (frame)
            start.frameMs = ms;
        else if (!std::any_of(start.marks.cbegin(), start.marks.cend(), [&](const auto &m) {
                     return m.first == words.at(1);
                 }))
            start.marks.append({words.at(1), ms});
    }
    if (start.frameMs < 0)
        std::fprintf(stderr, "bench_startup: %s reported no frame\n", qPrintable(mode));
    return start;
}

} // namespace

int main(int argc, char *argv[])
{
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "--app" || mode == "--prepare")
        return runApp(argc, argv, mode == "--prepare");
    if (mode == "--empty")
        return runEmpty(argc, argv);

    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();

    // The local department service, as scripts/run starts it.
    QProcess server;
    // Ended with the benchmark, whichever way it ends.
    struct StopServer
    {
        QProcess &process;
        ~StopServer()
        {
            process.kill();
            process.waitForFinished(3000);
        }
    } stopServer{server};
    server.setProcessChannelMode(QProcess::SeparateChannels);
    server.start(QFileInfo(self).dir().filePath(QStringLiteral("zor-devserver")),
                 {QStringLiteral("--port"), QStringLiteral("0")});
    QString serverUrl;
    while (serverUrl.isEmpty() && server.waitForReadyRead(10000)) {
        const QString line = QString::fromUtf8(server.readLine()).trimmed();
        const qsizetype at = line.indexOf(QLatin1String("http://"));
        if (at >= 0)
            serverUrl = line.mid(at);
    }
    if (serverUrl.isEmpty()) {
        std::fprintf(stderr, "bench_startup: the local department service did not start\n");
        return 1;
    }

    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A home of its own, so the benchmark never touches the user's settings.
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zor.*=false"));
    env.insert(QStringLiteral("ZOR_SERVER_URL"), serverUrl);

    env.insert(QStringLiteral("ZOR_STARTUP_TRACE"), QStringLiteral("1"));

    // The first launch records "everLaunched" and shows the introduction; the second keeps the
    // home screen's pictures for the next, as every launch before a later one has: not measured.
    if (runOnce(self, QStringLiteral("--app"), env).frameMs < 0
        || runOnce(self, QStringLiteral("--prepare"), env).frameMs < 0
        || runOnce(self, QStringLiteral("--empty"), env).frameMs < 0)
        return 1;
    // The two starts alternate, and each ratio is taken within a pair: on a shared machine
    // the load changes from second to second, and a pair sees the same load. The ratio is
    // the median of the pairs' ratios.
    QList<double> ours;
    QList<double> reference;
    QList<double> ratios;
    // Each mark's moments and the times since the mark before, in the order first seen.
    QList<QByteArray> markNames;
    QHash<QByteArray, QList<double>> markAt;
    QHash<QByteArray, QList<double>> markStep;
    for (int i = 0; i < Pairs; ++i) {
        const bool appFirst = i % 2 == 0;
        const Start first
            = runOnce(self, appFirst ? QStringLiteral("--app") : QStringLiteral("--empty"), env);
        const Start second
            = runOnce(self, appFirst ? QStringLiteral("--empty") : QStringLiteral("--app"), env);
        if (first.frameMs < 0 || second.frameMs < 0)
            return 1;
        const Start &app = appFirst ? first : second;
        const Start &empty = appFirst ? second : first;
        ours << app.frameMs;
        reference << empty.frameMs;
        ratios << app.frameMs / empty.frameMs;
        double before = 0;
        for (const auto &[name, ms] : app.marks) {
            if (!markNames.contains(name))
                markNames << name;
            markAt[name] << ms;
            markStep[name] << ms - before;
            before = ms;
        }
    }
    std::sort(ratios.begin(), ratios.end());
    QTextStream out(stdout);
    for (const QByteArray &name : std::as_const(markNames)) {
        out << "start-up mark " << name << ": " << QString::number(median(markAt[name]), 'f', 1)
            << " ms (step " << QString::number(median(markStep[name]), 'f', 1) << " ms)\n";
    }
    out << "cold start to home carousel: " << QString::number(median(ours), 'f', 1) << " ms\n";
    out << "cold start of empty window: " << QString::number(median(reference), 'f', 1) << " ms\n";
    out << "cold start ratio lower quartile: "
        << QString::number(ratios.at(ratios.size() / 4), 'f', 2) << "\n";
    out << "cold start ratio upper quartile: "
        << QString::number(ratios.at(ratios.size() * 3 / 4), 'f', 2) << "\n";
    out << "cold start ratio: " << QString::number(median(ratios), 'f', 2) << "\n";
    return 0;
}
