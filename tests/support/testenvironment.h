#pragma once

#include "platform/system/environment.h"

#include <QPoint>
#include <QTemporaryDir>

#include <memory>

class DevServer;
class FakeDeviceInfo;
class FakeReachability;
class ManualScheduler;
class MemorySecureStore;
class MemoryUserDefaults;
class QWidget;

// Installs a fake environment for one test: temporary folders, in-memory settings and secure
// store, a manual clock, fixed device facts, a switchable network, and the local department
// service running in-process on a free loopback port. Uninstalled when destroyed.
class TestEnvironment
{
public:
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

    // Advances the manual clock and lets queued events (replies, posted calls) run.
    void advance(qint64 ms);
    // A finger drag on `w` as mouse events: press, `steps` moves `msPerStep` apart on the
    // manual clock, release.
    void drag(QWidget *w, QPoint from, QPoint to, int steps, int msPerStep);

private:
    QTemporaryDir m_dir;
    std::shared_ptr<ManualScheduler> m_clock;
    MemoryUserDefaults *m_defaults = nullptr;
    MemorySecureStore *m_secureStore = nullptr;
    FakeReachability *m_reachability = nullptr;
    FakeDeviceInfo *m_device = nullptr;
    std::unique_ptr<DevServer> m_server;
};

// Pins the time zone and locale of the test process. Called by TestEnvironment; tests that
// do not use one call it from initTestCase().
void pinTimeZoneAndLocale();

// Types `text` into `field` as a user would: a line edit is emptied first (select all,
// backspace), then key by key; "\n" is Return, characters beyond ASCII (Chinese, emoji) go in
// as text events.
void typeText(QWidget *field, const QString &text);

// Saves the widget as <name>.png in the folder that ZOR_SCREENSHOTS names, if it names one.
void saveScreenshot(QWidget *widget, const QString &name);
