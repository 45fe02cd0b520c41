/*
 * Hands out remote pictures by URL, each at the size a caller asks for. load() answers at once
 * from an in-memory cache keyed by URL and cover size; otherwise it queues a waiter, and only the
 * first waiter for a URL starts work: a decode of the disk copy, or a bounded network fetch.
 * decode() decodes on a PictureDecoder worker once for each distinct size the waiters want, and
 * writes the bytes to disk only when some decoding gave a picture. decoded() then fills the cache,
 * calls the waiters whose context still lives, and gives another turn to those that asked for a
 * size not in that batch.
 */
#include "platform/kits/imageloader.h"

#include "platform/kits/boundedimage.h"
#include "platform/kits/picturedecoder.h"
#include "platform/system/application.h"
#include "platform/system/environment.h"
#include "platform/system/privatefolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QNetworkRequest>
#include <QSaveFile>

Q_LOGGING_CATEGORY(lcImages, "zor.platform.images")

namespace {
constexpr int kTimeoutMs = 15000;

// No view shows a picture larger than the window: it is decoded at most at that size.
QSize windowBound()
{
    // Without a GUI application there is no ratio to read, so 1 is used; a ratio of 2 doubles both
    // sides of the bound.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    return QSize(Application::ScreenWidth, Application::ScreenHeight) * ratio;
}

// A picture decoded to cover a size is kept apart from the same picture at another size.
QString memoryKey(const QString &url, const QSize &cover)
{
    return cover.isEmpty() ? url
                           : url + QStringLiteral("@%1x%2").arg(cover.width()).arg(cover.height());
}

QSize boundFor(const QSize &cover)
{
    return cover.isEmpty() ? windowBound() : cover;
}

BoundedImage::Fit fitFor(const QSize &cover)
{
    return cover.isEmpty() ? BoundedImage::Fit::Within : BoundedImage::Fit::Cover;
}
} // namespace

ImageLoader::ImageLoader(const QString &cacheFolder)
    : m_folder(cacheFolder)
{
    // Cost is in kilobytes: about 40 MB of decoded images stay in memory.
    m_memory.setMaxCost(40 * 1024);
}

ImageLoader::~ImageLoader() = default;

std::unique_ptr<ImageLoader> ImageLoader::createDefault(Environment &environment)
{
    return std::make_unique<ImageLoader>(environment.paths().caches() + QStringLiteral("/images"));
}

ImageLoader &ImageLoader::shared()
{
    return Environment::current().kit<ImageLoader>();
}

QString ImageLoader::fileFor(const QUrl &url) const
{
    return fileIn(m_folder, url);
}

QString ImageLoader::fileIn(const QString &folder, const QUrl &url)
{
    // The file name depends only on the URL, never on the cover, so one disk copy serves every
    // size it is decoded at.
    const QByteArray hash = QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Md5);
    return folder + QLatin1Char('/') + QString::fromLatin1(hash.toHex());
}

void ImageLoader::remember(const QString &key, const QImage &image)
{
    // A null image is never cached, so a failed picture is tried again next time. The cost is at
    // least 1, so a tiny picture still counts: a 100 × 100 ARGB32 image of 40,000 bytes costs 39.
    if (!image.isNull())
        m_memory.insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
}

QImage ImageLoader::cachedImage(const QUrl &url, const QSize &cover)
{
    const QString key = memoryKey(url.toString(), cover);
    if (QImage *img = m_memory.object(key))
        return *img;
    // Decodes on the calling thread; with no disk file the result is null and nothing is cached.
    const QImage img = diskDecoder()(url, cover);
    remember(key, img);
    return img;
}

ImageLoader::DiskDecoder ImageLoader::diskDecoder() const
{
    // The window's size is read here, on the main thread.
    return [folder = m_folder, window = windowBound()](const QUrl &url, const QSize &cover) {
        const QSize bound = cover.isEmpty() ? window : cover;
        return BoundedImage::decodeFile(fileIn(folder, url), bound, fitFor(cover)).image;
    };
}

void ImageLoader::keepDecoded(const QUrl &url, const QSize &cover, const QImage &image)
{
    remember(memoryKey(url.toString(), cover), image);
}

bool ImageLoader::isCached(const QUrl &url) const
{
    return m_memory.contains(url.toString()) || QFileInfo::exists(fileFor(url));
}

