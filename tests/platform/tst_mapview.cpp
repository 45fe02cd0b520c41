#include "testenvironment.h"
#include "testmain.h"

#include "devserver.h"
#include "platform/kits/map/mapannotationview.h"
#include "platform/kits/map/mapcalloutbutton.h"
#include "platform/kits/map/mapscalebar.h"
#include "platform/kits/map/maptilelayer.h"
#include "platform/kits/map/maptilestore.h"
#include "platform/kits/map/mapview.h"
#include "platform/kits/map/qtlocationprovider.h"
#include "platform/kits/map/replaylocationprovider.h"
#include "platform/system/application.h"
#include "platform/ui/animation.h"
#include "platform/ui/gesturerecognizer.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/viewcontroller.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QScreen>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {
const MapCoordinate kCapital{25.800, 123.400};

// Records what the map tells its delegate, one line per call.
class MapViewRecorder : public QObject, public MapViewDelegate
{
    Q_OBJECT
public:
    QStringList events;
    QList<MapUserLocation> locations;
    // When set, views come from here (reusing queued ones under "pin").
    bool customViews = false;
    int viewsMade = 0;

    void mapViewRegionWillChange(MapView *, bool animated) override
    {
        events << QStringLiteral("will %1").arg(animated);
    }
    void mapViewRegionDidChange(MapView *, bool animated) override
    {
        events << QStringLiteral("did %1").arg(animated);
    }
    MapAnnotationView *mapViewViewForAnnotation(MapView *map, const MapAnnotationPtr &a) override
    {
        if (!customViews)
            return nullptr;
        if (MapAnnotationView *reused = map->dequeueReusableAnnotationView(QStringLiteral("pin")))
            return reused;
        ++viewsMade;
        auto *view = new PinAnnotationView(a, QStringLiteral("pin"));
        view->setPinColor(PinAnnotationView::PinColor::Purple);
        view->setCanShowCallout(true);
        return view;
    }
    void mapViewDidSelectAnnotationView(MapView *, MapAnnotationView *view) override
    {
        events << QStringLiteral("select ") + view->annotation()->title();
    }
    void mapViewDidDeselectAnnotationView(MapView *, MapAnnotationView *view) override
    {
        events << QStringLiteral("deselect ")
                      + (view->annotation() ? view->annotation()->title() : QString());
    }
    void mapViewAnnotationViewCalloutTapped(MapView *, MapAnnotationView *view) override
    {
        events << QStringLiteral("callout ") + view->annotation()->title();
    }
    void mapViewDidUpdateUserLocation(MapView *,
                                      const MapUserLocation &location,
                                      bool updatingLocation) override
    {
        events << QStringLiteral("location %1").arg(updatingLocation);
        locations << location;
    }
    void mapViewDidFailToLocateUser(MapView *, const QString &) override
    {
        events << QStringLiteral("fail");
    }
    void mapViewDidChangeUserTrackingMode(MapView *, UserTrackingMode mode, bool) override
    {
        events << QStringLiteral("mode %1").arg(int(mode));
    }

    QStringList take() { return std::exchange(events, {}); }
};

// A screen with nothing but a map under its bar.
class MapScreen : public ViewController
{
    Q_OBJECT
public:
    MapView *map = nullptr;

protected:
    void viewDidLoad() override
    {
        ViewController::viewDidLoad();
        setTitle(QStringLiteral("地图"));
        map = new MapView;
        auto *layout = new QVBoxLayout(view());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(map);
    }
};

MapAnnotationPtr pin(const MapCoordinate &at, const QString &title, const QString &subtitle = {})
{
    return std::make_shared<MapPointAnnotation>(at, title, subtitle);
}

TrackPoint fixAt(qint64 atMs, const MapCoordinate &c, double accuracy = 30, double heading = -1)
{
    TrackPoint p;
    p.atMs = atMs;
    p.fix.coordinate = c;
    p.fix.horizontalAccuracy = accuracy;
    p.heading = heading;
    return p;
}

void turnWheel(QWidget *widget, QPoint at, int delta)
{
    QWheelEvent event(QPointF(at),
                      widget->mapToGlobal(QPointF(at)),
                      QPoint(),
                      QPoint(0, delta),
                      Qt::NoButton,
                      Qt::NoModifier,
                      Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(widget, &event);
}

bool sameSpot(const MapCoordinate &a, const MapCoordinate &b, double metres = 0.5)
{
    return metersBetweenCoordinates(a, b) < metres;
}
} // namespace

