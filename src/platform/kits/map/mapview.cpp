/*
 * A map widget that keeps a camera, made of a centre in map points and a zoom level. Around that
 * camera it draws tile layers, overlay renderers, the user's location and annotation views. It
 * tells a delegate of region, selection and location changes. Every camera move goes through
 * moveCamera, which applies the change at once or animates it, and each applied camera runs
 * cameraChanged to pick the tiles in view, lay out the pins and scale bar, and repaint. Region
 * events come in pairs: beginRegionChange reports once, and endRegionChange reports on a later
 * turn of the event loop, only when no animation or drag is still running. Annotation views are
 * reused through per-identifier queues. The user's location comes either from the map's own
 * LocationService, through LocationListener, or from updateLocationData.
 */
#include "platform/kits/map/mapview.h"

#include "platform/kits/map/mapannotationview.h"
#include "platform/kits/map/mapcalloutbutton.h"
#include "platform/kits/map/mapscalebar.h"
#include "platform/kits/map/mapsettings.h"
#include "platform/kits/map/maptilelayer.h"
#include "platform/system/environment.h"
#include "platform/system/scheduler.h"
#include "platform/ui/animation.h"
#include "platform/ui/gesturerecognizer.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {
const QString kDefaultPinIdentifier = QStringLiteral("MapDefaultPin");
const QColor kLandColor(0xf2, 0xef, 0xe9);
// Manhattan pixels a press must move before it counts as a drag, so a slightly shaky tap still
// selects.
constexpr int kDragThreshold = 4;
constexpr int kCameraAnimationMs = 300;
constexpr int kDropAnimationMs = 400;
// Views are kept for annotations this far outside the view, so they do not pop in.
constexpr int kViewMargin = 80;
// Reused views kept per identifier; any beyond this are deleted.
constexpr int kMaxQueuedViews = 64;

MapPoint lerp(const MapPoint &a, const MapPoint &b, double t)
{
    // Linear blend: t 0 gives a, t 1 gives b, t 0.5 the midpoint.
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
} // namespace

// Hears the map's own location service and passes what it says to the map.
class MapView::LocationListener final : public LocationServiceDelegate
{
public:
    explicit LocationListener(MapView *map)
        : m_map(map)
    {}
    void willStartLocatingUser(LocationService *) override
    {
        if (MapViewDelegate *d = m_map->delegate())
            d->mapViewWillStartLocatingUser(m_map);
    }
    void didStopLocatingUser(LocationService *) override
    {
        if (MapViewDelegate *d = m_map->delegate())
            d->mapViewDidStopLocatingUser(m_map);
    }
    void didUpdateUserLocation(LocationService *, const MapUserLocation &location) override
    {
        // Only the position is taken; the heading known so far stays.
        m_map->m_userLocation.location = location.location;
        m_map->userLocationChanged(true, true);
    }
    void didUpdateUserHeading(LocationService *, const MapUserLocation &location) override
    {
        // A heading alone is not a move, so a following map is not re-centred on it.
        m_map->m_userLocation.heading = location.heading;
        m_map->userLocationChanged(false, true);
    }
    void didFailToLocateUser(LocationService *, const QString &error) override
    {
        if (MapViewDelegate *d = m_map->delegate())
            d->mapViewDidFailToLocateUser(m_map, error);
    }

private:
    MapView *m_map;
};

MapView::MapView(QWidget *parent)
    : QWidget(parent)
    , m_locationListener(std::make_unique<LocationListener>(this))
{
    setObjectName(QStringLiteral("mapView"));
    // paintEvent covers every pixel, starting with the land fill, so the widget's background need
    // not be cleared first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QString tiles;
    MapCoordinate start;
    // Without an installed environment the template stays empty: every base tile fails and the map
    // shows only land colour around the default coordinate.
    if (Environment::isInstalled()) {
        const MapSettings settings(Environment::current().config());
        tiles = settings.tileUrlTemplate();
        start = settings.defaultCenter();
    }
    m_center = mapPointForCoordinate(start);
    m_baseLayer = new MapTileLayer(
        std::make_unique<UrlTileSource>(tiles, MapTileStore::Caching::MemoryAndDisk), this);
    // Each tile that arrives or fails repaints the map.
    connect(m_baseLayer, &MapTileLayer::changed, this, qOverload<>(&QWidget::update));
    m_scaleBar = new MapScaleBar(this);
    // Hidden until setShowsScale turns it on.
    m_scaleBar->hide();
}

MapView::~MapView()
{
    // Nothing the map still has in hand may reach the delegate now.
    m_delegate = nullptr;
    // Stopping bumps the generation, so the cancelled animation's finish no longer ends a region
    // change.
    stopCameraAnimation();
    stopOwnLocation();
}

// The camera.

MapCoordinate MapView::centerCoordinate() const
{
    return coordinateForMapPoint(m_center);
}

void MapView::setCenterCoordinate(const MapCoordinate &center, bool animated)
{
    if (!center.isValid())
        return;
    // While animating, the zoom being animated to is kept rather than the momentary one.
    moveCamera(mapPointForCoordinate(center), m_cameraAnimation ? m_targetZoom : m_zoom, animated);
}

