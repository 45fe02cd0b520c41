/*
 * Draws a button with its own white or grey background and lays a rounded picture and a one-line
 * title over it. Both children let mouse events through, so every press lands on the button, whose
 * down state picks the colour in paintEvent. setImage rounds a picture through roundedPicture,
 * while setRoundedImage takes one rounded beforehand. resizeEvent places both children again at
 * each size change.
 */
#include "kvfdbtn.h"

#include "platform/system/application.h"
#include "platform/ui/controls/imageview.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

KvFDBtn::KvFDBtn(QWidget *parent)
    : QAbstractButton(parent)
{
    m_imageView = new ImageView(this);
    m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_Titlab = new QLabel(this);
    m_Titlab->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_Titlab->setTextFormat(Qt::PlainText);
    m_Titlab->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = m_Titlab->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(0.4f, 0.4f, 0.4f));
    m_Titlab->setPalette(palette);
    QFont font = m_Titlab->font();
    font.setPixelSize(titleFontSize(QSize(Application::ScreenWidth, Application::ScreenHeight)));
    m_Titlab->setFont(font);
}

int KvFDBtn::titleFontSize(const QSize &screen)
{
    return qMax(screen.width(), screen.height()) == 568 ? 14 : 16;
}

QImage KvFDBtn::roundedPicture(const QImage &image)
{
    if (image.isNull())
        return image;
    const qreal dpr = image.devicePixelRatio();
    // At a pixel ratio of 2 the image is 60 by 60 pixels yet still 30 points wide.
    const QSize side = QSize(ImageSide, ImageSide) * dpr;
    QImage out(side, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(dpr);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    // A radius of half the side makes the clip a circle, and the whole source is stretched into
    // the square without keeping its aspect ratio.
    clip.addRoundedRect(QRectF(0, 0, ImageSide, ImageSide), 15, 15);
    p.setClipPath(clip);
    p.drawImage(QRectF(0, 0, ImageSide, ImageSide), image, image.rect());
    return out;
}

void KvFDBtn::setImage(const QPixmap &image)
{
    setRoundedImage(roundedPicture(image.toImage()));
}

void KvFDBtn::setRoundedImage(const QImage &rounded)
{
    m_imageView->setImage(QPixmap::fromImage(rounded));
}

void KvFDBtn::setTitle(const QString &title)
{
    m_Titlab->setText(title);
    setAccessibleName(title);
}

QColor KvFDBtn::currentBackground() const
{
    return isDown() ? QColor::fromRgbF(0.6f, 0.6f, 0.6f) : QColor(Qt::white);
}

void KvFDBtn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), currentBackground());
}

void KvFDBtn::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // At height 50 the picture's top is (50 - 30) / 2 = 10, and the title starts at 20 + 30 + 5 =
    // 55, so a 200-wide button gives it 145.
    const int top = (height() - ImageSide) / 2;
    m_imageView->setGeometry(ImageLeft, top, ImageSide, ImageSide);
    const int left = ImageLeft + ImageSide + TitleGap;
    m_Titlab->setGeometry(left, 0, qMax(0, width() - left), height());
}
