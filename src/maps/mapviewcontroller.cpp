/*
 * Runs the traffic map screen, where the map view is the screen's view and a legend row and a
 * pop-out menu lie over it. viewDidLoad sets up the map, the geocoder, the location service and
 * the menu, then asks the geocoder for the session city so that onGetGeocodeResult can centre the
 * map on it. Menu picks arrive through radialMenuDidSelectPopoutWithIndentifier and switch the
 * traffic layer, the camera pins or user tracking. Camera rows from MapsApi become pins held in
 * m_tmpArr, and tapping a pin presents a PlayerViewController for that camera.
 */
#include "mapviewcontroller.h"

#include "shell/locationrefusedalert.h"

#include "mapsapi.h"
#include "mapslog.h"
#include "playerviewcontroller.h"

#include "core/analyticsservice.h"
#include "core/nshelper.h"
#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "platform/kits/map/coordinateconversion.h"
#include "platform/kits/map/mapannotationview.h"
#include "platform/kits/map/mapsettings.h"
#include "platform/system/application.h"
#include "platform/system/environment.h"
#include "platform/ui/controls/imageview.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/viewhelpers.h"

#include <QLabel>

namespace {
// Sent when the screen loads and again on each camera-switch tap that passes the network check.
const QString kTrafficEvent = QStringLiteral("traffic_map");
} // namespace

MapViewController::MapViewController(QObject *parent)
    : ViewController(parent)
{}

MapViewController::~MapViewController()
{
    // The map and its helpers let go of this screen before it goes.
    if (m_mapView)
        m_mapView->setDelegate(nullptr);
    if (m_geoodeSearch)
        m_geoodeSearch->setDelegate(nullptr);
    // The service is stopped as well as detached, so it does not keep locating; it and the
    // geocoder are children of this controller and are deleted with it.
    if (m_locService) {
        m_locService->setDelegate(nullptr);
        m_locService->stop();
    }
}

void MapViewController::loadView()
{
    // The map is the screen: legend and menu lie on it.
    m_mapView = new MapView;
    m_mapView->resize(Application::ScreenWidth, Application::ScreenHeight - 64);
    setView(m_mapView);
}

void MapViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(QStringLiteral("路况地图"));
    // Both switches start off: there are no camera pins, and the traffic flag is false while the
    // layer, switched on below, is shown.
    m_openSkyeyes = false;
    m_lukuanging = false;
    AnalyticsService::event(kTrafficEvent);

    const MapSettings settings(Environment::current().config());
    m_mapView->setCenterCoordinate(settings.defaultCenter());
    m_mapView->setZoomLevel(14);
    m_mapView->setShowsScale(true);
    // The map is 64 shorter than the screen, so a y of ScreenHeight - 104 puts the scale origin 40
    // above the map's bottom edge.
    m_mapView->setScaleOrigin(QPoint(10, Application::ScreenHeight - 104));
    m_mapView->setMapType(MapView::MapType::Standard);
    // The screen runs the location service itself and hands the map each fix.
    m_mapView->setLocatesUser(false);
    m_mapView->setShowsTraffic(true);

    m_geoodeSearch = new Geocoder(this);
    m_geoodeSearch->setDelegate(this);

    m_locService = new LocationService(this);
    m_locService->setDelegate(this);
    m_locService->setDesiredAccuracy(LocationService::AccuracyNearestTenMeters);
    m_locService->setDistanceFilter(50);

    initMenu();
    // This only sends the request; the map stays on the configured default centre until the answer
    // reaches onGetGeocodeResult.
    searchGeocodeWithAddress(ShareModel::shareInstance()->city());
    initView();
}

