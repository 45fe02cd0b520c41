#pragma once

#include "platform/kits/map/mapprojection.h"
#include "platform/kits/map/maptilestore.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>

#include <functional>
#include <memory>

class MapTileOverlay;
class QPainter;

// Where a tile layer gets its tiles.
class MapTileSource
{
public:
    using Done = std::function<void(const QImage &image, const QString &error)>;

    virtual ~MapTileSource() = default;
    virtual int minimumZ() const { return 0; }
    virtual int maximumZ() const { return 19; }
    // Starts loading a tile; `done` runs once, possibly at once. Returns a handle for cancel
    // (0 when there is nothing to cancel).
    virtual quint64 load(const MapTileKey &key, const QObject *context, Done done) = 0;
    virtual void cancel(quint64 handle) { Q_UNUSED(handle) }
    // Whether a tile in hand should be asked for again (road conditions age).
    virtual bool isStale(const MapTileKey &key) const
    {
        Q_UNUSED(key)
        return false;
    }
};

// Tiles from an XYZ address template, through the tile store.
class UrlTileSource final : public MapTileSource
{
public:
    UrlTileSource(const QString &urlTemplate, MapTileStore::Caching caching);
    quint64 load(const MapTileKey &key, const QObject *context, Done done) override;
    void cancel(quint64 handle) override;
    bool isStale(const MapTileKey &key) const override;

private:
    QUrl urlFor(const MapTileKey &key) const;

    QString m_template;
    MapTileStore::Caching m_caching;
};

// Tiles of a tile overlay, loaded the overlay's way.
class OverlayTileSource final : public MapTileSource
{
public:
    explicit OverlayTileSource(std::shared_ptr<MapTileOverlay> overlay);
    int minimumZ() const override;
    int maximumZ() const override;
    quint64 load(const MapTileKey &key, const QObject *context, Done done) override;

private:
    std::shared_ptr<MapTileOverlay> m_overlay;
};

// One layer of tiles of a map view: asks its source for the tiles in view, keeps the loaded
// ones, and draws what it has. A tile that failed stays a blank square and is asked for again
// only after RetryMs; a missing tile is drawn from a loaded tile of a level above meanwhile.
class MapTileLayer final : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 RetryMs = 30 * 1000;

    explicit MapTileLayer(std::unique_ptr<MapTileSource> source, QObject *parent = nullptr);
    ~MapTileLayer() override;

    // The tiles the view shows now: missing ones are asked for, requests for tiles that left
    // the view are dropped.
    void setVisibleTiles(const QList<MapTileKey> &tiles);
    void draw(QPainter &painter, const MapProjection &projection);
    // Every tile in view has been loaded or has failed.
    bool isComplete() const;
    int loadedCount() const;
    int failedCount() const { return int(m_failed.size()); }
    bool hasTile(const MapTileKey &key) const { return m_images.contains(key); }

Q_SIGNALS:
    // A tile arrived: the view should draw again.
    void changed();

private:
    void arrived(const MapTileKey &key, const QImage &image, const QString &error);
    const QImage *fallbackFor(const MapTileKey &key, MapTileKey *found);

    std::unique_ptr<MapTileSource> m_source;
    QCache<MapTileKey, QImage> m_images;
    QHash<MapTileKey, quint64> m_pending;
    QHash<MapTileKey, qint64> m_failed; // when it failed, in clock milliseconds
    QList<MapTileKey> m_visible;
    int m_lastZoom = -1;
};