void MapView::setZoomLevel(double zoom, bool animated)
{
    if (!std::isfinite(zoom))
        return;
    moveCamera(m_cameraAnimation ? m_targetCenter : m_center, zoom, animated);
}

MapProjection MapView::projection() const
{
    return MapProjection(m_center, m_zoom, QSizeF(size()));
}

MapRect MapView::visibleMapRect() const
{
    return projection().visibleMapRect();
}

void MapView::setVisibleMapRect(const MapRect &rect, const QMargins &padding, bool animated)
{
    // At least 1 pixel, so padding wider than the view still gives a finite fit.
    const double width = std::max(1, this->width() - padding.left() - padding.right());
    const double height = std::max(1, this->height() - padding.top() - padding.bottom());
    if (rect.size.width < 0 || rect.size.height < 0)
        return;
    // fit is the pixels per map point the rectangle may take. At zoom 20 one map point is one
    // pixel, hence zoom = 20 + log2(fit): 1000 map points in 500 free pixels give fit 0.5 and zoom
    // 19. A zero-size rectangle leaves fit infinite and zooms in fully.
    const double fit = std::min(rect.size.width > 0 ? width / rect.size.width : HUGE_VAL,
                                rect.size.height > 0 ? height / rect.size.height : HUGE_VAL);
    const double zoom
        = std::isfinite(fit) ? MapProjection::clampZoom(20 + std::log2(fit)) : MaxZoomLevel;
    const double scale = std::exp2(zoom - 20);
    // The rectangle's middle lies in the middle of the padded area.
    const double dx = (padding.left() - padding.right()) / 2.0 / scale;
    const double dy = (padding.top() - padding.bottom()) / 2.0 / scale;
    // With 100 pixels of left padding and none on the right, dx is 50 pixels' worth of map points,
    // so the rectangle sits 50 pixels right of the view's middle.
    moveCamera({rect.midX() - dx, rect.midY() - dy}, zoom, animated);
}

QPointF MapView::convertCoordinate(const MapCoordinate &coordinate) const
{
    return projection().pointForCoordinate(coordinate);
}

MapCoordinate MapView::convertPoint(const QPointF &point) const
{
    return projection().coordinateForPoint(point);
}

void MapView::moveCamera(const MapPoint &requestedCenter, double requestedZoom, bool animated)
{
    const MapPoint center = MapProjection::clampCenter(requestedCenter);
    const double zoom = MapProjection::clampZoom(requestedZoom);
    const MapPoint target = m_cameraAnimation ? m_targetCenter : m_center;
    const double targetZoom = m_cameraAnimation ? m_targetZoom : m_zoom;
    // Compared with where the camera is headed, so repeating a request during its own animation
    // does nothing.
    if (center == target && zoom == targetZoom)
        return;
    if (!animated) {
        // An immediate move cancels any animation and both begins and ends the change; the end is
        // still reported on a later turn.
        stopCameraAnimation();
        beginRegionChange(false);
        applyCamera(center, zoom);
        endRegionChange(false);
        return;
    }
    // Begin comes before the old animation stops: a running animation has already begun the
    // change, so no second will-change is sent.
    beginRegionChange(true);
    stopCameraAnimation();
    m_targetCenter = center;
    m_targetZoom = zoom;
    const MapPoint fromCenter = m_center;
    const double fromZoom = m_zoom;
    // The generation lets this animation's finish callback tell whether a newer move or a stop has
    // replaced it.
    const quint64 generation = ++m_cameraGeneration;
    AnimationOptions options;
    options.durationMs = kCameraAnimationMs;
    m_cameraAnimation = Animator::animate(
        this,
        options,
        [this, fromCenter, fromZoom, center, zoom](qreal t) {
            // Centre and zoom are blended linearly, and each step is clamped again by applyCamera.
            applyCamera(lerp(fromCenter, center, t), fromZoom + (zoom - fromZoom) * t);
        },
        [this, generation](bool) {
            if (generation != m_cameraGeneration)
                return; // a newer move took over
            m_cameraAnimation = 0;
            endRegionChange(true);
        });
}

void MapView::applyCamera(const MapPoint &center, double zoom)
{
    // Clamped here because animation steps arrive without a clamp of their own.
    m_center = MapProjection::clampCenter(center);
    m_zoom = MapProjection::clampZoom(zoom);
    cameraChanged();
}

void MapView::stopCameraAnimation()
{
    if (!m_cameraAnimation)
        return;
    // Bumped before cancelling, so the cancelled animation's finish callback, whenever it runs,
    // sees an old generation and returns.
    ++m_cameraGeneration;
    const quint64 id = std::exchange(m_cameraAnimation, 0);
    Animator::cancel(id);
}

void MapView::beginRegionChange(bool animated)
{
    // Will-change is reported once per change, however many moves that change contains.
    if (m_regionChanging)
        return;
    m_regionChanging = true;
    if (MapViewDelegate *d = delegate())
        d->mapViewRegionWillChange(this, animated);
}

