#pragma once

#include "repeatingtimer.h"

#include <array>

// The index arithmetic and timer rules of an endless pager, without any view. The pager keeps
// only three views in its scroll view (the previous, the current and the next page) and
// re-centres after every page change, so it never reaches an end. Two items are doubled into
// four views (A, B, A, B), so the previous and the next position never need the same view; the
// page the user sees is then the view index mod 2. With fewer than two views nothing moves and
// no timer runs.
//
// The carousel, the headline strip and the second carousel each keep one and feed it what
// happened (new content, a scroll, a drag, a timer step); it answers which views to show and
// what to do with the step timer.
class EndlessPager
{
public:
    enum class Move { None, Forward, Backward };
    // A drag's end lets the timer step again after this long, whatever its interval.
    static constexpr double DragResumeDelay = 3.0;

    explicit EndlessPager(double stepInterval = 0)
        : m_interval(stepInterval)
    {}

    double stepInterval() const { return m_interval; }

    // New content of `itemCount` items: back to the first view. The timer pauses and, when the
    // pager is endless and has a positive interval, steps again one interval later.
    TimerChange reset(int itemCount);
    // Cycles over the first `count` views only (bounded by the views there are). The timer
    // then behaves as after reset().
    TimerChange setTotalPageCount(int count);

    int itemCount() const { return m_items; }
    // Two items, shown over four views.
    bool isDoubled() const { return m_doubled; }
    // The views the pager cycles over.
    int totalPageCount() const { return m_total; }
    int viewCount() const { return m_views; }
    // The item a view shows.
    int itemOfView(int view) const { return m_doubled ? view % 2 : view; }
    bool isEndless() const { return m_total >= 2; }

    int currentPageIndex() const { return m_current; }
    // -1 gives the last view, totalPageCount() the first; any other index is kept.
    int wrap(int index) const;
    int previousIndex() const { return wrap(m_current - 1); }
    int nextIndex() const { return wrap(m_current + 1); }
    // Previous, current, next; meaningful while the pager is endless.
    std::array<int, 3> shownIndexes() const { return {previousIndex(), m_current, nextIndex()}; }

    // The page the user sees and the number of page dots.
    int currentPage() const { return m_doubled ? m_current % 2 : m_current; }
    int pageCount() const { return m_pages; }

    // A scroll to `offset` along the paging axis, one page being `extent` long: the offset
    // truncated to whole points reaching the third view moves forward, one below 1 moves back.
    // The caller then lays the three views out again, the current one in the middle.
    Move scrolled(double offset, double extent);
    void forward();
    void backward();

    // Whether a timer step should move the pager.
    bool canStep() const { return isEndless(); }
    TimerChange dragBegan() const { return TimerChange::pause(); }
    TimerChange dragEnded() const;
    // The owner starts and stops the automatic steps (the home screen on appearing and in the
    // background).
    TimerChange start(double delay) const;
    TimerChange stop() const { return TimerChange::pause(); }

private:
    TimerChange restart() const;

    double m_interval;
    int m_items = 0;
    int m_views = 0;
    int m_total = 0;
    int m_pages = 0;
    int m_current = 0;
    bool m_doubled = false;
};
