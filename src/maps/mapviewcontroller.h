#pragma once

#include "popoutmenu.h"
#include "skynetmodel.h"

#include "platform/kits/map/geocoder.h"
#include "platform/kits/map/locationservice.h"
#include "platform/kits/mapview.h"
#include "platform/ui/viewcontroller.h"

#include <QList>
#include <QPointer>

#include <memory>

class QLabel;

// "路况地图": the street map with the road-condition layer and its legend, the road cameras
// of the session's city as pins (a tap opens the camera's snapshot), and a pop-out menu with
// the road-condition, camera and follow-me switches. The map is the screen's view.
class MapViewController :
    public ViewController,
    public MapViewDelegate,
    public LocationServiceDelegate,
    public GeocoderDelegate,
    public PopOutMenuDelegate
{
    Q_OBJECT
public:
    static inline const QString PinIdentifier = QStringLiteral("renameMark");

    explicit MapViewController(QObject *parent = nullptr);
    ~MapViewController() override;

    MapView *mapView() const { return m_mapView; }
    Geocoder *geocoder() const { return m_geoodeSearch; }
    LocationService *locService() const { return m_locService; }
    PopOutMenu *menu() const { return m_menu; }
    QList<QLabel *> legend() const { return m_legend; }
    const QList<SkynetModel> &data() const { return m_data; }
    const QList<std::shared_ptr<MapPointAnnotion>> &tmpArr() const { return m_tmpArr; }
    bool OpenSkyeyes() const { return m_openSkyeyes; }
    bool lukuanging() const { return m_lukuanging; }

    void searchSkynet();
    void addAnimatedAnnotations(const QList<SkynetModel> &records);
    void searchGeocodeWithAddress(const QString &address);
    void startLocation();
    void startFollowHeading();
    void startFollowing();
    void stopLocation();

    // The pop-out menu.
    void radialMenuDidSelectPopoutWithIndentifier(PopOutMenu *menu,
                                                  const QString &identifier) override;
    // The map.
    MapAnnotationView *mapViewViewForAnnotation(MapView *mapView,
                                                const MapAnnotationPtr &annotation) override;
    void mapViewDidSelectAnnotationView(MapView *mapView, MapAnnotationView *view) override;
    void mapViewAnnotationViewCalloutTapped(MapView *mapView, MapAnnotationView *view) override;
    // The location service.
    void willStartLocatingUser(LocationService *service) override;
    void didStopLocatingUser(LocationService *service) override;
    void didUpdateUserHeading(LocationService *service, const MapUserLocation &location) override;
    void didUpdateUserLocation(LocationService *service, const MapUserLocation &location) override;
    void didFailToLocateUser(LocationService *service, const QString &error) override;
    // The geocoder.
    void onGetGeocodeResult(Geocoder *geocoder, const GeocodeResult &result) override;
    // The location alert.

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void initView();
    void initMenu();
    void openCamera(MapAnnotationView *view);
    void showLocation(const MapUserLocation &location);
    void removeCameraPins();

    QPointer<MapView> m_mapView;
    Geocoder *m_geoodeSearch = nullptr;
    LocationService *m_locService = nullptr;
    QPointer<PopOutMenu> m_menu;
    QList<QLabel *> m_legend;
    QList<SkynetModel> m_data;
    QList<std::shared_ptr<MapPointAnnotion>> m_tmpArr;
    bool m_openSkyeyes = false;
    bool m_lukuanging = false;
    // Counts switch-ons: only the reply to the latest one, while the cameras are on, is shown.
    int m_cameraRequest = 0;
};
