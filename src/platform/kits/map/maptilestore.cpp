/*
 * Serves map tiles by address from three tiers. fetch first answers from the memory cache, unless
 * a memory-only entry is stale. Next it tries the disk file named after a hash of the address.
 * Otherwise it starts one network request per address, which every waiter for that address shares.
 * finished decodes the answer, keeps it in memory, and for MemoryAndDisk also on disk, then calls
 * each waiter whose context still lives. Tickets map back to addresses, so cancel can drop one
 * waiter and stop the request once none remain; writeToDisk keeps a running byte count and trims
 * the folder when it passes the limit.
 */
#include "platform/kits/map/maptilestore.h"

#include "platform/kits/boundedimage.h"
#include "platform/kits/map/mapsettings.h"
#include "platform/net/boundedget.h"
#include "platform/system/environment.h"
#include "platform/system/privatefolder.h"
#include "platform/system/scheduler.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>

#include <algorithm>

Q_LOGGING_CATEGORY(lcMapTiles, "zor.platform.map.tiles", QtInfoMsg)

namespace {
constexpr int kTileTimeoutMs = 15000;

qsizetype costOf(const QImage &image)
{
    // Cost is in kilobytes, at least 1: a 256×256 ARGB32 tile is 262,144 bytes, so it costs 256.
    return qMax<qsizetype>(1, image.sizeInBytes() / 1024);
}
} // namespace

MapTileStore::MapTileStore(const QString &diskFolder, qint64 diskLimitBytes)
    : m_folder(diskFolder)
    , m_diskLimit(diskLimitBytes)
{
    // Cost in kilobytes: about 48 MB of decoded tiles (some 190 tiles) stay in memory.
    m_memory.setMaxCost(48 * 1024);
}

MapTileStore::~MapTileStore()
{
    // Waiters are dropped: nobody hears of a tile after the store is gone.
    const auto pending = std::exchange(m_pending, {});
    for (const Pending &p : pending)
        dropRequest(p.reply);
}

void MapTileStore::dropRequest(QNetworkReply *reply)
{
    if (!reply)
        return;
    // Deleted at once, which stops its transfer: an error already on its way from the
    // network thread (a refused connection, a name that was not found) goes with it. An
    // aborted reply left for later would still take that error and report an end twice.
    reply->disconnect(this);
    delete reply;
}

std::unique_ptr<MapTileStore> MapTileStore::createDefault(Environment &environment)
{
    const MapSettings settings(environment.config());
    return std::make_unique<MapTileStore>(
        environment.paths().caches() + QStringLiteral("/maptiles"), settings.tileDiskCacheBytes());
}

MapTileStore &MapTileStore::shared()
{
    return Environment::current().kit<MapTileStore>();
}

QString MapTileStore::fileFor(const QUrl &url) const
{
    // The file name is the hex MD5 of the encoded address, always 32 characters, so any address
    // maps to a flat, fixed-length name in one folder.
    const QByteArray hash = QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Md5);
    return m_folder + QLatin1Char('/') + QString::fromLatin1(hash.toHex())
           + QStringLiteral(".tile");
}

QImage MapTileStore::decodeTile(const QByteArray &data, QString *error)
{
    if (data.isEmpty()) {
        *error = QStringLiteral("the tile is empty");
        return {};
    }
    if (data.size() > MaxTileBytes) {
        *error = QStringLiteral("the tile is too large");
        return {};
    }
    // A tile is 256 points square; a larger one is shown at most at twice that.
    QImage image = BoundedImage::decode(data, QSize(512, 512)).image;
    if (image.isNull()) {
        *error = QStringLiteral("the tile is not an image");
        return {};
    }
    // Converted once here, so drawing is a plain copy.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage MapTileStore::cachedImage(const QUrl &url)
{
    if (const Entry *e = m_memory.object(url.toString()))
        return e->image;
    return {};
}

bool MapTileStore::isStale(const QUrl &url) const
{
    const Entry *e = m_memory.object(url.toString());
    if (!e || !e->memoryOnly)
        return false;
    // An entry kept for disk never turns stale here; a memory-only one does once more than five
    // minutes have passed since it was stored.
    return e->fetched.msecsTo(Environment::current().clock().now()) > FreshMs;
}

void MapTileStore::remember(const QString &key, const QImage &image, bool memoryOnly)
{
    // Replaces any earlier entry for the address and restarts its age.
    m_memory.insert(
        key, new Entry{image, Environment::current().clock().now(), memoryOnly}, costOf(image));
}

MapTileStore::Ticket
MapTileStore::fetch(const QUrl &url, Caching caching, const QObject *context, Callback callback)
{
    const QString key = url.toString();
    // A stale entry is passed over. For memory-only fetches the disk step below is skipped too, so
    // the network is asked.
    if (!isStale(url)) {
        if (const Entry *e = m_memory.object(key)) {
            callback(e->image, {});
            return 0;
        }
    }
    if (caching == Caching::MemoryAndDisk) {
        QFile file(fileFor(url));
        if (file.open(QIODevice::ReadOnly)) {
            QString error;
            // One byte more than the limit is read, so decodeTile can tell an oversized file from
            // one exactly at the limit.
            const QImage image = decodeTile(file.read(MaxTileBytes + 1), &error);
            if (!image.isNull()) {
                remember(key, image, false);
                callback(image, {});
                return 0;
            }
            // A damaged file is asked for again.
            file.close();
            file.remove();
        }
    }
    const QString scheme = url.scheme().toLower();
    // Other schemes are refused here, but only after both caches have been tried.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        callback({}, QStringLiteral("tiles come from web addresses only"));
        return 0;
    }

    // Tickets start at 1, so 0 is never a live ticket and can mean the answer was already given.
    const Ticket ticket = m_nextTicket++;
    m_tickets.insert(ticket, key);
    Pending &pending = m_pending[key];
    // hasContext records whether a context was given at all, so a null context is not mistaken for
    // one that has been destroyed.
    pending.waiters.append({ticket, context, context != nullptr, std::move(callback)});
    // A later fetch of an address already on its way joins that reply. The caching of the request
    // that started it is the one that applies.
    if (pending.reply)
        return ticket;
    pending.caching = caching;
    QNetworkRequest request(url);
    request.setTransferTimeout(kTileTimeoutMs);
    QNetworkReply *reply = Environment::current().network().get(request);
    pending.reply = reply;
    // Captures the address rather than the reply, so finished finds the Pending shared by every
    // waiter.
    connect(reply, &QNetworkReply::finished, this, [this, key] { finished(key); });
    return ticket;
}