void MapView::endRegionChange(bool animated)
{
    // When several ends are queued, the last call's flag is the one reported.
    m_didChangeAnimated = animated;
    // Changes made in one go (a centre, then a zoom level) end in one event: the first of
    // their queued ends reports, the others find the change over.
    Environment::current().scheduler().after(0, this, [this] {
        // A drag or animation that is still running sends its own end later; a change already
        // reported is not reported twice.
        if (m_cameraAnimation || m_dragging || !m_regionChanging)
            return;
        m_regionChanging = false;
        if (MapViewDelegate *d = delegate())
            d->mapViewRegionDidChange(this, m_didChangeAnimated);
    });
}

void MapView::zoomAround(const QPointF &point, double zoom)
{
    const MapProjection now = projection();
    const MapPoint anchor = now.mapPointForPoint(point);
    // Scale at the target zoom: one pixel per map point at zoom 20, half a pixel at zoom 19.
    const double scale = std::exp2(MapProjection::clampZoom(zoom) - 20);
    // Keeps the map point under the cursor in place. A cursor 100 pixels right of the middle, at
    // target zoom 19 (scale 0.5), puts the centre 200 map points to the left of that point.
    const MapPoint center{anchor.x - (point.x() - width() / 2.0) / scale,
                          anchor.y - (point.y() - height() / 2.0) / scale};
    moveCamera(center, zoom, true);
}

void MapView::cameraChanged()
{
    refreshTiles();
    layoutAnnotationViews();
    updateScaleBar();
    update();
}

// Look.

void MapView::setMapType(MapType type)
{
    // Only street tiles are served: a satellite map shows the street map.
    m_mapType = type;
    update();
}

void MapView::setShowsTraffic(bool shows)
{
    if (m_showsTraffic == shows)
        return;
    m_showsTraffic = shows;
    // The traffic layer is made on first use and kept while hidden; memory-only caching lets its
    // tiles go stale after five minutes.
    if (shows && !m_trafficLayer) {
        QString tiles;
        if (Environment::isInstalled())
            tiles = MapSettings(Environment::current().config()).trafficTileUrlTemplate();
        m_trafficLayer = new MapTileLayer(
            std::make_unique<UrlTileSource>(tiles, MapTileStore::Caching::MemoryOnly), this);
        connect(m_trafficLayer, &MapTileLayer::changed, this, qOverload<>(&QWidget::update));
    }
    refreshTiles();
    update();
}

void MapView::setShowsScale(bool shows)
{
    m_showsScale = shows;
    updateScaleBar();
}

QPoint MapView::scaleOrigin() const
{
    // A negative x means no origin was set, giving 10 pixels from the left and 30 up from the
    // bottom.
    return m_scaleOrigin.x() >= 0 ? m_scaleOrigin : QPoint(10, height() - 30);
}

void MapView::setScaleOrigin(const QPoint &origin)
{
    m_scaleOrigin = origin;
    updateScaleBar();
}

void MapView::updateScaleBar()
{
    if (!m_showsScale) {
        m_scaleBar->hide();
        return;
    }
    const MapProjection p = projection();
    // Metres per pixel: metres per map point at the centre's latitude, divided by pixels per map
    // point.
    m_scaleBar->setMetersPerPixel(metersPerMapPointAtLatitude(centerCoordinate().latitude)
                                  / p.scale());
    m_scaleBar->move(scaleOrigin());
    m_scaleBar->show();
    // Keeps the bar above pins but under any view a screen laid on the map.
    raiseOwnView(m_scaleBar);
}

void MapView::refreshTiles()
{
    // A hidden map (a screen that only locates with it) loads no tiles.
    QList<MapTileKey> tiles;
    if (isVisible()) {
        const MapProjection p = projection();
        // All layers get the same list at the projection's tile zoom; each layer maps it into its
        // source's zoom range.
        tiles = p.visibleTiles(p.tileZoom());
    }
    // An empty list makes a layer cancel its outstanding requests, so a hidden map, or a base map
    // that an overlay replaces, stops loading.
    m_baseLayer->setVisibleTiles(replacesBaseMap() ? QList<MapTileKey>() : tiles);
    if (m_trafficLayer)
        m_trafficLayer->setVisibleTiles(m_showsTraffic ? tiles : QList<MapTileKey>());
    for (MapTileLayer *layer : std::as_const(m_overlayLayers))
        layer->setVisibleTiles(tiles);
}

bool MapView::replacesBaseMap() const
{
    for (const MapOverlayPtr &overlay : m_overlays) {
        const auto tiles = std::dynamic_pointer_cast<MapTileOverlay>(overlay);
        // One replacing tile overlay is enough to hide the base map.
        if (tiles && tiles->canReplaceMapContent())
            return true;
    }
    return false;
}

bool MapView::tilesComplete() const
{
    if (!m_baseLayer->isComplete())
        return false;
    // Traffic tiles count only while traffic is shown.
    if (m_showsTraffic && m_trafficLayer && !m_trafficLayer->isComplete())
        return false;
    for (const MapTileLayer *layer : m_overlayLayers) {
        if (!layer->isComplete())
            return false;
    }
    return true;
}

