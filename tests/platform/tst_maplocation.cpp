/*
 * Tests how the location service reports the user's place, using a replayed track and a Qt
 * positioning source that the test drives by hand, all on a test clock that `advance()` moves.
 * Each test function gets a fresh `TestEnvironment` without a server and installs a
 * `LocationProvider` kit. It then starts one or more `LocationService` objects, with a
 * `LocationRecorder` as delegate where events matter, moves the clock, and compares the recorded
 * events in order. The last test parses track JSON with `ReplayLocationProvider::parseTrack` and
 * replays the result.
 */
#include "testenvironment.h"
#include "testmain.h"

#include "platform/kits/map/locationservice.h"
#include "platform/kits/map/qtlocationprovider.h"
#include "platform/kits/map/replaylocationprovider.h"

#include <QGeoPositionInfoSource>
#include <QTest>

namespace {
// Three points on one meridian; the distance filter of 50 m used below lies between the A–B gap
// and the B–C gap.
const MapCoordinate kA{25.8000, 123.4000};
const MapCoordinate kB{25.8006, 123.4000}; // about 67 m north of A
const MapCoordinate kC{25.8007, 123.4000}; // about 11 m north of B

// Turns each delegate callback into one short word in `events`, so a whole sequence can be
// compared at once; fixes are also kept whole so their coordinates and accuracy can be checked.
class LocationRecorder : public QObject, public LocationServiceDelegate
{
    Q_OBJECT
public:
    QStringList events;
    QList<MapUserLocation> fixes;

    void willStartLocatingUser(LocationService *) override { events << QStringLiteral("start"); }
    void didStopLocatingUser(LocationService *) override { events << QStringLiteral("stop"); }
    void didUpdateUserLocation(LocationService *, const MapUserLocation &location) override
    {
        events << QStringLiteral("fix");
        fixes << location;
    }
    void didUpdateUserHeading(LocationService *, const MapUserLocation &location) override
    {
        // The heading value goes into the event text, so a heading of 90 reads as "heading 90".
        events << QStringLiteral("heading %1").arg(location.heading);
    }
    void didFailToLocateUser(LocationService *, const QString &) override
    {
        events << QStringLiteral("fail");
    }
    // Returns the events and leaves the list empty, so each comparison sees only what happened
    // since the last `take()`; `fixes` is not cleared.
    QStringList take() { return std::exchange(events, {}); }
};

// A positioning source of Qt that the test drives by hand.
class HandSource final : public QGeoPositionInfoSource
{
public:
    explicit HandSource(QObject *parent = nullptr)
        : QGeoPositionInfoSource(parent)
    {}
    // Set by `startUpdates` and `stopUpdates`, so a test can see whether the provider has the
    // source running.
    bool running = false;
    Error lastError = NoError;

    QGeoPositionInfo lastKnownPosition(bool) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override
    {
        return AllPositioningMethods;
    }
    int minimumUpdateInterval() const override { return 100; }
    Error error() const override { return lastError; }
    void startUpdates() override { running = true; }
    void stopUpdates() override { running = false; }
    void requestUpdate(int) override {}

    // `lastError` is set before the signal, so a slot that calls `error()` from `errorOccurred`
    // reads the same code.
    void fail(Error e)
    {
        lastError = e;
        Q_EMIT errorOccurred(e);
    }
};

// A track point at `atMs` on the test clock with 10 m accuracy; the default heading of -1 gives no
// heading event, as the first test shows with A.
TrackPoint step(qint64 atMs, const MapCoordinate &at, double heading = -1)
{
    TrackPoint p;
    p.atMs = atMs;
    p.fix.coordinate = at;
    p.fix.horizontalAccuracy = 10;
    p.heading = heading;
    return p;
}

// Coordinates within 1 cm count as the same place, so a value converted on its way through the
// service still matches.
bool same(const MapCoordinate &a, const MapCoordinate &b)
{
    return metersBetweenCoordinates(a, b) < 0.01;
}
} // namespace

class TestMapLocation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void trackIsReplayedOnTheClock();
    void lateStartGetsWhereTheDeviceIsNow();
    void refusedLocationFailsWithoutFix_data();
    void refusedLocationFailsWithoutFix();
    void machineWithoutSourceNeverGivesAFix();
    void sourceWithoutPositionStaysQuiet();
    void qtSourceFixesAndErrors();
    void silentSourceFailsAfterAWhile();
    void sourceRunsWhileAnyServiceIsStarted();
    void closedDelegateHearsNothing();
    void trackFiles_data();
    void trackFiles();

private:
    ReplayLocationProvider *install(const QList<TrackPoint> &track);

    std::unique_ptr<TestEnvironment> m_env;
};

