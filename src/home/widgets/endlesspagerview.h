#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class EndlessPagerScroller;
class RepeatingTimer;
class ScrollView;
class UPage;

// What the two carousels and the headline strip share: a scroll view kept by an endless pager,
// the page indicator, and what they tell about where the pager stands.
class EndlessPagerView : public QWidget
{
    Q_OBJECT
public:
    // Two items shown over four views.
    bool TO() const;
    // The views laid out now: previous, current and next; a single one; or none.
    QList<QWidget *> contentViews() const;
    int currentPageIndex() const;
    int totalPageCount() const;
    ScrollView *scrollView() const { return m_scrollView; }
    UPage *pageControl() const { return m_pageControl; }
    // Null when the widget has no step timer.
    RepeatingTimer *animationTimer() const;

protected:
    explicit EndlessPagerView(QWidget *parent);

    // The pager over `m_scrollView`, stepping every `interval` seconds when that is above 0.
    void createPager(Qt::Orientation orientation, double interval);
    // Cycles over the first `count()` views from now on (at most as many as there are).
    void setTotalPagesCount(const std::function<int()> &count);

    // The step timer fired; the content scrolled (the pager has moved if it had to); the
    // user tapped the view on show.
    virtual void animationTimerDidFired() = 0;
    virtual void scrolled() = 0;
    virtual void contentViewTapAction() = 0;

    ScrollView *m_scrollView = nullptr;
    EndlessPagerScroller *m_scroller = nullptr;
    UPage *m_pageControl = nullptr;
};
