/*
 * Wires a widget's EndlessPagerScroller to the widget and forwards the scroller's three signals to
 * the subclass's virtual hooks. createPager() has to run first: until it does, every query answers
 * 0, an empty list, null or false, and setTotalPagesCount() does nothing.
 */
#include "endlesspagerview.h"

#include "endlesspagerscroller.h"
#include "upage.h"

#include "platform/ui/scrollview.h"

EndlessPagerView::EndlessPagerView(QWidget *parent)
    : QWidget(parent)
    , m_scrollView(new ScrollView(this))
{}

void EndlessPagerView::createPager(Qt::Orientation orientation, double interval)
{
    // The scroller becomes the scroll view's delegate and a child of this widget, so it goes with
    // it.
    m_scroller = new EndlessPagerScroller(m_scrollView, orientation, interval, this);
    connect(m_scroller, &EndlessPagerScroller::scrolled, this, [this] { scrolled(); });
    connect(m_scroller, &EndlessPagerScroller::tapped, this, [this] { contentViewTapAction(); });
    connect(m_scroller, &EndlessPagerScroller::stepDue, this, [this] { animationTimerDidFired(); });
}

void EndlessPagerView::setTotalPagesCount(const std::function<int()> &count)
{
    if (!m_scroller)
        return;
    EndlessPager &pager = m_scroller->pager();
    // An empty function counts as 0, which keeps the pager still; the views are then not laid out
    // again and the timer change is dropped.
    const TimerChange change = pager.setTotalPageCount(count ? count() : 0);
    if (m_pageControl)
        m_pageControl->setNumberOfPages(pager.pageCount());
    if (pager.totalPageCount() > 0) {
        m_scroller->arrange();
        m_scroller->applyTimerChange(change);
    }
}

bool EndlessPagerView::TO() const
{
    return m_scroller && m_scroller->pager().isDoubled();
}

QList<QWidget *> EndlessPagerView::contentViews() const
{
    return m_scroller ? m_scroller->contentViews() : QList<QWidget *>();
}

int EndlessPagerView::currentPageIndex() const
{
    return m_scroller ? m_scroller->pager().currentPageIndex() : 0;
}

int EndlessPagerView::totalPageCount() const
{
    return m_scroller ? m_scroller->pager().totalPageCount() : 0;
}

RepeatingTimer *EndlessPagerView::animationTimer() const
{
    return m_scroller ? m_scroller->timer() : nullptr;
}
