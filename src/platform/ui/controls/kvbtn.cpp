/*
 * Paints a flat push button as a fill of currentBackground() over its whole rect, then draws only
 * the style's label on top.
 */
#include "platform/ui/controls/kvbtn.h"

#include <QPainter>
#include <QStyleOptionButton>

KvBtn::KvBtn(QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
}

KvBtn::KvBtn(const QString &title, QWidget *parent)
    : KvBtn(parent)
{
    setText(title);
}

QColor KvBtn::currentBackground() const
{
    return isDown() ? QColor::fromRgbF(0.6, 0.6, 0.6, 1.0) : QColor(Qt::transparent);
}

void KvBtn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The background stretches over the whole button.
    p.fillRect(rect(), currentBackground());
    QStyleOptionButton option;
    initStyleOption(&option);
    option.features |= QStyleOptionButton::Flat;
    // Without the sunken and focus states, the style adds no pressed or focus look, so the grey
    // fill is the only feedback.
    option.state &= ~(QStyle::State_Sunken | QStyle::State_HasFocus);
    style()->drawControl(QStyle::CE_PushButtonLabel, &option, &p, this);
}