void MapViewController::initMenu()
{
    // A 40 × 40 square 10 from the top and 10 in from the right edge: with a width of 320 it spans
    // x 270 to 310.
    m_menu = new PopOutMenu(QRect(view()->width() - 50, 10, 40, 40));
    m_menu->setObjectName(QStringLiteral("popOutMenu"));
    m_menu->setDelegate(this);
    // The centre's picture and its dark round ground; the picture turns with the menu's spin.
    QWidget *center = m_menu->centerView();
    center->setObjectName(QStringLiteral("menuCenter"));
    center->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 0.4); border-radius: 20px;"));
    if (auto *image = qobject_cast<ImageView *>(center))
        image->setImage(ImageUtil::pixmapNamed(QStringLiteral("utilities_center")));
    // The identifiers are the strings radialMenuDidSelectPopoutWithIndentifier compares, and the
    // list order is each pop-out's index, which fixes its slot around the centre.
    const QList<QPair<QString, QString>> popouts{
        {QStringLiteral("utilities_traffic"), QStringLiteral("ONE")},
        {QStringLiteral("utilities_trafficview"), QStringLiteral("TWO")},
        {QStringLiteral("utilities_location"), QStringLiteral("THREE")},
    };
    for (const auto &[imageName, identifier] : popouts) {
        auto *popout = new ImageView(ImageUtil::pixmapNamed(imageName));
        popout->setObjectName(QStringLiteral("popout") + identifier);
        popout->setGeometry(0, 0, 40, 40);
        m_menu->addPopoutView(popout, identifier);
    }
    // Parenting the menu to the map after the pop-outs are added makes the menu move them into the
    // map view as well, stacked under itself.
    m_menu->setParent(view());
    m_menu->show();
}

void MapViewController::initView()
{
    // Legend rows, each a text with its fill colour, laid out left to right in this order along
    // the top.
    const QList<QPair<QString, QColor>> rows{
        {QStringLiteral("严重拥堵"), QColor::fromRgbF(0.473f, 0.075f, 0.083f)},
        {QStringLiteral("拥挤"), Qt::red},
        {QStringLiteral("缓行"), QColor(255, 128, 0)},
        {QStringLiteral("畅通"), Qt::green},
    };
    int left = 0;
    for (const auto &[text, color] : rows) {
        auto *label = new QLabel(text, view());
        label->setTextFormat(Qt::PlainText);
        label->setAutoFillBackground(true);
        QPalette pal = label->palette();
        pal.setColor(QPalette::Window, color);
        pal.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(pal);
        label->adjustSize();
        label->move(left, 10);
        label->show();
        // geometry().right() is x + width - 1, so adding 1 starts the next label right after this
        // one: a first label 60 wide ends at 59 and the next sits at x 60.
        left = label->geometry().right() + 1;
        m_legend.append(label);
    }
}

void MapViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Delegates are attached here and dropped in viewWillDisappear, so map and geocoder callbacks
    // reach the screen only while it is showing.
    m_mapView->viewWillAppear();
    m_mapView->setDelegate(this);
    m_geoodeSearch->setDelegate(this);
}

void MapViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    m_mapView->viewWillDisappear();
    m_mapView->setDelegate(nullptr);
    m_geoodeSearch->setDelegate(nullptr);
}

void MapViewController::radialMenuDidSelectPopoutWithIndentifier(PopOutMenu *,
                                                                 const QString &identifier)
{
    // THREE toggles user tracking, TWO the camera pins and ONE the traffic layer; any other
    // identifier is ignored.
    if (identifier == QLatin1String("THREE")) {
        startFollowing();
    } else if (identifier == QLatin1String("TWO")) {
        searchSkynet();
    } else if (identifier == QLatin1String("ONE")) {
        // The flag and the layer flip together. The layer starts shown with the flag false, so the
        // first tap sets the flag, shows the closed alert and hides the layer; the flag is true
        // while traffic is hidden.
        if (m_lukuanging) {
            m_lukuanging = false;
            NSHelper::showAlertTitle(QStringLiteral("实时路况已打开"), view());
        } else {
            m_lukuanging = true;
            NSHelper::showAlertTitle(QStringLiteral("实时路况已关闭"), view());
        }
        m_mapView->setShowsTraffic(!m_mapView->showsTraffic());
    }
}

void MapViewController::removeCameraPins()
{
    // The pins are handed to the map as the base annotation type; both the pin list and the camera
    // rows are emptied, so a later reply starts from nothing.
    QList<MapAnnotationPtr> pins;
    for (const auto &pin : std::as_const(m_tmpArr))
        pins.append(pin);
    m_mapView->removeAnnotations(pins);
    m_tmpArr.clear();
    m_data.clear();
}

