/*
 * Sizes a callout bubble to its title and optional subtitle, with a capped width. It paints a
 * rounded bubble joined to a pointer triangle, with the texts centred and elided to fit.
 */
#include "platform/kits/map/mapcalloutbutton.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
constexpr int kPadding = 10;
constexpr int kMaxWidth = 240;

QFont titleFont(const QFont &base)
{
    QFont f = base;
    f.setPixelSize(14);
    f.setBold(true);
    return f;
}

QFont subtitleFont(const QFont &base)
{
    QFont f = base;
    f.setPixelSize(12);
    return f;
}
} // namespace

MapCalloutButton::MapCalloutButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void MapCalloutButton::setTexts(const QString &title, const QString &subtitle)
{
    m_title = title;
    m_subtitle = subtitle;
    // The button sizes itself, so callers need not resize it after changing the texts.
    resize(sizeHint());
    update();
}

QSize MapCalloutButton::sizeHint() const
{
    const QFontMetrics tm(titleFont(font()));
    const QFontMetrics sm(subtitleFont(font()));
    int width = tm.horizontalAdvance(m_title);
    int height = tm.height();
    if (!m_subtitle.isEmpty()) {
        width = std::max(width, sm.horizontalAdvance(m_subtitle));
        height += 2 + sm.height();
    }
    // A little room beyond the text, so it is never cut short by rounding.
    width = std::min(width + 2 * kPadding + 4, kMaxWidth);
    return {std::max(width, 40), height + 2 * 6 + PointerHeight};
}

void MapCalloutButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half-pixel offsets put the 1-pixel border on pixel centres, which keeps it sharp.
    const QRectF bubble(0.5, 0.5, width() - 1, height() - PointerHeight - 1);
    QPainterPath path;
    path.addRoundedRect(bubble, 6, 6);
    QPainterPath pointer;
    const double mid = width() / 2.0;
    // The triangle's base is twice PointerHeight wide and starts one pixel inside the bubble, so
    // the united outline has no seam.
    pointer.moveTo(mid - PointerHeight, bubble.bottom() - 1);
    pointer.lineTo(mid, height() - 0.5);
    pointer.lineTo(mid + PointerHeight, bubble.bottom() - 1);
    pointer.closeSubpath();
    // Merged into one outline, so the border does not run between the bubble and the pointer.
    path = path.united(pointer);
    p.setPen(QPen(QColor(0, 0, 0, 60), 1));
    p.setBrush(isDown() ? QColor(0xee, 0xee, 0xee) : Qt::white);
    p.drawPath(path);

    // The same 6-pixel vertical padding that sizeHint reserves.
    const QRectF text = bubble.adjusted(kPadding, 6, -kPadding, -6);
    p.setPen(QColor(0x22, 0x22, 0x22));
    p.setFont(titleFont(font()));
    const QFontMetrics tm(p.font());
    p.drawText(QRectF(text.left(), text.top(), text.width(), tm.height()),
               Qt::AlignHCenter | Qt::AlignVCenter,
               tm.elidedText(m_title, Qt::ElideRight, int(text.width())));
    if (m_subtitle.isEmpty())
        return;
    p.setPen(QColor(0x66, 0x66, 0x66));
    p.setFont(subtitleFont(font()));
    const QFontMetrics sm(p.font());
    p.drawText(QRectF(text.left(), text.top() + tm.height() + 2, text.width(), sm.height()),
               Qt::AlignHCenter | Qt::AlignVCenter,
               sm.elidedText(m_subtitle, Qt::ElideRight, int(text.width())));
}
