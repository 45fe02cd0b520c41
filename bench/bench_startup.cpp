// Cold start: from process start to the first painted frame of the home screen's carousel
// with its pictures (a later launch, so no introduction; the feeds answered by the local
// department service, started once as its own program), offscreen, against a minimal Qt
// program that shows one empty 320 × 568 window. Each figure is the median of several fresh
// processes.
#include "core/startup.h"
#include "home/homescreens.h"
#include "home/homeviewcontroller.h"
#include "platform/system/application.h"
#include "platform/system/environment.h"
#include "platform/ui/navigationcontroller.h"
#include "shell/appdelegate.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace {

// Quits the application once the home screen's carousel paints with pictures to show.
class CarouselPaint final : public QObject
{
public:
    explicit CarouselPaint(AdScrollView *carousel)
        : m_carousel(carousel)
    {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen && m_carousel
            && !m_carousel->parameters().isEmpty()) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && (widget == m_carousel || m_carousel->isAncestorOf(widget))) {
                m_seen = true;
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<AdScrollView> m_carousel;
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
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

int runApp(int argc, char *argv[])
{
    QApplication app(argc, argv);
    StartupOptions options;
    QString error;
    if (!readStartupOptions(
            {QStringLiteral("zor")}, QProcessEnvironment::systemEnvironment(), &options, &error))
        return 2;
    auto environment = Environment::createProduction(options.config, &error);
    if (!environment)
        return 2;
    Environment::install(std::move(environment));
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
    CarouselPaint carousel(home->bbView());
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

double runOnce(const QString &program, const QString &mode, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {mode});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        std::fprintf(
            stderr, "bench_startup: %s failed (%d)\n", qPrintable(mode), process.exitCode());
        return -1;
    }
    return timer.nsecsElapsed() / 1e6;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "--app")
        return runApp(argc, argv);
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

    // The first launch records "everLaunched" and shows the introduction: not measured.
    if (runOnce(self, QStringLiteral("--app"), env) < 0
        || runOnce(self, QStringLiteral("--empty"), env) < 0)
        return 1;
    QList<double> ours;
    QList<double> reference;
    for (int i = 0; i < 9; ++i) {
        const double a = runOnce(self, QStringLiteral("--app"), env);
        const double b = runOnce(self, QStringLiteral("--empty"), env);
        if (a < 0 || b < 0)
            return 1;
        ours << a;
        reference << b;
    }
    const double app_ms = median(ours);
    const double ref_ms = median(reference);
    QTextStream out(stdout);
    out << "cold start to home carousel: " << QString::number(app_ms, 'f', 1) << " ms\n";
    out << "cold start of empty window: " << QString::number(ref_ms, 'f', 1) << " ms\n";
    out << "cold start ratio: " << QString::number(app_ms / ref_ms, 'f', 2) << "\n";
    return 0;
}
