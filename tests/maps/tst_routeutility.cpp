/*
 * Unit tests for CommonUtility's route helpers and for the annotation, overlay, local-tile and map
 * view classes, built from hand-made map model values. kindsOf reduces an overlay list to labels,
 * so route output is compared by shape: solid pieces with their point counts, and dashed joins
 * where consecutive pieces don't meet. Coordinate strings list longitude before latitude, as the
 * parsing rows show. A TestEnvironment is created only where a bundle path or an event loop is
 * needed.
 */
#include "testenvironment.h"
#include "testmain.h"

#include "maps/commonutility.h"
#include "maps/localtileoverlay.h"
#include "maps/mapoverlays.h"
#include "maps/searchannotations.h"
#include "maps/uimapview.h"
#include "platform/ui/gesturerecognizer.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

namespace {
using Kinds = QStringList;

// "line n" for a route piece of n points, "dash" for a join.
Kinds kindsOf(const std::optional<CommonUtility::Overlays> &overlays)
{
    // A missing result maps to "none", which keeps it apart from an empty list.
    if (!overlays)
        return {QStringLiteral("none")};
    Kinds kinds;
    for (const MapOverlayPtr &overlay : *overlays) {
        // Dashed joins are checked first, so a join is never labelled as a line. Overlays of other
        // kinds add no label.
        if (std::dynamic_pointer_cast<LineDashPolyline>(overlay))
            kinds << QStringLiteral("dash");
        else if (auto line = std::dynamic_pointer_cast<MapPolyline>(overlay))
            kinds << QStringLiteral("line %1").arg(line->pointCount());
    }
    return kinds;
}

MapStep step(const QString &polyline)
{
    MapStep s;
    s.polyline = polyline;
    return s;
}

// The destination defaults to a zero coordinate when a test does not need one.
MapWalking walking(const QStringList &steps, const MapCoordinate &destination = {})
{
    MapWalking w;
    for (const QString &s : steps)
        w.steps << step(s);
    w.destination = destination;
    return w;
}

MapBusLine bus(const QString &polyline)
{
    MapBusLine b;
    b.polyline = polyline;
    return b;
}

// The caller must pass a LineDashPolyline. Its wrapped polyline's first or last coordinate is
// returned.
MapCoordinate endOfJoin(const MapOverlayPtr &overlay, bool last)
{
    const auto dash = std::dynamic_pointer_cast<LineDashPolyline>(overlay);
    const QList<MapCoordinate> points = dash->polyline()->coordinates();
    return last ? points.last() : points.first();
}

bool samePoint(const MapCoordinate &a, const MapCoordinate &b)
{
    // Within a centimetre, since coordinates pass through map conversions.
    return metersBetweenCoordinates(a, b) < 0.01;
}
} // namespace

// The route utility and the annotation and overlay classes, which no screen uses yet.
class TestRouteUtility : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parsing_data();
    void parsing();
    void stepRoutes_data();
    void stepRoutes();
    void transitJoins();
    void rectangles();
    void annotations();
    void overlays();
    void localTiles();
    void buttonsOnTheMapKeepTheirTaps();
};

void TestRouteUtility::parsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("token");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<double>>("firstLatLon");
    // Pairs read as longitude then latitude: "100.25,30.5" gives latitude 30.5. Five values give 2
    // coordinates, because the odd one is dropped. A null token acts as a comma. "x,2" reads
    // longitude 0 and latitude 2.
    QTest::newRow("two pairs") << "100.25,30.5;100.26,30.51"
                               << ";" << 2 << QList<double>{30.5, 100.25};
    QTest::newRow("odd value dropped") << "1,2,3,4,5"
                                       << "," << 2 << QList<double>{2, 1};
    QTest::newRow("null token is a comma") << "1,2,3,4" << QString() << 2 << QList<double>{2, 1};
    QTest::newRow("not a number reads 0") << "x,2;3,y"
                                          << ";" << 2 << QList<double>{2, 0};
    QTest::newRow("empty") << ""
                           << ";" << 0 << QList<double>{};
}