class TestMapView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void showsTilesPinsLineTrafficAndUserDot();
    void badTileLeavesBlankSquare_data();
    void badTileLeavesBlankSquare();
    void hiddenMapLoadsNoTiles();
    void regionChangesAreReportedOncePerChange();
    void panMovesTheMapUnderTheFinger();
    void pannedPictureIsWhatARedrawShows();
    void screensViewsStayInPlaceAndAbovePins();
    void cancelledTilesEndQuietly();
    void zoomStaysWithinLimits_data();
    void zoomStaysWithinLimits();
    void wheelZoomsAroundThePointer();
    void visibleRectFitsTheView();
    void tapSelectsPinAndCalloutReports();
    void tileOverlayLoadsTileByTile();
    void viewsAreReusedAndBoundToTheirNewAnnotation();
    void followingTheUserCentresTheMapUntilADrag();
    void withoutLocationSourceNoFixIsEverShown();
    void closedDelegateHearsNothing();

private:
    MapView *makeMap(QSize size = QSize(320, 480));

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<QWidget> m_window;
};

void TestMapView::init()
{
    m_env = std::make_unique<TestEnvironment>();
    Animator::setInstant(true);
}

void TestMapView::cleanup()
{
    m_window.reset();
    Application::shared().setRootViewController(nullptr);
    m_env.reset();
}

MapView *TestMapView::makeMap(QSize size)
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(size);
    auto *map = new MapView(m_window.get());
    map->setGeometry(0, 0, size.width(), size.height());
    m_window->show();
    m_env->advance(0);
    return map;
}

void TestMapView::showsTilesPinsLineTrafficAndUserDot()
{
    const MapCoordinate me{25.7985, 123.3985};
    auto provider
        = std::make_unique<ReplayLocationProvider>(QList<TrackPoint>{fixAt(0, me, 60, 45)});
    m_env->env().setKit<LocationProvider>(std::move(provider));

    auto *screen = new MapScreen;
    auto *nav = new NavigationController(screen);
    Application::shared().setRootViewController(nav);
    Application::shared().showWindow();
    m_env->advance(0);
    MapView *map = screen->map;
    QVERIFY(map);
    MapViewRecorder recorder;
    recorder.customViews = true;
    map->setDelegate(&recorder);
    map->setCenterCoordinate(kCapital);
    map->setZoomLevel(15);
    map->setShowsScale(true);
    map->setShowsTraffic(true);
    map->setShowsUserLocation(true);

    const QList<MapAnnotationPtr> pins{
        pin({25.8012, 123.4008}, QStringLiteral("澜州市公安局"), QStringLiteral("长澜路100号")),
        pin({25.8058, 123.3948}, QStringLiteral("澜州市人民医院")),
        pin({25.7940, 123.4060}, QStringLiteral("澜州火车站"))};
    map->addAnnotations(pins);
    // A line of 60 points winding through the centre.
    QList<MapCoordinate> route;
    for (int i = 0; i < 60; ++i)
        route << MapCoordinate{25.7945 + i * 0.0002, 123.3975 + 0.002 * std::sin(i / 6.0)};
    map->addOverlay(MapPolyline::withCoordinates(route));
    map->selectAnnotation(pins.first());
    m_env->advance(500);
    QTRY_VERIFY(map->tilesComplete());

    // The tiles came from the local service: street map and road conditions, all of them.
    QVERIFY(m_env->server().requestCount(QStringLiteral("maps/tiles")) >= 4);
    QVERIFY(m_env->server().requestCount(QStringLiteral("maps/traffic")) >= 4);
    QCOMPARE(map->baseLayer()->failedCount(), 0);
    QCOMPARE(map->trafficLayer()->failedCount(), 0);
    QVERIFY(map->hasUserLocation());
    QVERIFY(sameSpot(map->userLocation().coordinate(), me));
    QVERIFY(map->viewForAnnotation(pins.at(2)));
    QVERIFY(map->calloutView());
    QCOMPARE(map->calloutView()->title(), QStringLiteral("澜州市公安局"));

    // What is drawn: the user's dot is blue, the line crosses the map, the tiles are not the
    // bare background.
    map->repaint();
    const QImage image = map->grab().toImage();
    const QPoint dot = map->convertCoordinate(me).toPoint();
    QCOMPARE(QColor(image.pixel(dot)), QColor(0x1e, 0x6f, 0xd9));
    const QPoint onLine = map->convertCoordinate(route.at(30)).toPoint();
    QCOMPARE(QColor(image.pixel(onLine)), QColor(0x1e, 0x6f, 0xd9));
    QSet<QRgb> colours;
    for (int x = 0; x < image.width(); x += 7)
        colours.insert(image.pixel(x, 20));
    QVERIFY2(colours.size() > 2, "the tiles are missing");
    saveScreenshot(Application::shared().window(), QStringLiteral("map"));
}

