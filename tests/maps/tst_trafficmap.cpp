/*
 * Drives the traffic map screen through a `MapsWorld` fixture, which is built fresh in `init` and
 * destroyed in `cleanup` for every test. `open` shows the screen by class name and waits for its
 * startup replies. `choose` taps a pop-out of the menu by identifier; the toasts show that "ONE"
 * switches road conditions, "TWO" the cameras and "THREE" location following. Each test then
 * checks toasts, the number of camera calls sent, the map's annotations and the screen's `tmpArr`
 * and `data` lists. The tests often call `settle(3000)` before tapping the same switch again.
 */
#include "mapstesting.h"
#include "shell/locationrefusedalert.h"
#include "testmain.h"

#include "maps/citycodes.h"
#include "maps/mapviewcontroller.h"
#include "maps/playerviewcontroller.h"
#include "maps/popoutmenu.h"
#include "platform/kits/map/mapannotationview.h"
#include "platform/kits/map/mapcalloutbutton.h"
#include "platform/kits/map/mapsettings.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
// Key for the camera call: `sentCount`, `lastSent`, `hold`, `release`, `failWithStatus`, `refuse`
// and `replyWith` all select the call by this name.
const QString kCameras = QStringLiteral("bmfw_queryBmfwByList");

// Builds one camera row. `pgisx` and `pgisy` are set only when the value is defined, so
// `QJsonValue::Undefined` leaves the key out, while `QJsonValue::Null` stores a JSON null. For
// example, `row("C", 123.403, Undefined)` has no `pgisy`.
QJsonObject row(const QString &code, const QJsonValue &x, const QJsonValue &y)
{
    QJsonObject r{{QStringLiteral("sxtbm"), code},
                  {QStringLiteral("szdzms"), QString(code + QStringLiteral("路口"))}};
    if (!x.isUndefined())
        r.insert(QStringLiteral("pgisx"), x);
    if (!y.isUndefined())
        r.insert(QStringLiteral("pgisy"), y);
    return r;
}

QJsonObject camerasReply(const QJsonArray &rows)
{
    // Reply envelope for the camera call: `errCode` "0", an empty `msg`, and the rows under
    // `resultData`. Passing `{}` gives an empty list.
    return {{QStringLiteral("errCode"), QStringLiteral("0")},
            {QStringLiteral("msg"), QString()},
            {QStringLiteral("resultData"), rows}};
}

bool near(const MapCoordinate &a, const MapCoordinate &b, double metres = 1)
{
    // The comparison is strict and in metres. The default of 1 metre needs an almost exact
    // position; callers pass 2000 or 5 where a looser match is enough.
    return metersBetweenCoordinates(a, b) < metres;
}

// Collects the eye id of each pin and sorts the ids, so comparisons do not depend on the order the
// pins were added. A doubled pin stays in the list as a repeated id, so the equality checks also
// catch duplicates.
QStringList eyeIds(const MapViewController *screen)
{
    QStringList ids;
    for (const auto &pin : screen->tmpArr())
        ids << pin->eyeId();
    ids.sort();
    return ids;
}
} // namespace

// The traffic map as a user meets it: opened by class name, the legend and the pop-out menu's
// switches, camera pins from the local service, a tap on a pin opening its snapshot.
class TestTrafficMap : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_world = std::make_unique<MapsWorld>(); }
    void cleanup() { m_world.reset(); }
    void opensOnTheCityWithLegendAndMenu();
    void failedGeocodingKeepsTheCentre();
    void roadConditionSwitch();
    void camerasOnOffOnNeverDouble();
    void camerasThatFailSayBothReadably();
    void lateReplyNeverDoublesThePins();
    void withoutNetworkOnlyTheToast();
    void refusedQueryThenOffThenAskedAgain();
    void regionCode_data();
    void regionCode();
    void rowsWithoutAPlaceGetNoPin();
    void tappedPinOpensItsOwnCamera();
    void controlsStayInPlaceAndAbovePins();
    void followSwitch();
    void refusedLocationOffersTheSettings();
    void closedScreenIgnoresTheReply();

