#pragma once

#include "endlesspager.h"

#include "platform/ui/scrollview.h"

#include <QList>
#include <QObject>
#include <QPointer>

class RepeatingTimer;
class TapGestureRecognizer;

// The view side of an EndlessPager, shared by the carousels and the headline strip: it keeps
// the pager's three views in a paging scroll view along one axis, re-centres after every page
// change (also in the middle of a drag, which then goes on smoothly), settles on the middle
// page after a drag, reports taps on the views and runs the step timer.
class EndlessPagerScroller final : public QObject, public ScrollViewDelegate
{
    Q_OBJECT
public:
    // Becomes `scrollView`'s delegate. With an `interval` above 0 a step timer is made, paused;
    // it is a child of this object, so it stops with the widget that owns both.
    EndlessPagerScroller(ScrollView *scrollView,
                         Qt::Orientation orientation,
                         double interval,
                         QObject *parent);

    EndlessPager &pager() { return m_pager; }
    const EndlessPager &pager() const { return m_pager; }
    ScrollView *scrollView() const { return m_scrollView; }
    // Null when the interval was not above 0.
    RepeatingTimer *timer() const { return m_timer; }

    // Every view, one per view of the pager (four for two items).
    QList<QWidget *> views() const { return m_views; }
    // The views laid out now: previous, current and next; the single view; or none.
    QList<QWidget *> contentViews() const { return m_contentViews; }
    // Takes `views` into the scroll view's content, each with a tap recognizer, and deletes the
    // previous ones. Views not laid out stay hidden and keep what they show.
    void setViews(const QList<QWidget *> &views);
    // Lays the views out for the pager's current index: three around the middle when endless,
    // a single view alone at the start, or nothing.
    void arrange();

    // Length of one page along the axis, and the offset along it.
    double extent() const;
    double position() const;
    // Scrolls, animated, to `position` along the axis.
    void animateTo(double position);
    void applyTimerChange(const TimerChange &change);

    // ScrollViewDelegate
    void scrollViewDidScroll(ScrollView *scrollView) override;
    void scrollViewWillBeginDragging(ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ScrollView *scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ScrollView *scrollView) override;
    void scrollViewDidEndScrollingAnimation(ScrollView *scrollView) override;

Q_SIGNALS:
    // After every scroll of the content, once the pager has moved if it had to.
    void scrolled();
    // A tap on a laid-out view.
    void tapped();
    // The step timer fired while the pager can move.
    void stepDue();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointF point(double along) const;
    void settle();

    QPointer<ScrollView> m_scrollView;
    Qt::Orientation m_orientation;
    EndlessPager m_pager;
    RepeatingTimer *m_timer = nullptr;
    QList<QWidget *> m_views;
    QList<QWidget *> m_contentViews;
    QList<TapGestureRecognizer *> m_taps;
    bool m_arranging = false;
    // A vertical drag's snap to a page is on its way (the scroll view pages horizontally).
    bool m_snapping = false;
};
