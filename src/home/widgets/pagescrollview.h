#pragma once

#include "delegateref.h"
#include "endlesspagerview.h"

#include "home/newsrecords.h"
#include "platform/kits/mapsearch.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class LiveWeatherFeed;
class PageWeatherLiveView;
class TruncatingLabel;

class PageScrollViewDelegate
{
public:
    virtual ~PageScrollViewDelegate() = default;
    // A tap on a page: its record (null for the weather page) and the page number of the dots
    // (0 for the weather page, n for the n-th record).
    virtual void pageScrollViewNewsObject(const AdModel *object, int index) = 0;
};

// A self-contained carousel whose first page is the live weather of the session's city and
// whose other pages are the pictures of the given records: endless, stepping on every
// `animationDuration` seconds (none for 0 or less), paused while the user drags and again 3 s
// after the finger lifts, with page dots and the record's title in a bar along the bottom. The
// records are fixed at creation; the weather is asked for once, then. The timer belongs to the
// view and stops with it.
//
// Nothing shows it today. A screen that does makes it with its frame, itself as the delegate,
// an interval and the records, and places it; it replaces the view to show other records.
class PageScrollView : public EndlessPagerView
{
    Q_OBJECT
public:
    PageScrollView(const QRect &frame,
                   PageScrollViewDelegate *delegate,
                   double animationDuration,
                   const QList<AdModel> &records,
                   QWidget *parent = nullptr);
    ~PageScrollView() override;

    PageScrollViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(PageScrollViewDelegate *delegate) { m_delegate.set(delegate); }
    // Receives taps when there is no delegate, with the page's index in Views().
    void setTapActionBlock(std::function<void(int)> block) { m_TapActionBlock = std::move(block); }
    // Cycles over the first `count()` pages from now on (at most as many as there are).
    using EndlessPagerView::setTotalPagesCount;

    // With one record, TO(): the weather page and the record's page over four views.
    QList<QWidget *> Views() const { return m_Views; }
    QList<AdModel> parameters() const { return m_parameters; }
    TruncatingLabel *title() const { return m_title; }
    // Without a timer (a single page, or no positive interval) 0.
    double animationDuration() const { return m_animationDuration; }
    double ActiveDuration() const { return m_ActiveDuration; }

    MapSearch *search();
    PageWeatherLiveView *weatherLiveView();
    void searchLiveWeather();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void animationTimerDidFired() override;
    void scrolled() override;
    void contentViewTapAction() override;

private:
    QWidget *weatherPage(PageWeatherLiveView *panel);

    DelegateRef<PageScrollViewDelegate> m_delegate;
    std::function<void(int)> m_TapActionBlock;
    QList<AdModel> m_parameters;
    QList<QWidget *> m_Views;
    double m_ActiveDuration = 0;
    double m_animationDuration = 0;
    TruncatingLabel *m_title = nullptr;
    LiveWeatherFeed *m_weather = nullptr;
    QPointer<PageWeatherLiveView> m_weatherLiveView;
    // The weather page's second view when one record is shown over four views.
    QPointer<PageWeatherLiveView> m_weatherMirror;
};