// A new environment per test function, without a server, since no test here touches the network.
void TestMapLocation::init()
{
    TestEnvironment::Options options;
    options.startServer = false;
    m_env = std::make_unique<TestEnvironment>(options);
}

// Dropping the environment also drops the kit that was installed, so no provider outlives its test
// function.
void TestMapLocation::cleanup()
{
    m_env.reset();
}

// The environment takes ownership. The raw pointer stays usable only until the kit is replaced or
// the environment is reset.
ReplayLocationProvider *TestMapLocation::install(const QList<TrackPoint> &track)
{
    auto provider = std::make_unique<ReplayLocationProvider>(track);
    ReplayLocationProvider *raw = provider.get();
    m_env->env().setKit<LocationProvider>(std::move(provider));
    return raw;
}

void TestMapLocation::trackIsReplayedOnTheClock()
{
    // Points at 0, 10000 and 20000 ms; only B carries a heading.
    install({step(0, kA), step(10000, kB, 90), step(20000, kC)});
    LocationService service;
    LocationRecorder recorder;
    service.setDelegate(&recorder);
    service.setDistanceFilter(50);
    service.start();
    QCOMPARE(recorder.take(), QStringList{"start"});
    // `start()` by itself gives only "start"; the first fix is delivered when the clock runs, even
    // at zero.
    m_env->advance(0);
    QCOMPARE(recorder.take(), QStringList{"fix"});
    QVERIFY(same(recorder.fixes.last().coordinate(), kA));
    QCOMPARE(recorder.fixes.last().location.horizontalAccuracy, 10.0);
    QVERIFY(recorder.fixes.last().updating);
    QCOMPARE(recorder.fixes.last().location.timestamp, m_env->clock().now());

    // One millisecond short of B's time nothing comes; the last millisecond brings B.
    m_env->advance(9999);
    QVERIFY(recorder.events.isEmpty());
    m_env->advance(1);
    // The fix comes before the heading that was recorded with it.
    QCOMPARE(recorder.take(), (QStringList{"fix", "heading 90"}));
    QVERIFY(same(service.userLocation().coordinate(), kB));

    // C is closer to B than the distance filter: not reported.
    m_env->advance(10000);
    QCOMPARE(recorder.take(), QStringList());

    // After the stop, the rest of the track is not reported.
    service.stop();
    QCOMPARE(recorder.take(), QStringList{"stop"});
    QVERIFY(!service.userLocation().updating);
    m_env->advance(60000);
    QVERIFY(recorder.events.isEmpty());
}

void TestMapLocation::lateStartGetsWhereTheDeviceIsNow()
{
    // The clock passes B's time (10000 ms) before any service starts, so the first fix is B, not
    // A.
    install({step(0, kA), step(10000, kB)});
    m_env->advance(15000);
    LocationService service;
    LocationRecorder recorder;
    service.setDelegate(&recorder);
    service.start();
    m_env->advance(0);
    QCOMPARE(recorder.fixes.size(), 1);
    QVERIFY(same(recorder.fixes.first().coordinate(), kB));
    // A start while started changes nothing.
    service.start();
    m_env->advance(0);
    // Over both starts only one "start" and one "fix" were recorded.
    QCOMPARE(recorder.take(), (QStringList{"start", "fix"}));
}

void TestMapLocation::refusedLocationFailsWithoutFix_data()
{
    QTest::addColumn<LocationAuthorization>("status");
    QTest::newRow("denied") << LocationAuthorization::Denied;
    QTest::newRow("restricted") << LocationAuthorization::Restricted;
    QTest::newRow("not determined") << LocationAuthorization::NotDetermined;
}

void TestMapLocation::refusedLocationFailsWithoutFix()
{
    QFETCH(LocationAuthorization, status);
    // The status set on the provider is what the static `LocationService::authorizationStatus()`
    // reads back.
    install({step(0, kA), step(1000, kB)})->setAuthorizationStatus(status);
    QCOMPARE(LocationService::authorizationStatus(), status);
    LocationService service;
    LocationRecorder recorder;
    service.setDelegate(&recorder);
    service.start();
    QCOMPARE(recorder.take(), QStringList{"start"});
    // The track has fixes at 0 and 1000 ms, but with access refused, only one failure comes within
    // 5000 ms.
    m_env->advance(5000);
    QCOMPARE(recorder.take(), QStringList{"fail"});
    QVERIFY(!service.userLocation().isValid());
}

