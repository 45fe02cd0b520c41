/*
 * Checks SystemReachability, which is built from two functions: one asks a network backend, the
 * other lists the machine's interfaces. reachesNetwork decides from a list of interfaces alone.
 * With the backend answering false, the status follows that decision as ReachableViaWiFi or
 * NotReachable. Once monitoring starts, the interfaces are read again every InterfacePollMs, and
 * statusChanged is emitted only when the answer changes.
 */
#include "testenvironment.h"
#include "testmain.h"

#include "platform/system/reachability.h"

#include <QSignalSpy>
#include <QTest>

using Interface = SystemReachability::Interface;

// Lets QTest carry a list of interfaces as a data column.
Q_DECLARE_METATYPE(QList<SystemReachability::Interface>)

namespace {

// Builds an interface from whether it is up, whether it is a loopback one, and its addresses given
// as text.
Interface interface(bool up, bool loopback, const QStringList &addresses)
{
    Interface i;
    i.up = up;
    i.loopback = loopback;
    for (const QString &a : addresses)
        i.addresses.append(QHostAddress(a));
    return i;
}

const Interface kLoopback = interface(true, true, {"127.0.0.1", "::1"});
const Interface kWired = interface(true, false, {"192.0.2.2", "fe80::fc:ff:fe00:1"});

} // namespace

// Where no network backend loads (no NetworkManager, as in containers), the machine's
// interfaces tell whether the network can be reached.
class TestReachability : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void interfacesTell_data();
    void interfacesTell();
    void followsTheInterfacesWithoutABackend();

private:
    // Recreated for each test function by init and dropped by cleanup, so no timers or state carry
    // over between tests.
    std::unique_ptr<TestEnvironment> m_env;
};

void TestReachability::init()
{
    m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options{.startServer = false});
}

void TestReachability::cleanup()
{
    m_env.reset();
}

void TestReachability::interfacesTell_data()
{
    QTest::addColumn<QList<Interface>>("interfaces");
    QTest::addColumn<bool>("reaches");
    // A list reaches the network only where some interface is up, is not a loopback one, and holds
    // an address that is neither loopback nor link-local; each false row lacks one of these.
    QTest::newRow("no interface at all (unshare -n)") << QList<Interface>{} << false;
    QTest::newRow("loopback only") << QList<Interface>{kLoopback} << false;
    QTest::newRow("a wired interface") << QList<Interface>{kLoopback, kWired} << true;
    QTest::newRow("every interface down")
        << QList<Interface>{kLoopback, interface(false, false, {"192.0.2.2"})} << false;
    QTest::newRow("up without an address")
        << QList<Interface>{kLoopback, interface(true, false, {})} << false;
    QTest::newRow("link-local addresses only")
        << QList<Interface>{interface(true, false, {"fe80::1", "169.254.3.4"})} << false;
    QTest::newRow("a loopback address on another interface")
        << QList<Interface>{interface(true, false, {"127.0.0.2"})} << false;
    QTest::newRow("IPv6 only") << QList<Interface>{interface(true, false, {"2001:db8::5"})} << true;
}

void TestReachability::interfacesTell()
{
    QFETCH(QList<Interface>, interfaces);
    QFETCH(bool, reaches);
    QCOMPARE(SystemReachability::reachesNetwork(interfaces), reaches);
    // The backend says no, so the status rests on the interfaces, and a reachable list is reported
    // as ReachableViaWiFi even when it is wired.
    SystemReachability reachability([] { return false; }, [&] { return interfaces; });
    QCOMPARE(reachability.status(),
             reaches ? Reachability::ReachableViaWiFi : Reachability::NotReachable);
}

void TestReachability::followsTheInterfacesWithoutABackend()
{
    QList<Interface> interfaces{kLoopback};
    int backendAsked = 0;
    SystemReachability reachability(
        [&] {
            // Counts how often the backend is asked; it stays at one, so each poll only rereads
            // the interfaces.
            ++backendAsked;
            return false;
        },
        [&] { return interfaces; });
    QSignalSpy reports(&reachability, &Reachability::statusChanged);
    reachability.startMonitoring();
    // advance(0) runs what the start queued without moving time forward.
    m_env->advance(0);
    QCOMPARE(backendAsked, 1);
    // The first report soon after the start.
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.takeFirst().at(0).value<Reachability::Status>(), Reachability::NotReachable);

    // The cable comes in: told at the next look, and only once.
    interfaces.append(kWired);
    // One short of a poll period nothing is reported, and the last step brings the change.
    m_env->advance(SystemReachability::InterfacePollMs - 1);
    QVERIFY(reports.isEmpty());
    m_env->advance(1);
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.takeFirst().at(0).value<Reachability::Status>(),
             Reachability::ReachableViaWiFi);
    QCOMPARE(reachability.status(), Reachability::ReachableViaWiFi);
    // Three more polls with nothing changed emit nothing.
    m_env->advance(SystemReachability::InterfacePollMs * 3);
    QVERIFY(reports.isEmpty());

    // Every interface down.
    interfaces[1].up = false;
    m_env->advance(SystemReachability::InterfacePollMs);
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.takeFirst().at(0).value<Reachability::Status>(), Reachability::NotReachable);
    QCOMPARE(reachability.status(), Reachability::NotReachable);
    QCOMPARE(backendAsked, 1);
}

ZOR_TEST_MAIN(TestReachability)
#include "tst_reachability.moc"
