#include "testmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// The sanitizer builds start and run several times slower than the plain one.
constexpr int StartMs = 120000;
constexpr int StepMs = 90000;

QString tail(const QString &file, int lines = 40)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QStringList all = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    return all.mid(qMax(0, int(all.size()) - lines)).join(QLatin1Char('\n'));
}
} // namespace

// The application as scripts/run starts it: the `zor` program against the standalone
// `zor-devserver`, each its own process, in a real window on a private X server (Xvfb, xcb)
// with the real audio, image and network kits. The application's test driver (debug builds,
// started by this test alone) goes through every screen the way the offscreen tour does and
// reports what a user would call broken; this side checks after each step that the
// application is still running and the local service still answers.
class TestRealWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyScreenFromTheControlsAUserTaps();
    void trafficMapControlsStayOnTop();
    void ridePromptThenARideStartedAndEnded();
    void prefixPickerGoesWithConfirm();
    void toastsLetTapsThrough();
    void bookingWithoutABrowserSaysSo();
    void guideStripScrollsBeforeTheMenu();
    void recheckRefusalReadAboveItsAlert();
    void avatarFromALargeOrDamagedPhoto();
    void serviceDrawsCameraSnapshots();
    void startWithoutNetworkShowsOneAlertAtATime();
    void displayGoneEndsTheRunCleanly();
    void cleanupTestCase();

private:
    bool startXvfb();
    // Starts an X server of its own in `xvfb`, logging to `log`; its display name, or empty.
    static QString startXvfb(QProcess &xvfb, const QString &log);
    bool startService();
    QString writeSettings();
    bool startApplication();
    // Starts `app` with its driver on a socket of `server`; a `name` gives it a home, socket
    // and log of its own (as another user's), and `environment` ("NAME=value") joins its
    // environment; `display` puts it on another X server than the tour's.
    bool startApplication(QProcess &app,
                          QLocalServer &server,
                          QPointer<QLocalSocket> &driver,
                          const QString &name,
                          const QStringList &environment,
                          const QString &display = QString());
    // Sends a command to the driver and waits for its answer; empty when none came.
    QJsonObject ask(const QJsonObject &command, int timeoutMs = StepMs);
    QJsonObject ask(QProcess &app,
                    QPointer<QLocalSocket> &driver,
                    const QJsonObject &command,
                    int timeoutMs = StepMs);
    // What went wrong around one step: the driver's faults, a dead application, a silent
    // service.
    QStringList faultsOf(const QString &step, const QJsonObject &answer);
    bool serviceAnswers();
    QString logs() const;

    QTemporaryDir m_dir;
    QProcess m_xvfb;
    QProcess m_service;
    QProcess m_app;
    QString m_display;
    QString m_serviceUrl;
    QLocalServer m_server;
    QPointer<QLocalSocket> m_driver;
    QNetworkAccessManager m_network;
    QElapsedTimer m_clock;
};

void TestRealWindow::initTestCase()
{
    m_clock.start();
    QVERIFY(m_dir.isValid());
    QVERIFY2(startXvfb(), qPrintable(logs()));
    QVERIFY2(startService(), qPrintable(logs()));
    QVERIFY2(startApplication(), qPrintable(logs()));
    qInfo("started in %lld ms", m_clock.elapsed());
}

bool TestRealWindow::startXvfb()
{
    m_display = startXvfb(m_xvfb, m_dir.filePath(QStringLiteral("xvfb.log")));
    return !m_display.isEmpty();
}

QString TestRealWindow::startXvfb(QProcess &xvfb, const QString &log)
{
    // Xvfb picks a free display and writes its number once it accepts clients.
    xvfb.setStandardErrorFile(log);
    xvfb.start(QStringLiteral("Xvfb"),
               {QStringLiteral("-displayfd"),
                QStringLiteral("1"),
                QStringLiteral("-screen"),
                QStringLiteral("0"),
                QStringLiteral("1280x1024x24"),
                QStringLiteral("-nolisten"),
                QStringLiteral("tcp")});
    if (!xvfb.waitForStarted(10000)) {
        qWarning("Xvfb cannot be started (scripts/deps installs it): %s",
                 qPrintable(xvfb.errorString()));
        return QString();
    }
    if (!QTest::qWaitFor([&xvfb] { return xvfb.canReadLine(); }, 20000))
        return QString();
    return QStringLiteral(":") + QString::fromLatin1(xvfb.readLine()).trimmed();
}