void MapView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kLandColor);
    const MapProjection p = projection();

    // Drawing order: the base map, tile overlays in the order they were added, traffic, then shape
    // renderers, with the user's location on top.
    if (!replacesBaseMap())
        m_baseLayer->draw(painter, p);
    for (const MapOverlayPtr &overlay : std::as_const(m_overlays)) {
        if (MapTileLayer *layer = m_overlayLayers.value(overlay.get()))
            layer->draw(painter, p);
    }
    if (m_showsTraffic && m_trafficLayer)
        m_trafficLayer->draw(painter, p);

    // Shapes are drawn only where they reach into the view (with room for their lines).
    const MapRect visible = p.visibleMapRect().insetBy(-24 / p.scale(), -24 / p.scale());
    for (const MapOverlayPtr &overlay : std::as_const(m_overlays)) {
        const MapOverlayRendererPtr renderer = m_renderers.value(overlay.get());
        // The margin of -24 / scale map points widens the test by 24 pixels on every side. Tile
        // overlays have no renderer, so only shapes are drawn here.
        if (renderer && overlay->boundingMapRect().intersects(visible)) {
            painter.save();
            renderer->draw(painter, p);
            painter.restore();
        }
    }
    drawUserLocation(painter, p);
}

void MapView::drawUserLocation(QPainter &painter, const MapProjection &p) const
{
    if (!hasUserLocation())
        return;
    const MapCoordinate c = m_userLocation.coordinate();
    const QPointF at = p.pointForCoordinate(c);
    painter.setRenderHint(QPainter::Antialiasing);
    const double accuracy = m_userLocation.location.horizontalAccuracy;
    if (accuracy > 0) {
        // Accuracy in metres becomes pixels via map points per metre at that latitude times the
        // scale; a circle of 10 pixels or less would hide under the dot and is skipped.
        const double radius = accuracy * mapPointsPerMeterAtLatitude(c.latitude) * p.scale();
        if (radius > 10) {
            painter.setPen(QPen(QColor(0x1e, 0x6f, 0xd9, 120), 1));
            painter.setBrush(QColor(0x1e, 0x6f, 0xd9, 40));
            painter.drawEllipse(at, radius, radius);
        }
    }
    // A negative heading means no heading is known.
    if (m_userLocation.heading >= 0) {
        // A wedge pointing the way the user faces.
        painter.save();
        painter.translate(at);
        // Degrees from up, turning clockwise as Qt's rotate does with y pointing down, so 90
        // points the wedge right.
        painter.rotate(m_userLocation.heading);
        QPolygonF wedge;
        wedge << QPointF(0, -17) << QPointF(-6, -8) << QPointF(6, -8);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x1e, 0x6f, 0xd9));
        painter.drawPolygon(wedge);
        painter.restore();
    }
    painter.setPen(QPen(Qt::white, 3));
    painter.setBrush(QColor(0x1e, 0x6f, 0xd9));
    painter.drawEllipse(at, 7, 7);
}

void MapView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The projection depends on the widget's size, so tiles, pins and the scale bar must follow.
    cameraChanged();
}

void MapView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // refreshTiles checks isVisible, so showing the map starts tile loads and hiding it stops
    // them.
    refreshTiles();
}

void MapView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    refreshTiles();
}

// The mouse.

void MapView::mousePressEvent(QMouseEvent *event)
{
    // A press on a view a screen laid on the map that takes touches itself (one with a
    // gesture recognizer, a button) is that view's, also when the event travels on to the
    // map: it neither pans the map nor selects a pin under the view.
    if (event->button() != Qt::LeftButton || screenViewTakesTouch(event->position().toPoint())) {
        event->ignore();
        return;
    }
    m_pressed = true;
    m_dragging = false;
    // m_lastPos follows every move, so panBy gets only the step since the last event.
    m_pressPos = m_lastPos = event->position().toPoint();
}

void MapView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPoint pos = event->position().toPoint();
    if (!m_dragging) {
        // Under 4 pixels of movement the press is still a tap.
        if ((pos - m_pressPos).manhattanLength() < kDragThreshold)
            return;
        m_dragging = true;
        // A drag takes over from a running animation; the region change it begins ends on release.
        stopCameraAnimation();
        beginRegionChange(false);
        // Moving the map by hand ends following the user.
        setUserTrackingMode(UserTrackingMode::None);
    }
    const QPoint delta = pos - m_lastPos;
    m_lastPos = pos;
    panBy(delta);
}

