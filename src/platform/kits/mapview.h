#pragma once

#include <QString>
#include <QWidget>

class MapView;

struct MapCoordinate
{
    double latitude = 0;
    double longitude = 0;
};

// What a map view tells its delegate (all optional).
class MapViewDelegate
{
public:
    virtual ~MapViewDelegate() = default;
    virtual void mapViewDidUpdateUserLocation(MapView *mapView, const MapCoordinate &location)
    {
        Q_UNUSED(mapView)
        Q_UNUSED(location)
    }
    virtual void mapViewDidFailToLocateUser(MapView *mapView, const QString &error)
    {
        Q_UNUSED(mapView)
        Q_UNUSED(error)
    }
    virtual void mapViewRegionDidChange(MapView *mapView) { Q_UNUSED(mapView) }
};

// A map view: a region around a centre and zoom level, the user's location when asked,
// and a delegate. The map drawing itself grows with the map screens.
class MapView : public QWidget
{
    Q_OBJECT
public:
    explicit MapView(QWidget *parent = nullptr);

    MapViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(MapViewDelegate *delegate) { m_delegate = delegate; }

    bool showsUserLocation() const { return m_showsUserLocation; }
    void setShowsUserLocation(bool shows);
    bool hasUserLocation() const { return m_hasUserLocation; }
    MapCoordinate userLocation() const { return m_userLocation; }
    // The location source reports the user's place (tests call it directly).
    void updateUserLocation(const MapCoordinate &location);

    MapCoordinate centerCoordinate() const { return m_center; }
    void setCenterCoordinate(const MapCoordinate &center);
    double zoomLevel() const { return m_zoom; }
    void setZoomLevel(double zoom);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MapViewDelegate *m_delegate = nullptr;
    bool m_showsUserLocation = false;
    bool m_hasUserLocation = false;
    MapCoordinate m_userLocation;
    MapCoordinate m_center;
    double m_zoom = 12;
};
