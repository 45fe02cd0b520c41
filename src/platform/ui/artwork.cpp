#include "platform/ui/artwork.h"

#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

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

QImage readPrerendered(const QString &path, qreal scale)
{
    QImageReader reader(path, "png");
    QImage image = reader.read();
    if (image.isNull())
        return image;
    // PNG keeps straight alpha: back to the premultiplied pixels the drawing gave.
    if (image.hasAlphaChannel())
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    return image;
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
