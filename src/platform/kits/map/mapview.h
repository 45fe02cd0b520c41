#pragma once

#include "platform/kits/map/delegatepointer.h"
#include "platform/kits/map/locationservice.h"
#include "platform/kits/map/mapannotation.h"
#include "platform/kits/map/mapoverlay.h"
#include "platform/kits/map/mapoverlayrenderer.h"
#include "platform/kits/map/mapprojection.h"
#include "platform/kits/map/mapviewdelegate.h"

#include <QHash>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>

class MapAnnotationView;
class MapCalloutButton;
class MapScaleBar;
class MapTileLayer;

// The map widget of both map kits: a street map of tiles (Web Mercator, from the XYZ address of
// the settings) around a centre and zoom level, panned with the mouse and zoomed with the
// wheel; annotations with reusable views, selection and callouts; overlays (polylines, tile
// overlays, the application's own shapes); the road-condition layer; the user's dot with its
// heading and the tracking modes; a scale bar; region-change events for the delegate.
//
// The user's location: with `locatesUser` on (the default) showing it starts the map's own
// location service and the delegate hears of each fix; with it off the screen runs a location
// service itself and hands each fix to updateLocationData. Until a fix comes the map shows
// the configured place and no dot: no place is ever taken for the user's location.
class MapView : public QWidget
{
    Q_OBJECT
public:
    enum class MapType { Standard = 1, Satellite = 2 };

    explicit MapView(QWidget *parent = nullptr);
    ~MapView() override;

    MapViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(MapViewDelegate *delegate) { m_delegate = delegate; }

    // Region. Invalid coordinates are ignored; the zoom level stays within its limits.
    MapCoordinate centerCoordinate() const;
    void setCenterCoordinate(const MapCoordinate &center, bool animated = false);
    double zoomLevel() const { return m_zoom; }
    void setZoomLevel(double zoom, bool animated = false);
    static constexpr double MinZoomLevel = MapProjection::MinZoom;
    static constexpr double MaxZoomLevel = MapProjection::MaxZoom;
    MapRect visibleMapRect() const;
    // Shows `rect` with `padding` pixels around it, as large as the zoom limits allow.
    void
    setVisibleMapRect(const MapRect &rect, const QMargins &padding = {}, bool animated = false);
    MapProjection projection() const;
    QPointF convertCoordinate(const MapCoordinate &coordinate) const;
    MapCoordinate convertPoint(const QPointF &point) const;
    bool isRegionChanging() const { return m_regionChanging; }

    // Look.
    MapType mapType() const { return m_mapType; }
    void setMapType(MapType type);
    bool showsTraffic() const { return m_showsTraffic; }
    void setShowsTraffic(bool shows);
    bool showsScale() const { return m_showsScale; }
    void setShowsScale(bool shows);
    // Top-left corner of the scale bar; by default near the bottom-left corner.
    QPoint scaleOrigin() const;
    void setScaleOrigin(const QPoint &origin);

    // The user's location.
    bool showsUserLocation() const { return m_showsUserLocation; }
    void setShowsUserLocation(bool shows);
    bool locatesUser() const { return m_locatesUser; }
    void setLocatesUser(bool locates);
    MapUserLocation userLocation() const { return m_userLocation; }
    bool hasUserLocation() const { return m_showsUserLocation && m_userLocation.isValid(); }
    bool isUserLocationVisible() const;
    // A fix from the screen's own location service, drawn while showsUserLocation is on.
    void updateLocationData(const MapUserLocation &location);
    UserTrackingMode userTrackingMode() const { return m_trackingMode; }
    void setUserTrackingMode(UserTrackingMode mode, bool animated = false);
    double distanceFilter() const { return m_distanceFilter; }
    void setDistanceFilter(double metres);
    double desiredAccuracy() const { return m_desiredAccuracy; }
    void setDesiredAccuracy(double metres);
    bool pausesLocationUpdatesAutomatically() const { return m_pausesUpdates; }
    void setPausesLocationUpdatesAutomatically(bool pauses) { m_pausesUpdates = pauses; }
    // The screen shows and hides the map: its own location service rests meanwhile.
    void viewWillAppear();
    void viewWillDisappear();

    // Annotations.
    QList<MapAnnotationPtr> annotations() const { return m_annotations; }
    void addAnnotation(const MapAnnotationPtr &annotation);
    void addAnnotations(const QList<MapAnnotationPtr> &annotations);
    void removeAnnotation(const MapAnnotationPtr &annotation);
    void removeAnnotations(const QList<MapAnnotationPtr> &annotations);
    // The view showing the annotation now, if any.
    MapAnnotationView *viewForAnnotation(const MapAnnotationPtr &annotation) const;
    MapAnnotationView *dequeueReusableAnnotationView(const QString &identifier);
    void selectAnnotation(const MapAnnotationPtr &annotation, bool animated = false);
    void deselectAnnotation(const MapAnnotationPtr &annotation, bool animated = false);
    QList<MapAnnotationPtr> selectedAnnotations() const;
    // The topmost annotation view at a point of the map, if any.
    MapAnnotationView *annotationViewAt(const QPoint &point) const;
    // The callout bubble, while one shows.
    MapCalloutButton *calloutView() const;

