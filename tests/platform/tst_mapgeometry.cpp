/*
 * Tests the map kit's geometry. Coordinates are projected onto a square map plane and back, and a
 * view's projection turns them into pixels and the tiles it covers. It also covers rectangles,
 * polyline bounds, the scale bar's round distances, and the encoded coordinates sent to the
 * server, including a configured offset and bad input. Most cases call pure functions and compare
 * them with worked numbers. The conversion and settings cases read a config: the first two through
 * a test environment without a server, the last through a bare Config.
 */
#include "testenvironment.h"
#include "testmain.h"

#include "platform/kits/map/coordinateconversion.h"
#include "platform/kits/map/mapoverlay.h"
#include "platform/kits/map/mapprojection.h"
#include "platform/kits/map/mapscalebar.h"
#include "platform/kits/map/mapsettings.h"

#include <QTest>

#include <cmath>

class TestMapGeometry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTrips_data();
    void roundTrips();
    void knownPlacesOfThePlane();
    void pointsPerMeter_data();
    void pointsPerMeter();
    void rectangles();
    void tilesInView();
    void polylineBounds();
    void scaleBar_data();
    void scaleBar();
    void conversionIsIdentityByDefault();
    void conversionAddsTheConfiguredOffset();
    void badEncodedPairsDecodeToNothing_data();
    void badEncodedPairsDecodeToNothing();
    void settingsFillInTheServer();
};

void TestMapGeometry::roundTrips_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("zoom");
    for (const double lat : {0.0, 25.8, -33.9, 60.0, 84.9, -84.9}) {
        for (const double zoom : {3.0, 10.5, 15.0, 19.0}) {
            // Each latitude is paired with a longitude of its own, 123.4 minus the latitude.
            QTest::addRow("lat %g zoom %g", lat, zoom) << lat << 123.4 - lat << zoom;
        }
    }
}

void TestMapGeometry::roundTrips()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(double, zoom);
    const MapCoordinate c{latitude, longitude};
    // The plane alone, with no view in between, must give the coordinate back to within 1e-9
    // degrees.
    const MapCoordinate back = coordinateForMapPoint(mapPointForCoordinate(c));
    QVERIFY(std::abs(back.latitude - latitude) < 1e-9);
    QVERIFY(std::abs(back.longitude - longitude) < 1e-9);

    // Through a view centred a little away from the place, and back.
    const MapProjection p(
        mapPointForCoordinate({latitude + 0.001, longitude - 0.001}), zoom, QSizeF(320, 480));
    const QPointF at = p.pointForCoordinate(c);
    const MapCoordinate fromView = p.coordinateForPoint(at);
    QVERIFY(std::abs(fromView.latitude - latitude) < 1e-9);
    QVERIFY(std::abs(fromView.longitude - longitude) < 1e-9);
    // The centre is the middle of the view; one pixel is 2^(zoom - 20) map points.
    QCOMPARE(p.pointForMapPoint(p.center()), QPointF(160, 240));
    // A point 1 / scale() map points to the right of the centre lands at x 161, one pixel right of
    // 160. So scale() counts pixels per map point.
    const QPointF right = p.pointForMapPoint({p.center().x + 1 / p.scale(), p.center().y});
    QVERIFY(std::abs(right.x() - 161) < 1e-6);
}

void TestMapGeometry::knownPlacesOfThePlane()
{
    const MapPoint middle = mapPointForCoordinate({0, 0});
    // Latitude 0 and longitude 0 land at half of kMapWorldWidth on both axes. x is compared
    // exactly, y only to within 1e-6.
    QCOMPARE(middle.x, kMapWorldWidth / 2);
    QVERIFY(std::abs(middle.y - kMapWorldWidth / 2) < 1e-6);
    // The maximum latitude at longitude -180 is the plane's origin. Since the middle is at half
    // the width, y grows toward the south.
    const MapPoint corner = mapPointForCoordinate({kMapMaxLatitude, -180});
    QVERIFY(std::abs(corner.x) < 1e-6 && std::abs(corner.y) < 1e-3);
    // Beyond the plane's latitude the point stays on its edge.
    QCOMPARE(mapPointForCoordinate({89.9, 0}).y, mapPointForCoordinate({kMapMaxLatitude, 0}).y);
    QVERIFY(!MapCoordinate::invalid().isValid());
    // A NaN latitude is invalid, while the extreme values -90 and 180 still count as valid.
    QVERIFY(!MapCoordinate({std::nan(""), 0}).isValid());
    QVERIFY(MapCoordinate({-90, 180}).isValid());
}

