#pragma once

#include "platform/kits/map/mapgeometry.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// One map tile of the XYZ scheme: zoom level z, column x (from the west), row y (from the
// north); 256 pixels square at its own zoom level.
struct MapTileKey
{
    int z = 0;
    int x = 0;
    int y = 0;

    static constexpr int Size = 256;
    bool isValid() const;
    // The tile one level up that covers this one.
    MapTileKey parent() const { return {z - 1, x >> 1, y >> 1}; }
    MapRect mapRect() const;

    friend bool operator==(const MapTileKey &a, const MapTileKey &b)
    {
        return a.z == b.z && a.x == b.x && a.y == b.y;
    }
};
size_t qHash(const MapTileKey &key, size_t seed = 0);

// Where the map stands: the map point at the centre of the view, the zoom level and the view's
// size in pixels. Converts between view points, map points and coordinates; widget-free.
class MapProjection
{
public:
    static constexpr double MinZoom = 3;
    static constexpr double MaxZoom = 19;

    MapProjection() = default;
    MapProjection(const MapPoint &center, double zoom, const QSizeF &viewSize);

    MapPoint center() const { return m_center; }
    double zoom() const { return m_zoom; }
    QSizeF viewSize() const { return m_size; }
    // Pixels per map point at this zoom level.
    double scale() const { return m_scale; }

    QPointF pointForMapPoint(const MapPoint &point) const;
    MapPoint mapPointForPoint(const QPointF &point) const;
    QPointF pointForCoordinate(const MapCoordinate &coordinate) const;
    MapCoordinate coordinateForPoint(const QPointF &point) const;
    QRectF rectForMapRect(const MapRect &rect) const;
    MapRect visibleMapRect() const;

    // The zoom level whose tiles are drawn, and the tiles of that level that the view shows.
    int tileZoom() const;
    QList<MapTileKey> visibleTiles(int tileZoom) const;

    static double clampZoom(double zoom);
    // A centre kept inside the projected world.
    static MapPoint clampCenter(const MapPoint &center);

private:
    MapPoint m_center;
    double m_zoom = 12;
    double m_scale = 1.0 / 256;
    QSizeF m_size;
};
