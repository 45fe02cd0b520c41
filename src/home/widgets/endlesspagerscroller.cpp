#include "endlesspagerscroller.h"

#include "platform/ui/gesturerecognizer.h"

#include <QEvent>
#include <QSet>
#include <QtMath>

namespace {
// A flick faster than this (points per second) moves a page whatever the distance.
constexpr double kFlickSpeed = 300;
} // namespace

EndlessPagerScroller::EndlessPagerScroller(ScrollView *scrollView,
                                           Qt::Orientation orientation,
                                           double interval,
                                           QObject *parent)
    : QObject(parent)
    , m_scrollView(scrollView)
    , m_orientation(orientation)
    , m_pager(interval)
{
    m_scrollView->setDelegate(this);
    m_scrollView->setPagingEnabled(true);
    // Without bouncing the content cannot move across the paging axis either.
    m_scrollView->setBounces(false);
    // The views follow the scroll view's size before it clamps its offset to the new size.
    m_scrollView->installEventFilter(this);
    if (interval > 0) {
        m_timer = new RepeatingTimer(
            interval,
            [this] {
                if (m_pager.canStep())
                    Q_EMIT stepDue();
            },
            this);
        m_timer->pauseTimer();
    }
}

bool EndlessPagerScroller::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: while the scroll view is destroyed it is no longer a ScrollView.
    if (event->type() == QEvent::Resize && watched == m_scrollView)
        arrange();
    return false;
}

void EndlessPagerScroller::setViews(const QList<QWidget *> &views)
{
    // Later, not now: a tap on an old view may be what replaces them.
    for (QWidget *old : std::as_const(m_views)) {
        old->hide();
        old->deleteLater();
    }
    m_views = views;
    m_contentViews.clear();
    for (QWidget *view : views) {
        view->hide();
        view->setParent(m_scrollView->contentView());
        auto *tap = new TapGestureRecognizer(view);
        tap->attach(view);
        tap->addAction([this](GestureRecognizer *) { Q_EMIT tapped(); });
    }
}

double EndlessPagerScroller::extent() const
{
    return m_orientation == Qt::Horizontal ? m_scrollView->width() : m_scrollView->height();
}

double EndlessPagerScroller::position() const
{
    const QPointF offset = m_scrollView->contentOffset();
    return m_orientation == Qt::Horizontal ? offset.x() : offset.y();
}

QPointF EndlessPagerScroller::point(double along) const
{
    return m_orientation == Qt::Horizontal ? QPointF(along, 0) : QPointF(0, along);
}

void EndlessPagerScroller::arrange()
{
    if (!m_scrollView)
        return;
    m_arranging = true;
    m_snapping = false;
    const QPointF before = m_scrollView->contentOffset();
    const QSize size = m_scrollView->size();
    const double page = extent();

    m_contentViews.clear();
    QSizeF content = size;
    QPointF offset;
    if (m_views.size() < m_pager.totalPageCount()) {
        // Content is being replaced; the owner hands the views over next.
    } else if (m_pager.isEndless()) {
        for (int index : m_pager.shownIndexes())
            m_contentViews.append(m_views.at(index));
        content = m_orientation == Qt::Horizontal ? QSizeF(3 * page, size.height())
                                                  : QSizeF(size.width(), 3 * page);
        offset = point(page);
    } else if (m_pager.totalPageCount() == 1) {
        m_contentViews.append(m_views.first());
    }
    const QSet<QWidget *> shown(m_contentViews.cbegin(), m_contentViews.cend());
    for (QWidget *view : std::as_const(m_views)) {
        if (!shown.contains(view))
            view->hide();
    }
    for (int k = 0; k < m_contentViews.size(); ++k) {
        QWidget *view = m_contentViews.at(k);
        view->setGeometry(QRect(point(k * page).toPoint(), size));
        view->show();
    }
    m_scrollView->setContentSize(content);
    m_scrollView->setContentOffset(offset);
    // A drag that crossed into the next page goes on from the re-centred content.
    if (m_scrollView->isDragging()) {
        PanGestureRecognizer *pan = m_scrollView->panGestureRecognizer();
        pan->setTranslation(pan->translation() + (before - offset));
    }
    m_arranging = false;
}

void EndlessPagerScroller::animateTo(double position)
{
    m_scrollView->setContentOffset(point(position), true);
}

void EndlessPagerScroller::applyTimerChange(const TimerChange &change)
{
    if (m_timer)
        m_timer->apply(change);
}

void EndlessPagerScroller::scrollViewDidScroll(ScrollView *)
{
    if (m_arranging)
        return;
    if (m_pager.scrolled(position(), extent()) != EndlessPager::Move::None)
        arrange();
    Q_EMIT scrolled();
}

void EndlessPagerScroller::scrollViewWillBeginDragging(ScrollView *)
{
    m_snapping = false;
    applyTimerChange(m_pager.dragBegan());
}

void EndlessPagerScroller::scrollViewDidEndDragging(ScrollView *, bool)
{
    applyTimerChange(m_pager.dragEnded());
    if (m_orientation == Qt::Horizontal)
        return;
    // The scroll view snaps horizontal pages only; a vertical drag is snapped here.
    const double page = extent();
    if (page <= 0)
        return;
    const double speed = m_scrollView->panGestureRecognizer()->velocity().y();
    const double at = position() / page;
    double index = std::round(at);
    if (speed < -kFlickSpeed)
        index = std::floor(at) + 1;
    else if (speed > kFlickSpeed)
        index = std::ceil(at) - 1;
    const double last = qMax(0.0, m_scrollView->contentSize().height() - page) / page;
    const double target = qBound(0.0, index, last) * page;
    if (qFuzzyCompare(target + 1, position() + 1)) {
        settle();
        return;
    }
    m_snapping = true;
    animateTo(target);
}

void EndlessPagerScroller::scrollViewDidEndDecelerating(ScrollView *)
{
    settle();
}

void EndlessPagerScroller::scrollViewDidEndScrollingAnimation(ScrollView *)
{
    if (!m_snapping)
        return;
    m_snapping = false;
    settle();
}

void EndlessPagerScroller::settle()
{
    if (m_pager.isEndless())
        animateTo(extent());
}