void TestMapView::badTileLeavesBlankSquare_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("not an image") << QStringLiteral("html");
    QTest::newRow("server error") << QStringLiteral("500");
    QTest::newRow("json body") << QStringLiteral("json");
}

void TestMapView::badTileLeavesBlankSquare()
{
    QFETCH(QString, kind);
    if (kind == QLatin1String("html"))
        m_env->server().replyNotJson(QStringLiteral("maps/tiles"));
    else if (kind == QLatin1String("500"))
        m_env->server().failWithStatus(QStringLiteral("maps/tiles"), 500);
    else
        m_env->server().replyWith(QStringLiteral("maps/tiles"), DevServer::success());
    MapView *map = makeMap();
    map->setCenterCoordinate(kCapital);
    QTRY_VERIFY(map->tilesComplete());
    QVERIFY(map->baseLayer()->failedCount() > 0);
    QCOMPARE(map->baseLayer()->loadedCount(), 0);
    const QImage image = map->grab().toImage();
    QCOMPARE(QColor(image.pixel(160, 240)), QColor(0xf2, 0xef, 0xe9));

    // A failed tile is not asked for again at once (the map does not stall on it), but is
    // after a while.
    const int asked = m_env->sentCount(QString());
    m_env->server().clearOverrides();
    map->setCenterCoordinate({25.8001, 123.4001});
    QCOMPARE(m_env->sentCount(QString()), asked);
    m_env->advance(MapTileLayer::RetryMs + 1);
    map->setCenterCoordinate(kCapital);
    QVERIFY(m_env->sentCount(QString()) > asked);
    QTRY_VERIFY(map->tilesComplete() && map->baseLayer()->failedCount() == 0);
}

void TestMapView::hiddenMapLoadsNoTiles()
{
    m_window = std::make_unique<QWidget>();
    auto *map = new MapView(m_window.get());
    map->resize(320, 480);
    map->hide();
    m_window->show();
    map->setCenterCoordinate({25.81, 123.41});
    map->setZoomLevel(14);
    map->setShowsTraffic(true);
    m_env->advance(0);
    QCOMPARE(m_env->sentCount(QString()), 0);
    map->show();
    QVERIFY(m_env->sentCount(QString()) > 0);
    QCOMPARE(m_env->sent().first().path.left(12), QStringLiteral("/maps/tiles/"));
}

void TestMapView::regionChangesAreReportedOncePerChange()
{
    MapView *map = makeMap();
    MapViewRecorder recorder;
    map->setDelegate(&recorder);

    // The first centring, animated, with a zoom level set in the same turn: one change.
    map->setCenterCoordinate({0, 0}, true);
    map->setZoomLevel(16, true);
    m_env->advance(1000);
    QCOMPARE(recorder.take(), (QStringList{"will 1", "did 1"}));
    QVERIFY(sameSpot(map->centerCoordinate(), {0, 0}));
    QCOMPARE(map->zoomLevel(), 16.0);

    // Without animation, a centre and a zoom level in one go: one change.
    map->setCenterCoordinate(kCapital);
    map->setZoomLevel(14);
    QCOMPARE(recorder.events, QStringList{"will 0"});
    m_env->advance(0);
    QCOMPARE(recorder.take(), (QStringList{"will 0", "did 0"}));

    // Nothing moves: nothing is reported.
    map->setCenterCoordinate(map->centerCoordinate());
    map->setCenterCoordinate(MapCoordinate::invalid());
    map->setZoomLevel(std::nan(""));
    m_env->advance(0);
    QCOMPARE(recorder.take(), QStringList());

    // A drag: one change, over when the finger lifts.
    QTest::mousePress(map, Qt::LeftButton, {}, QPoint(100, 100));
    for (int i = 1; i <= 5; ++i) {
        QTest::mouseMove(map, QPoint(100 + 10 * i, 100));
        m_env->advance(16);
    }
    QCOMPARE(recorder.events, QStringList{"will 0"});
    QTest::mouseRelease(map, Qt::LeftButton, {}, QPoint(150, 100));
    m_env->advance(0);
    QCOMPARE(recorder.take(), (QStringList{"will 0", "did 0"}));
}

