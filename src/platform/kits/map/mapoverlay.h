#pragma once

#include "platform/kits/map/mapannotation.h"
#include "platform/kits/map/mapgeometry.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// Something drawn over an area of the map. A renderer (mapoverlayrenderer.h) draws it; the
// map asks for it only while its bounding rectangle is in view.
class MapOverlay
{
public:
    virtual ~MapOverlay() = default;
    virtual MapCoordinate coordinate() const = 0;
    virtual MapRect boundingMapRect() const = 0;
};
using MapOverlayPtr = std::shared_ptr<MapOverlay>;

// A line through a list of places, held as map points.
class MapPolyline : public MapShape, public MapOverlay
{
public:
    MapPolyline() = default;
    static std::shared_ptr<MapPolyline> withCoordinates(const QList<MapCoordinate> &coordinates);
    static std::shared_ptr<MapPolyline> withPoints(const QList<MapPoint> &points);

    void setCoordinates(const QList<MapCoordinate> &coordinates);
    void setPoints(const QList<MapPoint> &points);
    const QList<MapPoint> &points() const { return m_points; }
    int pointCount() const { return int(m_points.size()); }
    QList<MapCoordinate> coordinates() const;

    // The middle of the bounding rectangle.
    MapCoordinate coordinate() const override;
    MapRect boundingMapRect() const override { return m_bounds; }

private:
    QList<MapPoint> m_points;
    MapRect m_bounds;
};

// Why a tile could not be had: a domain, a code and words for the log.
struct MapTileError
{
    QString domain;
    int code = 0;
    QString description;

    bool isError() const { return !domain.isEmpty() || code != 0 || !description.isEmpty(); }
};

// Where one tile of a tile overlay lies.
struct MapTilePath
{
    int x = 0;
    int y = 0;
    int z = 0;
    double contentScaleFactor = 1;
};

// Tiles drawn over the whole map, one 256-pixel square at a time. By default a tile comes from
// the XYZ address template ("{z}", "{x}" and "{y}" filled in), through the environment's
// network manager; a subclass may load tiles its own way by overriding loadTile.
class MapTileOverlay : public MapOverlay
{
public:
    // Called once per tile: the tile's bytes (an image) and no error, or an error.
    using TileResult = std::function<void(const QByteArray &data, const MapTileError &error)>;

    explicit MapTileOverlay(const QString &urlTemplate = {});

    QString urlTemplate() const { return m_urlTemplate; }
    int minimumZ() const { return m_minimumZ; }
    int maximumZ() const { return m_maximumZ; }
    void setZoomRange(int minimumZ, int maximumZ);
    // Whether the base map need not be drawn under it.
    bool canReplaceMapContent() const { return m_canReplaceMapContent; }
    void setCanReplaceMapContent(bool replace) { m_canReplaceMapContent = replace; }

    MapCoordinate coordinate() const override;
    MapRect boundingMapRect() const override { return MapRect::world(); }

    virtual QUrl urlForTilePath(const MapTilePath &path) const;
    virtual void loadTile(const MapTilePath &path, TileResult result);

private:
    QString m_urlTemplate;
    int m_minimumZ = 3;
    int m_maximumZ = 19;
    bool m_canReplaceMapContent = false;
};

// Fills an XYZ template: "{z}", "{x}" and "{y}" become the tile's numbers.
QString fillTileTemplate(const QString &urlTemplate, int z, int x, int y);
