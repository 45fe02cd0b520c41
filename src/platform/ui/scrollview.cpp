/*
 * Moves a content child widget against an offset, and every change goes through applyOffset, which
 * places the content, calls scrolled() and tells didScroll listeners and the delegate. A pan
 * gesture drives drags: Began records the start, Changed follows the finger with a half-speed pull
 * past the edges, and Ended or Cancelled call settle. The wheel moves the content directly, and
 * setContentOffset may animate. settle picks a page or glide target and animates there through
 * Animator; m_animation holds the running animation's id, which isDecelerating reports and
 * stopAnimation cancels before other movement.
 */
#include "platform/ui/scrollview.h"

#include "platform/ui/gesturerecognizer.h"
#include "platform/ui/glide.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

ScrollView::ScrollView(QWidget *parent)
    : QWidget(parent)
{
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("scrollContent"));
    m_pan = new PanGestureRecognizer(this);
    // Judged on the pan's first movement: a mostly vertical one needs content plus insets taller
    // than the view, or bouncing, and is refused on a wider strip no taller than the view; a
    // mostly sideways one needs wider content or paging.
    m_pan->shouldBegin = [this] {
        if (!m_scrollEnabled)
            return false;
        // Only a movement along an axis the content can move on starts a drag.
        const QPointF t = m_pan->translation();
        const bool horizontal = m_contentSize.width() > width() || m_paging;
        const bool vertical
            = m_contentSize.height() + m_inset.top() + m_inset.bottom() > height() || m_bounces;
        if (qAbs(t.y()) >= qAbs(t.x()))
            return vertical && !(horizontal && m_contentSize.height() <= height());
        return horizontal;
    };
    m_pan->addAction([this](GestureRecognizer *) { onPan(); });
    m_pan->attach(this);
}

ScrollView::~ScrollView()
{
    // The animation steps capture a raw this, so a running one is cancelled first.
    stopAnimation();
}

void ScrollView::setContentSize(const QSizeF &size)
{
    if (size == m_contentSize)
        return;
    m_contentSize = size;
    // Mid-drag the offset may lie past an edge, and clamping it would jump under the finger, so it
    // is clamped only when no drag is on.
    applyOffset(m_dragging ? m_offset : clamp(m_offset));
    Q_EMIT contentSizeChanged();
}

void ScrollView::setContentInset(const QMargins &inset)
{
    // Stored without re-clamping the offset; the new inset counts from the next clamp, settle or
    // offset set.
    m_inset = inset;
}

void ScrollView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
}

QPointF ScrollView::minimumOffset() const
{
    return QPointF(-m_inset.left(), -m_inset.top());
}

QPointF ScrollView::maximumOffset() const
{
    const QPointF min = minimumOffset();
    // Content 1000 high, bottom inset 44, view 600: max y is 444; shorter content yields the
    // minimum, so the range never inverts.
    return QPointF(qMax(min.x(), m_contentSize.width() + m_inset.right() - width()),
                   qMax(min.y(), m_contentSize.height() + m_inset.bottom() - height()));
}

QRectF ScrollView::visibleRect() const
{
    return QRectF(m_offset, QSizeF(size()));
}

bool ScrollView::canScrollHorizontally(qreal dx) const
{
    const bool horizontal = m_contentSize.width() > width() || m_paging;
    if (!m_scrollEnabled || !horizontal || !isVisible() || dx == 0)
        return false;
    // The finger to the right brings the content's left part in.
    return dx > 0 ? m_offset.x() > minimumOffset().x() : m_offset.x() < maximumOffset().x();
}

QPointF ScrollView::clamp(const QPointF &p) const
{
    const QPointF min = minimumOffset();
    const QPointF max = maximumOffset();
    return QPointF(qBound(min.x(), p.x(), max.x()), qBound(min.y(), p.y(), max.y()));
}

void ScrollView::stopAnimation()
{
    // The id is cleared before cancelling, so isDecelerating already reads false while the cancel
    // runs.
    if (m_animation) {
        const Animator::Id id = m_animation;
        m_animation = 0;
        Animator::cancel(id);
    }
}

void ScrollView::setContentOffset(const QPointF &offset, bool animated)
{
    stopAnimation();
    if (!animated) {
        applyOffset(offset);
        return;
    }
    const QPointF from = m_offset;
    QPointer<ScrollView> self(this);
    // Target is not clamped; 300 ms ease-in-out, and only a finished run clears the id and tells
    // the delegate.
    m_animation = Animator::animate(
        this,
        AnimationOptions{300, 0, AnimationCurve::EaseInOut},
        [this, from, offset](qreal t) { applyOffset(from + (offset - from) * t); },
        [self](bool finished) {
            if (!self || !finished)
                return;
            self->m_animation = 0;
            if (self->m_delegate)
                self->m_delegate->scrollViewDidEndScrollingAnimation(self);
        });
}

