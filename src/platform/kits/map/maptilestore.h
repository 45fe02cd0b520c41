#pragma once

#include <QCache>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class Environment;
class QNetworkReply;

// Map tiles by address, shared by every map of the process: decoded tiles in memory, tile
// files in a disk cache under the caches folder, and the network (the environment's manager)
// for the rest. A tile whose bytes are not an image is an error, never a picture.
class MapTileStore final : public QObject
{
    Q_OBJECT
public:
    enum class Caching {
        MemoryAndDisk,
        // Road conditions change: kept in memory for a few minutes only.
        MemoryOnly,
    };
    using Callback = std::function<void(const QImage &image, const QString &error)>;
    using Ticket = quint64;

    static constexpr qint64 FreshMs = 5 * 60 * 1000;

    MapTileStore(const QString &diskFolder, qint64 diskLimitBytes);
    ~MapTileStore() override;
    static std::unique_ptr<MapTileStore> createDefault(Environment &environment);
    // The environment's store.
    static MapTileStore &shared();

    // The tile if memory holds it (it may be older than FreshMs for memory-only tiles).
    QImage cachedImage(const QUrl &url);
    // Whether a memory-only tile in memory is older than FreshMs and should be asked again.
    bool isStale(const QUrl &url) const;
    // Delivers the tile: at once from memory or disk, else when the network answers. The
    // callback runs once, unless the ticket is cancelled or `context` (when given) is gone
    // first. Returns 0 when the callback has already run.
    Ticket fetch(const QUrl &url, Caching caching, const QObject *context, Callback callback);
    void cancel(Ticket ticket);
    // Requests on their way (for tests and the benchmark).
    int pendingCount() const { return int(m_pending.size()); }

    QString diskFolder() const { return m_folder; }
    qint64 diskCacheSize() const;
    void clearMemory();
    void clearDisk();

    // Bytes a tile may have; larger answers are errors.
    static constexpr qint64 MaxTileBytes = 2 * 1024 * 1024;
    // Decodes tile bytes into a drawing-ready image; a null image with `error` set otherwise.
    static QImage decodeTile(const QByteArray &data, QString *error);

private:
    // Stops a request nobody waits for any more.
    void dropRequest(QNetworkReply *reply);

    struct Waiter
    {
        Ticket ticket;
        QPointer<const QObject> context;
        bool hasContext;
        Callback callback;
    };
    struct Pending
    {
        QNetworkReply *reply = nullptr;
        Caching caching = Caching::MemoryAndDisk;
        QList<Waiter> waiters;
    };
    struct Entry
    {
        QImage image;
        QDateTime fetched;
        bool memoryOnly = false;
    };

    QString fileFor(const QUrl &url) const;
    void remember(const QString &key, const QImage &image, bool memoryOnly);
    void finished(const QString &key);
    void writeToDisk(const QUrl &url, const QByteArray &data);
    void trimDisk();

    QString m_folder;
    qint64 m_diskLimit;
    qint64 m_diskBytes = -1; // unknown until first counted
    QCache<QString, Entry> m_memory;
    QHash<QString, Pending> m_pending;
    QHash<Ticket, QString> m_tickets;
    Ticket m_nextTicket = 1;
};