void TestMapGeometry::pointsPerMeter_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("expected");
    // At the equator, points per meter are the plane's width over the Earth's circumference. At
    // ±60 degrees a parallel is half as long (cos 60 = 0.5), so each meter spans twice the points.
    const double equator = kMapWorldWidth / (2 * M_PI * kEarthRadiusMeters);
    QTest::newRow("equator") << 0.0 << equator;
    QTest::newRow("60 degrees") << 60.0 << 2 * equator;
    QTest::newRow("south 60") << -60.0 << 2 * equator;
}

void TestMapGeometry::pointsPerMeter()
{
    QFETCH(double, latitude);
    QFETCH(double, expected);
    QVERIFY(std::abs(mapPointsPerMeterAtLatitude(latitude) - expected) < 1e-9);
    // Meters per point is the inverse, so the product of the two is 1 to within 1e-12.
    QVERIFY(std::abs(metersPerMapPointAtLatitude(latitude) * expected - 1) < 1e-12);
    // A kilometre measured in map points at that latitude is a kilometre on the ground.
    const MapPoint a = mapPointForCoordinate({latitude, 10});
    // b is placed 1000 m east of a on the plane, and the ground distance must come back within 1
    // m.
    const MapPoint b{a.x + 1000 * mapPointsPerMeterAtLatitude(latitude), a.y};
    QVERIFY(std::abs(metersBetweenMapPoints(a, b) - 1000) < 1);
}

void TestMapGeometry::rectangles()
{
    // make takes x, y, width and height, so a spans x 10..40 and y 20..60, and b spans x -5..5 and
    // y 50..150. Their union therefore runs from -5 to 40 (width 45) and from 20 to 150 (height
    // 130).
    const MapRect a = MapRect::make(10, 20, 30, 40);
    const MapRect b = MapRect::make(-5, 50, 10, 100);
    QCOMPARE(a.united(b), MapRect::make(-5, 20, 45, 130));
    // Edges count as inside: (10, 60) lies on a's left and bottom edges. A rectangle that only
    // touches a's corner at (40, 60) still intersects it.
    QVERIFY(a.contains({10, 60}) && !a.contains({41, 30}));
    QVERIFY(a.intersects(MapRect::make(40, 60, 5, 5)));
    QVERIFY(!a.intersects(MapRect::make(41, 0, 5, 5)));
    QVERIFY(MapRect().isZero() && MapRect().isEmpty());
    // No points give the zero rectangle. Three points give their span, x 1..3 and y 2..9, hence
    // width 2 and height 7.
    QCOMPARE(boundingMapRectForPoints({}), MapRect());
    QCOMPARE(boundingMapRectForPoints({{3, 4}, {1, 9}, {2, 2}}), MapRect::make(1, 2, 2, 7));
}

void TestMapGeometry::tilesInView()
{
    const MapPoint center = mapPointForCoordinate({25.8, 123.4});
    const MapProjection p(center, 15, QSizeF(320, 480));
    const QList<MapTileKey> tiles = p.visibleTiles(15);
    // A 320 × 480 view covers two or three columns and two or three rows of 256-pixel tiles.
    QVERIFY(tiles.size() >= 4 && tiles.size() <= 9);
    const MapTileKey first = tiles.first();
    QVERIFY(first.mapRect().contains(center)); // the middle loads first
    for (const MapTileKey &t : tiles) {
        // Every tile has the zoom that was asked for and overlaps the visible rectangle.
        QVERIFY(t.isValid() && t.z == 15);
        QVERIFY(t.mapRect().intersects(p.visibleMapRect()));
    }
    // A tile's parent covers it: uniting the two gives back the parent's rectangle.
    QCOMPARE(first.parent().mapRect().united(first.mapRect()), first.parent().mapRect());
    QVERIFY(!MapTileKey({3, 8, 0}).isValid());
    // The placeholders are filled from the arguments taken in the order z, x, y.
    QCOMPARE(fillTileTemplate(QStringLiteral("http://h/{z}/{x}/{y}.png"), 12, 5, 7),
             QStringLiteral("http://h/12/5/7.png"));
}