void TestRouteUtility::parsing()
{
    QFETCH(QString, text);
    QFETCH(QString, token);
    QFETCH(int, count);
    QFETCH(QList<double>, firstLatLon);
    // Preset to −1 to prove the count is written.
    int n = -1;
    const auto coordinates = CommonUtility::coordinatesForString(text, &n, token);
    QVERIFY(coordinates);
    QCOMPARE(n, count);
    QCOMPARE(coordinates->size(), count);
    if (!firstLatLon.isEmpty()) {
        QCOMPARE(coordinates->first().latitude, firstLatLon.at(0));
        QCOMPARE(coordinates->first().longitude, firstLatLon.at(1));
    }
    // A null text: no list, the count untouched.
    n = -1;
    // A null text gives no list and leaves the count alone, while the empty row above gives an
    // empty list. polylineForCoordinateString returns nothing for both.
    QVERIFY(!CommonUtility::coordinatesForString(QString(), &n));
    QCOMPARE(n, -1);
    QVERIFY(!CommonUtility::polylineForCoordinateString(QString()));
    QVERIFY(!CommonUtility::polylineForCoordinateString(QStringLiteral("")));
    QVERIFY(!CommonUtility::polylineForStep(nullptr));
    QVERIFY(!CommonUtility::polylineForBusLine(nullptr));
}

void TestRouteUtility::stepRoutes_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<Kinds>("kinds");
    QTest::newRow("joined steps") << QStringList{"1,1;2,2", "2,2;3,3", "3,3;4,4"}
                                  << Kinds{"line 2", "line 2", "line 2"};
    // A join is appended after the piece it leads into: piece, piece, join 1→2, piece, join 2→3.
    QTest::newRow("three apart") << QStringList{"1,1;2,2", "2.5,2.5;3,3", "3.5,3.5;4,4"}
                                 << Kinds{"line 2", "line 2", "dash", "line 2", "dash"};
    QTest::newRow("empty step adds nothing")
        << QStringList{"1,1;2,2", "", "3,3;4,4"} << Kinds{"line 2", "line 2"};
    QTest::newRow("no steps") << QStringList{} << Kinds{"none"};
}

void TestRouteUtility::stepRoutes()
{
    QFETCH(QStringList, steps);
    QFETCH(Kinds, kinds);
    const MapWalking walk = walking(steps);
    // Walking and path give the same shapes; with no steps, both return nothing.
    QCOMPARE(kindsOf(CommonUtility::polylinesForWalking(steps.isEmpty() ? nullptr : &walk)), kinds);
    MapPath path;
    path.steps = walk.steps;
    QCOMPARE(kindsOf(CommonUtility::polylinesForPath(&path)), kinds);
    if (kinds.contains(QStringLiteral("dash"))) {
        // The join runs from the end of the step before to the start of the next.
        const auto overlays = *CommonUtility::polylinesForWalking(&walk);
        // overlays.at(2) is the first join, from the end of step 1 to the start of step 2.
        QVERIFY(samePoint(endOfJoin(overlays.at(2), false), {2, 2}));
        QVERIFY(samePoint(endOfJoin(overlays.at(2), true), {2.5, 2.5}));
    }
}

