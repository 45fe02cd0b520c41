#pragma once

#include "platform/system/environment.h"
#include "recordingnetworkmanager.h"
#include "typetext.h"

#include <QPoint>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>

#include <memory>

class DevServer;
class FakeDeviceInfo;
class FakeReachability;
class ManualScheduler;
class MemorySecureStore;
class MemoryUserDefaults;
class QWidget;

// Installs a fake environment for one test: temporary folders, in-memory settings and secure
// store, a manual clock, fixed device facts, a switchable network, a network manager that
// records what the client sends, and the local department service running in-process on a free
// loopback port. Uninstalled when destroyed.
//
// How a screen test uses it (tests/support/README.md says more):
// - What the client sent: sent(), sentCount(call), lastSent(call). These are recorded in the
//   client's own call, so "nothing was sent" is `QCOMPARE(env.sentCount(call), 0)`, never a
//   look at server().requestCount(), which lags behind while the request is on its way.
// - What the service received (server().lastRequest()) only once the reply has arrived: wait
//   for what the screen shows (QTRY_VERIFY) or for waitForReplies().
// - A reply the test must control: server().hold(call), act, server().release(call).
// - Time: advance(ms) moves the manual clock (toasts, countdowns, time-outs); never sleep.
class TestEnvironment
{
public:
    // Filled by field name: TestEnvironment::Options{.startServer = false}.
    struct Options
    {
        bool startServer = true;
        // With the server: the session's network flag is set, as the network monitor does in
        // the application. This creates the session; switch it off to prepare user defaults
        // that the session reads when it is created.
        bool networkUp = true;
    };

    TestEnvironment();
    explicit TestEnvironment(const Options &options);
    ~TestEnvironment();

    Environment &env() { return Environment::current(); }
    ManualScheduler &clock() { return *m_clock; }
    MemoryUserDefaults &defaults() { return *m_defaults; }
    MemorySecureStore &secureStore() { return *m_secureStore; }
    FakeReachability &reachability() { return *m_reachability; }
    FakeDeviceInfo &device() { return *m_device; }
    DevServer &server() { return *m_server; }
    QString root() const { return m_dir.path(); }

    // Every request the client has sent, oldest first, recorded as it was sent.
    const QList<SentRequest> &sent() const;
    // The requests sent for a call ("user_login" for "app/user_login"): how many, and the last
    // one (invalid when there is none).
    int sentCount(const QString &call) const;
    SentRequest lastSent(const QString &call) const;
    void clearSent();
    // The tests' name lookups answer these hosts (names on the public internet) with a public
    // address; every other name still leads nowhere.
    void answerPublicHosts(const QStringList &hosts);
    // Waits, at most `timeoutMs`, until every reply the client asked for has arrived and the
    // pictures among them are decoded and placed (false if one has not, for instance because
    // the service holds it). Not a clock: it ends as soon as the replies are in.
    [[nodiscard]] bool waitForReplies(int timeoutMs = 5000);
    // Requests whose reply has not yet arrived.
    int repliesAwaited() const;
    // Waits until `done` holds, where what it waits for comes from the service: each reply on
    // its way is waited for however long the machine takes to bring it (up to 30 s each), and
    // only `idleMs` with nothing on its way and `done` still false gives up. For a screen
    // that gets ready after a chain of replies (a place located, then named).
    [[nodiscard]] bool waitUntil(const std::function<bool()> &done, int idleMs = 5000);

    // A new run of the application over the same files: the installed environment goes with
    // all its kits (session, screens, services), and a new one is installed over the same
    // folders, settings (user defaults) and clock, against the same local service. What the
    // client sent before is forgotten; the secure store starts empty.
    void restartApplication();

    // Advances the manual clock and lets queued events (posted calls, replies already in)
    // run. It does not wait for a reply that is still on its way.
    void advance(qint64 ms);
    // Lets chains of queued work run (transitions, replies already in, what they post).
    void runQueued();
    // runQueued(), then moves the clock by `ms` and lets closed screens go.
    void settle(qint64 ms = 1000);
    // A finger drag on `w` as mouse events: press, `steps` moves `msPerStep` apart on the
    // manual clock, release.
    void drag(QWidget *w, QPoint from, QPoint to, int steps, int msPerStep);

private:
    RecordingNetworkManager &recorder() const;
    void installEnvironment(const QVariantMap &defaults);

    QTemporaryDir m_dir;
    std::shared_ptr<ManualScheduler> m_clock;
    MemoryUserDefaults *m_defaults = nullptr;
    MemorySecureStore *m_secureStore = nullptr;
    FakeReachability *m_reachability = nullptr;
    FakeDeviceInfo *m_device = nullptr;
    QPointer<RecordingNetworkManager> m_network;
    std::unique_ptr<DevServer> m_server;
    bool m_networkUp = true;
};

// Pins the time zone and locale of the test process. Called by TestEnvironment; tests that
// do not use one call it from initTestCase().
void pinTimeZoneAndLocale();

// Saves the widget as <name>.png in the folder that ZOR_SCREENSHOTS names, if it names one.
void saveScreenshot(QWidget *widget, const QString &name);