void ScrollView::applyOffset(const QPointF &offset)
{
    // The content widget is at least as large as the view; sizes round up, the position to whole
    // pixels.
    const QSize content(qMax(qCeil(m_contentSize.width()), width()),
                        qMax(qCeil(m_contentSize.height()), height()));
    const bool moved = offset != m_offset;
    m_offset = offset;
    m_content->setGeometry(
        qRound(-offset.x()), qRound(-offset.y()), content.width(), content.height());
    scrolled();
    // scrolled() runs on every call, listeners only on real movement; the guard skips the delegate
    // if a didScroll slot deleted the view.
    if (moved) {
        QPointer<ScrollView> self(this);
        Q_EMIT didScroll();
        if (self && m_delegate)
            m_delegate->scrollViewDidScroll(this);
    }
}

void ScrollView::resizeEvent(QResizeEvent *)
{
    applyOffset(m_dragging ? m_offset : clamp(m_offset));
}

void ScrollView::wheelEvent(QWheelEvent *event)
{
    if (!m_scrollEnabled) {
        event->ignore();
        return;
    }
    stopAnimation();
    // Half the angle delta, clamped, so the wheel never bounces: one standard notch of 120 moves
    // 60 pixels.
    QPointF delta = event->angleDelta();
    // A strip that moves only sideways (and does not page) takes a plain wheel's turn as a
    // sideways one.
    const bool sidewaysOnly
        = m_contentSize.width() > width() && maximumOffset().y() <= minimumOffset().y();
    if (sidewaysOnly && !m_paging && delta.x() == 0)
        delta = QPointF(delta.y(), 0);
    applyOffset(clamp(m_offset - delta / 2.0));
    event->accept();
}

void ScrollView::onPan()
{
    switch (m_pan->state()) {
    case GestureRecognizer::Began: {
        stopAnimation();
        m_dragging = true;
        m_dragStart = m_offset;
        // The pan already moved by its threshold: start from here without a jump.
        m_pan->setTranslation(QPointF());
        QPointer<ScrollView> self(this);
        Q_EMIT willBeginDragging();
        if (self && m_delegate)
            m_delegate->scrollViewWillBeginDragging(this);
        break;
    }
    case GestureRecognizer::Changed: {
        // The finger moving down lowers the offset, bringing the content's top into view.
        QPointF target = m_dragStart - m_pan->translation();
        const bool horizontal = m_contentSize.width() > width() || m_paging;
        if (!horizontal)
            target.setX(m_offset.x());
        if (m_contentSize.height() <= height() && horizontal && !m_bounces)
            target.setY(m_offset.y());
        // Bouncing with min y 0 and target -40: c is 0, so the content goes to -20.
        const QPointF c = clamp(target);
        if (!m_bounces) {
            target = c;
        } else {
            // Past the edge the content follows the finger at half speed.
            target = c + (target - c) / 2.0;
        }
        applyOffset(target);
        break;
    }
    case GestureRecognizer::Ended:
    case GestureRecognizer::Cancelled: {
        m_dragging = false;
        const QPointF v
            = m_pan->state() == GestureRecognizer::Ended ? m_pan->velocity() : QPointF();
        settle(v);
        break;
    }
    default:
        break;
    }
}

void ScrollView::settle(QPointF velocity)
{
    QPointF target;
    // Faster than 300 px/s leaves the drag's start page for its neighbour, and 0.01 keeps a start
    // exactly on a boundary from counting as that page: start 400, page 400, velocity -500 gives
    // ceil(1.01) = 2. Slower drags round to the nearest page.
    if (m_paging && width() > 0) {
        const qreal page = width();
        qreal index = m_offset.x() / page;
        if (velocity.x() < -300)
            index = qCeil(m_dragStart.x() / page + 0.01);
        else if (velocity.x() > 300)
            index = qFloor(m_dragStart.x() / page - 0.01);
        else
            index = qRound(index);
        target = clamp(QPointF(index * page, m_offset.y()));
    } else {
        target = clamp(Glide::target(m_offset, velocity));
    }
    stopAnimation();
    // Tells listeners whether the content will still move; each guard returns if a listener
    // deleted the view.
    const bool decelerate = target != m_offset;
    QPointer<ScrollView> self(this);
    Q_EMIT didEndDragging(decelerate);
    if (!self)
        return;
    if (m_delegate)
        m_delegate->scrollViewDidEndDragging(this, decelerate);
    if (!self || !decelerate)
        return;
    // A listener that set the content moving itself (a refresh header sliding into view)
    // decides where it goes: a glide started on top would fight that animation for the offset
    // and leave it running where nothing stops it, to pull the content back later.
    if (m_animation)
        return;
    // Listeners may have changed the insets (a refresh footer holding its place).
    if (!m_paging)
        target = clamp(Glide::target(m_offset, velocity));
    // Pages ease out over 300 ms; free scrolling uses the glide's own timing.
    const QPointF from = m_offset;
    m_animation = Animator::animate(
        this,
        m_paging ? AnimationOptions{300, 0, AnimationCurve::EaseOut} : Glide::options(),
        [this, from, target](qreal t) { applyOffset(from + (target - from) * t); },
        [self](bool finished) {
            if (!self || !finished)
                return;
            self->m_animation = 0;
            Q_EMIT self->didEndDecelerating();
            if (self && self->m_delegate)
                self->m_delegate->scrollViewDidEndDecelerating(self);
        });
}