void TestRouteUtility::transitJoins()
{
    // Segment: a walk to (lat 5, lon 5), then a bus line from (6, 6).
    MapSegment first;
    first.walking = walking({"1,1;5,5"}, {5, 5});
    first.buslines << bus("6,6;7,7") << bus("99,1;99,2");
    // The walk, then the first bus line, then a join from the walk destination (5,5) to the bus
    // start (6,6). The second bus line adds nothing.
    QCOMPARE(kindsOf(CommonUtility::polylinesForSegment(&first)),
             Kinds({"line 2", "line 2", "dash"}));
    // A bus line starting where the walk ends: no join.
    MapSegment joined = first;
    joined.buslines = {bus("5,5;7,7")};
    QCOMPARE(kindsOf(CommonUtility::polylinesForSegment(&joined)), Kinds({"line 2", "line 2"}));
    QCOMPARE(kindsOf(CommonUtility::polylinesForSegment(nullptr)), Kinds{"none"});

    // Two segments are always joined, even where they meet.
    MapSegment second;
    second.walking = walking({"7,7;8,8"}, {8, 8});
    MapTransit transit;
    transit.segments << joined << second;
    const auto overlays = CommonUtility::polylinesForTransit(&transit);
    // The walk, the bus line and the second walk, then a join starting at the bus line's end
    // (7,7), although the second walk starts there too.
    QCOMPARE(kindsOf(overlays), Kinds({"line 2", "line 2", "line 2", "dash"}));
    QVERIFY(samePoint(endOfJoin(overlays->last(), false), {7, 7}));
    // Without a bus line the previous segment ends at its walk's destination.
    MapSegment walkOnly;
    walkOnly.walking = walking({"1,1;2,2"}, {2, 2});
    transit.segments = {walkOnly, second};
    QVERIFY(
        samePoint(endOfJoin(CommonUtility::polylinesForTransit(&transit)->last(), false), {2, 2}));
    // A segment with neither walk nor bus line: no join.
    transit.segments = {MapSegment(), second};
    // The empty first segment yields only the second segment's walk.
    QCOMPARE(kindsOf(CommonUtility::polylinesForTransit(&transit)), Kinds({"line 2"}));
    QCOMPARE(kindsOf(CommonUtility::polylinesForTransit(nullptr)), Kinds{"none"});
}

void TestRouteUtility::rectangles()
{
    const MapRect a = MapRect::make(10, 10, 10, 10);
    const MapRect b = MapRect::make(30, 0, 5, 5);
    // MapRect::make takes x, y, width, height. The union spans x 10–35 and y 0–20, giving
    // (10,0,25,20).
    QCOMPARE(CommonUtility::unionMapRect(a, b), MapRect::make(10, 0, 25, 20));
    QCOMPARE(CommonUtility::mapRectUnion({a}), a);
    QCOMPARE(CommonUtility::mapRectUnion({a, b, MapRect::make(0, 40, 1, 1)}),
             MapRect::make(0, 0, 35, 41));
    // ignoreMessage makes the test fail unless exactly this warning appears. Invalid input warns
    // and returns a zero rectangle.
    QTest::ignoreMessage(QtWarningMsg, "CommonUtility::mapRectUnion: 无效的参数.");
    QVERIFY(CommonUtility::mapRectUnion({}).isZero());
    QTest::ignoreMessage(QtWarningMsg, "CommonUtility::mapRectForOverlays: 无效的参数.");
    QVERIFY(CommonUtility::mapRectForOverlays({}).isZero());
    QTest::ignoreMessage(QtWarningMsg, "CommonUtility::minMapRectForMapPoints: 无效的参数.");
    // A single point is invalid input. For the three points, the minimum (1,3) and maximum (5,12)
    // give (1,3,4,9).
    QVERIFY(CommonUtility::minMapRectForMapPoints({{5, 5}}).isZero());
    QCOMPARE(CommonUtility::minMapRectForMapPoints({{5, 9}, {1, 3}, {4, 12}}),
             MapRect::make(1, 3, 4, 9));
    QTest::ignoreMessage(QtWarningMsg, "CommonUtility::minMapRectForAnnotations: 无效的参数.");
    QVERIFY(CommonUtility::minMapRectForAnnotations(
                {std::make_shared<MapPointAnnotation>(MapCoordinate{1, 1})})
                .isZero());
    const MapCoordinate p{25.8, 123.4};
    const MapCoordinate q{25.9, 123.5};
    const MapRect around = CommonUtility::minMapRectForAnnotations(
        {std::make_shared<MapPointAnnotation>(p), std::make_shared<MapPointAnnotation>(q)});
    QVERIFY(around.contains(mapPointForCoordinate(p)));
    // q is the eastern point, so its map x is the right edge.
    QCOMPARE(around.maxX(), mapPointForCoordinate(q).x);
    const auto line = MapPolyline::withCoordinates({p, q});
    // Adding a dashed join over the same line leaves the bounds unchanged.
    QCOMPARE(CommonUtility::mapRectForOverlays({line, std::make_shared<LineDashPolyline>(line)}),
             line->boundingMapRect());
}

