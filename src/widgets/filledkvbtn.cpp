/*
 * Paints a KvBtn as a rounded shape, filled with its own colour or, while pressed, with the
 * button's current background. The style then draws only the label on top. Each setter stores its
 * value and schedules a repaint.
 */
#include "filledkvbtn.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

FilledKvBtn::FilledKvBtn(const QString &title, const QColor &fill, QWidget *parent)
    : KvBtn(title, parent)
    , m_fill(fill)
{}

void FilledKvBtn::setFillColor(const QColor &color)
{
    m_fill = color;
    update();
}

void FilledKvBtn::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void FilledKvBtn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // With the default radius of 0 the shape is a plain rectangle.
    shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    p.fillPath(shape, isDown() ? currentBackground() : m_fill);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.features |= QStyleOptionButton::Flat;
    // Clearing sunken and focus stops the style from offsetting or outlining the label.
    option.state &= ~(QStyle::State_Sunken | QStyle::State_HasFocus);
    style()->drawControl(QStyle::CE_PushButtonLabel, &option, &p, this);
}
