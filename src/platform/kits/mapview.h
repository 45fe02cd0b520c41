#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class MapSearch;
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

// A request to the map search service: its kind ("reGeocode", "poi", "weather"...) and its
// parameters.
struct MapSearchRequest
{
    QString kind;
    QVariantMap parameters;
};

class MapSearchDelegate
{
public:
    virtual ~MapSearchDelegate() = default;
    virtual void
    onSearchDone(MapSearch *search, const MapSearchRequest &request, const QVariantMap &response)
    {
        Q_UNUSED(search)
        Q_UNUSED(request)
        Q_UNUSED(response)
    }
    virtual void
    searchRequestDidFail(MapSearch *search, const MapSearchRequest &request, const QString &error)
    {
        Q_UNUSED(search)
        Q_UNUSED(request)
        Q_UNUSED(error)
    }
};

// The map search service: answers reach the delegate on the main thread, soon after the
// request. Until a service answers a kind, its requests fail with a message.
class MapSearch : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<bool(
        const MapSearchRequest &request, QVariantMap *response, QString *error)>;

    explicit MapSearch(QObject *parent = nullptr);

    MapSearchDelegate *delegate() const { return m_delegate; }
    void setDelegate(MapSearchDelegate *delegate) { m_delegate = delegate; }

    // Answers requests of `kind` (the map screens install theirs; tests install fakes).
    void setHandler(const QString &kind, Handler handler);
    void search(const MapSearchRequest &request);

private:
    MapSearchDelegate *m_delegate = nullptr;
    QHash<QString, Handler> m_handlers;
};
