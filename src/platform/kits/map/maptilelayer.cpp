/*
 * Supplies tile images to the layers of a map view. A MapTileSource hides where tiles come from:
 * UrlTileSource fills an address template and goes through the shared MapTileStore, and
 * OverlayTileSource asks a tile overlay and decodes its bytes. MapTileLayer learns the tiles in
 * view from setVisibleTiles and starts loads through its source. arrived records each answer,
 * putting images in a cost-bounded cache and failures with their time. draw paints each visible
 * tile, or a cut-out of a loaded ancestor while the tile itself is missing.
 */
#include "platform/kits/map/maptilelayer.h"

#include "platform/kits/map/mapoverlay.h"
#include "platform/system/environment.h"
#include "platform/system/scheduler.h"

#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {
// Up to four levels up, so a z 12 tile may borrow from z 11 down to z 8, where one ancestor pixel
// is stretched sixteen times per side.
constexpr int kMaxFallbackLevels = 4;

qint64 nowMs()
{
    return Environment::current().clock().now().toMSecsSinceEpoch();
}

// Each edge is rounded on its own rather than the size, so neighbours share an edge: a tile from
// 10.4 to 266.6 becomes 10 to 267, and the next tile, starting at 266.6, also starts at 267,
// leaving no seam.
QRect snapped(const QRectF &r)
{
    const QPoint topLeft(int(std::lround(r.left())), int(std::lround(r.top())));
    const QPoint bottomRight(int(std::lround(r.right())), int(std::lround(r.bottom())));
    return {topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y())};
}
} // namespace

UrlTileSource::UrlTileSource(const QString &urlTemplate, MapTileStore::Caching caching)
    : m_template(urlTemplate)
    , m_caching(caching)
{}

QUrl UrlTileSource::urlFor(const MapTileKey &key) const
{
    return QUrl(fillTileTemplate(m_template, key.z, key.x, key.y));
}

quint64 UrlTileSource::load(const MapTileKey &key, const QObject *context, Done done)
{
    // With no template, for example when there is no configuration, every tile fails at once with
    // this error.
    if (m_template.isEmpty()) {
        done({}, QStringLiteral("no tile address is set"));
        return 0;
    }
    // The store's ticket serves as the handle; 0 means the callback has already run.
    return MapTileStore::shared().fetch(urlFor(key), m_caching, context, std::move(done));
}

void UrlTileSource::cancel(quint64 handle)
{
    MapTileStore::shared().cancel(handle);
}

bool UrlTileSource::isStale(const MapTileKey &key) const
{
    // Only tiles the store holds as memory-only can turn stale, so base map tiles never do.
    return !m_template.isEmpty() && MapTileStore::shared().isStale(urlFor(key));
}

OverlayTileSource::OverlayTileSource(std::shared_ptr<MapTileOverlay> overlay)
    : m_overlay(std::move(overlay))
{}

int OverlayTileSource::minimumZ() const
{
    return m_overlay->minimumZ();
}

int OverlayTileSource::maximumZ() const
{
    return m_overlay->maximumZ();
}

quint64 OverlayTileSource::load(const MapTileKey &key, const QObject *context, Done done)
{
    // The overlay may answer at once or later; a late answer for a closed map is dropped.
    QPointer<const QObject> guard(context);
    m_overlay->loadTile({key.x, key.y, key.z, 1.0},
                        [guard, done](const QByteArray &data, const MapTileError &error) {
                            // guard turns null once context is destroyed, so done never runs for a
                            // layer that is gone.
                            if (!guard)
                                return;
                            if (error.isError()) {
                                done({}, error.description);
                                return;
                            }
                            QString decodeError;
                            const QImage image = MapTileStore::decodeTile(data, &decodeError);
                            done(image, decodeError);
                        });
    // Nothing to cancel here: an overlay load cannot be stopped, only ignored through the guard.
    return 0;
}

