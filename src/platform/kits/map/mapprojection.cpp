/*
 * Tile keys and the view projection: a projection maps between view pixels and map points by
 * scaling about the view centre, and lists the tiles of one zoom level that cover the view,
 * nearest the centre first.
 */
#include "platform/kits/map/mapprojection.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

bool MapTileKey::isValid() const
{
    // The shift amount is clamped so the shift is defined for any z; the range checks then reject
    // what the clamp hid.
    const int n = 1 << std::clamp(z, 0, 30);
    return z >= 0 && z <= 30 && x >= 0 && y >= 0 && x < n && y < n;
}

MapRect MapTileKey::mapRect() const
{
    // For example z 1, x 1, y 0 gives a side of 134217728 and the north-east quarter of the world.
    const double side = kMapWorldWidth / double(1 << z);
    return MapRect::make(x * side, y * side, side, side);
}

size_t qHash(const MapTileKey &key, size_t seed)
{
    return qHashMulti(seed, key.z, key.x, key.y);
}

// m_zoom is declared before m_scale, so the scale comes from the clamped zoom: zoom 12 gives 2^-8,
// 256 map points per pixel.
MapProjection::MapProjection(const MapPoint &center, double zoom, const QSizeF &viewSize)
    : m_center(clampCenter(center))
    , m_zoom(clampZoom(zoom))
    , m_scale(std::exp2(m_zoom - 20))
    , m_size(viewSize)
{}

QPointF MapProjection::pointForMapPoint(const MapPoint &point) const
{
    // The centre lands in the middle of the view; at scale 1/256 a point 2560 map points east of
    // it sits 10 pixels right of the middle.
    return {(point.x - m_center.x) * m_scale + m_size.width() / 2,
            (point.y - m_center.y) * m_scale + m_size.height() / 2};
}

MapPoint MapProjection::mapPointForPoint(const QPointF &point) const
{
    return {m_center.x + (point.x() - m_size.width() / 2) / m_scale,
            m_center.y + (point.y() - m_size.height() / 2) / m_scale};
}

QPointF MapProjection::pointForCoordinate(const MapCoordinate &coordinate) const
{
    return pointForMapPoint(mapPointForCoordinate(coordinate));
}

MapCoordinate MapProjection::coordinateForPoint(const QPointF &point) const
{
    return coordinateForMapPoint(mapPointForPoint(point));
}

QRectF MapProjection::rectForMapRect(const MapRect &rect) const
{
    const QPointF topLeft = pointForMapPoint(rect.origin);
    return {topLeft, QSizeF(rect.size.width * m_scale, rect.size.height * m_scale)};
}

MapRect MapProjection::visibleMapRect() const
{
    const MapPoint topLeft = mapPointForPoint({0, 0});
    return MapRect::make(topLeft.x, topLeft.y, m_size.width() / m_scale, m_size.height() / m_scale);
}

int MapProjection::tileZoom() const
{
    // Tiles are drawn at most 1.41 times enlarged or shrunk.
    return int(std::lround(m_zoom));
}

QList<MapTileKey> MapProjection::visibleTiles(int tileZoom) const
{
    QList<MapTileKey> tiles;
    const MapRect visible = visibleMapRect();
    const int n = 1 << tileZoom;
    const double side = kMapWorldWidth / n;
    // Columns and rows are clamped to 0..n-1, so a view reaching past the world's edge asks for no
    // tile outside it.
    const int x0 = std::max(0, int(std::floor(visible.minX() / side)));
    const int y0 = std::max(0, int(std::floor(visible.minY() / side)));
    const int x1 = std::min(n - 1, int(std::floor(visible.maxX() / side)));
    const int y1 = std::min(n - 1, int(std::floor(visible.maxY() / side)));
    // Centre tiles first, so they load first.
    const double cx = m_center.x / side, cy = m_center.y / side;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x)
            tiles.append({tileZoom, x, y});
    }
    std::sort(tiles.begin(), tiles.end(), [cx, cy](const MapTileKey &a, const MapTileKey &b) {
        // Distances are in tile widths, from each tile's middle to the view centre.
        const double da = std::hypot(a.x + 0.5 - cx, a.y + 0.5 - cy);
        const double db = std::hypot(b.x + 0.5 - cx, b.y + 0.5 - cy);
        return da < db;
    });
    return tiles;
}

double MapProjection::clampZoom(double zoom)
{
    // A non-finite zoom falls back to the widest view.
    if (!std::isfinite(zoom))
        return MinZoom;
    return std::clamp(zoom, MinZoom, MaxZoom);
}

MapPoint MapProjection::clampCenter(const MapPoint &center)
{
    // A non-finite coordinate falls back to the middle of the world; a finite one is pinned to its
    // edges, not wrapped.
    const double x
        = std::isfinite(center.x) ? std::clamp(center.x, 0.0, kMapWorldWidth) : kMapWorldWidth / 2;
    const double y
        = std::isfinite(center.y) ? std::clamp(center.y, 0.0, kMapWorldWidth) : kMapWorldWidth / 2;
    return {x, y};
}