private:
    MapViewController *open();
    // Opens the menu and taps the pop-out `identifier`.
    void choose(MapViewController *screen, const QString &identifier);
    void switchCameras(MapViewController *screen);

    std::unique_ptr<MapsWorld> m_world;
};

// `QVERIFY` cannot be used here, because it expands to a bare `return;` and this function returns
// a pointer. `qVerify` only records the failure, and its result is ignored.
MapViewController *TestTrafficMap::open()
{
    auto *screen = m_world->open<MapViewController>(QStringLiteral("MapViewController"));
    // A reply that does not come fails the test; the screen is still handed back.
    if (screen)
        QTest::qVerify(m_world->replies(), "replies()", "", __FILE__, __LINE__);
    return screen;
}

// Expects the menu closed on entry, because the first tap must expand it, and leaves it closed
// again. That is what lets tests call `choose` back to back.
void TestTrafficMap::choose(MapViewController *screen, const QString &identifier)
{
    PopOutMenu *menu = screen->menu();
    QTest::mouseClick(menu->centerView(), Qt::LeftButton);
    m_world->settle(0);
    QVERIFY(menu->menuIsExpanded());
    QWidget *popout = menu->getPopoutViewWithIndentifier(identifier);
    QVERIFY(popout && popout->isVisible());
    QTest::mouseClick(popout, Qt::LeftButton);
    m_world->settle(0);
    QVERIFY(!menu->menuIsExpanded());
}

void TestTrafficMap::switchCameras(MapViewController *screen)
{
    // Each call toggles the cameras, so tests track the on/off state by counting calls.
    choose(screen, QStringLiteral("TWO"));
}

void TestTrafficMap::opensOnTheCityWithLegendAndMenu()
{
    // Sets the city before `open`, because the screen geocodes the city name while it opens. The
    // geocode request is counted below, and the centre must land within 2 km.
    ShareModel::shareInstance()->setCity(QStringLiteral("禾阳"));
    MapViewController *screen = open();
    QVERIFY(screen);
    QCOMPARE(screen->title(), QStringLiteral("路况地图"));
    QCOMPARE(screen->view(), screen->mapView());
    QCOMPARE(m_world->analytics->events(), QStringList{QStringLiteral("traffic_map")});
    QVERIFY(m_world->analytics->pagesBegun().isEmpty());
    MapView *map = screen->mapView();
    QVERIFY(map->showsTraffic());
    QVERIFY(!screen->lukuanging());
    QVERIFY(!screen->OpenSkyeyes());
    QCOMPARE(map->zoomLevel(), 14.0);
    QVERIFY(map->showsScale());
    QVERIFY(!map->showsUserLocation());
    QCOMPARE(screen->locService()->distanceFilter(), 50.0);
    QVERIFY(!screen->locService()->isStarted());
    // The city's name was geocoded and the map centred there.
    QCOMPARE(m_world->server().requestCount(QStringLiteral("maps/geo")), 1);
    QVERIFY(near(map->centerCoordinate(), {26.42, 122.88}, 2000));

    // The legend: one row of four words from the left edge, 10 points down, each block as
    // large as its word.
    QStringList texts;
    // X where the next label must start: one past the previous label's right edge.
    // `QRect::right()` is x + width - 1, so a label at x 0 that is 48 wide gives 47 + 1 = 48. The
    // labels must touch, with no gap.
    int right = 0;
    for (QLabel *label : screen->legend()) {
        texts << label->text();
        QCOMPARE(label->y(), 10);
        QCOMPARE(label->x(), right);
        QCOMPARE(label->size(), label->fontMetrics().size(0, label->text()));
        right = label->geometry().right() + 1;
    }
    QCOMPARE(texts, QStringList({"严重拥堵", "拥挤", "缓行", "畅通"}));
    // A 40×40 button, 10 points from the top and 10 from the map's right edge: x = width - 50, so
    // its right side ends at width - 10.
    QCOMPARE(screen->menu()->geometry(), QRect(map->width() - 50, 10, 40, 40));

    // The menu fans out below and to the left of its centre, inside the map.
    QTest::mouseClick(screen->menu()->centerView(), Qt::LeftButton);
    m_world->settle(0);
    for (QWidget *popout : screen->menu()->popoutViews())
        QVERIFY(map->rect().contains(popout->geometry()));
    // Waits for the tiles so the screenshot shows a loaded map.
    QTRY_VERIFY(map->tilesComplete());
    saveScreenshot(Application::shared().window(), QStringLiteral("trafficmap-menu"));
}