MapTileLayer::MapTileLayer(std::unique_ptr<MapTileSource> source, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
{
    // Enough for two screens of tiles and their parents.
    m_images.setMaxCost(160);
}

MapTileLayer::~MapTileLayer()
{
    // A handle of 0 marks a load that offers no cancel, such as an overlay tile.
    for (const quint64 handle : std::as_const(m_pending)) {
        if (handle)
            m_source->cancel(handle);
    }
}

void MapTileLayer::setVisibleTiles(const QList<MapTileKey> &tiles)
{
    m_visible.clear();
    for (const MapTileKey &requested : tiles) {
        MapTileKey key = requested;
        // Levels below the source's range are skipped. Above it, the ancestor at the maximum level
        // is used, so several requested tiles may collapse into one key, which the contains check
        // keeps only once.
        if (key.z < m_source->minimumZ())
            continue;
        while (key.z > m_source->maximumZ())
            key = key.parent();
        if (!m_visible.contains(key))
            m_visible.append(key);
    }
    // Requests for tiles out of view stop, so the ones in view are not queued behind them.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (!m_visible.contains(it.key())) {
            if (it.value())
                m_source->cancel(it.value());
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    const qint64 now = nowMs();
    for (const MapTileKey &key : std::as_const(m_visible)) {
        if (m_pending.contains(key))
            continue;
        // A cached tile is asked for again only when the source calls it stale; the old image
        // keeps being drawn until the new one arrives.
        if (m_images.contains(key) && !m_source->isStale(key))
            continue;
        const auto failed = m_failed.constFind(key);
        // A tile that failed at 10,000 ms is not asked for again before 40,000 ms.
        if (failed != m_failed.constEnd() && now - *failed < RetryMs)
            continue;
        // The key is marked pending before load because load may call done at once. arrived then
        // removes the key, and the check below keeps a finished load from being stored as pending
        // with its handle.
        m_pending.insert(key, 0);
        const quint64 handle
            = m_source->load(key, this, [this, key](const QImage &image, const QString &error) {
                  arrived(key, image, error);
              });
        if (m_pending.contains(key))
            m_pending[key] = handle;
    }
}

void MapTileLayer::arrived(const MapTileKey &key, const QImage &image, const QString &error)
{
    m_pending.remove(key);
    if (image.isNull()) {
        Q_UNUSED(error)
        m_failed.insert(key, nowMs());
    } else {
        m_failed.remove(key);
        // The cache owns the copy and may evict it. Inserted with the default cost of 1, so about
        // 160 tiles stay.
        m_images.insert(key, new QImage(image));
    }
    // Emitted for failures too, so the view repaints and can check isComplete again.
    Q_EMIT changed();
}

const QImage *MapTileLayer::fallbackFor(const MapTileKey &key, MapTileKey *found)
{
    MapTileKey up = key;
    // Stops at z 0, which has no parent.
    for (int level = 0; level < kMaxFallbackLevels && up.z > 0; ++level) {
        up = up.parent();
        if (const QImage *image = m_images.object(up)) {
            *found = up;
            return image;
        }
    }
    return nullptr;
}

void MapTileLayer::draw(QPainter &painter, const MapProjection &projection)
{
    // Tiles drawn at their own size are plain copies; only enlarged ones are smoothed.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const MapTileKey &key : std::as_const(m_visible)) {
        const QRect target = snapped(projection.rectForMapRect(key.mapRect()));
        if (const QImage *image = m_images.object(key)) {
            // When the sizes match the image is drawn unscaled at the snapped corner; otherwise it
            // is stretched into the target.
            if (target.size() == image->size())
                painter.drawImage(target.topLeft(), *image);
            else
                painter.drawImage(target, *image);
            continue;
        }
        MapTileKey parent;
        const QImage *image = fallbackFor(key, &parent);
        if (!image)
            continue; // a blank square until it comes
        const int levels = key.z - parent.z;
        // Worked example: a z 14 tile with a z 12 ancestor gives levels 2. A 256-pixel ancestor
        // then gives side 64, and a key x of 4 × parent.x + 3 starts the source at 192.
        const double side = double(image->width()) / (1 << levels);
        const QRectF source((key.x - (parent.x << levels)) * side,
                            (key.y - (parent.y << levels)) * side,
                            side,
                            side);
        painter.drawImage(QRectF(target), *image, source);
    }
}

bool MapTileLayer::isComplete() const
{
    return std::all_of(m_visible.cbegin(), m_visible.cend(), [this](const MapTileKey &key) {
        // A failed tile counts as done, even though it may be retried after RetryMs.
        return m_images.contains(key) || m_failed.contains(key);
    });
}

int MapTileLayer::loadedCount() const
{
    return int(std::count_if(m_visible.cbegin(), m_visible.cend(), [this](const MapTileKey &key) {
        return m_images.contains(key);
    }));
}