void MapView::panBy(const QPoint &delta)
{
    // Pixels to map points: at scale 2, a 10-pixel drag to the right moves the centre 5 map points
    // left.
    const double scale = projection().scale();
    const MapPoint before = m_center;
    m_center = MapProjection::clampCenter(
        {m_center.x - delta.x() / scale, m_center.y - delta.y() / scale});
    // The edge of the world may have stopped part of the move.
    const QPoint moved(int(std::lround((before.x - m_center.x) * scale)),
                       int(std::lround((before.y - m_center.y) * scale)));
    refreshTiles();
    // What is drawn moves with the finger and only the strip that comes into view is drawn
    // anew. Children stay where they are: the screen's own controls on the map keep their
    // place, and the pins are laid out again below.
    if (isVisible() && std::abs(moved.x()) < width() && std::abs(moved.y()) < height()) {
        // Only while the shift is smaller than the view both ways; a larger move would keep no
        // pixels, so the else branch repaints everything.
        scroll(moved.x(), moved.y(), rect());
        // The scroll carried the pixels of the views that stay (a screen's legend and
        // buttons, the scale bar): they are drawn anew where they are and where the copy
        // landed. Pins and their callout move with the map and are redrawn as they move.
        for (QObject *child : children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            // Annotation views and the callout are skipped here, because layoutAnnotationViews
            // below moves them.
            if (!widget || !widget->isVisible() || qobject_cast<MapAnnotationView *>(widget)
                || widget == m_callout)
                continue;
            update(widget->geometry());
            update(widget->geometry().translated(moved));
        }
    } else {
        update();
    }
    layoutAnnotationViews();
    updateScaleBar();
}

void MapView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    // After a drag, the release only ends the change and selects nothing.
    if (m_dragging) {
        m_dragging = false;
        update();
        endRegionChange(false);
        return;
    }
    MapAnnotationView *view = annotationViewAt(event->position().toPoint());
    if (!view) {
        // A tap on empty map clears the selection, animated.
        deselectCurrent(true);
        return;
    }
    // A tap on the selected pin selects it again, so its action can run once more.
    if (view->annotation() == m_selected)
        deselectCurrent(false);
    selectAnnotation(view->annotation(), true);
}

void MapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Counts from the zoom being animated to, so quick double clicks add up.
    zoomAround(event->position(), (m_cameraAnimation ? m_targetZoom : m_zoom) + 1);
}

void MapView::wheelEvent(QWheelEvent *event)
{
    // One wheel notch is 120 units; smaller deltas give 0 steps and are ignored.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0)
        return;
    // Rounded first, so wheel zoom always lands on whole levels.
    zoomAround(event->position(), std::round(m_cameraAnimation ? m_targetZoom : m_zoom) + steps);
}

// The user's location.

void MapView::setShowsUserLocation(bool shows)
{
    if (shows == m_showsUserLocation)
        return;
    m_showsUserLocation = shows;
    if (shows) {
        // The map's own service starts only when m_locatesUser allows it.
        m_userLocation.updating = true;
        if (m_locatesUser)
            startOwnLocation();
    } else {
        stopOwnLocation();
        m_locationPaused = false;
        // Turning the dot off forgets the last position and heading.
        m_userLocation = MapUserLocation();
    }
    update();
}

void MapView::setLocatesUser(bool locates)
{
    if (m_locatesUser == locates)
        return;
    m_locatesUser = locates;
    if (!locates)
        stopOwnLocation();
    else if (m_showsUserLocation)
        startOwnLocation();
}

bool MapView::isUserLocationVisible() const
{
    return hasUserLocation()
           && QRectF(rect()).contains(convertCoordinate(m_userLocation.coordinate()));
}

void MapView::updateLocationData(const MapUserLocation &location)
{
    // Only a valid location that differs from the last one counts as a move that can re-centre a
    // following map.
    const bool moved
        = location.isValid() && !(location.coordinate() == m_userLocation.coordinate());
    if (location.isValid())
        m_userLocation.location = location.location;
    if (location.heading >= 0)
        m_userLocation.heading = location.heading;
    // notify is false, so locations passed in from outside are not reported back to the delegate.
    userLocationChanged(moved, false);
}

void MapView::setUserTrackingMode(UserTrackingMode mode, bool animated)
{
    if (m_trackingMode == mode)
        return;
    m_trackingMode = mode;
    // Turning following on re-centres at once on the current location, if there is one.
    if (mode != UserTrackingMode::None)
        followUser(animated);
    if (MapViewDelegate *d = delegate())
        d->mapViewDidChangeUserTrackingMode(this, mode, animated);
}

void MapView::setDistanceFilter(double metres)
{
    m_distanceFilter = metres;
    if (m_locationService)
        m_locationService->setDistanceFilter(metres);
}

void MapView::setDesiredAccuracy(double metres)
{
    m_desiredAccuracy = metres;
    if (m_locationService)
        m_locationService->setDesiredAccuracy(metres);
}

void MapView::viewWillAppear()
{
    if (!m_locationPaused)
        return;
    m_locationPaused = false;
    if (m_showsUserLocation && m_locatesUser)
        startOwnLocation();
}

void MapView::viewWillDisappear()
{
    // Paused only when locating was running, so viewWillAppear restarts just what this stopped.
    if (m_locationService && m_locationService->isStarted()) {
        stopOwnLocation();
        m_locationPaused = true;
    }
}

void MapView::startOwnLocation()
{
    // The service is made once and reused. Filter and accuracy are applied on every start,
    // including values set while it was stopped.
    if (!m_locationService) {
        m_locationService = new LocationService(this);
        m_locationService->setDelegate(m_locationListener.get());
    }
    m_locationService->setDistanceFilter(m_distanceFilter);
    m_locationService->setDesiredAccuracy(m_desiredAccuracy);
    m_locationService->start();
}