    // Overlays, drawn in the order they were added.
    QList<MapOverlayPtr> overlays() const { return m_overlays; }
    void addOverlay(const MapOverlayPtr &overlay);
    void addOverlays(const QList<MapOverlayPtr> &overlays);
    void removeOverlay(const MapOverlayPtr &overlay);
    void removeOverlays(const QList<MapOverlayPtr> &overlays);
    MapOverlayRendererPtr rendererForOverlay(const MapOverlayPtr &overlay) const;

    // Every tile in view (of the street map, and the road conditions when shown) has been
    // loaded or has failed.
    bool tilesComplete() const;
    MapTileLayer *baseLayer() const { return m_baseLayer; }
    MapTileLayer *trafficLayer() const { return m_trafficLayer; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    class LocationListener;
    friend class LocationListener;

    // The camera.
    void moveCamera(const MapPoint &center, double zoom, bool animated);
    void applyCamera(const MapPoint &center, double zoom);
    void stopCameraAnimation();
    void beginRegionChange(bool animated);
    void endRegionChange(bool animated);
    void zoomAround(const QPointF &point, double zoom);
    void panBy(const QPoint &delta);
    void cameraChanged();

    // Drawing.
    void refreshTiles();
    // A tile overlay that replaces the street map is shown: no street tiles are needed.
    bool replacesBaseMap() const;
    void drawUserLocation(QPainter &painter, const MapProjection &projection) const;
    void updateScaleBar();

    // Annotation views, the scale bar and the callout: the map's own views, which lie under
    // the views a screen adds to the map.
    bool isOwnView(const QObject *child) const;
    void raiseOwnView(QWidget *view);
    bool screenViewTakesTouch(const QPoint &point) const;
    void layoutAnnotationViews();
    MapAnnotationView *obtainView(const MapAnnotationPtr &annotation);
    void recycle(MapAnnotationView *view);
    void placeView(MapAnnotationView *view, const MapProjection &projection) const;
    void dropIn(MapAnnotationView *view);
    void showCallout();
    void hideCallout();
    void selectView(MapAnnotationView *view, bool animated);
    void deselectCurrent(bool animated);

    // The user's location.
    void startOwnLocation();
    void stopOwnLocation();
    void userLocationChanged(bool updatingLocation, bool notify);
    void followUser(bool animated);

    DelegatePointer<MapViewDelegate> m_delegate;

    MapPoint m_center;
    double m_zoom = 12;
    // Where a running camera animation ends.
    MapPoint m_targetCenter;
    double m_targetZoom = 12;
    bool m_regionChanging = false;
    bool m_didChangeAnimated = false;
    quint64 m_cameraAnimation = 0;
    quint64 m_cameraGeneration = 0;

    MapType m_mapType = MapType::Standard;
    bool m_showsTraffic = false;
    bool m_showsScale = false;
    QPoint m_scaleOrigin{-1, -1};
    MapTileLayer *m_baseLayer = nullptr;
    MapTileLayer *m_trafficLayer = nullptr;
    MapScaleBar *m_scaleBar = nullptr;

    bool m_showsUserLocation = false;
    bool m_locatesUser = true;
    bool m_locationPaused = false;
    MapUserLocation m_userLocation;
    UserTrackingMode m_trackingMode = UserTrackingMode::None;
    double m_distanceFilter = 0;
    double m_desiredAccuracy = LocationService::AccuracyBest;
    bool m_pausesUpdates = true;
    LocationService *m_locationService = nullptr;
    std::unique_ptr<LocationListener> m_locationListener;

    QList<MapAnnotationPtr> m_annotations;
    QHash<const MapAnnotation *, MapAnnotationView *> m_views;
    QHash<QString, QList<MapAnnotationView *>> m_reuseQueue;
    QSet<const MapAnnotation *> m_dropPending;
    QHash<MapAnnotationView *, QPointF> m_dropOffsets;
    MapAnnotationPtr m_selected;
    QPointer<MapCalloutButton> m_callout;

    QList<MapOverlayPtr> m_overlays;
    QHash<const MapOverlay *, MapOverlayRendererPtr> m_renderers;
    QHash<const MapOverlay *, MapTileLayer *> m_overlayLayers;

    // The mouse.
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressPos;
    QPoint m_lastPos;
};