void TestMapGeometry::polylineBounds()
{
    const auto line
        = MapPolyline::withCoordinates({{25.80, 123.40}, {25.82, 123.38}, {25.79, 123.41}});
    QCOMPARE(line->pointCount(), 3);
    // The bounds run from the point with the highest latitude and lowest longitude to the one with
    // the lowest latitude and highest longitude. The middle point sets no edge.
    const MapRect bounds = line->boundingMapRect();
    const MapPoint nw = mapPointForCoordinate({25.82, 123.38});
    const MapPoint se = mapPointForCoordinate({25.79, 123.41});
    QVERIFY(std::abs(bounds.minX() - nw.x) < 1e-6 && std::abs(bounds.minY() - nw.y) < 1e-6);
    QVERIFY(std::abs(bounds.maxX() - se.x) < 1e-6 && std::abs(bounds.maxY() - se.y) < 1e-6);
    // Its longitude is the middle of the bounds, (123.38 + 123.41) / 2 = 123.395. Its latitude is
    // checked only to lie between the extremes.
    const MapCoordinate mid = line->coordinate();
    QVERIFY(std::abs(mid.longitude - 123.395) < 1e-9);
    QVERIFY(mid.latitude > 25.79 && mid.latitude < 25.82);
    QVERIFY(std::abs(line->coordinates().at(1).latitude - 25.82) < 1e-9);
    // An empty polyline's bounds are the zero rectangle.
    QVERIFY(MapPolyline().boundingMapRect().isZero());
}

void TestMapGeometry::scaleBar_data()
{
    QTest::addColumn<double>("metersPerPixel");
    QTest::addColumn<int>("meters");
    QTest::addColumn<QString>("label");
    // The bar may be at most 80 pixels long, so the longest distance it can show is 80 ×
    // metersPerPixel. The rows expect that distance rounded down to 1, 2 or 5 times a power of
    // ten. For example, 4.3 gives 344 m, rounded down to 200 m, which is 46.5 pixels; 1.25 gives
    // exactly 100 m at the full 80 pixels.
    QTest::newRow("street") << 4.3 << 200 << QStringLiteral("200米");
    QTest::newRow("fits exactly") << 1.25 << 100 << QStringLiteral("100米");
    QTest::newRow("five") << 7.0 << 500 << QStringLiteral("500米");
    // 30 m per pixel allows 2400 m, which rounds down to 2000 m and is labelled in kilometres,
    // while 500 m stays in meters.
    QTest::newRow("town") << 30.0 << 2000 << QStringLiteral("2公里");
    QTest::newRow("country") << 800.0 << 50000 << QStringLiteral("50公里");
    // Zero meters per pixel gives no bar: 0 m and an empty label.
    QTest::newRow("nothing") << 0.0 << 0 << QString();
}

void TestMapGeometry::scaleBar()
{
    QFETCH(double, metersPerPixel);
    QFETCH(int, meters);
    QFETCH(QString, label);
    const MapScaleBar::Scale s = MapScaleBar::scaleFor(metersPerPixel, 80);
    QCOMPARE(s.meters, meters);
    QCOMPARE(s.label, label);
    if (meters > 0) {
        QVERIFY(s.pixels <= 80 + 1e-9);
        // The lower bound of 80 / 2.5 = 32 pixels allows for the largest step in the series, from
        // 2 up to 5.
        QVERIFY(s.pixels > 80 / 2.5 - 1e-9);
    }
}