void TestTrafficMap::failedGeocodingKeepsTheCentre()
{
    ShareModel::shareInstance()->setCity(QStringLiteral("不存在的城"));
    MapViewController *screen = open();
    QVERIFY(screen);
    const MapSettings settings(Environment::current().config());
    // When the city cannot be geocoded, the centre must stay within 1 metre of the default centre
    // from the configured `MapSettings`.
    QVERIFY(near(screen->mapView()->centerCoordinate(), settings.defaultCenter()));
}

void TestTrafficMap::roadConditionSwitch()
{
    MapViewController *screen = open();
    // Road conditions and cameras are separate: `lukuanging` is true exactly while traffic is
    // hidden, and no camera call is ever sent.
    choose(screen, QStringLiteral("ONE"));
    QCOMPARE(m_world->lastToast(), QStringLiteral("实时路况已关闭"));
    QVERIFY(!screen->mapView()->showsTraffic());
    QVERIFY(screen->lukuanging());
    m_world->settle(3000);
    choose(screen, QStringLiteral("ONE"));
    QCOMPARE(m_world->lastToast(), QStringLiteral("实时路况已打开"));
    QVERIFY(screen->mapView()->showsTraffic());
    QVERIFY(!screen->lukuanging());
    QCOMPARE(m_world->env->sentCount(kCameras), 0);
}

void TestTrafficMap::camerasOnOffOnNeverDouble()
{
    MapViewController *screen = open();
    switchCameras(screen);
    QCOMPARE(m_world->lastToast(), QStringLiteral("路况视频图已打开"));
    QVERIFY(screen->OpenSkyeyes());
    QCOMPARE(m_world->env->sentCount(kCameras), 1);
    // The request carries only the region code of the session's city, under `szwzxzqh`.
    QCOMPARE(m_world->env->lastSent(kCameras).info.value(QStringLiteral("szwzxzqh")).toString(),
             QStringLiteral("9901,01,02"));
    QVERIFY(m_world->replies());
    QCOMPARE(eyeIds(screen), QStringList({"SXT990101", "SXT990102", "SXT990103"}));
    QCOMPARE(screen->mapView()->annotations().size(), 3);
    // The row whose coordinates came as texts sits where the numbers would put it.
    const auto second = std::find_if(screen->tmpArr().cbegin(),
                                     screen->tmpArr().cend(),
                                     [](const auto &pin) { return pin->eyeId() == "SXT990102"; });
    QVERIFY(near((*second)->coordinate(), {25.795, 123.397}, 5));
    QCOMPARE((*second)->title(), QStringLiteral("长澜路与文华路交叉口"));
    m_world->settle(3000);

    switchCameras(screen);
    QCOMPARE(m_world->lastToast(), QStringLiteral("路况视频图已关闭"));
    QVERIFY(screen->mapView()->annotations().isEmpty());
    // Switching off clears the annotations, the pin list and the row data, so the next switch-on
    // starts empty.
    QVERIFY(screen->tmpArr().isEmpty() && screen->data().isEmpty());
    m_world->settle(3000);

    // Every switch-on asks again; each camera shows once.
    switchCameras(screen);
    // One new request is sent per switch-on. The counts of 3 annotations and 3 rows prove the old
    // pins were not kept alongside the new ones.
    QCOMPARE(m_world->env->sentCount(kCameras), 2);
    QVERIFY(m_world->replies());
    QCOMPARE(screen->mapView()->annotations().size(), 3);
    QCOMPARE(screen->data().size(), 3);
}