void MapView::stopOwnLocation()
{
    if (m_locationService)
        m_locationService->stop();
}

void MapView::userLocationChanged(bool updatingLocation, bool notify)
{
    update();
    // With the dot off, the location is kept but neither followed nor reported.
    if (!m_showsUserLocation)
        return;
    // Only a change of position re-centres a following map; a heading change does not.
    if (updatingLocation && m_trackingMode != UserTrackingMode::None)
        followUser(true);
    if (notify) {
        if (MapViewDelegate *d = delegate())
            d->mapViewDidUpdateUserLocation(this, m_userLocation, updatingLocation);
    }
}

void MapView::followUser(bool animated)
{
    if (hasUserLocation())
        setCenterCoordinate(m_userLocation.coordinate(), animated);
}

// Annotations.

void MapView::addAnnotation(const MapAnnotationPtr &annotation)
{
    addAnnotations({annotation});
}

void MapView::addAnnotations(const QList<MapAnnotationPtr> &annotations)
{
    for (const MapAnnotationPtr &a : annotations) {
        // Null and already-added annotations are skipped, compared by pointer.
        if (!a || m_annotations.contains(a))
            continue;
        m_annotations.append(a);
        // Marked so that the first view made for it drops in.
        m_dropPending.insert(a.get());
    }
    layoutAnnotationViews();
}

void MapView::removeAnnotation(const MapAnnotationPtr &annotation)
{
    removeAnnotations({annotation});
}

void MapView::removeAnnotations(const QList<MapAnnotationPtr> &annotations)
{
    for (const MapAnnotationPtr &a : annotations) {
        if (!a || !m_annotations.removeOne(a))
            continue;
        // Deselected before its view is recycled, so the delegate hears of the deselection while
        // the view is still mapped.
        if (a == m_selected)
            deselectCurrent(false);
        m_dropPending.remove(a.get());
        // An annotation that has no view, because it is off screen, has nothing to recycle.
        if (MapAnnotationView *view = m_views.value(a.get()))
            recycle(view);
    }
}

MapAnnotationView *MapView::viewForAnnotation(const MapAnnotationPtr &annotation) const
{
    return annotation ? m_views.value(annotation.get()) : nullptr;
}

MapAnnotationView *MapView::dequeueReusableAnnotationView(const QString &identifier)
{
    auto it = m_reuseQueue.find(identifier);
    // The view queued last is handed out first.
    if (it == m_reuseQueue.end() || it->isEmpty())
        return nullptr;
    return it->takeLast();
}

bool MapView::isOwnView(const QObject *child) const
{
    return qobject_cast<const MapAnnotationView *>(child) || child == m_scaleBar
           || child == m_callout;
}

bool MapView::screenViewTakesTouch(const QPoint &point) const
{
    // Walks from the deepest child at the point up to the map. The first own view, button or view
    // with a gesture recognizer decides the answer.
    for (QWidget *widget = childAt(point); widget && widget != this;
         widget = widget->parentWidget()) {
        if (isOwnView(widget))
            return false;
        if (qobject_cast<QAbstractButton *>(widget) || GestureRecognizer::isAttachedTo(widget))
            return true;
    }
    return false;
}

void MapView::raiseOwnView(QWidget *view)
{
    // Above the map's other views, but under every view a screen laid on the map (a legend,
    // a menu button): those stay on top, whatever pins come later.
    for (QObject *child : children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        // children() lists widgets in stacking order, bottom first, so this is the lowest screen
        // view; going just under it keeps the view above the map's other views.
        if (widget && widget != view && !isOwnView(widget)) {
            view->stackUnder(widget);
            return;
        }
    }
    // With no screen view on the map, the view goes to the very top.
    view->raise();
}

MapAnnotationView *MapView::annotationViewAt(const QPoint &point) const
{
    // Children are stacked in order: the last one is on top.
    const QObjectList &children = this->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto *view = qobject_cast<MapAnnotationView *>(*it);
        // Hidden, disabled and annotation-less (recycled) views are never hit.
        if (view && view->isVisible() && view->isEnabled() && view->annotation()
            && view->geometry().contains(point)) {
            return view;
        }
    }
    return nullptr;
}

void MapView::layoutAnnotationViews()
{
    const MapProjection p = projection();
    // Extends 80 pixels beyond each edge, so pins near the edge are ready before they scroll in.
    const QRectF area
        = QRectF(rect()).adjusted(-kViewMargin, -kViewMargin, kViewMargin, kViewMargin);
    for (const MapAnnotationPtr &a : std::as_const(m_annotations)) {
        MapAnnotationView *view = m_views.value(a.get());
        const MapCoordinate c = a->coordinate();
        // The selected annotation keeps its view even far off screen; an invalid coordinate never
        // gets a view.
        const bool wanted
            = c.isValid() && (a == m_selected || area.contains(p.pointForCoordinate(c)));
        if (!wanted) {
            if (view)
                recycle(view);
            continue;
        }
        if (!view)
            view = obtainView(a);
        placeView(view, p);
    }
    // The callout follows its pin after every layout, and hides when nothing is selected.
    showCallout();
}

