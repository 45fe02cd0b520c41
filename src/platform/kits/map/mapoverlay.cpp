/*
 * Map overlays in two forms. A polyline keeps its places only as projected map points and
 * recomputes its bounding rectangle on each change, so boundingMapRect and coordinate follow the
 * points. A tile overlay covers the whole world and, unless a subclass overrides loadTile, fetches
 * each tile by filling its address template and sending a GET through the environment's network
 * manager.
 */
#include "platform/kits/map/mapoverlay.h"

#include "platform/kits/map/maptilestore.h"
#include "platform/net/boundedget.h"
#include "platform/system/environment.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

std::shared_ptr<MapPolyline> MapPolyline::withCoordinates(const QList<MapCoordinate> &coordinates)
{
    auto line = std::make_shared<MapPolyline>();
    line->setCoordinates(coordinates);
    return line;
}

std::shared_ptr<MapPolyline> MapPolyline::withPoints(const QList<MapPoint> &points)
{
    auto line = std::make_shared<MapPolyline>();
    line->setPoints(points);
    return line;
}

// Each place is projected on its own, so latitudes past the Mercator edge land on the edge; going
// through setPoints keeps the bounds in step.
void MapPolyline::setCoordinates(const QList<MapCoordinate> &coordinates)
{
    QList<MapPoint> points;
    points.reserve(coordinates.size());
    for (const MapCoordinate &c : coordinates)
        points.append(mapPointForCoordinate(c));
    setPoints(points);
}

void MapPolyline::setPoints(const QList<MapPoint> &points)
{
    m_points = points;
    m_bounds = boundingMapRectForPoints(points);
}

QList<MapCoordinate> MapPolyline::coordinates() const
{
    QList<MapCoordinate> coordinates;
    coordinates.reserve(m_points.size());
    for (const MapPoint &p : m_points)
        coordinates.append(coordinateForMapPoint(p));
    return coordinates;
}

// With no points the bounds are the zero rectangle, so this gives the place at map point (0, 0),
// the north-west corner.
MapCoordinate MapPolyline::coordinate() const
{
    return coordinateForMapPoint(m_bounds.center());
}

MapTileOverlay::MapTileOverlay(const QString &urlTemplate)
    : m_urlTemplate(urlTemplate)
{}

void MapTileOverlay::setZoomRange(int minimumZ, int maximumZ)
{
    m_minimumZ = minimumZ;
    m_maximumZ = maximumZ;
}

MapCoordinate MapTileOverlay::coordinate() const
{
    return coordinateForMapPoint(MapRect::world().center());
}

QUrl MapTileOverlay::urlForTilePath(const MapTilePath &path) const
{
    if (m_urlTemplate.isEmpty())
        return {};
    return QUrl(fillTileTemplate(m_urlTemplate, path.z, path.x, path.y));
}

void MapTileOverlay::loadTile(const MapTilePath &path, TileResult result)
{
    const QUrl url = urlForTilePath(path);
    // An empty template gives an empty URL, which is reported as code -1 without any network call.
    if (!url.isValid() || url.isEmpty()) {
        result({},
               {QStringLiteral("MapTileOverlay"),
                -1,
                QStringLiteral("the tile overlay has no address")});
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(15000);
    QNetworkReply *reply = Environment::current().network().get(request);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, result] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A network error or any status but 200 fails; with no HTTP answer at all the status is 0.
        if (reply->error() != QNetworkReply::NoError || status != 200) {
            result({}, {QStringLiteral("MapTileOverlay"), status, BoundedGet::failureCodes(reply)});
            return;
        }
        // At most one byte past MaxTileBytes is read, so an over-long tile reaches the callback
        // longer than the limit rather than cut to fit.
        result(reply->read(MapTileStore::MaxTileBytes + 1), {});
    });
}

// Every occurrence is replaced: with z 3, x 5 and y 2, "t/{z}/{x}/{y}.png" becomes "t/3/5/2.png".
QString fillTileTemplate(const QString &urlTemplate, int z, int x, int y)
{
    QString url = urlTemplate;
    url.replace(QLatin1String("{z}"), QString::number(z));
    url.replace(QLatin1String("{x}"), QString::number(x));
    url.replace(QLatin1String("{y}"), QString::number(y));
    return url;
}