void TestTrafficMap::camerasThatFailSayBothReadably()
{
    // The switch says the cameras are on, and the failed list says so too, while the first
    // still shows: both are read, the newer clear of the older.
    MapViewController *screen = open();
    // Toasts last their time on the clock, so the first still shows when the second comes.
    Animator::setInstant(false);
    // From here on, every camera call answers with HTTP 500.
    m_world->server().failWithStatus(kCameras, 500);
    switchCameras(screen);
    QVERIFY(m_world->env->waitForReplies());
    // Advances the clock by the fade-in time, so the second toast is fully shown while the first
    // one is still visible.
    m_world->env->advance(Toast::FadeInMs);
    const auto toasts
        = Application::shared().window()->findChildren<QLabel *>(QStringLiteral("toast"));
    QStringList texts;
    QList<QRect> places;
    // Collects only the visible toasts, placing each one in window coordinates from its top-left
    // corner. This makes the two toasts comparable even if they have different parents.
    for (const QLabel *toast : toasts) {
        if (!toast->isVisible())
            continue;
        texts << toast->text();
        places << QRect(toast->mapTo(toast->window(), QPoint(0, 0)), toast->size());
    }
    QCOMPARE(texts, (QStringList{"路况视频图已打开", "服务器异常，请稍后再试。"}));
    QVERIFY(!places.at(0).intersects(places.at(1)));
    QVERIFY(Application::shared().window()->rect().contains(places.at(1)));
    saveScreenshot(Application::shared().window(), QStringLiteral("maps_two_toasts"));
}

void TestTrafficMap::lateReplyNeverDoublesThePins()
{
    MapViewController *screen = open();
    // `hold` keeps camera replies at the server until `release`, so the on/off/on taps below all
    // happen before any reply arrives.
    m_world->server().hold(kCameras);
    switchCameras(screen); // on
    switchCameras(screen); // off, the first reply still held
    switchCameras(screen); // on again
    QCOMPARE(m_world->env->sentCount(kCameras), 2);
    // Requests reach the server asynchronously, so the test waits until both are held before
    // releasing them. Two replies arrive, but the map still shows one set of pins.
    QTRY_COMPARE(m_world->server().heldCount(kCameras), 2);
    m_world->server().release(kCameras);
    QVERIFY(m_world->replies());
    QCOMPARE(screen->mapView()->annotations().size(), 3);
    QCOMPARE(eyeIds(screen), QStringList({"SXT990101", "SXT990102", "SXT990103"}));

    // A reply that comes after the cameras went off puts nothing on the map.
    m_world->server().hold(kCameras);
    switchCameras(screen); // off
    switchCameras(screen); // on
    QTRY_COMPARE(m_world->server().heldCount(kCameras), 1);
    switchCameras(screen); // off
    m_world->server().release(kCameras);
    QVERIFY(m_world->replies());
    QVERIFY(screen->mapView()->annotations().isEmpty());
    QVERIFY(!screen->OpenSkyeyes());
}

void TestTrafficMap::withoutNetworkOnlyTheToast()
{
    MapViewController *screen = open();
    switchCameras(screen);
    QVERIFY(m_world->replies());
    QCOMPARE(screen->mapView()->annotations().size(), 3);
    m_world->settle(3000);
    // With no network, tapping the switch only shows the toast: no request is sent, the cameras
    // stay on and the 3 pins stay.
    ShareModel::shareInstance()->setNetWorking(false);
    switchCameras(screen);
    QCOMPARE(m_world->lastToast(), QStringLiteral("网络不可用，请检查网络连接。"));
    QCOMPARE(m_world->env->sentCount(kCameras), 1);
    QVERIFY(screen->OpenSkyeyes());
    QCOMPARE(screen->mapView()->annotations().size(), 3);
    // Turns the network flag back on before the test ends.
    ShareModel::shareInstance()->setNetWorking(true);
}