MapAnnotationView *MapView::obtainView(const MapAnnotationPtr &annotation)
{
    MapAnnotationView *view = nullptr;
    // The delegate chooses first. With no delegate, or no view from it, a queued default pin or a
    // new one is used.
    if (MapViewDelegate *d = delegate())
        view = d->mapViewViewForAnnotation(this, annotation);
    if (!view) {
        view = dequeueReusableAnnotationView(kDefaultPinIdentifier);
        if (!view)
            view = new PinAnnotationView(annotation, kDefaultPinIdentifier);
    }
    // A view handed back from the queue unchanged leaves it and shows its new annotation.
    for (QList<MapAnnotationView *> &queue : m_reuseQueue)
        queue.removeOne(view);
    // If the view still stands for another annotation, that mapping is dropped so the old
    // annotation no longer finds it.
    if (const MapAnnotationPtr old = view->annotation();
        old && old != annotation && m_views.value(old.get()) == view) {
        m_views.remove(old.get());
    }
    if (view->parentWidget() != this)
        view->setParent(this);
    view->setAnnotation(annotation);
    m_views.insert(annotation.get(), view);
    view->show();
    // Raised in this order so the selected pin stays above other pins, and the scale bar and
    // callout stay above all pins.
    raiseOwnView(view);
    if (m_selected && m_views.value(m_selected.get()))
        raiseOwnView(m_views.value(m_selected.get()));
    raiseOwnView(m_scaleBar);
    if (m_callout)
        raiseOwnView(m_callout);
    // remove is true only the first time, so only a newly added annotation drops, and only as a
    // pin that animates drops.
    if (m_dropPending.remove(annotation.get())) {
        auto *pin = qobject_cast<PinAnnotationView *>(view);
        if (pin && pin->animatesDrop())
            dropIn(view);
    }
    return view;
}

void MapView::placeView(MapAnnotationView *view, const MapProjection &p) const
{
    const MapAnnotationPtr a = view->annotation();
    if (!a)
        return;
    // While a drop runs, its offset lifts the view above its place.
    const QPointF center
        = p.pointForCoordinate(a->coordinate()) + view->centerOffset() + m_dropOffsets.value(view);
    view->move(int(std::lround(center.x() - view->width() / 2.0)),
               int(std::lround(center.y() - view->height() / 2.0)));
}

void MapView::dropIn(MapAnnotationView *view)
{
    // From above the top edge down onto the place.
    const QPointF at
        = projection().pointForCoordinate(view->annotation()->coordinate()) + view->centerOffset();
    // The view's centre starts at minus its height: a pin placed at y 100 with height 40 starts
    // 140 pixels higher, centre at -40, wholly above the top edge.
    const QPointF start(0, -(at.y() + view->height()));
    m_dropOffsets.insert(view, start);
    AnimationOptions options;
    options.durationMs = kDropAnimationMs;
    options.curve = AnimationCurve::EaseIn;
    QPointer<MapAnnotationView> guard(view);
    Animator::animate(
        view,
        options,
        [this, guard, start](qreal t) {
            // recycle removes the offset, so a view recycled mid-drop is no longer moved by this
            // animation.
            if (!guard || !m_dropOffsets.contains(guard))
                return;
            // The offset shrinks to nothing as t reaches 1 over 400 ms, easing in.
            m_dropOffsets.insert(guard, start * (1 - t));
            placeView(guard, projection());
        },
        [this, guard](bool) {
            if (!guard)
                return;
            m_dropOffsets.remove(guard);
            placeView(guard, projection());
        });
}

void MapView::recycle(MapAnnotationView *view)
{
    // The mapping goes only when it still points to this view, since obtainView may already have
    // given the annotation another view.
    if (const MapAnnotationPtr a = view->annotation(); a && m_views.value(a.get()) == view)
        m_views.remove(a.get());
    m_dropOffsets.remove(view);
    view->hide();
    view->setSelected(false);
    view->prepareForReuse();
    // With no annotation the view counts as free, and annotationViewAt ignores it.
    view->setAnnotation(nullptr);
    QList<MapAnnotationView *> &queue = m_reuseQueue[view->reuseIdentifier()];
    // Views with no identifier, or beyond 64 queued for one identifier, are deleted later instead.
    if (view->reuseIdentifier().isEmpty() || queue.size() >= kMaxQueuedViews) {
        view->deleteLater();
        return;
    }
    queue.append(view);
}

QList<MapAnnotationPtr> MapView::selectedAnnotations() const
{
    return m_selected ? QList<MapAnnotationPtr>{m_selected} : QList<MapAnnotationPtr>();
}

