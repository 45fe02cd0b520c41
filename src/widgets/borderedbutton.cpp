/*
 * Paints a KvBtn as a rounded frame. The button's current background fills the rounded shape, the
 * style draws only the label, and a border of the set colour and width is stroked on top. Each
 * setter stores its value and schedules a repaint.
 */
#include "borderedbutton.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

BorderedButton::BorderedButton(const QString &title, QWidget *parent)
    : KvBtn(title, parent)
{
    QPalette pal = palette();
    pal.setColor(QPalette::ButtonText, Qt::black);
    setPalette(pal);
}

void BorderedButton::setBorderColor(const QColor &color)
{
    m_border = color;
    update();
}

void BorderedButton::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void BorderedButton::setBorderWidth(qreal width)
{
    m_width = width;
    update();
}

void BorderedButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The frame is inset by half the pen width because the stroke is centred on the path and must
    // stay inside the widget. With width 1.5, each side moves in by 0.75.
    const QRectF frame = QRectF(rect()).adjusted(m_width / 2, m_width / 2, -m_width / 2,
                                                 -m_width / 2);
    QPainterPath shape;
    shape.addRoundedRect(frame, m_radius, m_radius);
    // The pressed grey stays inside the rounded corners.
    p.fillPath(shape, currentBackground());
    QStyleOptionButton option;
    initStyleOption(&option);
    option.features |= QStyleOptionButton::Flat;
    // Clearing sunken and focus keeps the style from shifting or outlining the label, so the
    // pressed look comes only from the fill.
    option.state &= ~(QStyle::State_Sunken | QStyle::State_HasFocus);
    style()->drawControl(QStyle::CE_PushButtonLabel, &option, &p, this);
    // The border is stroked last so it lies over the fill's antialiased edge.
    p.setPen(QPen(m_border, m_width));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}
