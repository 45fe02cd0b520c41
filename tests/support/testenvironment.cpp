/*
 * Sets up and tears down a fake Environment for each test. The constructor pins the time zone and
 * locale, creates the temporary folders and a manual clock, and optionally starts the DevServer.
 * installEnvironment then builds a fresh Environment with in-memory kits, a
 * RecordingNetworkManager, a fixed host lookup and a config pointing at that server. The raw kit
 * pointers kept here are valid only until Environment::uninstall, so restartApplication copies the
 * user defaults out before uninstalling. The waits are built on the recorder's in-flight count and
 * on advancing the manual clock between event-loop passes.
 */
#include "testenvironment.h"

#include "core/sharemodel.h"
#include "core/startup.h"
#include "devserver.h"
#include "platform/kits/picturedecoder.h"
#include "platform/net/webaddresspolicy.h"
#include "platform/system/deviceinfo.h"
#include "platform/system/reachability.h"
#include "platform/system/scheduler.h"
#include "platform/system/securestore.h"
#include "platform/system/userdefaults.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocale>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <ctime>

void pinTimeZoneAndLocale()
{
    // The static flag makes the pinning happen once per process, however many environments are
    // made.
    static bool done = false;
    if (done)
        return;
    done = true;
    qputenv("TZ", "Asia/Shanghai");
    // tzset makes the C library read TZ again after it has been changed.
    tzset();
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

TestEnvironment::TestEnvironment()
    : TestEnvironment(Options())
{}

TestEnvironment::TestEnvironment(const Options &options)
{
    pinTimeZoneAndLocale();
    Q_ASSERT(m_dir.isValid());
    const QString root = m_dir.path();
    for (const char *folder : {"Documents", "Caches", "Bundle", "Data", "Config"})
        QDir(root).mkpath(QLatin1String(folder));
    // The clock starts at a fixed moment, so results that depend on the date repeat from run to
    // run.
    m_clock = std::make_shared<ManualScheduler>(QDateTime(QDate(2026, 12, 13), QTime(10, 30, 0)));
    if (options.startServer) {
        m_server = std::make_unique<DevServer>();
        QString error;
        // Port 0 lets the system choose a free port.
        const bool listening = m_server->listen(0, &error);
        Q_ASSERT_X(listening, "TestEnvironment", qPrintable(error));
    }
    // Without a server the network flag is never set, whatever networkUp says.
    m_networkUp = options.startServer && options.networkUp;
    installEnvironment({});
}

void TestEnvironment::installEnvironment(const QVariantMap &defaultValues)
{
    const QString root = m_dir.path();
    auto env = std::make_unique<Environment>();
    env->setPaths(Paths(root + QStringLiteral("/Documents"),
                        root + QStringLiteral("/Caches"),
                        root + QStringLiteral("/Bundle"),
                        root + QStringLiteral("/Data"),
                        root + QStringLiteral("/Config")));

    // Each kit is created, its pointer is kept, and the kit is then moved into the environment.
    // The pointers dangle once that environment is uninstalled.
    auto defaults = std::make_unique<MemoryUserDefaults>();
    m_defaults = defaults.get();
    // On the first install defaultValues is empty. On a restart it holds the previous run's
    // values.
    for (auto it = defaultValues.cbegin(); it != defaultValues.cend(); ++it)
        m_defaults->setValue(it.key(), it.value());
    env->setUserDefaults(std::move(defaults));
    auto store = std::make_unique<MemorySecureStore>();
    m_secureStore = store.get();
    env->setSecureStore(std::move(store));
    auto device = std::make_unique<FakeDeviceInfo>();
    m_device = device.get();
    env->setDeviceInfo(std::move(device));
    auto reachability = std::make_unique<FakeReachability>();
    m_reachability = reachability.get();
    env->setReachability(std::move(reachability));
    auto network = std::make_unique<RecordingNetworkManager>();
    m_network = network.get();
    env->setNetwork(std::move(network));
    // The environment shares the clock while this object keeps its own reference, so the clock and
    // its time survive a restart.
    env->setScheduler(m_clock, m_clock);
    // No name is looked up in tests: a name no test gave addresses to leads nowhere (a page
    // outside the configured server is then refused), answered at once, with no lookup left
    // pending when the test ends.
    env->setKit<HostLookup>(std::make_unique<FixedHostLookup>());

    StartupOptions startup;
    QString error;
    // The startup options are read for "test" with an empty QProcessEnvironment rather than the
    // machine's own.
    const bool loaded
        = readStartupOptions({QStringLiteral("test")}, QProcessEnvironment(), &startup, &error);
    Q_ASSERT_X(loaded, "TestEnvironment", qPrintable(error));
    // With a server, the configured base URL is replaced by the local server's URL.
    if (m_server)
        startup.config.set(ConfigKey::serverBaseUrl, m_server->baseUrl().toString());
    env->setConfig(startup.config);
    Environment::install(std::move(env));
    // As in the application, where the network monitor reports the (fake) WiFi at start.
    if (m_networkUp)
        ShareModel::shareInstance()->setNetWorking(true);
}

void TestEnvironment::restartApplication()
{
    // The values are copied out before uninstall destroys the MemoryUserDefaults that holds them.
    const QVariantMap defaults = m_defaults->values();
    Environment::uninstall();
    // The old run's deferred deletions are flushed before the new environment is installed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    installEnvironment(defaults);
}

TestEnvironment::~TestEnvironment()
{
    // The environment is uninstalled before the server is destroyed.
    Environment::uninstall();
    m_server.reset();
}

// m_network is a QPointer, so it becomes null once the installed manager is deleted.
RecordingNetworkManager &TestEnvironment::recorder() const
{
    // A test that installs its own network manager has no recording to look at.
    if (!m_network)
        qFatal("TestEnvironment: the recording network manager was replaced");
    return *m_network;
}

const QList<SentRequest> &TestEnvironment::sent() const
{
    return recorder().sent();
}

int TestEnvironment::sentCount(const QString &call) const
{
    const QList<SentRequest> &all = sent();
    // The call must match exactly. Requests outside "/app/" have an empty call and match only an
    // empty string.
    return int(std::count_if(
        all.cbegin(), all.cend(), [&call](const SentRequest &r) { return r.call == call; }));
}

SentRequest TestEnvironment::lastSent(const QString &call) const
{
    const QList<SentRequest> &all = sent();
    // Walks the list from the end, so the newest match is returned. With no match, a default
    // SentRequest is returned, whose isValid() is false.
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (it->call == call)
            return *it;
    }
    return {};
}