void MapTileStore::cancel(Ticket ticket)
{
    // take removes the ticket in every case. An unknown or already answered ticket gives an empty
    // key, and nothing else changes.
    const QString key = m_tickets.take(ticket);
    auto it = m_pending.find(key);
    if (key.isEmpty() || it == m_pending.end())
        return;
    it->waiters.removeIf([ticket](const Waiter &w) { return w.ticket == ticket; });
    if (!it->waiters.isEmpty())
        return;
    // Nobody waits any more: the request stops, so tiles now in view come first.
    QNetworkReply *reply = it->reply;
    m_pending.erase(it);
    dropRequest(reply);
}

void MapTileStore::finished(const QString &key)
{
    const Pending pending = m_pending.take(key);
    // An address with no Pending yields a default one whose reply is null, and nothing is
    // reported.
    if (!pending.reply)
        return;
    QNetworkReply *reply = pending.reply;
    // deleteLater rather than delete, because this runs inside the reply's own finished signal.
    reply->deleteLater();

    QImage image;
    QString error;
    // With no HTTP status, as on a failed connection, the value reads as 0.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError) {
        error = BoundedGet::failureCodes(reply);
    } else if (status != 200) {
        error = QStringLiteral("the tile service answered %1").arg(status);
    } else {
        const QByteArray data = reply->read(MaxTileBytes + 1);
        image = decodeTile(data, &error);
        if (!image.isNull()) {
            // The received bytes go to disk rather than the converted image, and a later disk hit
            // decodes them through decodeTile the same way.
            remember(key, image, pending.caching == Caching::MemoryOnly);
            if (pending.caching == Caching::MemoryAndDisk)
                writeToDisk(QUrl(key), data);
        }
    }
    if (!error.isEmpty())
        qCDebug(lcMapTiles) << "tile failed:" << error; // a tile's address says where the user is

    for (const Waiter &w : pending.waiters) {
        m_tickets.remove(w.ticket);
        // Tickets are cleared even for skipped waiters, so a later cancel of them does nothing.
        if (w.hasContext && !w.context)
            continue;
        w.callback(image, error);
    }
}

void MapTileStore::writeToDisk(const QUrl &url, const QByteArray &data)
{
    // A limit of 0 or below turns disk caching off. The folder is ensured on every write.
    if (m_diskLimit <= 0 || !PrivateFolder::make(m_folder))
        return;
    QSaveFile file(fileFor(url));
    // QSaveFile writes to a temporary file and renames it on commit, so a half-written tile never
    // appears under its name.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return;
    // The first write counts the whole folder, which already includes this file; later writes add
    // only their own size.
    if (m_diskBytes < 0)
        m_diskBytes = diskCacheSize();
    else
        m_diskBytes += data.size();
    if (m_diskBytes > m_diskLimit)
        trimDisk();
}

void MapTileStore::trimDisk()
{
    // The oldest tiles go until the cache is down to three quarters of its limit.
    QList<QFileInfo> files;
    QDirIterator it(m_folder, QDir::Files);
    while (it.hasNext()) {
        it.next();
        files.append(it.fileInfo());
    }
    std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() < b.lastModified();
    });
    qint64 total = 0;
    for (const QFileInfo &f : std::as_const(files))
        total += f.size();
    for (const QFileInfo &f : std::as_const(files)) {
        // Oldest by modification time go first. With a 100 MB limit, files go until 75 MB remain,
        // so the next writes do not trim at once again.
        if (total <= m_diskLimit * 3 / 4)
            break;
        // A file that cannot be removed still counts toward the total.
        if (QFile::remove(f.filePath()))
            total -= f.size();
    }
    m_diskBytes = total;
}

qint64 MapTileStore::diskCacheSize() const
{
    qint64 total = 0;
    QDirIterator it(m_folder, QDir::Files);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

void MapTileStore::clearMemory()
{
    m_memory.clear();
}

void MapTileStore::clearDisk()
{
    QDir(m_folder).removeRecursively();
    m_diskBytes = 0;
}