void TestMapLocation::machineWithoutSourceNeverGivesAFix()
{
    // A Qt provider with no source reads as Restricted.
    m_env->env().setKit<LocationProvider>(std::make_unique<QtLocationProvider>(nullptr));
    QCOMPARE(LocationService::authorizationStatus(), LocationAuthorization::Restricted);
    LocationService service;
    LocationRecorder recorder;
    service.setDelegate(&recorder);
    service.start();
    // Two minutes on the clock give a single failure, not one per interval.
    m_env->advance(120000);
    QCOMPARE(recorder.take(), (QStringList{"start", "fail"}));
    // Each new start fails again, and still no place comes.
    service.stop();
    service.start();
    m_env->advance(0);
    QCOMPARE(recorder.take(), (QStringList{"stop", "start", "fail"}));
    QVERIFY(recorder.fixes.isEmpty());
}

void TestMapLocation::sourceWithoutPositionStaysQuiet()
{
    // A source that never gets a fix: no place, and no failure either.
    install({});
    LocationService service;
    LocationRecorder recorder;
    service.setDelegate(&recorder);
    service.start();
    // Ten minutes on the clock: an empty replay track neither fixes nor fails, unlike the silent
    // Qt source further down.
    m_env->advance(600000);
    QCOMPARE(recorder.take(), QStringList{"start"});
    QVERIFY(!service.userLocation().isValid());
}

void TestMapLocation::qtSourceFixesAndErrors()
{
    auto *source = new HandSource;
    m_env->env().setKit<LocationProvider>(std::make_unique<QtLocationProvider>(source));
    QCOMPARE(LocationService::authorizationStatus(), LocationAuthorization::AuthorizedWhenInUse);
    LocationService service;
    LocationRecorder recorder;
    service.setDelegate(&recorder);
    service.start();
    // Starting the service starts the Qt source at once.
    QVERIFY(source->running);

    // The altitude in the coordinate, the accuracy attribute and the direction attribute become
    // the fix's altitude, horizontal accuracy and heading.
    QGeoPositionInfo info(QGeoCoordinate(kA.latitude, kA.longitude, 12),
                          QDateTime::currentDateTime());
    info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, 8);
    info.setAttribute(QGeoPositionInfo::Direction, 270);
    Q_EMIT source->positionUpdated(info);
    // A position without a usable place is not a fix.
    Q_EMIT source->positionUpdated(
        QGeoPositionInfo(QGeoCoordinate(), QDateTime::currentDateTime()));
    // A latitude of 95 is out of range, so this one is dropped too.
    Q_EMIT source->positionUpdated(
        QGeoPositionInfo(QGeoCoordinate(95, 10), QDateTime::currentDateTime()));
    // Positions are reported as soon as the signal fires, without moving the clock.
    QCOMPARE(recorder.take(), (QStringList{"start", "fix", "heading 270"}));
    QCOMPARE(recorder.fixes.first().location.horizontalAccuracy, 8.0);
    QCOMPARE(recorder.fixes.first().location.altitude, 12.0);

    // A time-out is a failure; access refused is a failure that changes the status.
    source->fail(QGeoPositionInfoSource::UpdateTimeoutError);
    // Errors are reported only when the clock runs, even at zero.
    m_env->advance(0);
    QCOMPARE(recorder.take(), QStringList{"fail"});
    QCOMPARE(LocationService::authorizationStatus(), LocationAuthorization::AuthorizedWhenInUse);
    source->fail(QGeoPositionInfoSource::AccessError);
    m_env->advance(0);
    QCOMPARE(recorder.take(), QStringList{"fail"});
    QCOMPARE(LocationService::authorizationStatus(), LocationAuthorization::Denied);

    service.stop();
    QVERIFY(!source->running);
}

void TestMapLocation::silentSourceFailsAfterAWhile()
{
    // Some sources report nothing at all when their service is missing.
    auto *source = new HandSource;
    m_env->env().setKit<LocationProvider>(std::make_unique<QtLocationProvider>(source));
    LocationService service;
    LocationRecorder recorder;
    service.setDelegate(&recorder);
    service.start();
    // Quiet right up to one millisecond before `FirstFixTimeoutMs`; the failure comes exactly at
    // the timeout.
    m_env->advance(QtLocationProvider::FirstFixTimeoutMs - 1);
    QCOMPARE(recorder.take(), QStringList{"start"});
    m_env->advance(1);
    QCOMPARE(recorder.take(), QStringList{"fail"});
    // The timeout does not change the authorization status, unlike `AccessError`.
    QCOMPARE(LocationService::authorizationStatus(), LocationAuthorization::AuthorizedWhenInUse);
    // A fix that comes late is still taken.
    Q_EMIT source->positionUpdated(
        QGeoPositionInfo(QGeoCoordinate(kA.latitude, kA.longitude), QDateTime::currentDateTime()));
    QCOMPARE(recorder.take(), QStringList{"fix"});
    // A source that gives a fix in time does not fail.
    service.stop();
    service.start();
    // A fix 1000 ms after the restart; running the clock a full timeout further then brings no
    // failure.
    m_env->advance(1000);
    Q_EMIT source->positionUpdated(
        QGeoPositionInfo(QGeoCoordinate(kB.latitude, kB.longitude), QDateTime::currentDateTime()));
    m_env->advance(QtLocationProvider::FirstFixTimeoutMs);
    QCOMPARE(recorder.take(), (QStringList{"stop", "start", "fix"}));
}

