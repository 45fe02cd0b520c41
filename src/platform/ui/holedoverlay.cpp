/*
 * Draws a dimming layer over a view with clear holes and turns taps on it into a hole index.
 * showOver reparents the overlay into the target view and follows that view's resizes through an
 * event filter. paintEvent fills the whole rect together with every hole path under the odd-even
 * rule, so the holes stay clear. A release that follows a press on the overlay reports holeAt's
 * index to onTapped and the tapped signal, then, unless switched off, dismisses.
 */
#include "platform/ui/holedoverlay.h"

#include "platform/ui/animation.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {
QPainterPath holePath(const HoledOverlay::Hole &hole)
{
    QPainterPath path;
    // A radius of 0 gives a plain rectangle; addHoleRoundedRect clamps negative radii to 0.
    if (hole.cornerRadius > 0)
        path.addRoundedRect(hole.rect, hole.cornerRadius, hole.cornerRadius);
    else
        path.addRect(hole.rect);
    return path;
}
} // namespace

HoledOverlay::HoledOverlay(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void HoledOverlay::showOver(QWidget *view, bool animated)
{
    if (!view)
        return;
    // Moving to another view removes the filter from the old parent so its resizes stop moving the
    // overlay.
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    setParent(view);
    view->installEventFilter(this);
    setGeometry(view->rect());
    raise();
    show();
    if (animated) {
        ViewProps::setAlpha(this, 0);
        ViewAnimation({250}).alpha(this, 1).start();
    }
}

void HoledOverlay::dismiss(bool animated)
{
    // Later dismiss calls are ignored, and mouseReleaseEvent ignores taps once dismissing.
    if (m_dismissing)
        return;
    m_dismissing = true;
    QPointer<HoledOverlay> self(this);
    // onDismissed may delete the overlay, so self is checked again before deleteLater.
    auto finish = [self](bool) {
        if (!self)
            return;
        self->hide();
        if (self->onDismissed)
            self->onDismissed();
        if (self)
            self->deleteLater();
    };
    if (animated)
        ViewAnimation({250}).alpha(this, 0).start(finish);
    else
        finish(true);
}

int HoledOverlay::addHoleRect(const QRectF &rect)
{
    return addHoleRoundedRect(rect, 0);
}

int HoledOverlay::addHoleRoundedRect(const QRectF &rect, qreal cornerRadius)
{
    m_holes.append({rect, qMax<qreal>(0, cornerRadius)});
    update();
    return int(m_holes.size()) - 1;
}

int HoledOverlay::addHoleCircle(const QPointF &center, qreal diameter)
{
    const QRectF rect(center.x() - diameter / 2, center.y() - diameter / 2, diameter, diameter);
    // A circle is a rounded square with half the diameter as radius: centre (50, 50), diameter 40
    // gives rect (30, 30, 40, 40), radius 20.
    return addHoleRoundedRect(rect, diameter / 2);
}

void HoledOverlay::removeHoles()
{
    m_holes.clear();
    update();
}

int HoledOverlay::holeAt(const QPointF &pos) const
{
    // Searched from the last added, so where holes overlap the later one wins.
    for (int i = int(m_holes.size()) - 1; i >= 0; --i) {
        if (holePath(m_holes.at(i)).contains(pos))
            return i;
    }
    return -1;
}

void HoledOverlay::setDimmingColor(const QColor &color)
{
    m_dimming = color;
    update();
}

void HoledOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath dim;
    // Points inside one hole are covered twice and left clear; where two holes overlap they are
    // covered three times and dimmed again.
    dim.setFillRule(Qt::OddEvenFill);
    dim.addRect(rect());
    for (const Hole &hole : std::as_const(m_holes))
        dim.addPath(holePath(hole));
    p.fillPath(dim, m_dimming);
}

void HoledOverlay::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    event->accept();
}

void HoledOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_pressed || m_dismissing)
        return;
    m_pressed = false;
    // A release dragged outside the overlay counts as no tap.
    if (!rect().contains(event->position().toPoint()))
        return;
    const int hole = holeAt(event->position());
    QPointer<HoledOverlay> self(this);
    if (onTapped)
        onTapped(hole);
    // onTapped may delete the overlay; the signal and dismissal are skipped then.
    if (!self)
        return;
    Q_EMIT tapped(hole);
    if (self && m_dismissOnTap)
        dismiss(true);
}

bool HoledOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
