/*
 * Gives overlays their anchor coordinate and bounding rectangle. The two polyline overlays forward
 * both to the polyline they wrap. The circle and the two-circle face compute theirs from centres
 * and radii in metres, converted to map points at each centre's latitude. A face reads its public
 * eye fields only in constructCoordinate and constructBoundingMapRect, so changing the eyes needs
 * both called again.
 */
#include "mapoverlays.h"

namespace {

// A polyline overlay answers for its polyline; without one, zeros.
MapCoordinate coordinateOf(const std::shared_ptr<MapPolyline> &polyline)
{
    return polyline ? polyline->coordinate() : MapCoordinate{};
}

MapRect boundingMapRectOf(const std::shared_ptr<MapPolyline> &polyline)
{
    return polyline ? polyline->boundingMapRect() : MapRect{};
}

} // namespace

LineDashPolyline::LineDashPolyline(std::shared_ptr<MapPolyline> polyline)
    : m_polyline(std::move(polyline))
{}

MapCoordinate LineDashPolyline::coordinate() const
{
    return coordinateOf(m_polyline);
}

MapRect LineDashPolyline::boundingMapRect() const
{
    return boundingMapRectOf(m_polyline);
}

MANaviPolyline::MANaviPolyline(std::shared_ptr<MapPolyline> polyline)
    : m_polyline(std::move(polyline))
{}

MapCoordinate MANaviPolyline::coordinate() const
{
    return coordinateOf(m_polyline);
}

MapRect MANaviPolyline::boundingMapRect() const
{
    return boundingMapRectOf(m_polyline);
}

CustomOverlay::CustomOverlay(const MapCoordinate &center, double radius)
    : m_coordinate(center)
    , m_radius(radius)
{
    // The square is centred on the centre's map point, with half side d = radius × map points per
    // metre there. For example, 100 m at 8 points per metre gives d = 800 and a square 1600 points
    // wide.
    const MapPoint c = mapPointForCoordinate(center);
    const double d = radius * mapPointsPerMeterAtLatitude(center.latitude);
    m_boundingMapRect = MapRect::make(c.x - d, c.y - d, 2 * d, 2 * d);
}

std::shared_ptr<FaceOverlay> FaceOverlay::faceWithLeftEyeCoordinate(const MapCoordinate &left,
                                                                    double leftRadius,
                                                                    const MapCoordinate &right,
                                                                    double rightRadius)
{
    auto face = std::make_shared<FaceOverlay>();
    face->leftEyeCoordinate = left;
    face->leftEyeRadius = leftRadius;
    face->rightEyeCoordinate = right;
    face->rightEyeRadius = rightRadius;
    // These run after the eyes are set, since both read the eye fields.
    face->constructCoordinate();
    face->constructBoundingMapRect();
    return face;
}

void FaceOverlay::constructCoordinate()
{
    // The centre is the plain average of the two latitudes and of the two longitudes.
    m_coordinate = {(leftEyeCoordinate.latitude + rightEyeCoordinate.latitude) / 2,
                    (leftEyeCoordinate.longitude + rightEyeCoordinate.longitude) / 2};
}

QRectF FaceOverlay::rectForCenter(const QPointF &center, double radius)
{
    // Centre (50, 80) with radius 10 gives (40, 70, 20, 20).
    return QRectF(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
}

QPointF FaceOverlay::pointForMapPoint(const MapPoint &point)
{
    return QPointF(point.x, point.y);
}

void FaceOverlay::constructBoundingMapRect()
{
    auto square = [](const MapCoordinate &eye, double metres) {
        const QPointF center = pointForMapPoint(mapPointForCoordinate(eye));
        // Each eye's radius becomes map points at that eye's own latitude.
        return rectForCenter(center, metres * mapPointsPerMeterAtLatitude(eye.latitude));
    };
    const QRectF a = square(leftEyeCoordinate, leftEyeRadius);
    const QRectF b = square(rightEyeCoordinate, rightEyeRadius);
    // Squares of no size still count as their corner, as in the kit's rectangle union.
    const MapRect ra = MapRect::make(a.x(), a.y(), a.width(), a.height());
    const MapRect rb = MapRect::make(b.x(), b.y(), b.width(), b.height());
    m_boundingMapRect = ra.united(rb);
}