void MapView::selectAnnotation(const MapAnnotationPtr &annotation, bool animated)
{
    // Only an added annotation that is not already selected can be selected.
    if (!annotation || annotation == m_selected || !m_annotations.contains(annotation))
        return;
    deselectCurrent(animated);
    m_selected = annotation;
    MapAnnotationView *view = m_views.value(annotation.get());
    // An off-screen selected annotation gets a view now. One with an invalid coordinate is
    // selected without a view, a callout or a delegate call.
    if (!view && annotation->coordinate().isValid()) {
        view = obtainView(annotation);
        placeView(view, projection());
    }
    if (!view)
        return;
    view->setSelected(true, animated);
    raiseOwnView(view);
    showCallout();
    if (MapViewDelegate *d = delegate())
        d->mapViewDidSelectAnnotationView(this, view);
}

void MapView::deselectAnnotation(const MapAnnotationPtr &annotation, bool animated)
{
    if (annotation && annotation == m_selected)
        deselectCurrent(animated);
}

void MapView::deselectCurrent(bool animated)
{
    if (!m_selected)
        return;
    MapAnnotationView *view = m_views.value(m_selected.get());
    m_selected.reset();
    hideCallout();
    if (view) {
        view->setSelected(false, animated);
        if (MapViewDelegate *d = delegate())
            d->mapViewDidDeselectAnnotationView(this, view);
    }
    // Laid out again so the formerly selected view is recycled if it now lies outside the margin.
    layoutAnnotationViews();
}

MapCalloutButton *MapView::calloutView() const
{
    return m_callout && m_callout->isVisible() ? m_callout.data() : nullptr;
}

void MapView::showCallout()
{
    MapAnnotationView *view = m_selected ? m_views.value(m_selected.get()) : nullptr;
    // No callout without a view, a view that allows one, and a title.
    if (!view || !view->canShowCallout() || m_selected->title().isEmpty()) {
        hideCallout();
        return;
    }
    if (!m_callout) {
        m_callout = new MapCalloutButton(this);
        // Created once; a tap reports whichever view is selected at that moment.
        connect(m_callout, &QAbstractButton::clicked, this, [this] {
            MapAnnotationView *selected = m_selected ? m_views.value(m_selected.get()) : nullptr;
            if (!selected)
                return;
            if (MapViewDelegate *d = delegate())
                d->mapViewAnnotationViewCalloutTapped(this, selected);
        });
    }
    // Texts are set only when they change.
    if (m_callout->title() != m_selected->title()
        || m_callout->subtitle() != m_selected->subtitle()) {
        m_callout->setTexts(m_selected->title(), m_selected->subtitle());
    }
    // The anchor is the view's top centre plus its calloutOffset, and the callout's bottom centre
    // is placed there.
    const QPointF anchor
        = QPointF(view->x() + view->width() / 2.0, view->y()) + view->calloutOffset();
    m_callout->move(int(std::lround(anchor.x() - m_callout->width() / 2.0)),
                    int(std::lround(anchor.y() - m_callout->height())));
    if (!m_callout->isVisible()) {
        m_callout->show();
        raiseOwnView(m_callout);
    }
}

void MapView::hideCallout()
{
    if (m_callout)
        m_callout->hide();
}

// Overlays.

void MapView::addOverlay(const MapOverlayPtr &overlay)
{
    addOverlays({overlay});
}

void MapView::addOverlays(const QList<MapOverlayPtr> &overlays)
{
    for (const MapOverlayPtr &overlay : overlays) {
        if (!overlay || m_overlays.contains(overlay))
            continue;
        m_overlays.append(overlay);
        MapOverlayRendererPtr renderer;
        if (MapViewDelegate *d = delegate())
            renderer = d->mapViewRendererForOverlay(this, overlay);
        // A tile overlay is drawn by its own tile layer and gets no entry in m_renderers, even
        // when the delegate gave a renderer.
        if (const auto tiles = std::dynamic_pointer_cast<MapTileOverlay>(overlay)) {
            auto *layer = new MapTileLayer(std::make_unique<OverlayTileSource>(tiles), this);
            connect(layer, &MapTileLayer::changed, this, qOverload<>(&QWidget::update));
            m_overlayLayers.insert(overlay.get(), layer);
            continue;
        }
        if (!renderer) {
            // Without a delegate renderer, a polyline gets the default one; other shapes stay
            // undrawn.
            if (const auto line = std::dynamic_pointer_cast<MapPolyline>(overlay))
                renderer = std::make_shared<MapPolylineRenderer>(line);
        }
        if (renderer)
            m_renderers.insert(overlay.get(), renderer);
    }
    // New tile layers get the tiles in view at once.
    refreshTiles();
    update();
}

void MapView::removeOverlay(const MapOverlayPtr &overlay)
{
    removeOverlays({overlay});
}

void MapView::removeOverlays(const QList<MapOverlayPtr> &overlays)
{
    for (const MapOverlayPtr &overlay : overlays) {
        if (!overlay || !m_overlays.removeOne(overlay))
            continue;
        m_renderers.remove(overlay.get());
        // The layer's destructor cancels its outstanding loads.
        if (MapTileLayer *layer = m_overlayLayers.take(overlay.get()))
            layer->deleteLater();
    }
    refreshTiles();
    update();
}

MapOverlayRendererPtr MapView::rendererForOverlay(const MapOverlayPtr &overlay) const
{
    return overlay ? m_renderers.value(overlay.get()) : nullptr;
}