void TestTrafficMap::refusedQueryThenOffThenAskedAgain()
{
    MapViewController *screen = open();
    // The service answers with `errCode` "3" and its own message. The screen shows that message as
    // the toast and keeps the cameras counted as on, with no pins.
    m_world->server().refuse(kCameras, QStringLiteral("3"), QStringLiteral("摄像头服务维护中"));
    switchCameras(screen);
    QVERIFY(m_world->replies());
    QCOMPARE(m_world->lastToast(), QStringLiteral("摄像头服务维护中"));
    QVERIFY(screen->OpenSkyeyes());
    QVERIFY(screen->mapView()->annotations().isEmpty());
    m_world->settle(3000);
    m_world->server().clearOverrides();
    // This tap only turns the cameras off, so the request count stays at 1. The next tap sends
    // again.
    switchCameras(screen);
    QCOMPARE(m_world->lastToast(), QStringLiteral("路况视频图已关闭"));
    QCOMPARE(m_world->env->sentCount(kCameras), 1);
    m_world->settle(3000);
    switchCameras(screen);
    QCOMPARE(m_world->env->sentCount(kCameras), 2);
    QVERIFY(m_world->replies());
    QCOMPARE(screen->mapView()->annotations().size(), 3);

    // A transport failure: the server-error toast, the cameras still counted as on.
    m_world->settle(3000);
    // Turns the cameras off, so the tap after the failure is a switch-on that sends a request.
    switchCameras(screen);
    m_world->server().failWithStatus(kCameras, 500);
    switchCameras(screen);
    QVERIFY(m_world->replies());
    QCOMPARE(m_world->lastToast(), QStringLiteral("服务器异常，请稍后再试。"));
    QVERIFY(screen->OpenSkyeyes());
}

void TestTrafficMap::regionCode_data()
{
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("code");
    QTest::newRow("capital, a list") << "澜州"
                                     << "9901,01,02";
    QTest::newRow("single number") << "禾阳"
                                   << "9902";
    QTest::newRow("county-level unit") << "禾山县"
                                       << "990221";
    // The city name is matched exactly: the name with the suffix 市 finds no code, and neither does
    // an unknown city.
    QTest::newRow("name compared exactly") << "澜州市"
                                           << "";
    QTest::newRow("unknown") << "不存在的城"
                             << "";
}

void TestTrafficMap::regionCode()
{
    QFETCH(QString, city);
    QFETCH(QString, code);
    // Checks the lookup directly, then checks that the request is still sent and holds exactly
    // that one key, even when the code is empty.
    QCOMPARE(getCurCityCode(city), code);
    ShareModel::shareInstance()->setCity(city);
    MapViewController *screen = open();
    switchCameras(screen);
    QCOMPARE(m_world->env->lastSent(kCameras).info,
             QJsonObject({{QStringLiteral("szwzxzqh"), code}}));
}

