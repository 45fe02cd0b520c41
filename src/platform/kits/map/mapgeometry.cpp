/*
 * Projects coordinates onto a square plane of map points, kMapWorldWidth on a side, with spherical
 * Mercator, and maps them back. It also measures great-circle distances and scale, and does
 * rectangle arithmetic on map points with inclusive edges.
 */
#include "platform/kits/map/mapgeometry.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kEarthCircumference = 2 * M_PI * kEarthRadiusMeters;
}

bool MapCoordinate::isValid() const
{
    // NaN and infinities fail, and the bounds are inclusive, so a latitude of exactly 90 passes.
    return std::isfinite(latitude) && std::isfinite(longitude) && std::abs(latitude) <= 90
           && std::abs(longitude) <= 180;
}

QString MapCoordinate::description() const
{
    return QStringLiteral("latitude: %1, longitude: %2")
        .arg(latitude, 0, 'f', 6)
        .arg(longitude, 0, 'f', 6);
}

bool MapRect::isZero() const
{
    return origin.x == 0 && origin.y == 0 && size.width == 0 && size.height == 0;
}

bool MapRect::contains(const MapPoint &p) const
{
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
}

bool MapRect::intersects(const MapRect &other) const
{
    // Inclusive: rectangles that only share an edge count as intersecting.
    return minX() <= other.maxX() && other.minX() <= maxX() && minY() <= other.maxY()
           && other.minY() <= maxY();
}

MapRect MapRect::united(const MapRect &other) const
{
    const double x0 = std::min(minX(), other.minX());
    const double y0 = std::min(minY(), other.minY());
    const double x1 = std::max(maxX(), other.maxX());
    const double y1 = std::max(maxY(), other.maxY());
    return make(x0, y0, x1 - x0, y1 - y0);
}

MapRect MapRect::insetBy(double dx, double dy) const
{
    return make(origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy);
}

MapPoint mapPointForCoordinate(const MapCoordinate &coordinate)
{
    // Clamped so s never reaches ±1, where the logarithm diverges. Example: latitude 0 and
    // longitude 0 give s = 0 and land at (width / 2, width / 2), the plane's centre; longitude 180
    // gives x = width.
    const double lat = std::clamp(coordinate.latitude, -kMapMaxLatitude, kMapMaxLatitude);
    const double x = (coordinate.longitude + 180.0) / 360.0 * kMapWorldWidth;
    const double s = std::sin(qDegreesToRadians(lat));
    const double y = (0.5 - std::log((1 + s) / (1 - s)) / (4 * M_PI)) * kMapWorldWidth;
    return {x, y};
}

MapCoordinate coordinateForMapPoint(const MapPoint &point)
{
    const double lon = point.x / kMapWorldWidth * 360.0 - 180.0;
    // Inverse of the projection above: y = width / 2 gives n = 0 and so latitude 0.
    const double n = M_PI * (1 - 2 * point.y / kMapWorldWidth);
    const double lat = qRadiansToDegrees(std::atan(std::sinh(n)));
    return {lat, lon};
}

double mapPointsPerMeterAtLatitude(double latitude)
{
    // Clamped so the cosine never reaches zero at the poles. At the equator the result is the
    // width divided by the circumference; at 60 degrees the cosine is 0.5, so the result is twice
    // that.
    const double lat = std::clamp(latitude, -kMapMaxLatitude, kMapMaxLatitude);
    return kMapWorldWidth / (kEarthCircumference * std::cos(qDegreesToRadians(lat)));
}

double metersPerMapPointAtLatitude(double latitude)
{
    return 1.0 / mapPointsPerMeterAtLatitude(latitude);
}

double metersBetweenCoordinates(const MapCoordinate &a, const MapCoordinate &b)
{
    const double lat1 = qDegreesToRadians(a.latitude);
    const double lat2 = qDegreesToRadians(b.latitude);
    const double dLat = lat2 - lat1;
    const double dLon = qDegreesToRadians(b.longitude - a.longitude);
    // Haversine formula on a sphere of radius kEarthRadiusMeters.
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2)
                     + std::cos(lat1) * std::cos(lat2) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // The min keeps asin in range when rounding pushes the square root just above 1.
    return 2 * kEarthRadiusMeters * std::asin(std::min(1.0, std::sqrt(h)));
}

double metersBetweenMapPoints(const MapPoint &a, const MapPoint &b)
{
    return metersBetweenCoordinates(coordinateForMapPoint(a), coordinateForMapPoint(b));
}

MapRect boundingMapRectForPoints(const QList<MapPoint> &points)
{
    if (points.isEmpty())
        return {};
    // Seeded with the first point, so a single point gives a zero-size rect at that point.
    double x0 = points.first().x, x1 = x0, y0 = points.first().y, y1 = y0;
    for (const MapPoint &p : points) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return MapRect::make(x0, y0, x1 - x0, y1 - y0);
}