void MapViewController::searchSkynet()
{
    // Without a network neither switch-on nor switch-off happens, so the pins and the flag stay as
    // they were.
    if (!ShareModel::shareInstance()->NetWorking()) {
        NSHelper::showAlertTitle(ServiceCall::noNetworkText(), view());
        return;
    }
    AnalyticsService::event(kTrafficEvent);
    if (m_openSkyeyes) {
        removeCameraPins();
        NSHelper::showAlertTitle(QStringLiteral("路况视频图已关闭"), view());
        m_openSkyeyes = false;
        // A reply still on its way is for cameras that are off now.
        ++m_cameraRequest;
        return;
    }
    NSHelper::showAlertTitle(QStringLiteral("路况视频图已打开"), view());
    m_openSkyeyes = true;

    // Each switch-on takes a new number, and a reply is kept only if it still matches. For example
    // on (1), off (2), on (3) drops the reply to 1, because 1 is not 3.
    const int request = ++m_cameraRequest;
    QPointer<MapViewController> self(this);
    MapsApi::cameras(view(),
                     ShareModel::shareInstance()->city(),
                     [self, request](const QList<SkynetModel> &cameras) {
                         if (!self || request != self->m_cameraRequest || !self->m_openSkyeyes)
                             return;
                         qCInfo(lcMaps) << "cameras:" << cameras.size();
                         // Each switch-on shows the cameras of its own reply, once.
                         self->removeCameraPins();
                         // m_data keeps every row of the reply, while m_tmpArr gets only the rows
                         // that could be placed.
                         self->m_data = cameras;
                         self->addAnimatedAnnotations(self->m_data);
                     });
}

void MapViewController::addAnimatedAnnotations(const QList<SkynetModel> &records)
{
    QList<MapAnnotationPtr> added;
    for (const SkynetModel &record : records) {
        // A row without a place on the earth would put a pin in the ocean.
        if (!record.hasLocation()) {
            qCInfo(lcMaps) << "camera without a usable place left off the map";
            continue;
        }
        // The row's pgisy goes in as the first value and pgisx as the second; the server
        // coordinates are converted and then decoded into a map coordinate, and a row whose result
        // is not valid gets no pin.
        const QVariantMap encoded = CoordinateConversion::convert(
            {double(record.pgisy), double(record.pgisx)}, CoordinateConversion::ServerCoordinates);
        qCDebug(lcMaps,
                "x=%s,y=%s",
                qPrintable(encoded.value(QStringLiteral("x")).toString()),
                qPrintable(encoded.value(QStringLiteral("y")).toString()));
        const MapCoordinate at = CoordinateConversion::decode(encoded);
        if (!at.isValid())
            continue;
        auto pin = std::make_shared<MapPointAnnotion>(at, record.szdzms);
        pin->setEyeId(record.sxtbm);
        // The pin is kept so that removeCameraPins can take it off the map later; all pins of one
        // call go to the map together below.
        m_tmpArr.append(pin);
        added.append(pin);
    }
    m_mapView->addAnnotations(added);
}

MapAnnotationView *MapViewController::mapViewViewForAnnotation(MapView *mapView,
                                                               const MapAnnotationPtr &annotation)
{
    // Every view made here uses PinIdentifier, which openCamera checks; a queued view under that
    // identifier is handed back as it is.
    if (MapAnnotationView *reused = mapView->dequeueReusableAnnotationView(PinIdentifier))
        return reused;
    auto *pin = new PinAnnotationView(annotation, PinIdentifier);
    pin->setPinColor(PinAnnotationView::PinColor::Purple);
    pin->setAnimatesDrop(true);
    pin->setImage(ImageUtil::pixmapNamed(QStringLiteral("icon_cam")));
    pin->setCanShowCallout(true);
    return pin;
}

void MapViewController::mapViewDidSelectAnnotationView(MapView *, MapAnnotationView *view)
{
    openCamera(view);
}

void MapViewController::mapViewAnnotationViewCalloutTapped(MapView *, MapAnnotationView *view)
{
    openCamera(view);
}

