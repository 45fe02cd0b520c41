#pragma once

#include <QList>
#include <QString>

// A place on the earth in degrees (WGS 84 as the positioning service gives it).
struct MapCoordinate
{
    double latitude = 0;
    double longitude = 0;

    // Finite, latitude within ±90 and longitude within ±180.
    bool isValid() const;
    // A coordinate that is not a place (a failed search, no fix yet).
    static MapCoordinate invalid() { return {-180, -180}; }
    // "latitude: 25.800000, longitude: 123.400000", for logs and subtitles.
    QString description() const;

    friend bool operator==(const MapCoordinate &a, const MapCoordinate &b)
    {
        return a.latitude == b.latitude && a.longitude == b.longitude;
    }
};

// The projected plane of the maps (Web Mercator): the whole world is kMapWorldWidth map
// points across and as many down, x growing east from the antimeridian, y growing south from
// the northern edge (latitude 85.0511°). At zoom level z one map point is 2^(z - 20) pixels.
constexpr double kMapWorldWidth = 268435456.0; // 256 × 2^20
constexpr double kMapMaxLatitude = 85.05112877980659;
constexpr double kEarthRadiusMeters = 6378137.0;

struct MapPoint
{
    double x = 0;
    double y = 0;

    friend bool operator==(const MapPoint &a, const MapPoint &b)
    {
        return a.x == b.x && a.y == b.y;
    }
};

struct MapSize
{
    double width = 0;
    double height = 0;

    friend bool operator==(const MapSize &a, const MapSize &b)
    {
        return a.width == b.width && a.height == b.height;
    }
};

struct MapRect
{
    MapPoint origin;
    MapSize size;

    static MapRect make(double x, double y, double width, double height)
    {
        return {{x, y}, {width, height}};
    }
    // The whole projected world.
    static MapRect world() { return make(0, 0, kMapWorldWidth, kMapWorldWidth); }

    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    MapPoint center() const { return {midX(), midY()}; }
    // All four fields 0.
    bool isZero() const;
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
    bool contains(const MapPoint &p) const;
    bool intersects(const MapRect &other) const;
    // The smallest rectangle holding both (an empty operand counts as its origin point).
    MapRect united(const MapRect &other) const;
    MapRect insetBy(double dx, double dy) const;

    friend bool operator==(const MapRect &a, const MapRect &b)
    {
        return a.origin == b.origin && a.size == b.size;
    }
};

// Coordinate and map point, both ways. Latitudes beyond ±kMapMaxLatitude land on the edge.
MapPoint mapPointForCoordinate(const MapCoordinate &coordinate);
MapCoordinate coordinateForMapPoint(const MapPoint &point);
// Map points per metre along the ground at a latitude, and the inverse.
double mapPointsPerMeterAtLatitude(double latitude);
double metersPerMapPointAtLatitude(double latitude);
// Great-circle distance in metres.
double metersBetweenCoordinates(const MapCoordinate &a, const MapCoordinate &b);
double metersBetweenMapPoints(const MapPoint &a, const MapPoint &b);
// The smallest rectangle holding the points (zero for none).
MapRect boundingMapRectForPoints(const QList<MapPoint> &points);