bool TestRealWindow::startService()
{
    m_service.setStandardErrorFile(m_dir.filePath(QStringLiteral("service.log")));
    // One call refused, answered at once: the business record's details, which a screen
    // asks for as it slides in (its toast must land in the window).
    m_service.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zor-devserver"),
                    {QStringLiteral("--port"),
                     QStringLiteral("0"),
                     QStringLiteral("--refuse"),
                     QStringLiteral("projectAndIdCardQuery_selectBanJianInfo")});
    if (!m_service.waitForStarted(10000))
        return false;
    static const QRegularExpression address(QStringLiteral("http://\\S+"));
    QString line;
    const bool listening = QTest::qWaitFor(
        [&] {
            if (m_service.canReadLine())
                line = QString::fromUtf8(m_service.readLine());
            return address.match(line).hasMatch() || m_service.state() == QProcess::NotRunning;
        },
        StartMs);
    m_serviceUrl = address.match(line).captured();
    return listening && !m_serviceUrl.isEmpty();
}

// The built-in settings, with the device's position from the local service's recorded track
// (a drive through 澜州, the city the application starts in), as scripts/run gives it.
QString TestRealWindow::writeSettings()
{
    // One file for every application the test starts.
    const QString settingsFile = m_dir.filePath(QStringLiteral("settings.ini"));
    if (QFile::exists(settingsFile))
        return settingsFile;
    const QString trackFile = m_dir.filePath(QStringLiteral("track.json"));
    if (!QFile::copy(QStringLiteral(":/devserver/fixtures/location_track.json"), trackFile))
        return QString();
    QFile defaults(QStringLiteral(":/zor/defaults.ini"));
    if (!defaults.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(defaults.readAll());
    static const QRegularExpression source(QStringLiteral("(?m)^locationSource=.*$"));
    text.replace(source, QStringLiteral("locationSource=") + trackFile);
    QFile settings(settingsFile);
    if (!settings.open(QIODevice::WriteOnly) || settings.write(text.toUtf8()) < 0)
        return QString();
    return settingsFile;
}

bool TestRealWindow::startApplication()
{
    return startApplication(m_app, m_server, m_driver, QString(), {});
}

bool TestRealWindow::startApplication(QProcess &app,
                                      QLocalServer &server,
                                      QPointer<QLocalSocket> &driver,
                                      const QString &name,
                                      const QStringList &environment,
                                      const QString &display)
{
    const auto own = [this, &name](const QString &file) {
        return m_dir.filePath(name.isEmpty() ? file : file + QLatin1Char('-') + name);
    };
    const QString socket = own(QStringLiteral("driver"));
    const QString settings = writeSettings();
    if (settings.isEmpty() || !server.listen(socket))
        return false;
    // A user of its own: home, settings, data and caches in the test's folder; no desktop
    // session (no secret service, no sound server), as on a build machine.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = own(QStringLiteral("home"));
    const QString runtime = own(QStringLiteral("runtime"));
    QDir().mkpath(home);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // GStreamer's plugin list is built once per build folder, not at every run.
    env.insert(QStringLiteral("GST_REGISTRY"),
               QCoreApplication::applicationDirPath() + QStringLiteral("/gst-registry.bin"));
    env.insert(QStringLiteral("DISPLAY"), display.isEmpty() ? m_display : display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("ZOR_TEST_DRIVER"), socket);
    for (const char *variable :
         {"WAYLAND_DISPLAY", "ZOR_SERVER_URL", "ZOR_SETTINGS", "ZOR_TEST_WITHOUT_NETWORK"})
        env.remove(QString::fromLatin1(variable));
    // No session bus: an address that cannot be reached. Left unset beside a display, the
    // D-Bus library would start a bus itself, forking the application while its threads run,
    // and a sanitizer build's child can hang there on a lock that another thread held.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=/nonexistent/bus"));
    // Phone points as pixels: less to paint on the sanitizer builds' slow path.
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"));
    for (const QString &variable : environment) {
        const qsizetype equals = variable.indexOf(QLatin1Char('='));
        env.insert(variable.left(equals), variable.mid(equals + 1));
    }
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.setStandardOutputFile(own(QStringLiteral("zor")) + QStringLiteral(".log"));
    app.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zor"),
              {QStringLiteral("--settings"), settings, QStringLiteral("--server"), m_serviceUrl});
    if (!app.waitForStarted(10000))
        return false;
    const bool connected = QTest::qWaitFor(
        [&] { return server.hasPendingConnections() || app.state() == QProcess::NotRunning; },
        StartMs);
    if (!connected || !server.hasPendingConnections())
        return false;
    driver = server.nextPendingConnection();
    return true;
}