void MapViewController::openCamera(MapAnnotationView *view)
{
    // Both selecting a pin and tapping its callout come here; views with other identifiers and
    // annotations that are not camera pins are ignored.
    if (!view || view->reuseIdentifier() != PinIdentifier)
        return;
    const auto pin = std::dynamic_pointer_cast<MapPointAnnotion>(view->annotation());
    if (!pin)
        return;
    // The title and camera id are set before presenting, because the player's viewDidLoad sets its
    // title from the one and asks for the snapshot with the other.
    auto *player = new PlayerViewController;
    player->setTit(pin->title());
    player->setEyeID(pin->eyeId());
    auto *navigation = new NavigationController(player);
    present(navigation, true);
    navigation->navigationBar()->setTintColor(Qt::white);
}

void MapViewController::startFollowing()
{
    qCInfo(lcMaps) << "进入跟随态";
    // The mode is set to Follow on every call; only the visibility of the user location flips, and
    // the location service starts or stops with it, so a second pick turns tracking off.
    m_mapView->setUserTrackingMode(UserTrackingMode::Follow);
    m_mapView->setShowsUserLocation(!m_mapView->showsUserLocation());
    if (m_mapView->showsUserLocation()) {
        NSHelper::showAlertTitle(QStringLiteral("已开启我的位置跟踪"), view());
        m_locService->start();
    } else {
        NSHelper::showAlertTitle(QStringLiteral("已关闭我的位置跟踪"), view());
        m_locService->stop();
    }
}

void MapViewController::startLocation()
{
    qCInfo(lcMaps) << "进入普通定位态";
    // Unlike startFollowing, this does not toggle: the service is started and the location is
    // shown with no tracking.
    m_locService->start();
    m_mapView->setShowsUserLocation(false);
    m_mapView->setUserTrackingMode(UserTrackingMode::None);
    m_mapView->setShowsUserLocation(true);
}

void MapViewController::startFollowHeading()
{
    qCInfo(lcMaps) << "进入罗盘态";
    // The same hide, set mode, show order as startLocation, but the location service is left as it
    // is.
    m_mapView->setShowsUserLocation(false);
    m_mapView->setUserTrackingMode(UserTrackingMode::FollowWithHeading);
    m_mapView->setShowsUserLocation(true);
}

void MapViewController::stopLocation()
{
    m_locService->stop();
    m_mapView->setShowsUserLocation(false);
}

void MapViewController::willStartLocatingUser(LocationService *)
{
    qCInfo(lcMaps) << "start locate";
}

void MapViewController::didStopLocatingUser(LocationService *)
{
    qCInfo(lcMaps) << "stop locate";
}

void MapViewController::showLocation(const MapUserLocation &location)
{
    // Every fix and every heading update hands the map the new location and re-centres on it with
    // animation.
    m_mapView->updateLocationData(location);
    m_mapView->setCenterCoordinate(location.coordinate(), true);
}

void MapViewController::didUpdateUserHeading(LocationService *, const MapUserLocation &location)
{
    showLocation(location);
}

void MapViewController::didUpdateUserLocation(LocationService *, const MapUserLocation &location)
{
    // Where the user is stays out of the log.
    qCDebug(lcMaps) << "didUpdateUserLocation";
    showLocation(location);
}

void MapViewController::didFailToLocateUser(LocationService *, const QString &error)
{
    qCInfo(lcMaps) << "location failed:" << error;
    LocationRefusedAlert::showIfRefused(view(), 101);
}

void MapViewController::searchGeocodeWithAddress(const QString &address)
{
    GeocodeOption option;
    option.address = address;
    // geocode reports only whether the request went out; the answer comes later through
    // onGetGeocodeResult, and only while the geocoder's delegate is set.
    if (m_geoodeSearch->geocode(option))
        qCInfo(lcMaps) << "geo检索发送成功";
    else
        qCInfo(lcMaps) << "geo检索发送失败";
}

void MapViewController::onGetGeocodeResult(Geocoder *, const GeocodeResult &result)
{
    // A failed geocoding keeps the map where it is rather than centring on nothing.
    if (result.error != GeocodeResult::Error::NoError || !result.location.isValid()) {
        qCInfo(lcMaps) << "city not geocoded; the map stays where it is";
        return;
    }
    qCInfo(lcMaps) << "city centre:" << result.address;
    // Centred without animation, unlike the animated re-centring on user fixes.
    m_mapView->setCenterCoordinate(result.location, false);
}
