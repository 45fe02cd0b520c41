#include "platform/kits/imageloader.h"

#include "platform/kits/boundedimage.h"
#include "platform/system/application.h"
#include "platform/system/environment.h"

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
constexpr qint64 kMaxImageBytes = 20 * 1024 * 1024;
constexpr int kTimeoutMs = 15000;

// No view shows a picture larger than the window: it is decoded at most at that size.
QSize windowBound()
{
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
    const QByteArray hash = QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Md5);
    return folder + QLatin1Char('/') + QString::fromLatin1(hash.toHex());
}

void ImageLoader::remember(const QString &key, const QImage &image)
{
    if (!image.isNull())
        m_memory.insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
}

QImage ImageLoader::cachedImage(const QUrl &url, const QSize &cover)
{
    const QString key = memoryKey(url.toString(), cover);
    if (QImage *img = m_memory.object(key))
        return *img;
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
    const QImage cached = cachedImage(url, cover);
    if (!cached.isNull()) {
        callback(cached);
        return;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        // Only images from the web: a remote name must not reach local files.
        callback(QImage());
        return;
    }
    const QString key = url.toString();
    const bool started = m_waiting.contains(key);
    m_waiting[key].append({context, context != nullptr, std::move(callback), cover});
    if (started)
        return;
    // Any content type: the picture decoder decides what the bytes are.
    BoundedGet::start(QNetworkRequest(url),
                      {.timeoutMs = kTimeoutMs, .maxBytes = kMaxImageBytes},
                      this,
                      [this, key](const BoundedGet::Result &result) { finished(key, result); });
}

void ImageLoader::finished(const QString &url, const BoundedGet::Result &result)
{
    if (!result.ok())
        qCDebug(lcImages) << "image failed:" << result.detail;
    const QList<Waiter> waiters = m_waiting.take(url);
    // Decoded once for each size asked for (the window's when nobody waits any more).
    QHash<QString, QImage> images;
    const auto imageFor = [&](const QSize &cover) {
        const QString key = memoryKey(url, cover);
        if (const auto it = images.constFind(key); it != images.constEnd())
            return *it;
        QImage image;
        if (result.ok()) {
            const BoundedImage::Decoded decoded = BoundedImage::decode(
                result.body, boundFor(cover), std::numeric_limits<qint64>::max(), fitFor(cover));
            if (decoded.overBudget)
                qCInfo(lcImages) << "picture refused: it declares" << decoded.declared;
            image = decoded.image;
            remember(key, image);
        }
        images.insert(key, image);
        return image;
    };
    bool picture = waiters.isEmpty() && !imageFor({}).isNull();
    for (const Waiter &w : waiters)
        picture = !imageFor(w.cover).isNull() || picture;
    if (picture) {
        QDir().mkpath(m_folder);
        QSaveFile file(fileFor(QUrl(url)));
        if (file.open(QIODevice::WriteOnly) && file.write(result.body) == result.body.size())
            file.commit();
    }
    for (const Waiter &w : waiters) {
        if (w.hasContext && !w.context)
            continue;
        w.callback(imageFor(w.cover));
    }
}

qint64 ImageLoader::diskCacheSize() const
{
    qint64 total = 0;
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
    QDir(m_folder).removeRecursively();
}
