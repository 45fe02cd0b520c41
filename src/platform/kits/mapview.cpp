/*
 * A map widget that keeps a centre, a zoom and the user's location, and tells its delegate when
 * these change. It paints a plain background with a 40-pixel grid and, while a location is known
 * and shown, a dot at the widget's centre; the coordinate itself is not used for drawing.
 */
#include "platform/kits/mapview.h"

#include <QPainter>

MapView::MapView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mapView"));
}

void MapView::setShowsUserLocation(bool shows)
{
    m_showsUserLocation = shows;
    // The old location is forgotten, so turning the display back on shows no dot until the next
    // update.
    if (!shows)
        m_hasUserLocation = false;
    update();
}

void MapView::updateUserLocation(const MapCoordinate &location)
{
    // While hidden, updates are neither kept nor passed to the delegate.
    if (!m_showsUserLocation)
        return;
    m_userLocation = location;
    m_hasUserLocation = true;
    update();
    if (m_delegate)
        m_delegate->mapViewDidUpdateUserLocation(this, location);
}

void MapView::setCenterCoordinate(const MapCoordinate &center)
{
    m_center = center;
    update();
    // The delegate is told on every call, even when the centre is unchanged.
    if (m_delegate)
        m_delegate->mapViewRegionDidChange(this);
}

void MapView::setZoomLevel(double zoom)
{
    // Zoom is held within 3 to 20: 25 becomes 20. The delegate is told even when the clamp leaves
    // the zoom as it was.
    m_zoom = qBound(3.0, zoom, 20.0);
    update();
    if (m_delegate)
        m_delegate->mapViewRegionDidChange(this);
}

void MapView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xee, 0xea, 0xe2));
    p.setPen(QColor(0xd8, 0xd2, 0xc4));
    for (int x = 0; x < width(); x += 40)
        p.drawLine(x, 0, x, height());
    for (int y = 0; y < height(); y += 40)
        p.drawLine(0, y, width(), y);
    // Drawn as a dot of radius 7 at the widget's centre.
    if (m_showsUserLocation && m_hasUserLocation) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0x1e, 0x6f, 0xd9));
        p.setPen(Qt::white);
        p.drawEllipse(rect().center(), 7, 7);
    }
}