void TestMapView::panMovesTheMapUnderTheFinger()
{
    MapView *map = makeMap();
    map->setCenterCoordinate(kCapital);
    map->setZoomLevel(15);
    m_env->advance(0);
    const MapCoordinate under = map->convertPoint(QPointF(100, 100));
    m_env->drag(map, QPoint(100, 100), QPoint(180, 160), 8, 16);
    m_env->advance(0);
    // The place that was under the finger is under it still.
    QVERIFY(sameSpot(map->convertPoint(QPointF(180, 160)), under));
    QVERIFY(!sameSpot(map->centerCoordinate(), kCapital, 10));
    // A tap without moving does not move the map.
    const MapCoordinate before = map->centerCoordinate();
    QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(50, 50));
    QVERIFY(sameSpot(map->centerCoordinate(), before, 0.01));
}

void TestMapView::pannedPictureIsWhatARedrawShows()
{
    // Panning moves what is drawn and draws only the strip coming into view: the result must
    // be the picture the whole map drawn anew gives.
    MapView *map = makeMap();
    map->setCenterCoordinate(kCapital);
    map->setZoomLevel(15);
    map->setShowsScale(true);
    map->setShowsTraffic(true);
    QList<MapAnnotationPtr> pins;
    for (int i = 0; i < 30; ++i)
        pins << pin({25.792 + (i % 6) * 0.003, 123.394 + (i / 6) * 0.003}, QString::number(i));
    map->addAnnotations(pins);
    map->addOverlay(MapPolyline::withCoordinates({{25.79, 123.39}, {25.81, 123.41}}));
    // A screen's label on the map: it stays put while the picture moves under it.
    auto *legend = new QLabel(QStringLiteral("严重拥堵"), map);
    legend->setStyleSheet(QStringLiteral("background: rgb(121, 19, 21); color: white;"));
    legend->move(0, 10);
    legend->show();
    m_env->advance(1000);
    QTRY_VERIFY(map->tilesComplete());
    // Tiles the pan will reach are loaded first, so none arrives halfway.
    map->setCenterCoordinate({25.796, 123.396});
    QTRY_VERIFY(map->tilesComplete());
    map->setCenterCoordinate(kCapital);
    QTRY_VERIFY(map->tilesComplete());
    m_env->advance(0);

    QTest::mousePress(map, Qt::LeftButton, {}, QPoint(200, 300));
    QPoint at(200, 300);
    for (const QPoint step : {QPoint(-7, -3), QPoint(-13, -5), QPoint(-1, -9), QPoint(-20, -11)}) {
        at += step;
        QTest::mouseMove(map, at);
        QCoreApplication::processEvents();
    }
    // What the window shows (once the strips have been drawn) against the whole map drawn anew.
    QScreen *screen = m_window->screen();
    const auto differing = [&] {
        const QImage onScreen
            = screen->grabWindow(m_window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage redrawn = m_window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (onScreen.size() != redrawn.size())
            return -1;
        int count = 0;
        for (int y = 0; y < redrawn.height(); ++y) {
            for (int x = 0; x < redrawn.width(); ++x)
                count += onScreen.pixel(x, y) != redrawn.pixel(x, y) ? 1 : 0;
        }
        return count;
    };
    QTRY_COMPARE(differing(), 0);
    // The scale bar stays where it belongs while the map moves under it, and so does the label.
    QCOMPARE(map->findChild<MapScaleBar *>()->pos(), map->scaleOrigin());
    QCOMPARE(legend->pos(), QPoint(0, 10));
    QTest::mouseRelease(map, Qt::LeftButton, {}, at);
}

void TestMapView::screensViewsStayInPlaceAndAbovePins()
{
    MapView *map = makeMap();
    map->setCenterCoordinate(kCapital);
    map->setZoomLevel(15);
    // What a screen lays on its map: a legend, and a picture that takes taps (as the traffic
    // map's menu button is) in the corners.
    auto *legend = new QLabel(QStringLiteral("畅通"), map);
    legend->move(0, 10);
    auto *button = new QLabel(map);
    button->setGeometry(270, 10, 40, 40);
    int clicks = 0;
    auto *tap = new TapGestureRecognizer(button);
    tap->addAction([&clicks](GestureRecognizer *r) {
        if (r->state() == GestureRecognizer::Ended)
            ++clicks;
    });
    tap->attach(button);
    legend->show();
    button->show();
    // Pins come later, one of them right under the button.
    const MapAnnotationPtr under = pin(map->convertPoint(QPointF(290, 50)), QStringLiteral("下"));
    map->addAnnotations({under, pin(kCapital, QStringLiteral("中"))});
    m_env->advance(1000);
    MapAnnotationView *view = map->viewForAnnotation(under);
    QVERIFY(view);
    QVERIFY(view->geometry().contains(QPoint(290, 30)));
    const auto below = [map](const QWidget *a, const QWidget *b) {
        return map->children().indexOf(a) < map->children().indexOf(b);
    };
    QVERIFY(below(view, button));
    QVERIFY(below(view, legend));
    // A selected pin comes forward among the pins only.
    map->selectAnnotation(under);
    QVERIFY(below(view, button));
    map->deselectAnnotation(under);

    // A tap on the button, where the window shows it, is the button's alone: the pin under
    // it is not selected, though the event travels on to the map.
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, QPoint(290, 30));
    m_env->advance(0);
    QCOMPARE(clicks, 1);
    QVERIFY(map->selectedAnnotations().isEmpty());
    // A drag that begins on it does not pan the map either.
    const MapCoordinate centre = map->centerCoordinate();
    m_env->drag(button, QPoint(20, 20), QPoint(-60, 60), 8, 16);
    QVERIFY(sameSpot(map->centerCoordinate(), centre, 0.01));

    // Panning moves the pins, never the screen's views.
    const QPoint pinAt = view->pos();
    m_env->drag(map, QPoint(100, 300), QPoint(180, 330), 8, 16);
    m_env->advance(0);
    QCOMPARE(legend->pos(), QPoint(0, 10));
    QCOMPARE(button->pos(), QPoint(270, 10));
    QVERIFY(map->viewForAnnotation(under));
    const QPoint moved = map->viewForAnnotation(under)->pos() - pinAt;
    QVERIFY2((moved - QPoint(80, 30)).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(moved.x()).arg(moved.y())));
}