QJsonObject TestRealWindow::ask(const QJsonObject &command, int timeoutMs)
{
    return ask(m_app, m_driver, command, timeoutMs);
}

QJsonObject TestRealWindow::ask(QProcess &app,
                                QPointer<QLocalSocket> &driver,
                                const QJsonObject &command,
                                int timeoutMs)
{
    if (!driver || app.state() != QProcess::Running)
        return {};
    driver->write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    driver->flush();
    (void)QTest::qWaitFor(
        [&] { return !driver || driver->canReadLine() || app.state() != QProcess::Running; },
        timeoutMs);
    if (!driver || !driver->canReadLine())
        return {};
    return QJsonDocument::fromJson(driver->readLine()).object();
}

bool TestRealWindow::serviceAnswers()
{
    // Any answer will do, a 404 as well: the service is there.
    std::unique_ptr<QNetworkReply> reply(
        m_network.get(QNetworkRequest(QUrl(m_serviceUrl + QStringLiteral("/zor/files/none")))));
    (void)QTest::qWaitFor([&reply] { return reply->isFinished(); }, 10000);
    return reply->isFinished()
           && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

QStringList TestRealWindow::faultsOf(const QString &step, const QJsonObject &answer)
{
    QStringList faults;
    const auto keep = qScopeGuard([&faults, this] {
        // The programs' logs stay for a look at what went wrong.
        if (!faults.isEmpty())
            m_dir.setAutoRemove(false);
    });
    if (answer.isEmpty())
        faults << step + QStringLiteral(": the driver gave no answer");
    for (const QJsonValue &fault : answer.value(QStringLiteral("faults")).toArray())
        faults << step + QStringLiteral(": ") + fault.toString();
    for (const QJsonValue &toast : answer.value(QStringLiteral("toasts")).toArray())
        qInfo("toast on %s", qPrintable(toast.toString()));
    if (m_app.state() != QProcess::Running)
        faults << step
                      + QStringLiteral(": the application is gone (exit %1)").arg(m_app.exitCode());
    if (!serviceAnswers())
        faults << step + QStringLiteral(": the local service no longer answers");
    return faults;
}

QString TestRealWindow::logs() const
{
    return QStringLiteral("\nlogs in %1\n--- zor ---\n%2\n--- zor-devserver ---\n%3\n"
                          "--- Xvfb ---\n%4")
        .arg(m_dir.path(),
             tail(m_dir.filePath(QStringLiteral("zor.log"))),
             tail(m_dir.filePath(QStringLiteral("service.log"))),
             tail(m_dir.filePath(QStringLiteral("xvfb.log"))));
}

void TestRealWindow::everyScreenFromTheControlsAUserTaps()
{
    const QJsonArray stops = ask({{QStringLiteral("do"), QStringLiteral("stops")}})
                                 .value(QStringLiteral("stops"))
                                 .toArray();
    QVERIFY2(stops.size() > 50, qPrintable(logs()));
    QStringList faults;
    for (int i = 0; i < stops.size() && m_app.state() == QProcess::Running; ++i) {
        QElapsedTimer step;
        step.start();
        const QJsonObject answer
            = ask({{QStringLiteral("do"), QStringLiteral("stop")}, {QStringLiteral("index"), i}});
        faults << faultsOf(stops.at(i).toString(), answer);
        qInfo("%s: %lld ms", qPrintable(stops.at(i).toString()), step.elapsed());
    }
    qInfo("the tour took %lld ms in all", m_clock.elapsed());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n')) + logs()));
}

void TestRealWindow::trafficMapControlsStayOnTop()
{
    const QStringList faults
        = faultsOf(QStringLiteral("map"), ask({{QStringLiteral("do"), QStringLiteral("map")}}));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n')) + logs()));
}

void TestRealWindow::ridePromptThenARideStartedAndEnded()
{
    const QStringList faults
        = faultsOf(QStringLiteral("ride"), ask({{QStringLiteral("do"), QStringLiteral("ride")}}));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n')) + logs()));
}

void TestRealWindow::prefixPickerGoesWithConfirm()
{
    const QStringList faults = faultsOf(QStringLiteral("prefix"),
                                        ask({{QStringLiteral("do"), QStringLiteral("prefix")}}));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n')) + logs()));
}

void TestRealWindow::toastsLetTapsThrough()
{
    const QStringList faults = faultsOf(QStringLiteral("feedback"),
                                        ask({{QStringLiteral("do"), QStringLiteral("feedback")}}));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n')) + logs()));
}

void TestRealWindow::bookingWithoutABrowserSaysSo()
{
    // Only where no browser could start: elsewhere one would open.
    for (const char *browser : {"xdg-open", "google-chrome", "firefox", "mozilla", "opera"}) {
        if (!QStandardPaths::findExecutable(QString::fromLatin1(browser)).isEmpty())
            QSKIP("a browser could start on this machine");
    }
    if (!qEnvironmentVariableIsEmpty("BROWSER") || !qEnvironmentVariableIsEmpty("DEFAULT_BROWSER"))
        QSKIP("a browser is named on this machine");
    QStringList faults = faultsOf(QStringLiteral("booking"),
                                  ask({{QStringLiteral("do"), QStringLiteral("booking")}}));
    // The log says why, and names the page without its query.
    QFile log(m_dir.filePath(QStringLiteral("zor.log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    if (!text.contains(QStringLiteral("no browser could be started for "
                                      "https://crj.lanhe-gat.example/ywbl/crjzjyysl/yysq/\n")))
        faults << QStringLiteral("booking: the log does not say that no browser started");
    if (text.contains(QStringLiteral("type=sq")))
        faults << QStringLiteral("booking: the log holds the page's query");
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n')) + logs()));
}

void TestRealWindow::guideStripScrollsBeforeTheMenu()
{
    const QStringList faults = faultsOf(
        QStringLiteral("guide strip"), ask({{QStringLiteral("do"), QStringLiteral("guidestrip")}}));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n')) + logs()));
}

void TestRealWindow::recheckRefusalReadAboveItsAlert()
{
    const QStringList faults = faultsOf(QStringLiteral("re-check"),
                                        ask({{QStringLiteral("do"), QStringLiteral("recheck")}}));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n')) + logs()));
}

void TestRealWindow::avatarFromALargeOrDamagedPhoto()
{
    const QStringList faults = faultsOf(
        QStringLiteral("large photo"), ask({{QStringLiteral("do"), QStringLiteral("largephoto")}}));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n')) + logs()));
}

void TestRealWindow::serviceDrawsCameraSnapshots()
{
    // Asked directly as well: a snapshot is a picture, and the service answers afterwards.
    std::unique_ptr<QNetworkReply> reply(m_network.get(
        QNetworkRequest(QUrl(m_serviceUrl + QStringLiteral("/maps/snapshots/SXT990101.png")))));
    QVERIFY(QTest::qWaitFor([&reply] { return reply->isFinished(); }, 10000));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(QImage::fromData(reply->readAll()).size(), QSize(400, 400));
    QVERIFY2(serviceAnswers(), qPrintable(logs()));
}

void TestRealWindow::startWithoutNetworkShowsOneAlertAtATime()
{
    // A new user's first start, in an application of its own beside the tour's, on a machine
    // without a network and without the guide's data: the network alert shows alone over the
    // data offer, and answered, gives way to it.
    QProcess app;
    QLocalServer server;
    QPointer<QLocalSocket> driver;
    const auto ended = qScopeGuard([&app] {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished(10000);
        }
    });
    const QString log = m_dir.filePath(QStringLiteral("zor-offline.log"));
    QVERIFY2(startApplication(app,
                              server,
                              driver,
                              QStringLiteral("offline"),
                              {QStringLiteral("ZOR_TEST_WITHOUT_NETWORK=1")}),
             qPrintable(tail(log)));
    QStringList faults
        = faultsOf(QStringLiteral("start without a network"),
                   ask(app, driver, {{QStringLiteral("do"), QStringLiteral("startup")}}));
    if (app.state() != QProcess::Running)
        faults << QStringLiteral("the application started without a network is gone");
    ask(app, driver, {{QStringLiteral("do"), QStringLiteral("quit")}});
    (void)QTest::qWaitFor([&app] { return app.state() == QProcess::NotRunning; }, StartMs);
    if (app.state() != QProcess::NotRunning || app.exitStatus() != QProcess::NormalExit
        || app.exitCode() != 0)
        faults << QStringLiteral("the application started without a network did not end cleanly");
    if (!faults.isEmpty())
        m_dir.setAutoRemove(false);
    const QString told = faults.join(QLatin1Char('\n'));
    QVERIFY2(faults.isEmpty(),
             qPrintable(told + QStringLiteral("\n--- zor (offline) ---\n") + tail(log)));
}