void TestTrafficMap::rowsWithoutAPlaceGetNoPin()
{
    MapViewController *screen = open();
    // Covers A numbers, B numeric text with spaces, C a missing `pgisy`, D non-numeric text, E
    // coordinates out of range (200, 95), F null, and an entry that is not an object. Only A and B
    // get pins.
    const QJsonArray rows{row("A", 123.401, 25.801),
                          row("B", QStringLiteral("123.402"), QStringLiteral(" 25.802 ")),
                          row("C", 123.403, QJsonValue::Undefined),
                          row("D", QStringLiteral("东经"), 25.8),
                          row("E", 200.0, 95.0),
                          row("F", QJsonValue::Null, 25.8),
                          QJsonValue(QStringLiteral("not a row"))};
    m_world->server().replyWith(kCameras, camerasReply(rows));
    switchCameras(screen);
    QVERIFY(m_world->replies());
    QCOMPARE(eyeIds(screen), QStringList({"A", "B"}));
    // `data` keeps all 7 entries, pinned or not. For row C, the missing `pgisy` reads as 0.
    QCOMPARE(screen->data().size(), 7);
    QCOMPARE(screen->data().at(2).pgisy, 0.0f);

    // An empty list: no pins, no message, the cameras on.
    m_world->settle(3000);
    switchCameras(screen);
    // The reply is changed only after the off tap, and the next tap asks with the empty list.
    m_world->server().replyWith(kCameras, camerasReply({}));
    switchCameras(screen);
    QVERIFY(m_world->replies());
    QVERIFY(screen->OpenSkyeyes());
    QVERIFY(screen->mapView()->annotations().isEmpty());
}

void TestTrafficMap::tappedPinOpensItsOwnCamera()
{
    MapViewController *screen = open();
    MapView *map = screen->mapView();
    switchCameras(screen);
    QVERIFY(m_world->replies());
    m_world->settle(3000);
    // Off and on: the new pins take their views from the reuse queue.
    switchCameras(screen);
    switchCameras(screen);
    QVERIFY(m_world->replies());
    m_world->settle(3000);
    QCOMPARE(map->annotations().size(), 3);

    // After the off/on cycle, every pin must have a view with the screen's reuse identifier, bound
    // to that same pin.
    for (const auto &pin : screen->tmpArr()) {
        MapAnnotationView *view = map->viewForAnnotation(pin);
        QVERIFY(view);
        QCOMPARE(view->reuseIdentifier(), MapViewController::PinIdentifier);
        QCOMPARE(view->annotation(), MapAnnotationPtr(pin));
    }
    const auto pin = screen->tmpArr().at(1);
    MapAnnotationView *view = map->viewForAnnotation(pin);
    // `mouseClick` on the map takes a point in map coordinates, so the pin view's centre is mapped
    // into the map first.
    const QPoint at = view->mapTo(map, view->rect().center());
    QTest::mouseClick(map, Qt::LeftButton, {}, at);
    m_world->settle(0);
    auto *presented
        = qobject_cast<NavigationController *>(Application::shared().topViewController());
    QVERIFY(presented);
    auto *player = qobject_cast<PlayerViewController *>(presented->topViewController());
    QVERIFY(player);
    QCOMPARE(player->title(), pin->title());
    QCOMPARE(player->eyeID(), pin->eyeId());
    // The snapshot request names the tapped pin's camera by its `sxtbm`. The loaded image's path
    // must end in that id plus ".png".
    QCOMPARE(m_world->env->lastSent(kSnapshotCall).info,
             QJsonObject({{QStringLiteral("sxtbm"), pin->eyeId()}}));
    QVERIFY(m_world->replies());
    QTRY_VERIFY(!player->imageView()->image().isNull()
                && player->imageView()->imageUrl().path().endsWith(pin->eyeId() + ".png"));
    saveScreenshot(Application::shared().window(), QStringLiteral("camera-snapshot"));
    player->cancelBtn();
    m_world->settle(1000);
    // Closing the player must return the top of the stack to the test's own navigation controller.
    QCOMPARE(Application::shared().topViewController(), m_world->nav);

    // The callout bubble of a selected pin opens it too.
    const auto other = screen->tmpArr().at(2);
    // Selecting a pin in code also presents its camera. The test closes that camera first so it
    // can reach the callout bubble.
    map->selectAnnotation(other);
    m_world->settle(0);
    // Selecting opens the camera at once: closed again to reach the bubble.
    QVERIFY(Application::shared().topViewController() != m_world->nav);
    qobject_cast<NavigationController *>(Application::shared().topViewController())->dismiss(false);
    m_world->settle(1000);
    QVERIFY(map->calloutView());
    QTest::mouseClick(map->calloutView(), Qt::LeftButton);
    m_world->settle(0);
    presented = qobject_cast<NavigationController *>(Application::shared().topViewController());
    QVERIFY(presented);
    QCOMPARE(qobject_cast<PlayerViewController *>(presented->topViewController())->eyeID(),
             other->eyeId());
}