void TestMapView::cancelledTilesEndQuietly()
{
    // Tiles of a server that refuses the connection, cancelled as a pan leaves them behind:
    // a cancelled request hears of nothing more (Qt warns of a reply ended twice when the
    // refusal reaches a request already cancelled).
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    QTest::failOnWarning(QRegularExpression(QStringLiteral("only be called once")));
    QTemporaryDir folder;
    MapTileStore store(folder.path(), 0);
    int tile = 0;
    const auto url = [port, &tile] {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/tiles/%2.png").arg(port).arg(tile++));
    };
    // Tiles that fail before their round is cancelled are heard; a cancelled one never is.
    int heardAfterCancel = 0;
    for (int round = 0; round < 24; ++round) {
        auto cancelled = std::make_shared<bool>(false);
        QList<MapTileStore::Ticket> tickets;
        for (int i = 0; i < 40; ++i) {
            tickets << store.fetch(url(),
                                   MapTileStore::Caching::MemoryOnly,
                                   this,
                                   [cancelled, &heardAfterCancel](auto, auto) {
                                       if (*cancelled)
                                           ++heardAfterCancel;
                                   });
        }
        for (int i = 0; i < round % 4; ++i)
            QCoreApplication::processEvents();
        for (MapTileStore::Ticket ticket : std::as_const(tickets))
            store.cancel(ticket);
        *cancelled = true;
        QCOMPARE(store.pendingCount(), 0);
    }
    // A last tile that is let to fail: once it has, whatever the cancelled ones could still
    // have heard has arrived.
    QString error;
    store.fetch(url(), MapTileStore::Caching::MemoryOnly, this, [&error](auto, const QString &e) {
        error = e;
    });
    QTRY_VERIFY(!error.isEmpty());
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(heardAfterCancel, 0);
}

void TestMapView::zoomStaysWithinLimits_data()
{
    QTest::addColumn<double>("requested");
    QTest::addColumn<double>("shown");
    QTest::newRow("inside") << 14.5 << 14.5;
    QTest::newRow("too far out") << 1.0 << MapView::MinZoomLevel;
    QTest::newRow("too far in") << 25.0 << MapView::MaxZoomLevel;
    QTest::newRow("negative") << -4.0 << MapView::MinZoomLevel;
}