void TestRouteUtility::annotations()
{
    MapAddressComponent parts;
    parts.province = QStringLiteral("澜禾省");
    parts.city = QStringLiteral("澜州市");
    parts.district = QStringLiteral("滨河区");
    MapReGeocode address;
    address.addressComponent = parts;
    ReGeocodeAnnotation regeo({25.8, 123.4}, address);
    // The title joins province, city and district, and the subtitle starts empty.
    QCOMPARE(regeo.title(), QStringLiteral("澜禾省澜州市滨河区"));
    QCOMPARE(regeo.subtitle(), QString());
    // The plain setter keeps the texts; the other one remakes them.
    MapReGeocode other = address;
    other.addressComponent.township = QStringLiteral("长澜街道");
    other.addressComponent.building = QStringLiteral("1号楼");
    regeo.setReGeocode(other);
    QCOMPARE(regeo.title(), QStringLiteral("澜禾省澜州市滨河区"));
    // setReGeocode keeps the old texts; this setter rebuilds them, adding the township to the
    // title and putting the building in the subtitle.
    regeo.setReGeocodeUpdatingContent(other);
    QCOMPARE(regeo.title(), QStringLiteral("澜禾省澜州市滨河区长澜街道"));
    QCOMPARE(regeo.subtitle(), QStringLiteral("1号楼"));

    MapBusStop stop;
    stop.uid = QStringLiteral("BV0001");
    stop.name = QStringLiteral("长澜路口");
    stop.location = {25.8015, 123.4015};
    BusStopAnnotation busStop(stop);
    QCOMPARE(busStop.subtitle(), QStringLiteral("ID = BV0001"));
    // The subtitle is "ID = " plus the uid, so an empty uid leaves just the prefix.
    QCOMPARE(BusStopAnnotation().subtitle(), QStringLiteral("ID = "));
    MapPOI poi;
    poi.name = QStringLiteral("澜州市公安局");
    poi.address = QStringLiteral("长澜路100号");
    poi.location = {25.8012, 123.4008};
    POIAnnotation poiPin(poi);
    QCOMPARE(poiPin.subtitle(), QStringLiteral("长澜路100号"));
    QCOMPARE(POIAnnotation().coordinate(), MapCoordinate{});
    QCOMPARE(POIAnnotation().title(), QString());
    MapTip tip;
    tip.name = QStringLiteral("文华路");
    tip.district = QStringLiteral("滨河区");
    QCOMPARE(TipAnnotation(tip).subtitle(), QStringLiteral("滨河区"));
    MapGeocode geocode;
    geocode.formattedAddress = QStringLiteral("澜禾省澜州市");
    geocode.location = {25.8, 123.4};
    QCOMPARE(GeocodeAnnotation(geocode).subtitle(), geocode.location.description());
    QCOMPARE(AnimatedAnnotation({1, 2}).coordinate(), MapCoordinate({1, 2}));
}

void TestRouteUtility::overlays()
{
    const MapCoordinate centre{25.8, 123.4};
    const CustomOverlay dot(centre, 0);
    // Radius 0 gives an empty rectangle at the centre's map point.
    QCOMPARE(dot.boundingMapRect().size, MapSize());
    QCOMPARE(dot.boundingMapRect().origin, mapPointForCoordinate(centre));
    const CustomOverlay circle(centre, 100);
    // Radius 100 m spans 200 m, converted to map points at the centre's latitude.
    QVERIFY(qAbs(circle.boundingMapRect().size.width
                 - 200 * mapPointsPerMeterAtLatitude(centre.latitude))
            < 1e-6);
    QCOMPARE(circle.boundingMapRect().center().x, mapPointForCoordinate(centre).x);

    // Both eyes on one place: the larger eye's square.
    const auto face = FaceOverlay::faceWithLeftEyeCoordinate(centre, 10, centre, 20);
    const MapPoint c = mapPointForCoordinate(centre);
    const double r = 20 * mapPointsPerMeterAtLatitude(centre.latitude);
    const MapRect larger = face->boundingMapRect();
    QVERIFY(qAbs(larger.minX() - (c.x - r)) < 1e-6 && qAbs(larger.size.width - 2 * r) < 1e-6);
    const auto apart = FaceOverlay::faceWithLeftEyeCoordinate({25.8, 123.4}, 10, {25.9, 123.6}, 10);
    // The face's coordinate is the midpoint between the eyes.
    QCOMPARE(apart->coordinate(), MapCoordinate({25.85, 123.5}));

    // A null wrapped line gives a zero rectangle, for both the dashed and navigation kinds.
    const LineDashPolyline empty(nullptr);
    QVERIFY(empty.boundingMapRect().isZero());
    const auto line = MapPolyline::withCoordinates({centre, {25.9, 123.5}});
    const MANaviPolyline navi(line);
    // A new navigation line has type 0 and takes its bounds and coordinate from the wrapped line.
    QCOMPARE(navi.type, 0);
    QCOMPARE(navi.boundingMapRect(), line->boundingMapRect());
    QCOMPARE(navi.coordinate(), line->coordinate());
    QVERIFY(MANaviPolyline(nullptr).boundingMapRect().isZero());
    // A navigation line is an overlay of its own, never taken for a dashed join.
    const MapOverlay &overlay = navi;
    QVERIFY(!dynamic_cast<const LineDashPolyline *>(&overlay));
}