void TestRealWindow::displayGoneEndsTheRunCleanly()
{
    // A user who launched the application before leaves it on its home screen, and the
    // desktop session ends: the X server goes. The platform plugin then ends the run with
    // `exit()`, which must find nothing of the run's torn down behind the application
    // object's back, and lose nothing written.
    QProcess xvfb;
    QProcess app;
    QLocalServer server;
    QPointer<QLocalSocket> driver;
    const auto ended = qScopeGuard([&app, &xvfb] {
        for (QProcess *process : {&app, &xvfb}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10000);
            }
        }
    });
    const QString display = startXvfb(xvfb, m_dir.filePath(QStringLiteral("xvfb-gone.log")));
    QVERIFY2(!display.isEmpty(), "no X server of its own");
    const QString home = m_dir.filePath(QStringLiteral("home-gone"));
    const QString config = home + QStringLiteral("/.config/zor");
    QVERIFY(QDir().mkpath(config));
    {
        QFile launched(config + QStringLiteral("/userdefaults.ini"));
        QVERIFY(launched.open(QIODevice::WriteOnly));
        QVERIFY(launched.write("[General]\neverLaunched=true\n") > 0);
    }
    const QString log = m_dir.filePath(QStringLiteral("zor-gone.log"));
    // The run holds on to everything as it ends, on purpose: what only the thread-local
    // storage of Qt's font cache refers to, which this build's leak check cannot see into,
    // would read as leaked. Every error of memory use stays fatal.
    QVERIFY2(
        startApplication(app,
                         server,
                         driver,
                         QStringLiteral("gone"),
                         {QStringLiteral("ASAN_OPTIONS=") + qEnvironmentVariable("ASAN_OPTIONS")
                          + QStringLiteral(":detect_leaks=0")},
                         display),
        qPrintable(tail(log)));
    QStringList faults
        = faultsOf(QStringLiteral("the home screen of a later launch"),
                   ask(app, driver, {{QStringLiteral("do"), QStringLiteral("home")}}));
    // A setting changed as the session ends; the application's event loop waits until the
    // display has gone, so the setting is still on its way to its file then.
    const QString lastStep = QStringLiteral("leave-%1").arg(QCoreApplication::applicationPid());
    faults << faultsOf(QStringLiteral("a setting changed as the session ends"),
                       ask(app,
                           driver,
                           {{QStringLiteral("do"), QStringLiteral("leave")},
                            {QStringLiteral("value"), lastStep}}));

    xvfb.terminate();
    QVERIFY(xvfb.waitForFinished(10000));
    if (driver) {
        driver->write("{\"do\":\"gone\"}\n");
        driver->flush();
    }
    if (!QTest::qWaitFor([&app] { return app.state() == QProcess::NotRunning; }, StartMs))
        faults << QStringLiteral("the application did not end when its display went");
    if (app.exitStatus() != QProcess::NormalExit)
        faults << QStringLiteral("the application was ended by a signal");
    else if (app.exitCode() != 1)
        faults << QStringLiteral("the application ended with status %1, not 1").arg(app.exitCode());
    QFile output(log);
    QVERIFY(output.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(output.readAll());
    if (!text.contains(QStringLiteral("The X11 connection broke")))
        faults << QStringLiteral("the application did not end through its display");
    for (const char *sign : {"shared QObject was deleted directly",
                             "torn down at exit",
                             "Sanitizer",
                             "runtime error",
                             "malloc",
                             "free()",
                             "double free",
                             "Aborted"}) {
        if (text.contains(QLatin1String(sign)))
            faults << QStringLiteral("the application's end wrote \"%1\"").arg(QLatin1String(sign));
    }
    // What was written stays: the settings, and the login kept for the next start.
    QFile settings(config + QStringLiteral("/userdefaults.ini"));
    const QByteArray written
        = settings.open(QIODevice::ReadOnly) ? settings.readAll() : QByteArray();
    if (!written.contains("firstLaunch=false"))
        faults << QStringLiteral("the settings written at the launch are gone");
    if (!written.contains(QByteArray("lastDrivenStep=" + lastStep.toLatin1())))
        faults << QStringLiteral("the setting changed as the session ended is lost");
    if (QFileInfo(home + QStringLiteral("/.local/share/zor/keychain")).size() <= 0)
        faults << QStringLiteral("the stored login is gone");
    if (!faults.isEmpty())
        m_dir.setAutoRemove(false);
    QVERIFY2(
        faults.isEmpty(),
        qPrintable(faults.join(QLatin1Char('\n')) + QStringLiteral("\n--- zor ---\n") + tail(log)));
}

void TestRealWindow::cleanupTestCase()
{
    // The application ends as the user ends it, and cleanly: a sanitizer finding at exit
    // (a leak) is an exit status of its own.
    if (m_app.state() == QProcess::Running) {
        ask({{QStringLiteral("do"), QStringLiteral("quit")}});
        (void)QTest::qWaitFor([this] { return m_app.state() == QProcess::NotRunning; }, StartMs);
    }
    const bool ended = m_app.state() == QProcess::NotRunning;
    if (!ended) {
        m_app.kill();
        m_app.waitForFinished(10000);
    }
    for (QProcess *process : {&m_service, &m_xvfb}) {
        process->terminate();
        if (!process->waitForFinished(10000)) {
            process->kill();
            process->waitForFinished(10000);
        }
    }
    qInfo("the real-window run took %lld ms", m_clock.elapsed());
    QVERIFY2(ended, "the application did not end when asked");
    QVERIFY2(m_app.exitStatus() == QProcess::NormalExit && m_app.exitCode() == 0,
             qPrintable(QStringLiteral("the application ended with status %1").arg(m_app.exitCode())
                        + logs()));
}

ZOR_TEST_GUILESS_MAIN(TestRealWindow)
#include "tst_realwindow.moc"