void TestMapLocation::sourceRunsWhileAnyServiceIsStarted()
{
    // The provider runs while at least one service is started; the second service keeps it running
    // after the first stops.
    ReplayLocationProvider *provider = install({step(0, kA)});
    LocationService first;
    LocationService second;
    first.start();
    second.start();
    QVERIFY(provider->isRunning());
    first.stop();
    QVERIFY(provider->isRunning());
    {
        // A service that goes away stops with it.
        LocationService third;
        // `third` is destroyed while started; the provider stopping after `second.stop()` shows
        // that the destruction released it.
        third.start();
    }
    second.stop();
    QVERIFY(!provider->isRunning());

    // A service that joins a running source starts from the place it last reported; once the
    // source has stopped that place is forgotten.
    install({step(0, kA), step(5000, kB)});
    LocationRecorder recorder;
    first.start();
    // 6000 ms passes B's time of 5000 ms, so the source's last fix is B.
    m_env->advance(6000);
    second.setDelegate(&recorder);
    // `second` joins the running source and gets B at once, not A.
    second.start();
    m_env->advance(0);
    QCOMPARE(recorder.fixes.size(), 1);
    QVERIFY(same(recorder.fixes.first().coordinate(), kB));
    first.stop();
    second.stop();
    QVERIFY(!LocationProvider::shared().lastFix().isValid());
}

void TestMapLocation::closedDelegateHearsNothing()
{
    install({step(1000, kA)});
    LocationService service;
    // The recorder is a `QObject`; deleting it clears the service's delegate, as the check below
    // it shows.
    auto *screen = new LocationRecorder;
    service.setDelegate(screen);
    service.start();
    delete screen;
    QCOMPARE(service.delegate(), nullptr);
    m_env->advance(2000);
    // With no delegate the service still tracks the place.
    QVERIFY(same(service.userLocation().coordinate(), kA));
}

void TestMapLocation::trackFiles_data()
{
    // `steps` is the number of points expected, or -1 when the parse must fail.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("steps");
    // The entries are not in time order (0, 500, 200). `parseTrack` keeps file order, so the error
    // entry is the second point.
    QTest::newRow("fixes and a failure")
        << QByteArray(R"([{"atMs":0,"latitude":25.8,"longitude":123.4,"accuracy":5,"heading":10},
                        {"atMs":500,"error":"lost"},
                        {"atMs":200,"latitude":25.9,"longitude":123.5}])")
        << 3;
    // Each row below is malformed in a different way; any one of them rejects the whole file.
    QTest::newRow("not an array") << QByteArray(R"({"atMs":0})") << -1;
    QTest::newRow("no time") << QByteArray(R"([{"latitude":25.8,"longitude":123.4}])") << -1;
    QTest::newRow("place out of range")
        << QByteArray(R"([{"atMs":0,"latitude":125.8,"longitude":123.4}])") << -1;
    QTest::newRow("place as text")
        << QByteArray(R"([{"atMs":0,"latitude":"25.8","longitude":123.4}])") << -1;
}

void TestMapLocation::trackFiles()
{
    QFETCH(QByteArray, json);
    QFETCH(int, steps);
    QString error;
    const QList<TrackPoint> track = ReplayLocationProvider::parseTrack(json, &error);
    // A failed parse gives an empty track and a message.
    if (steps < 0) {
        QVERIFY(track.isEmpty());
        QVERIFY(!error.isEmpty());
        return;
    }
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(track.size(), steps);
    // The file's `accuracy` becomes the fix's horizontal accuracy.
    QCOMPARE(track.first().fix.horizontalAccuracy, 5.0);
    QCOMPARE(track.first().heading, 10.0);
    QCOMPARE(track.at(1).error, QStringLiteral("lost"));

    // Replayed in time order: the failure comes after the later fix.
    ReplayLocationProvider *provider = install(track);
    LocationService service;
    LocationRecorder recorder;
    service.setDelegate(&recorder);
    service.start();
    // 1000 ms covers every point: the fix and heading at 0, the fix at 200, then the failure at
    // 500.
    m_env->advance(1000);
    QCOMPARE(recorder.take(), (QStringList{"start", "fix", "heading 10", "fix", "fail"}));
    Q_UNUSED(provider)
}

ZOR_TEST_MAIN(TestMapLocation)
#include "tst_maplocation.moc"