void TestMapView::zoomStaysWithinLimits()
{
    QFETCH(double, requested);
    QFETCH(double, shown);
    MapView *map = makeMap();
    map->setZoomLevel(requested);
    QCOMPARE(map->zoomLevel(), shown);
    map->setZoomLevel(requested, true);
    m_env->advance(1000);
    QCOMPARE(map->zoomLevel(), shown);
    // Wheel turns cannot pass the limits either.
    turnWheel(map, QPoint(160, 240), requested > 10 ? 10 * 120 : -10 * 120);
    m_env->advance(1000);
    QCOMPARE(map->zoomLevel(), requested > 10 ? MapView::MaxZoomLevel : MapView::MinZoomLevel);
}

void TestMapView::wheelZoomsAroundThePointer()
{
    MapView *map = makeMap();
    map->setCenterCoordinate(kCapital);
    map->setZoomLevel(14);
    m_env->advance(0);
    const QPoint pointer(60, 90);
    const MapCoordinate under = map->convertPoint(pointer);
    turnWheel(map, pointer, 120);
    m_env->advance(1000);
    QCOMPARE(map->zoomLevel(), 15.0);
    QVERIFY(sameSpot(map->convertPoint(pointer), under));
    // A double click zooms in around its point too.
    QTest::mouseDClick(map, Qt::LeftButton, {}, pointer);
    m_env->advance(1000);
    QCOMPARE(map->zoomLevel(), 16.0);
    QVERIFY(sameSpot(map->convertPoint(pointer), under));
}

void TestMapView::visibleRectFitsTheView()
{
    MapView *map = makeMap(QSize(300, 400));
    const MapPoint a = mapPointForCoordinate({25.79, 123.39});
    const MapPoint b = mapPointForCoordinate({25.81, 123.42});
    const MapRect rect = boundingMapRectForPoints({a, b});
    map->setVisibleMapRect(rect, QMargins(20, 20, 20, 20));
    m_env->advance(0);
    // Both corners lie inside the padded view, and the rectangle fills one of its sides.
    for (const MapPoint &corner : {a, b}) {
        const QPointF p = map->convertCoordinate(coordinateForMapPoint(corner));
        QVERIFY2(QRectF(19.5, 19.5, 261, 361).contains(p), qPrintable(QString::number(p.x())));
    }
    const QRectF shown = map->projection().rectForMapRect(rect);
    QVERIFY(std::abs(shown.width() - 260) < 0.01 || std::abs(shown.height() - 360) < 0.01);
    QCOMPARE(map->centerCoordinate().latitude, coordinateForMapPoint(rect.center()).latitude);
}

