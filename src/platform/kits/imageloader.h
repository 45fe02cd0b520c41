#pragma once

#include "platform/kits/boundedimage.h"
#include "platform/net/boundedget.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class Environment;

// Loads remote images once: from memory, else from the disk cache in the caches folder,
// else over the network; the result reaches the caller only while its context lives. A picture
// kept in memory is handed over at once; any other is read, decoded and scaled on a worker
// (PictureDecoder), and handed over later, on the main thread.
class ImageLoader final : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(const QImage &image)>;

    explicit ImageLoader(const QString &cacheFolder);
    ~ImageLoader() override;
    static std::unique_ptr<ImageLoader> createDefault(Environment &environment);
    // The environment's loader.
    static ImageLoader &shared();

    // `cover`: for a view that fills itself with the picture (cutting off what sticks out),
    // the device pixels it covers; the picture is then decoded at the size that covers them.
    // Otherwise it is decoded at most at the window's size.
    void load(const QUrl &url, const QObject *context, Callback callback, const QSize &cover = {});
    // The picture from memory or the disk cache, decoded here and now; null when neither has it.
    QImage cachedImage(const QUrl &url, const QSize &cover = {});
    // Whether the picture at `url` is kept, in memory or on disk (so no request is needed).
    bool isCached(const QUrl &url) const;
    // Decodes the disk copy of a picture as cachedImage does, on any thread (it holds a copy of
    // the folder, nothing else of the loader): a picture needed early is decoded ahead on a
    // worker thread and handed back through keepDecoded.
    using DiskDecoder = std::function<QImage(const QUrl &url, const QSize &cover)>;
    DiskDecoder diskDecoder() const;
    // Keeps a picture decoded ahead, so cachedImage and load find it in memory.
    void keepDecoded(const QUrl &url, const QSize &cover, const QImage &image);

    // Bytes the disk cache takes.
    qint64 diskCacheSize() const;
    void clearMemory();
    void clearDisk();
    QString cacheFolder() const { return m_folder; }

private:
    QString fileFor(const QUrl &url) const;
    static QString fileIn(const QString &folder, const QUrl &url);
    void finished(const QString &url, const BoundedGet::Result &result);
    void remember(const QString &key, const QImage &image);
    // Decodes the picture for every size its waiters want, on a worker: from `bytes` (kept on
    // disk when they are a picture), or from the disk copy when they are empty.
    void decode(const QString &url, const QByteArray &bytes);
    // The picture at each size asked for, by memory key.
    using Decodings = QHash<QString, BoundedImage::Decoded>;
    // Hands the decoded pictures to the waiters that wanted them; the others get another turn.
    void decoded(const QString &url, const Decodings &decodings);
    void handOver(const QString &url, const QImage &image);

    struct Waiter
    {
        QPointer<const QObject> context;
        bool hasContext;
        Callback callback;
        QSize cover;
    };
    QString m_folder;
    QCache<QString, QImage> m_memory;
    QHash<QString, QList<Waiter>> m_waiting;
};
