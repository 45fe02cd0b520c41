#include "platform/ui/artwork.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QThreadPool>

#include <future>
#include <memory>

namespace {

QString readAheadKey(const QString &path, qreal scale)
{
    return path + QLatin1Char('@') + QString::number(scale);
}

// The pictures being read ahead, by path and scale; used on the main thread only.
QHash<QString, std::shared_future<QImage>> &picturesReadAhead()
{
    static QHash<QString, std::shared_future<QImage>> pending;
    return pending;
}

} // namespace

namespace Artwork {

QImage drawSvg(const QString &path, qreal scale)
{
    QSvgRenderer svg(path);
    if (!svg.isValid())
        return {};
    QImage image((QSizeF(svg.defaultSize()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter);
    painter.end();
    image.setDevicePixelRatio(scale);
    return image;
}

QString prerenderedName(const QString &base, qreal scale)
{
    return base + QLatin1Char('@') + QString::number(scale) + QStringLiteral("x.png");
}

QString prerenderedPath(const QString &base, qreal scale)
{
    return QStringLiteral(":/artwork/") + prerenderedName(base, scale);
}

QImage readPrerendered(const QString &path, qreal scale)
{
    const std::shared_future<QImage> ahead = picturesReadAhead().take(readAheadKey(path, scale));
    return ahead.valid() ? ahead.get() : readPrerenderedNow(path, scale);
}

QImage readPrerenderedNow(const QString &path, qreal scale)
{
    QImageReader reader(path, "png");
    // Our own PNG: the reader need not load every decoder to ask whether another knows it.
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull())
        return image;
    // PNG keeps straight alpha: back to the premultiplied pixels the drawing gave.
    if (image.hasAlphaChannel())
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    return image;
}

void readAhead(const QStringList &bases, qreal scale)
{
    // One worker reads them in the order given, each ready as soon as it is read: starting a
    // thread for each would cost the main thread more than it saves.
    QList<std::shared_ptr<std::packaged_task<QImage()>>> tasks;
    for (const QString &base : bases) {
        const QString path = prerenderedPath(base, scale);
        const QString key = readAheadKey(path, scale);
        if (picturesReadAhead().contains(key) || !QFileInfo::exists(path))
            continue;
        tasks << std::make_shared<std::packaged_task<QImage()>>(
            [path, scale] { return readPrerenderedNow(path, scale); });
        picturesReadAhead().insert(key, tasks.last()->get_future().share());
    }
    if (!tasks.isEmpty()) {
        QThreadPool::globalInstance()->start([tasks] {
            for (const auto &task : tasks)
                (*task)();
        });
    }
}

QImage storable(const QImage &drawn)
{
    const QImage argb = drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return argb;
        }
    }
    // Opaque: read back without an alpha channel, it is drawn and copied as it is.
    return argb.convertToFormat(QImage::Format_RGB32);
}

} // namespace Artwork
