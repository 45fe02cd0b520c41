#include "platform/ui/controls/switch.h"

#include "platform/ui/animation.h"

#include <QPainter>
#include <QPointer>

Switch::Switch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    resize(sizeHint());
}

QSize Switch::sizeHint() const
{
    if (!m_onImage.isNull())
        return m_onImage.deviceIndependentSize().toSize();
    return QSize(51, 31);
}

void Switch::setOn(bool on, bool animated)
{
    const bool changed = on != isChecked();
    setChecked(on);
    if (!animated) {
        m_knob = on ? 1 : 0;
        update();
    } else {
        const qreal from = m_knob;
        QPointer<Switch> self(this);
        Animator::animate(
            this, AnimationOptions{200, 0, AnimationCurve::EaseInOut}, [this, from, on](qreal t) {
                m_knob = from + ((on ? 1.0 : 0.0) - from) * t;
                update();
            });
    }
    Q_UNUSED(changed)
}

void Switch::nextCheckState()
{
    setOn(!isChecked(), true);
    Q_EMIT valueChanged(isChecked());
}

void Switch::setOnImage(const QPixmap &image)
{
    m_onImage = image;
    update();
}

void Switch::setOffImage(const QPixmap &image)
{
    m_offImage = image;
    update();
}

void Switch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPixmap &image = isChecked() ? m_onImage : m_offImage;
    if (!image.isNull()) {
        p.drawPixmap(rect(), image);
        return;
    }
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = r.height() / 2;
    QColor track = QColor::fromRgbF(0.9 + (m_onTint.redF() - 0.9) * m_knob,
                                    0.9 + (m_onTint.greenF() - 0.9) * m_knob,
                                    0.9 + (m_onTint.blueF() - 0.9) * m_knob);
    p.setPen(Qt::NoPen);
    p.setBrush(track);
    p.drawRoundedRect(r, radius, radius);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    const qreal d = r.height() - 2;
    p.drawEllipse(QRectF(r.left() + 1 + (r.width() - d - 2) * m_knob, r.top() + 1, d, d));
}
