/*
 * Draws an annotation's image in a widget sized to that image and lets all mouse input fall
 * through to the map. A pin view shows its custom image when one is set, and otherwise a cached
 * pin drawn in its current colour.
 */
#include "platform/kits/map/mapannotationview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

MapAnnotationView::MapAnnotationView(const MapAnnotationPtr &annotation,
                                     const QString &reuseIdentifier,
                                     QWidget *parent)
    : QWidget(parent)
    , m_annotation(annotation)
    , m_reuseIdentifier(reuseIdentifier)
{
    // Qt paints no background here, so the pixmap's transparent parts show the map beneath.
    setAttribute(Qt::WA_NoSystemBackground);
    resize(16, 16);
}

void MapAnnotationView::setAnnotation(const MapAnnotationPtr &annotation)
{
    m_annotation = annotation;
}

void MapAnnotationView::setImage(const QPixmap &image)
{
    m_image = image;
    if (!image.isNull())
        resize(image.deviceIndependentSize().toSize());
    update();
}

void MapAnnotationView::setSelected(bool selected, bool animated)
{
    Q_UNUSED(animated)
    m_selected = selected;
}

void MapAnnotationView::prepareForReuse()
{
    m_selected = false;
}

void MapAnnotationView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(rect(), m_image);
}

void MapAnnotationView::mousePressEvent(QMouseEvent *event)
{
    // An ignored mouse event passes on to the parent widget, which is the map.
    event->ignore();
}

void MapAnnotationView::mouseReleaseEvent(QMouseEvent *event)
{
    event->ignore();
}

void MapAnnotationView::mouseMoveEvent(QMouseEvent *event)
{
    event->ignore();
}

void MapAnnotationView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->ignore();
}

PinAnnotationView::PinAnnotationView(const MapAnnotationPtr &annotation,
                                     const QString &reuseIdentifier,
                                     QWidget *parent)
    : MapAnnotationView(annotation, reuseIdentifier, parent)
{
    // Calls the base setter directly, so m_ownImage stays false and colour changes keep redrawing
    // the pin. For the 34-pixel pin the centre offset below is (0, -17), which lifts the tip onto
    // the point.
    MapAnnotationView::setImage(pinImage(m_pinColor));
    // The pin's tip, at the bottom middle, marks the place.
    setCenterOffset(QPointF(0, -height() / 2.0));
    setCalloutOffset(QPointF(0, 0));
}

void PinAnnotationView::setPinColor(PinColor color)
{
    m_pinColor = color;
    // A custom image wins; the colour is still stored for when that image is cleared.
    if (!m_ownImage)
        MapAnnotationView::setImage(pinImage(color));
}

void PinAnnotationView::setImage(const QPixmap &image)
{
    // A null image drops the custom one and brings back the pin artwork.
    m_ownImage = !image.isNull();
    MapAnnotationView::setImage(m_ownImage ? image : pinImage(m_pinColor));
}

QPixmap PinAnnotationView::pinImage(PinColor color)
{
    static const QColor colors[]
        = {QColor(0xe5, 0x39, 0x35), QColor(0x2e, 0x9d, 0x4a), QColor(0x8e, 0x44, 0xad)};
    // Indexed by the enum value, in Red, Green, Purple order.
    const QColor fill = colors[int(color)];
    const QString key = QStringLiteral("zor-map-pin-%1").arg(int(color));
    QPixmap pixmap;
    // Drawn once per colour: maps make pins by the hundred.
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    constexpr int w = 22, h = 34;
    pixmap = QPixmap(w, h);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A round head on a point: the tip at the bottom middle.
    QPainterPath pin;
    // Starts at the tip (11, 33) and curves up the left side to (1, 11). It then arcs over the top
    // of a 20-pixel circle to (21, 11) and mirrors back down to the tip.
    pin.moveTo(w / 2.0, h - 1);
    pin.cubicTo(w / 2.0 - 3, h - 10, 1, h - 16, 1, 11);
    pin.arcTo(QRectF(1, 1, w - 2, w - 2), 180, -180);
    pin.cubicTo(w - 1, h - 16, w / 2.0 + 3, h - 10, w / 2.0, h - 1);
    p.setPen(QPen(fill.darker(130), 1));
    p.setBrush(fill);
    p.drawPath(pin);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(w / 2.0, 11), 4, 4);
    p.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}