void ImageLoader::load(const QUrl &url,
                       const QObject *context,
                       Callback callback,
                       const QSize &cover)
{
    const QString key = url.toString();
    // A cached picture reaches the callback before load() returns.
    if (QImage *image = m_memory.object(memoryKey(key, cover))) {
        callback(*image);
        return;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        // Only images from the web: a remote name must not reach local files.
        callback(QImage());
        return;
    }
    // A request for this URL is already running, so this waiter only joins it. hasContext tells a
    // caller that gave no context apart from one whose context was destroyed.
    const bool started = m_waiting.contains(key);
    m_waiting[key].append({context, context != nullptr, std::move(callback), cover});
    if (started)
        return;
    // Empty bytes tell decode() to read the disk copy. Otherwise the fetch is capped by the
    // timeout and MaxBytes.
    if (QFileInfo::exists(fileFor(url))) {
        decode(key, {});
        return;
    }
    // Any content type: the picture decoder decides what the bytes are.
    BoundedGet::start(QNetworkRequest(url),
                      {.timeoutMs = kTimeoutMs, .maxBytes = BoundedImage::MaxBytes},
                      this,
                      [this, key](const BoundedGet::Result &result) { finished(key, result); });
}

void ImageLoader::finished(const QString &url, const BoundedGet::Result &result)
{
    if (!result.ok()) {
        qCDebug(lcImages) << "image failed:" << result.detail;
        // Every waiter for the URL gets a null image.
        handOver(url, QImage());
        return;
    }
    decode(url, result.body);
}

void ImageLoader::decode(const QString &url, const QByteArray &bytes)
{
    // Each size asked for, decided here (the window's size is read on the main thread).
    struct Size
    {
        QSize bound;
        BoundedImage::Fit fit;
    };
    QHash<QString, Size> wanted;
    for (const Waiter &w : m_waiting.value(url))
        wanted.insert(memoryKey(url, w.cover), {boundFor(w.cover), fitFor(w.cover)});
    PictureDecoder::shared().run<Decodings>(
        this,
        [bytes, wanted, file = fileFor(QUrl(url)), folder = m_folder] {
            Decodings decodings;
            bool picture = false;
            for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
                const BoundedImage::Decoded decoded
                    = bytes.isEmpty() ? BoundedImage::decodeFile(file, it->bound, it->fit)
                                      : BoundedImage::decode(bytes, it->bound, nullptr, it->fit);
                picture = picture || !decoded.image.isNull();
                decodings.insert(it.key(), decoded);
            }
            // Only a picture is kept for the next time.
            if (picture && !bytes.isEmpty() && PrivateFolder::make(folder)) {
                QSaveFile out(file);
                // QSaveFile replaces the file only on commit, so a short write never leaves a
                // partial copy under the URL's name.
                if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size())
                    out.commit();
            }
            return decodings;
        },
        [this, url](Decodings &decodings) { decoded(url, decodings); });
}

void ImageLoader::decoded(const QString &url, const Decodings &decodings)
{
    for (auto it = decodings.cbegin(); it != decodings.cend(); ++it) {
        if (it->overBudget)
            qCInfo(lcImages) << "picture refused: it declares" << it->declared;
        remember(it.key(), it->image);
    }
    QList<Waiter> later;
    // The list is taken out before any callback runs, so a load() from inside a callback starts a
    // new turn instead of joining this one.
    for (const Waiter &w : m_waiting.take(url)) {
        const auto it = decodings.constFind(memoryKey(url, w.cover));
        if (it == decodings.cend())
            later.append(w); // asked for another size meanwhile
        else if (!w.hasContext || w.context)
            w.callback(it->image);
    }
    if (later.isEmpty())
        return;
    // A callback may have asked for the picture again; its turn serves these too.
    const bool started = m_waiting.contains(url);
    m_waiting[url].append(later);
    if (started)
        return;
    // Not kept: the bytes were no picture.
    if (QFileInfo::exists(fileFor(QUrl(url))))
        decode(url, {});
    else
        handOver(url, QImage());
}

void ImageLoader::handOver(const QString &url, const QImage &image)
{
    // Taken out first for the same reason as in decoded(): a callback may call load() again.
    for (const Waiter &w : m_waiting.take(url)) {
        if (!w.hasContext || w.context)
            w.callback(image);
    }
}

qint64 ImageLoader::diskCacheSize() const
{
    qint64 total = 0;
    // Only files directly in the folder are counted, and subfolders are not entered.
    QDirIterator it(m_folder, QDir::Files);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

void ImageLoader::clearMemory()
{
    m_memory.clear();
}

void ImageLoader::clearDisk()
{
    // The folder itself goes too; decode() makes it again through PrivateFolder::make before it
    // writes.
    QDir(m_folder).removeRecursively();
}