void TestTrafficMap::controlsStayInPlaceAndAbovePins()
{
    MapViewController *screen = open();
    MapView *map = screen->mapView();
    PopOutMenu *menu = screen->menu();
    switchCameras(screen);
    QVERIFY(m_world->replies());
    m_world->settle(3000);
    const QRect menuAt = menu->geometry();
    QList<QRect> legendAt;
    for (QLabel *label : screen->legend())
        legendAt << label->geometry();

    // The map moved so that a camera's pin lies right under the menu button.
    const auto pin = screen->tmpArr().first();
    MapAnnotationView *view = map->viewForAnnotation(pin);
    QVERIFY(view);
    // `centerOffset` shifts the view away from its coordinate's point, so the target point is the
    // menu centre minus that offset. `shift` is how far the pin's point must move on screen.
    const QPointF wanted = QPointF(menuAt.center()) - view->centerOffset();
    const QPointF shift = wanted - map->convertCoordinate(pin->coordinate());
    // Moving the centre to the point `-shift` away from the middle moves the content by `+shift`.
    // For example, a pin at (100, 200) that is wanted at (290, 30) needs a shift of (190, -170).
    map->setCenterCoordinate(map->convertPoint(QPointF(map->rect().center()) - shift));
    m_world->settle(0);
    view = map->viewForAnnotation(pin);
    QVERIFY(view && view->geometry().contains(menuAt.center()));
    const QObjectList order = map->children();
    // Sibling widgets are painted in child order, later ones on top. A lower index for the pin
    // view means the menu and every legend label are drawn above it.
    QVERIFY(order.indexOf(view) < order.indexOf(menu));
    for (QLabel *label : screen->legend())
        QVERIFY(order.indexOf(view) < order.indexOf(label));

    // A tap on the button, where the window shows it, opens the menu and no camera.
    QWidget *window = map->window();
    // The click goes through the window at window coordinates, so it reaches whichever widget is
    // topmost there. Opening the menu, and no camera, proves the button lies above the pin.
    QTest::mouseClick(
        window->windowHandle(), Qt::LeftButton, {}, map->mapTo(window, menuAt.center()));
    m_world->settle(0);
    QVERIFY(menu->menuIsExpanded());
    QCOMPARE(Application::shared().topViewController(), m_world->nav);
    QTest::mouseClick(menu->centerView(), Qt::LeftButton);
    m_world->settle(0);
    QVERIFY(!menu->menuIsExpanded());

    // Two drags to the right move the map and its pins; legend and menu stay where they are.
    const QPoint pinAt = view->pos();
    for (int i = 0; i < 2; ++i) {
        // Drags across the map from x 40 to 280 at height 300, once per loop pass.
        m_world->env->drag(map, QPoint(40, 300), QPoint(280, 300), 12, 16);
        m_world->settle(0);
    }
    QCOMPARE(menu->geometry(), menuAt);
    for (int i = 0; i < screen->legend().size(); ++i)
        QCOMPARE(screen->legend().at(i)->geometry(), legendAt.at(i));
    // After panning, the pin's view may have been removed or reused, so either no view or a moved
    // view passes.
    QVERIFY(!map->viewForAnnotation(pin) || map->viewForAnnotation(pin)->pos() != pinAt);
    choose(screen, QStringLiteral("ONE"));
    QCOMPARE(m_world->lastToast(), QStringLiteral("实时路况已关闭"));
    QTRY_VERIFY(map->tilesComplete());
    saveScreenshot(Application::shared().window(), QStringLiteral("trafficmap-panned"));
}

