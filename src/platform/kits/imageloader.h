#pragma once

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
// else over the network; the result reaches the caller only while its context lives.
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

    void load(const QUrl &url, const QObject *context, Callback callback);
    QImage cachedImage(const QUrl &url);

    // Bytes the disk cache takes.
    qint64 diskCacheSize() const;
    void clearMemory();
    void clearDisk();
    QString cacheFolder() const { return m_folder; }

private:
    QString fileFor(const QUrl &url) const;
    void finished(const QString &key, const BoundedGet::Result &result);

    struct Waiter
    {
        QPointer<const QObject> context;
        bool hasContext;
        Callback callback;
    };
    QString m_folder;
    QCache<QString, QImage> m_memory;
    QHash<QString, QList<Waiter>> m_waiting;
};