void TestRouteUtility::localTiles()
{
    TestEnvironment env;
    const QString folder = env.env().paths().bundle() + QStringLiteral("/localtiles/12");
    QVERIFY(QDir().mkpath(folder));
    QFile tile(folder + QStringLiteral("/12_5_7.png"));
    QVERIFY(tile.open(QIODevice::WriteOnly));
    tile.write("tile bytes");
    tile.close();
    LocalTileOverlay overlay;
    QByteArray data;
    MapTileError error;
    int calls = 0;
    auto result = [&](const QByteArray &d, const MapTileError &e) {
        ++calls;
        data = d;
        error = e;
    };
    // The first three fields 5, 7 and 12 select the file 12/12_5_7.png under the bundle's
    // localtiles folder. The callback runs before loadTile returns, so calls can be counted at
    // once.
    overlay.loadTile({5, 7, 12, 2.0}, result);
    QCOMPARE(calls, 1);
    QCOMPARE(data, QByteArray("tile bytes"));
    QVERIFY(!error.isError());
    // Swapping 5 and 7 names a file that doesn't exist. The callback then runs once with empty
    // data and the tile error.
    overlay.loadTile({7, 5, 12, 1.0}, result);
    QCOMPARE(calls, 2);
    QVERIFY(data.isEmpty());
    QCOMPARE(error.domain, QStringLiteral("MATileLoadErrorDomain"));
    QCOMPARE(error.code, -1);
    QCOMPARE(error.description, QStringLiteral("load tile data error"));
}

void TestRouteUtility::buttonsOnTheMapKeepTheirTaps()
{
    TestEnvironment env;
    UIMapView map;
    map.resize(320, 400);
    auto *button = new QPushButton(QStringLiteral("按钮"), &map);
    button->setGeometry(10, 10, 80, 30);
    int clicks = 0;
    connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    int taps = 0;
    map.tapRecognizer()->addAction(
        [&taps](GestureRecognizer *r) { taps += r->state() == GestureRecognizer::Ended ? 1 : 0; });
    map.show();
    // Lets the shown map settle before clicking.
    env.advance(0);
    QTest::mouseClick(button, Qt::LeftButton);
    env.advance(400);
    QCOMPARE(clicks, 1);
    // A click on a child button goes to the button and is not counted as a map tap; advance(400)
    // gives the recognizer time to finish.
    QCOMPARE(taps, 0);
    QTest::mouseClick(&map, Qt::LeftButton, {}, QPoint(200, 200));
    env.advance(400);
    // A click on bare map ends the tap recognizer exactly once.
    QCOMPARE(taps, 1);
    map.setGestureRecognizers({});
    // Even with no recognizers, touches go to the map itself but not to the button on it.
    QVERIFY(!UIMapView::shouldReceiveTouch(button));
    QVERIFY(UIMapView::shouldReceiveTouch(&map));
}

ZOR_TEST_MAIN(TestRouteUtility)
#include "tst_routeutility.moc"