void TestTrafficMap::followSwitch()
{
    TrackPoint fix;
    // A single fix with 20 m accuracy. After following starts, the map must centre within 1 metre
    // of it.
    fix.fix.coordinate = {25.7985, 123.3985};
    fix.fix.horizontalAccuracy = 20;
    m_world->location->setTrack({fix});
    MapViewController *screen = open();
    MapView *map = screen->mapView();
    choose(screen, QStringLiteral("THREE"));
    QCOMPARE(m_world->lastToast(), QStringLiteral("已开启我的位置跟踪"));
    QVERIFY(screen->locService()->isStarted());
    QCOMPARE(map->userTrackingMode(), UserTrackingMode::Follow);
    m_world->settle(100);
    QVERIFY(map->hasUserLocation());
    QVERIFY(near(map->centerCoordinate(), fix.fix.coordinate));
    saveScreenshot(Application::shared().window(), QStringLiteral("trafficmap-following"));
    m_world->settle(3000);
    choose(screen, QStringLiteral("THREE"));
    QCOMPARE(m_world->lastToast(), QStringLiteral("已关闭我的位置跟踪"));
    // Switching off stops the location service and hides the user's position.
    QVERIFY(!screen->locService()->isStarted());
    QVERIFY(!map->showsUserLocation());
}

void TestTrafficMap::refusedLocationOffersTheSettings()
{
    QList<QUrl> opened;
    // Replaces the URL opener so that any URL the screen tries to open is recorded instead of
    // opened. It is reset at the end.
    Application::shared().setUrlOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    m_world->location->setAuthorizationStatus(LocationAuthorization::Denied);
    MapViewController *screen = open();
    choose(screen, QStringLiteral("THREE"));
    m_world->settle(100);
    AlertView *alert = MapsWorld::alert();
    QVERIFY(alert);
    QCOMPARE(alert->message(), QStringLiteral("请开启定位功能，才能更好的为您服务"));
    QCOMPARE(alert->buttonTitles(), QStringList({"取消", "设置"}));
    QVERIFY(!screen->mapView()->hasUserLocation());
    // Button 0 is "取消": it closes the alert without opening anything.
    alert->clickButton(0);
    m_world->settle(0);
    QVERIFY(opened.isEmpty());

    // Once more, and this time to the settings.
    m_world->settle(3000);
    // Two more taps on "THREE" bring the alert up again.
    choose(screen, QStringLiteral("THREE"));
    choose(screen, QStringLiteral("THREE"));
    m_world->settle(100);
    alert = MapsWorld::alert();
    QVERIFY(alert);
    // This machine has no settings page to open: the user is told where to go instead.
    m_world->takeToastLog();
    alert->clickButton(1);
    m_world->settle(0);
    QVERIFY(opened.isEmpty());
    QCOMPARE(m_world->takeToastLog(), QStringList{LocationRefusedAlert::settingsHint()});
    Application::shared().setUrlOpener({});
}

void TestTrafficMap::closedScreenIgnoresTheReply()
{
    // The `QPointer` turns null when the screen is deleted, so the test can wait for that. A raw
    // pointer would dangle.
    QPointer<MapViewController> screen = open();
    m_world->server().hold(kCameras);
    switchCameras(screen);
    QTRY_COMPARE(m_world->server().heldCount(kCameras), 1);
    m_world->nav->popViewController(false);
    m_world->settle(1000);
    QTRY_VERIFY(!screen);
    m_world->server().release(kCameras);
    // The released reply arrives after the screen has gone. Only the base controller must remain
    // on the stack.
    QVERIFY(m_world->replies());
    QCOMPARE(m_world->nav->viewControllers().size(), 1);
}

ZOR_TEST_MAIN(TestTrafficMap)
#include "tst_trafficmap.moc"