void TestEnvironment::answerPublicHosts(const QStringList &hosts)
{
    const QList<QHostAddress> publicAddress{QHostAddress(QStringLiteral("93.184.216.34"))};
    QHash<QString, QList<QHostAddress>> addresses;
    // Every listed host gets the same single address. The lookup kit is replaced, so hosts passed
    // in an earlier call lead nowhere again.
    for (const QString &host : hosts)
        addresses.insert(host, publicAddress);
    env().setKit<HostLookup>(std::make_unique<FixedHostLookup>(addresses));
}

void TestEnvironment::clearSent()
{
    recorder().clear();
}

bool TestEnvironment::waitForReplies(int timeoutMs)
{
    const RecordingNetworkManager &network = recorder();
    // Pictures that came are decoded on workers: in once they are placed.
    return QTest::qWaitFor(
        [&network] {
            // Done only when nothing is in flight and any picture decoder kit that exists is idle.
            // qWaitFor processes events while it polls, which is what lets the replies arrive.
            const PictureDecoder *pictures = Environment::existingKit<PictureDecoder>();
            return network.inFlight() == 0 && (!pictures || pictures->isIdle());
        },
        timeoutMs);
}

int TestEnvironment::repliesAwaited() const
{
    return recorder().inFlight();
}

bool TestEnvironment::waitUntil(const std::function<bool()> &done, int idleMs)
{
    const RecordingNetworkManager &network = recorder();
    // The idle deadline is reset after each batch of replies, so it counts only time with nothing
    // in flight. With idleMs 5000, a chain of three replies taking 4 s each still succeeds.
    QDeadlineTimer idle(idleMs);
    while (!done()) {
        if (network.inFlight() > 0) {
            // A reply that has not come within 30 s ends the wait with false.
            if (!waitForReplies(30000))
                return false;
            runQueued();
            idle.setRemainingTime(idleMs);
            continue;
        }
        if (idle.hasExpired())
            return false;
        // Polls every 10 ms while processing events.
        QTest::qWait(10);
    }
    return true;
}

void TestEnvironment::advance(qint64 ms)
{
    // Events are processed once before the clock moves and once after, so work already queued runs
    // at the old time and what the move triggers runs too.
    QCoreApplication::processEvents();
    m_clock->advance(ms);
    QCoreApplication::processEvents();
}

void TestEnvironment::runQueued()
{
    // Eight zero-time passes let work that posts further work run several links deep. A longer
    // chain is left for a later call.
    for (int i = 0; i < 8; ++i)
        advance(0);
}

void TestEnvironment::settle(qint64 ms)
{
    runQueued();
    advance(ms);
    // DeferredDelete is sent explicitly, which frees the closed screens that called deleteLater.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestEnvironment::drag(QWidget *w, QPoint from, QPoint to, int steps, int msPerStep)
{
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i) {
        advance(msPerStep);
        // Moves are interpolated with integer arithmetic. From (0,0) to (100,0) in 4 steps gives x
        // = 25, 50, 75 and 100, with each move coming after msPerStep on the clock.
        QTest::mouseMove(w, from + (to - from) * i / steps);
    }
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

void saveScreenshot(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("ZOR_SCREENSHOTS");
    // Does nothing unless the variable names a folder. The folder is created if it is missing, and
    // a file with the same name is overwritten.
    if (folder.isEmpty() || !widget)
        return;
    QDir().mkpath(folder);
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
