#include "platform/ui/controls/imageview.h"

#include "platform/kits/imageloader.h"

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
    m_url = QUrl();
    update();
}

void ImageView::setContentMode(ContentMode mode)
{
    m_mode = mode;
    update();
}

void ImageView::setImageUrl(const QUrl &url, const QPixmap &placeholder)
{
    m_image = placeholder;
    m_url = url;
    update();
    if (!url.isValid())
        return;
    QPointer<ImageView> self(this);
    ImageLoader::shared().load(url, this, [self, url](const QImage &image) {
        if (!self || self->m_url != url || image.isNull())
            return;
        self->m_image = QPixmap::fromImage(image);
        self->update();
    });
}

QSize ImageView::sizeHint() const
{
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
        const QSizeF s = img.scaled(r.size(), Qt::KeepAspectRatio);
        return QRectF(r.center() - QPointF(s.width() / 2, s.height() / 2), s);
    }
    case ContentMode::AspectFill: {
        const QSizeF s = img.scaled(r.size(), Qt::KeepAspectRatioByExpanding);
        return QRectF(r.center() - QPointF(s.width() / 2, s.height() / 2), s);
    }
    case ContentMode::Center:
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
    p.setClipRect(rect());
    p.drawPixmap(imageRect(), m_image, QRectF(QPointF(), m_image.size()));
}
