/*
 * Draws a pixmap into the view by its content mode, optionally through a rounded mask, and fetches
 * remote images through the shared ImageLoader. m_url ties the two together: a loaded picture is
 * kept only while m_url still names the address it came from. So setImage or a later setImageUrl
 * drops an earlier load's result.
 */
#include "platform/ui/controls/imageview.h"

#include "platform/kits/imageloader.h"
#include "platform/system/application.h"
#include "platform/ui/animation.h"

#include <QPainter>
#include <QPointer>

ImageView::ImageView(QWidget *parent)
    : QWidget(parent)
{}

ImageView::ImageView(const QPixmap &image, QWidget *parent)
    : QWidget(parent)
    , m_image(image)
{
    resize(sizeHint());
}

void ImageView::setImage(const QPixmap &image)
{
    m_image = image;
    // Clearing the address makes any load still on its way discard its picture.
    m_url = QUrl();
    update();
}

void ImageView::setContentMode(ContentMode mode)
{
    m_mode = mode;
    update();
}

void ImageView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void ImageView::setImageUrl(const QUrl &url,
                            const QPixmap &placeholder,
                            const QSize &cover,
                            Decode decode)
{
    m_image = placeholder;
    m_url = url;
    update();
    if (!url.isValid())
        return;
    // Covers the view being deleted before a deferred load or the loader's callback runs.
    QPointer<ImageView> self(this);
    const auto load = [self, url, cover] {
        // Another address given meanwhile wins.
        if (!self || self->m_url != url)
            return;
        ImageLoader::shared().load(
            url,
            self,
            [self, url](const QImage &image) {
                if (!self || self->m_url != url || image.isNull())
                    return;
                // Kept as decoded: no pass over the pixels looking for transparency, no copy.
                self->m_image = QPixmap::fromImage(image, Qt::NoOpaqueDetection);
                self->update();
            },
            cover);
    };
    // Loading is deferred only when isCached is true, so a fetch from the network is never
    // delayed.
    if (decode == Decode::AfterFirstFrame && ImageLoader::shared().isCached(url))
        Application::shared().afterFirstFrame(this, load);
    else
        load();
}

QSize ImageView::sizeHint() const
{
    // Gives the logical size, which is the pixel size divided by the device pixel ratio: a 200×200
    // pixmap at ratio 2 hints 100×100.
    return m_image.isNull() ? QSize(0, 0) : m_image.deviceIndependentSize().toSize();
}

QRectF ImageView::imageRect() const
{
    if (m_image.isNull())
        return {};
    const QSizeF img = m_image.deviceIndependentSize();
    const QRectF r = rect();
    switch (m_mode) {
    case ContentMode::ScaleToFill:
        return r;
    case ContentMode::AspectFit: {
        // A 400×400 image in a 200×100 view fits as 100×100 at (50, 0). AspectFill makes it
        // 200×200 at (0, -50), overflowing at the top and bottom.
        const QSizeF s = img.scaled(r.size(), Qt::KeepAspectRatio);
        return QRectF(r.center() - QPointF(s.width() / 2, s.height() / 2), s);
    }
    case ContentMode::AspectFill: {
        const QSizeF s = img.scaled(r.size(), Qt::KeepAspectRatioByExpanding);
        return QRectF(r.center() - QPointF(s.width() / 2, s.height() / 2), s);
    }
    case ContentMode::Center:
        // At natural size and centred, the image may overflow the view; the clip or the layer in
        // paintEvent cuts it off.
        return QRectF(r.center() - QPointF(img.width() / 2, img.height() / 2), img);
    }
    return r;
}

void ImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    ViewProps::applyRotation(p, this);
    // The source is in the pixmap's own pixels while the target rect is logical, so a high-ratio
    // pixmap draws at full detail.
    const QRectF source(QPointF(), m_image.size());
    if (m_cornerRadius <= 0) {
        p.setClipRect(rect());
        p.drawPixmap(imageRect(), m_image, source);
        return;
    }
    // A clip path has a hard edge: the picture is cut out by an anti-aliased rounded shape
    // in a layer of its own instead, the shape covering the whole layer.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // Both images are sized in device pixels with the ratio set on them, so painting on them uses
    // the same logical coordinates as the view.
    QImage shape(pixels, QImage::Format_ARGB32_Premultiplied);
    shape.setDevicePixelRatio(ratio);
    shape.fill(Qt::transparent);
    QPainter sp(&shape);
    sp.setRenderHint(QPainter::Antialiasing);
    sp.setPen(Qt::NoPen);
    sp.setBrush(Qt::black);
    sp.drawRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    sp.end();
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    QPainter lp(&layer);
    lp.setRenderHint(QPainter::SmoothPixmapTransform);
    lp.drawPixmap(imageRect(), m_image, source);
    // DestinationIn keeps the layer's pixels only as far as the shape is opaque, which gives the
    // rounded cut with a smooth edge.
    lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    lp.drawImage(QPointF(0, 0), shape);
    lp.end();
    p.drawImage(QRectF(rect()), layer);
}
