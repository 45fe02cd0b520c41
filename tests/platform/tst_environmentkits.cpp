/*
 * Checks Environment, which owns kits: objects made on first use by kit<T>(), found without making
 * by findKit<T>() or existingKit<T>(), replaced by setKit() and removed by dropKit(). Installing a
 * new environment or uninstalling ends the old one's kits newest first, while it is still current.
 * Noted<N> and Late record their making and going in a shared log.
 */
#include "platform/system/application.h"
#include "platform/system/environment.h"
#include "platform/system/notificationcenter.h"
#include "platform/system/screenregistry.h"
#include "platform/ui/animation.h"
#include "platform/ui/viewcontroller.h"
#include "testmain.h"

#include <QTest>

#include <memory>

namespace {

// One list for every Noted<N>, still there while an environment tears down its kits.
QStringList &log()
{
    static QStringList lines;
    return lines;
}

// A kit that notes its life, and whether the environment and an older kit are still there
// when it goes.
template<int N>
struct Noted
{
    Noted() { log() << QStringLiteral("made %1").arg(N); }
    ~Noted()
    {
        const bool current = Environment::isInstalled();
        // current() is asked only once an environment is known to be installed.
        const bool older = current && Environment::current().findKit<Noted<1>>();
        log() << QStringLiteral("gone %1%2%3")
                     .arg(N)
                     .arg(current ? QStringLiteral(" current") : QString())
                     .arg(N != 1 && older ? QStringLiteral(" with 1") : QString());
    }
};

// A kit whose destructor asks for a kit nobody has made yet.
struct Late
{
    // kit<>() makes Noted<3> during teardown; the test expects it to go before Noted<1>.
    ~Late() { Environment::current().kit<Noted<3>>(); }
};

} // namespace

class TestEnvironmentKits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void madeOnFirstUseAndGoneNewestFirst();
    void aKitMadeWhileGoingGoesToo();
    void setAndDrop();
    void sessionObjectsBelongToTheirEnvironment();
};

void TestEnvironmentKits::cleanup()
{
    // Runs after each test, so each starts with no environment and an empty log.
    Environment::uninstall();
    log().clear();
}

void TestEnvironmentKits::madeOnFirstUseAndGoneNewestFirst()
{
    Environment::install(std::make_unique<Environment>());
    Environment &env = Environment::current();
    QVERIFY(!env.findKit<Noted<1>>());
    QVERIFY(!Environment::existingKit<Noted<1>>());
    Noted<1> &one = env.kit<Noted<1>>();
    QCOMPARE(&env.kit<Noted<1>>(), &one);
    env.kit<Noted<2>>();
    QCOMPARE(Environment::existingKit<Noted<1>>(), &one);
    QCOMPARE(log(), (QStringList{"made 1", "made 2"}));

    // Replaced by a new environment: the old one's kits go while it is still current.
    Environment::install(std::make_unique<Environment>());
    // Noted<2> goes first and still finds the older Noted<1>; both see the old environment
    // current.
    QCOMPARE(log(), (QStringList{"made 1", "made 2", "gone 2 current with 1", "gone 1 current"}));
    QVERIFY(!Environment::existingKit<Noted<1>>());
}

void TestEnvironmentKits::aKitMadeWhileGoingGoesToo()
{
    Environment::install(std::make_unique<Environment>());
    Environment::current().kit<Noted<1>>();
    Environment::current().kit<Late>();
    Environment::uninstall();
    // Noted<3>, made by Late's destructor, goes before Noted<1>; Late logs nothing of its own.
    QCOMPARE(log(), (QStringList{"made 1", "made 3", "gone 3 current with 1", "gone 1 current"}));
    QVERIFY(!Environment::isInstalled());
    QVERIFY(!Environment::existingKit<Noted<1>>());
}

void TestEnvironmentKits::setAndDrop()
{
    Environment::install(std::make_unique<Environment>());
    Environment &env = Environment::current();
    env.kit<Noted<1>>();
    // The new Noted<1> is made before the one it replaces goes.
    env.setKit(std::make_unique<Noted<1>>());
    QCOMPARE(log(), (QStringList{"made 1", "made 1", "gone 1 current"}));
    env.dropKit<Noted<1>>();
    QVERIFY(!env.findKit<Noted<1>>());
    // Dropping adds the second Noted<1>'s going as the fourth line.
    QCOMPARE(log().size(), 4);
}

void TestEnvironmentKits::sessionObjectsBelongToTheirEnvironment()
{
    Environment::install(std::make_unique<Environment>());
    Animator::setInstant(true);
    ScreenRegistry::registerScreen<ViewController>(QStringLiteral("Plain"));
    Application::shared().setBadgeNumber(3);
    int heard = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(
        &observer, QStringLiteral("n"), [&heard](const Notification &) { ++heard; });

    // Each registration made above belonged to the old environment and ends with it.
    Environment::install(std::make_unique<Environment>());
    QVERIFY(!Application::exists());
    QVERIFY(!Animator::isInstant());
    QVERIFY(!ScreenRegistry::contains(QStringLiteral("Plain")));
    QCOMPARE(Application::shared().badgeNumber(), 0);
    NotificationCenter::defaultCenter().post(QStringLiteral("n"));
    QCOMPARE(heard, 0);
    QVERIFY(!NotificationCenter::defaultCenter().hasObserver(&observer));
}

ZOR_TEST_MAIN(TestEnvironmentKits)
#include "tst_environmentkits.moc"
