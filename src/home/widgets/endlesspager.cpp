/*
 * Keeps the pager's counts and current index: reset() and setTotalPageCount() recompute them and
 * return restart()'s timer change, and scrolled(), forward() and backward() step the index through
 * wrap().
 */
#include "endlesspager.h"

#include <QtGlobal>

TimerChange EndlessPager::reset(int itemCount)
{
    m_items = qMax(0, itemCount);
    // reset(2) gives four views and four cycled pages but two dots; reset(1) gives one view that
    // never moves.
    m_doubled = m_items == 2;
    m_views = m_doubled ? 4 : m_items;
    m_total = m_views;
    m_pages = m_doubled ? 2 : m_views;
    m_current = 0;
    return restart();
}

TimerChange EndlessPager::setTotalPageCount(int count)
{
    m_total = qBound(0, count, m_views);
    m_pages = m_total;
    if (m_current >= m_total)
        m_current = 0;
    return restart();
}

TimerChange EndlessPager::restart() const
{
    if (isEndless() && m_interval > 0)
        return TimerChange::resumeAfter(m_interval);
    return TimerChange::pause();
}

int EndlessPager::wrap(int index) const
{
    // Only one step past either end is folded: with three pages, -1 gives 2 and 3 gives 0.
    if (index == -1)
        return m_total - 1;
    if (index == m_total)
        return 0;
    return index;
}

EndlessPager::Move EndlessPager::scrolled(double offset, double extent)
{
    if (!isEndless() || extent <= 0)
        return Move::None;
    // The content is three pages long and centred at one extent; with extent 320, offset 640 moves
    // forward and 0.6, truncated to 0, moves back.
    const qint64 position = qint64(offset);
    if (position >= 2 * extent) {
        forward();
        return Move::Forward;
    }
    if (position < 1) {
        backward();
        return Move::Backward;
    }
    return Move::None;
}

void EndlessPager::forward()
{
    if (isEndless())
        m_current = nextIndex();
}

void EndlessPager::backward()
{
    if (isEndless())
        m_current = previousIndex();
}

TimerChange EndlessPager::dragEnded() const
{
    return isEndless() && m_interval > 0 ? TimerChange::resumeAfter(DragResumeDelay)
                                         : TimerChange::keep();
}

TimerChange EndlessPager::start(double delay) const
{
    return isEndless() && m_interval > 0 ? TimerChange::resumeAfter(delay) : TimerChange::keep();
}