void TestMapGeometry::conversionIsIdentityByDefault()
{
    TestEnvironment env(TestEnvironment::Options{.startServer = false});
    const MapCoordinate camera{25.801234, 123.404321};
    // With no offset configured, the encoding changes nothing. x carries the longitude as
    // base64-encoded text, and decoding gives back the camera coordinate exactly.
    const QVariantMap encoded
        = CoordinateConversion::convert(camera, CoordinateConversion::ServerCoordinates);
    QCOMPARE(encoded.keys(), (QStringList{"x", "y"}));
    QCOMPARE(QByteArray::fromBase64(encoded.value("x").toString().toLatin1()).toDouble(),
             123.404321);
    QCOMPARE(CoordinateConversion::decode(encoded), camera);
    // Type 1, and an invalid coordinate, both encode to an empty map.
    QVERIFY(CoordinateConversion::convert(camera, 1).isEmpty());
    QVERIFY(CoordinateConversion::convert(MapCoordinate::invalid(), 0).isEmpty());
}

void TestMapGeometry::conversionAddsTheConfiguredOffset()
{
    TestEnvironment env(TestEnvironment::Options{.startServer = false});
    env.env().config().set(MapSettings::ConversionLatitudeKey, QStringLiteral("0.0025"));
    env.env().config().set(MapSettings::ConversionLongitudeKey, QStringLiteral("-0.0061"));
    // The offsets are stored as text and added to the coordinate: 25.8 + 0.0025 = 25.8025 and
    // 123.4 - 0.0061 = 123.3939.
    const MapCoordinate converted
        = CoordinateConversion::decode(CoordinateConversion::convert({25.8, 123.4}, 0));
    QVERIFY(std::abs(converted.latitude - 25.8025) < 1e-9);
    QVERIFY(std::abs(converted.longitude - 123.3939) < 1e-9);
}

void TestMapGeometry::badEncodedPairsDecodeToNothing_data()
{
    QTest::addColumn<QVariantMap>("encoded");
    const auto b64 = [](const char *s) {
        return QString::fromLatin1(QByteArray(s).toBase64());
    };
    // Each row spoils one part: a missing key, text that is not base64, text that is not a number,
    // or a y of 95, beyond 90 degrees. Every row must decode to an invalid coordinate.
    QTest::newRow("empty") << QVariantMap();
    QTest::newRow("no y") << QVariantMap{{"x", b64("123.4")}};
    QTest::newRow("not base64") << QVariantMap{{"x", "@@@"}, {"y", b64("25.8")}};
    QTest::newRow("not a number") << QVariantMap{{"x", b64("east")}, {"y", b64("25.8")}};
    QTest::newRow("out of range") << QVariantMap{{"x", b64("123.4")}, {"y", b64("95")}};
}

void TestMapGeometry::badEncodedPairsDecodeToNothing()
{
    QFETCH(QVariantMap, encoded);
    QVERIFY(!CoordinateConversion::decode(encoded).isValid());
}

void TestMapGeometry::settingsFillInTheServer()
{
    Config config;
    // The server key names the entry whose value replaces {server} in the tile template.
    config.setServerKey(QStringLiteral("server/baseUrl"));
    config.set(QStringLiteral("server/baseUrl"), QStringLiteral("http://127.0.0.1:8123/"));
    config.set(MapSettings::TileUrlKey, QStringLiteral("{server}/maps/tiles/{z}/{x}/{y}.png"));
    config.set(MapSettings::SearchUrlKey, QStringLiteral("https://search.example/v1/"));
    config.set(MapSettings::DefaultLatitudeKey, QStringLiteral("95"));
    const MapSettings settings(config);
    // The base URL's trailing slash is dropped, so it joins "/maps" without a double slash, and
    // {z}, {x} and {y} stay for the tiles.
    QCOMPARE(settings.tileUrlTemplate(),
             QStringLiteral("http://127.0.0.1:8123/maps/tiles/{z}/{x}/{y}.png"));
    // The search URL loses its trailing slash as well.
    QCOMPARE(settings.searchUrl(), QUrl(QStringLiteral("https://search.example/v1")));
    // A place out of range is no place to open on.
    QCOMPARE(settings.defaultCenter(), MapCoordinate());
    // A location source never set in the config reads as system.
    QCOMPARE(settings.locationSource(), QStringLiteral("system"));
}

ZOR_TEST_MAIN(TestMapGeometry)
#include "tst_mapgeometry.moc"
