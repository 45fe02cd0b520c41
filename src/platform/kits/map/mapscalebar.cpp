/*
 * scaleFor picks a round distance for the current ground resolution, setMetersPerPixel stores it
 * and repaints only on a visible change, and paintEvent draws the bar and its label.
 */
#include "platform/kits/map/mapscalebar.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr int kMaxBarPixels = 80;
}

MapScaleBar::Scale MapScaleBar::scaleFor(double metersPerPixel, double maxPixels)
{
    Scale scale;
    if (!(metersPerPixel > 0) || !(maxPixels > 0))
        return scale;
    // For example 3 metres per pixel and 80 pixels allow 240 m; the power of ten below is 100, 5 ×
    // 100 is too long, 2 × 100 fits, so 200 m is chosen and drawn about 66.7 pixels wide.
    const double maxMeters = metersPerPixel * maxPixels;
    double step = std::pow(10.0, std::floor(std::log10(maxMeters)));
    for (const double factor : {5.0, 2.0, 1.0}) {
        if (factor * step <= maxMeters) {
            step *= factor;
            break;
        }
    }
    scale.meters = int(std::lround(step));
    // A distance that rounds to zero is shown as 1 m.
    if (scale.meters < 1)
        scale.meters = 1;
    scale.pixels = scale.meters / metersPerPixel;
    // Integer division loses nothing here: every step of 1000 m or more is a whole number of
    // thousands.
    scale.label = scale.meters >= 1000 ? QStringLiteral("%1公里").arg(scale.meters / 1000)
                                       : QStringLiteral("%1米").arg(scale.meters);
    return scale;
}

MapScaleBar::MapScaleBar(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(kMaxBarPixels + 50, 22);
}

void MapScaleBar::setMetersPerPixel(double metersPerPixel)
{
    const Scale scale = scaleFor(metersPerPixel, kMaxBarPixels);
    // The bar is drawn at whole pixels, so a change under half a pixel with the same distance is
    // not repainted.
    if (scale.meters == m_scale.meters && std::abs(scale.pixels - m_scale.pixels) < 0.5)
        return;
    m_scale = scale;
    update();
}

void MapScaleBar::paintEvent(QPaintEvent *)
{
    if (m_scale.meters == 0)
        return;
    QPainter p(this);
    QFont f = font();
    f.setPixelSize(11);
    p.setFont(f);
    const int bar = int(std::lround(m_scale.pixels));
    const int y = height() - 4;
    // A white halo keeps the bar readable on any tile.
    for (const auto &[color, width] :
         {std::pair{QColor(255, 255, 255, 200), 4}, std::pair{QColor(0x33, 0x33, 0x33), 2}}) {
        p.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(1, y - 5, 1, y);
        p.drawLine(1, y, bar + 1, y);
        p.drawLine(bar + 1, y - 5, bar + 1, y);
    }
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawText(QRect(4, 0, width() - 4, y - 4), Qt::AlignLeft | Qt::AlignBottom, m_scale.label);
}
