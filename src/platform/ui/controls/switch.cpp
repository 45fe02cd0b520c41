#include "platform/ui/controls/switch.h"

#include "platform/ui/animation.h"

#include <QPainter>

Switch::Switch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    resize(sizeHint());
}

QSize Switch::sizeHint() const
{
    return QSize(51, 31);
}

void Switch::setOn(bool on, bool animated)
{
    setChecked(on);
    // A slide still running from an earlier change would carry the knob back to its side.
    Animator::cancel(m_slide);
    m_slide = 0;
    if (!animated) {
        m_knob = on ? 1 : 0;
        update();
    } else {
        const qreal from = m_knob;
        m_slide = Animator::animate(
            this, AnimationOptions{200, 0, AnimationCurve::EaseInOut}, [this, from, on](qreal t) {
                m_knob = from + ((on ? 1.0 : 0.0) - from) * t;
                update();
            });
    }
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
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = r.height() / 2;
    // The track turns from light grey to the on colour as the knob moves across.
    const QColor track = QColor::fromRgbF(0.9 + (m_onTint.redF() - 0.9) * m_knob,
                                          0.9 + (m_onTint.greenF() - 0.9) * m_knob,
                                          0.9 + (m_onTint.blueF() - 0.9) * m_knob);
    p.setPen(Qt::NoPen);
    p.setBrush(track);
    p.drawRoundedRect(r, radius, radius);
    const qreal d = r.height() - 2;
    const QRectF knob(r.left() + 1 + (r.width() - d - 2) * m_knob, r.top() + 1, d, d);

    // The state's picture stands on the track beside the knob: the on picture where the knob
    // left room on the left, the off picture on the right.
    const QPixmap &image = isChecked() ? m_onImage : m_offImage;
    if (!image.isNull()) {
        const QRectF room
            = isChecked() ? QRectF(r.left(), r.top(), knob.left() - r.left(), r.height())
                          : QRectF(knob.right(), r.top(), r.right() - knob.right(), r.height());
        QSizeF side = image.deviceIndependentSize();
        const qreal most = qMin(room.width(), room.height()) * 0.55;
        side.scale(QSizeF(most, most), Qt::KeepAspectRatio);
        p.drawPixmap(QRectF(room.center() - QPointF(side.width(), side.height()) / 2, side),
                     image,
                     QRectF(QPointF(), image.size()));
    }

    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    p.drawEllipse(knob);
}