namespace {
// Tiles of the application's own: red squares, except the odd columns, which fail.
class RedTiles : public MapTileOverlay
{
public:
    QList<MapTilePath> asked;
    void loadTile(const MapTilePath &path, TileResult result) override
    {
        asked << path;
        if (path.x % 2) {
            result({},
                   {QStringLiteral("MATileLoadErrorDomain"),
                    -1,
                    QStringLiteral("load tile data error")});
            return;
        }
        QImage image(256, 256, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        result(bytes, {});
    }
};
} // namespace

void TestMapView::tileOverlayLoadsTileByTile()
{
    MapView *map = makeMap();
    auto tiles = std::make_shared<RedTiles>();
    tiles->setCanReplaceMapContent(true);
    map->addOverlay(tiles);
    m_env->clearSent();
    tiles->asked.clear();
    map->setCenterCoordinate(kCapital);
    map->setZoomLevel(14);
    m_env->advance(0);
    QVERIFY(map->tilesComplete());
    // The overlay replaces the street map: no street tile is asked for.
    QCOMPARE(m_env->sentCount(QString()), 0);
    const QList<MapTileKey> inView = map->projection().visibleTiles(14);
    QCOMPARE(tiles->asked.size(), inView.size());
    for (const MapTilePath &path : std::as_const(tiles->asked))
        QCOMPARE(path.z, 14);

    const QImage image = map->grab().toImage();
    for (const MapTileKey &key : inView) {
        const QRectF r
            = map->projection().rectForMapRect(key.mapRect()).intersected(QRectF(map->rect()));
        const QColor c(image.pixel(r.center().toPoint()));
        QCOMPARE(c, key.x % 2 ? QColor(0xf2, 0xef, 0xe9) : QColor(Qt::red));
    }
    // Drawn again and moved a little, no tile is asked for twice.
    map->repaint();
    map->setCenterCoordinate({25.8001, 123.4001});
    QCOMPARE(tiles->asked.size(), inView.size());

    // Without the overlay the street map comes back.
    map->removeOverlay(tiles);
    QVERIFY(m_env->sentCount(QString()) > 0);
}

void TestMapView::tapSelectsPinAndCalloutReports()
{
    MapView *map = makeMap();
    MapViewRecorder recorder;
    recorder.customViews = true;
    map->setDelegate(&recorder);
    map->setCenterCoordinate(kCapital);
    map->setZoomLevel(16);
    const MapAnnotationPtr a
        = pin({25.8010, 123.4000}, QStringLiteral("甲"), QStringLiteral("一号"));
    const MapAnnotationPtr b = pin({25.7990, 123.4000}, QStringLiteral("乙"));
    map->addAnnotations({a, b});
    m_env->advance(1000);
    recorder.take();

    // The pin's tip marks the place: a tap on the pin's head selects it.
    MapAnnotationView *viewA = map->viewForAnnotation(a);
    QVERIFY(viewA);
    const QPoint tip = map->convertCoordinate(a->coordinate()).toPoint();
    QCOMPARE(map->annotationViewAt(tip - QPoint(0, 20)), viewA);
    QCOMPARE(map->annotationViewAt(tip + QPoint(0, 12)), nullptr);
    QTest::mouseClick(map, Qt::LeftButton, {}, tip - QPoint(0, 20));
    QCOMPARE(recorder.take(), QStringList{"select 甲"});
    QVERIFY(viewA->isSelected());
    QCOMPARE(map->selectedAnnotations(), QList<MapAnnotationPtr>{a});
    MapCalloutButton *callout = map->calloutView();
    QVERIFY(callout);
    QCOMPARE(callout->title(), QStringLiteral("甲"));
    QCOMPARE(callout->subtitle(), QStringLiteral("一号"));
    QVERIFY(callout->geometry().bottom() <= viewA->geometry().top());

    QTest::mouseClick(callout, Qt::LeftButton);
    QCOMPARE(recorder.take(), QStringList{"callout 甲"});

    // Another pin takes the selection; a tap on the selected pin reports it again; a tap on
    // the bare map clears it.
    const QPoint tipB = map->convertCoordinate(b->coordinate()).toPoint();
    QTest::mouseClick(map, Qt::LeftButton, {}, tipB - QPoint(0, 20));
    QCOMPARE(recorder.take(), (QStringList{"deselect 甲", "select 乙"}));
    QTest::mouseClick(map, Qt::LeftButton, {}, tipB - QPoint(0, 20));
    QCOMPARE(recorder.take(), (QStringList{"deselect 乙", "select 乙"}));
    QVERIFY(map->calloutView());
    QCOMPARE(map->calloutView()->title(), QStringLiteral("乙"));
    QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(300, 20));
    QCOMPARE(recorder.take(), QStringList{"deselect 乙"});
    QVERIFY(map->selectedAnnotations().isEmpty());
}

void TestMapView::viewsAreReusedAndBoundToTheirNewAnnotation()
{
    MapView *map = makeMap();
    MapViewRecorder recorder;
    recorder.customViews = true;
    map->setDelegate(&recorder);
    map->setCenterCoordinate(kCapital);
    map->setZoomLevel(16);
    QList<MapAnnotationPtr> west, east;
    for (int i = 0; i < 5; ++i) {
        west << pin({25.800 + i * 0.0005, 123.400}, QStringLiteral("西%1").arg(i));
        east << pin({25.800 + i * 0.0005, 123.500}, QStringLiteral("东%1").arg(i));
    }
    map->addAnnotations(west + east);
    m_env->advance(1000);
    QCOMPARE(recorder.viewsMade, 5);
    QList<MapAnnotationView *> westViews;
    for (const MapAnnotationPtr &a : west)
        westViews << map->viewForAnnotation(a);
    QVERIFY(!westViews.contains(nullptr));
    QVERIFY(!map->viewForAnnotation(east.first()));

    // Moving east: the west pins' views come back for the east pins, showing them.
    map->setCenterCoordinate({25.800, 123.500});
    m_env->advance(0);
    QCOMPARE(recorder.viewsMade, 5);
    for (const MapAnnotationPtr &a : west)
        QVERIFY(!map->viewForAnnotation(a));
    for (const MapAnnotationPtr &a : east) {
        MapAnnotationView *view = map->viewForAnnotation(a);
        QVERIFY(westViews.contains(view));
        QCOMPARE(view->annotation(), a);
        QVERIFY(view->isVisible());
        const QPoint tip = map->convertCoordinate(a->coordinate()).toPoint();
        QCOMPARE(map->annotationViewAt(tip - QPoint(0, 20)), view);
    }

    // A removed annotation's view leaves the map with it.
    MapAnnotationView *gone = map->viewForAnnotation(east.first());
    map->removeAnnotation(east.first());
    QVERIFY(!gone->isVisible());
    QVERIFY(!map->annotations().contains(east.first()));
    QCOMPARE(map->annotations().size(), 9);
}

