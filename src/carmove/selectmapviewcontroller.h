#pragma once

#include "platform/kits/map/mapsearch.h"
#include "platform/kits/map/mapview.h"
#include "platform/ui/viewcontroller.h"

#include <QPointer>

#include <functional>

class ImageView;
class KvBtn;
class QLabel;

// Picks a place by moving the map under a fixed pin: the address of the point under the pin
// shows above it each time the map comes to rest; "确定" hands the address and its city back
// and closes the screen. Only the answer to the latest look-up counts.
class selectMapViewController final :
    public ViewController,
    public MapViewDelegate,
    public MapSearchDelegate
{
    Q_OBJECT
public:
    using GetAddress = std::function<void(const QString &address, const QString &city)>;
    static constexpr double ZoomLevel = 16;

    explicit selectMapViewController(QObject *parent = nullptr);
    ~selectMapViewController() override;

    // Before the screen is shown.
    void setCoordinate(const MapCoordinate &coordinate) { m_coordinate = coordinate; }
    MapCoordinate coordinate() const { return m_coordinate; }
    void setGetAddress(GetAddress getAddress) { m_getAddress = std::move(getAddress); }

    MapView *mapView();
    MapSearch *search();
    QString city() const { return m_city; }
    QLabel *label() const { return m_label; }
    ImageView *pin() const { return m_backimage; }
    KvBtn *followButton() const { return m_followButton; }
    // The point of the view the place is taken from: the bottom centre of the pin.
    QPointF pinPoint() const;

    void startFollowing();
    void confirm();
    void delAddress();
    void searchReGeocodeWithCoordinate(const MapCoordinate &coordinate);

    void mapViewRegionDidChange(MapView *mapView, bool animated) override;
    void onReGeocodeSearchDone(MapSearch *search,
                               const ReGeocodeSearchRequest &request,
                               const ReGeocodeSearchResponse &response) override;

protected:
    void viewDidLoad() override;

private:
    void layoutViews();
    void placeLabel();

    MapCoordinate m_coordinate{0, 0};
    GetAddress m_getAddress;
    QPointer<MapView> m_mapView;
    MapSearch *m_search = nullptr;
    QString m_city;
    ImageView *m_backimage = nullptr;
    QLabel *m_label = nullptr;
    KvBtn *m_followButton = nullptr;
    // The place of the latest look-up: an answer for another place comes too late.
    MapCoordinate m_lastAsked = MapCoordinate::invalid();
    bool m_confirmed = false;
};