void TestMapView::followingTheUserCentresTheMapUntilADrag()
{
    const MapCoordinate start{25.8000, 123.4000};
    const MapCoordinate later{25.8050, 123.4080};
    m_env->env().setKit<LocationProvider>(std::make_unique<ReplayLocationProvider>(
        QList<TrackPoint>{fixAt(0, start), fixAt(5000, later, 20, 90)}));
    MapView *map = makeMap();
    MapViewRecorder recorder;
    map->setCenterCoordinate({25.7, 123.3});
    map->setDelegate(&recorder);
    map->setShowsUserLocation(true);
    map->setUserTrackingMode(UserTrackingMode::Follow);
    QCOMPARE(recorder.take(), QStringList{"mode 1"});
    m_env->advance(1000);
    QVERIFY(map->hasUserLocation());
    QVERIFY(sameSpot(map->centerCoordinate(), start));
    QVERIFY(recorder.take().contains("location 1"));

    m_env->advance(5000);
    QVERIFY(sameSpot(map->centerCoordinate(), later));
    QVERIFY(sameSpot(map->userLocation().coordinate(), later));
    QCOMPARE(map->userLocation().heading, 90.0);
    const QStringList events = recorder.take();
    QVERIFY(events.contains("location 1"));
    QVERIFY(events.contains("location 0")); // the heading on its own
    QVERIFY(map->isUserLocationVisible());

    // Moving the map by hand ends following.
    m_env->drag(map, QPoint(100, 100), QPoint(200, 200), 5, 16);
    m_env->advance(0);
    QCOMPARE(map->userTrackingMode(), UserTrackingMode::None);
    QVERIFY(recorder.take().contains("mode 0"));

    // Turning the display off forgets the place.
    map->setShowsUserLocation(false);
    QVERIFY(!map->hasUserLocation());
    QVERIFY(!LocationProvider::shared().isRunning());
}

void TestMapView::withoutLocationSourceNoFixIsEverShown()
{
    // A machine with no location source: the map stays on the configured place, the
    // delegate hears of the failure, and no position is made up.
    m_env->env().setKit<LocationProvider>(std::make_unique<QtLocationProvider>(nullptr));
    MapView *map = makeMap();
    MapViewRecorder recorder;
    map->setDelegate(&recorder);
    QVERIFY(sameSpot(map->centerCoordinate(), kCapital));
    map->setShowsUserLocation(true);
    map->setUserTrackingMode(UserTrackingMode::Follow);
    m_env->advance(60000);
    QCOMPARE(recorder.take(), (QStringList{"mode 1", "fail"}));
    QCOMPARE(LocationService::authorizationStatus(), LocationAuthorization::Restricted);
    QVERIFY(!map->hasUserLocation());
    QVERIFY(!map->userLocation().isValid());
    QVERIFY(sameSpot(map->centerCoordinate(), kCapital));
}

void TestMapView::closedDelegateHearsNothing()
{
    m_env->env().setKit<LocationProvider>(
        std::make_unique<ReplayLocationProvider>(QList<TrackPoint>{fixAt(1000, kCapital)}));
    MapView *map = makeMap();
    auto *recorder = new MapViewRecorder;
    map->setDelegate(recorder);
    map->setShowsUserLocation(true);
    map->setCenterCoordinate({25.9, 123.5}, true);
    // The screen closes while the centring runs and before the fix comes: the map lets go
    // of it, and what comes later reaches nobody.
    delete recorder;
    QCOMPARE(map->delegate(), nullptr);
    m_env->advance(2000);
    QVERIFY(map->hasUserLocation());
    QVERIFY(sameSpot(map->centerCoordinate(), {25.9, 123.5}));
}

ZOR_TEST_MAIN(TestMapView)
#include "tst_mapview.moc"
