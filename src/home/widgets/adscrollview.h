#pragma once

#include "delegateref.h"
#include "endlesspagerview.h"

#include "home/newsrecords.h"
#include "platform/kits/mapsearch.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

class ImageView;
class LiveWeatherFeed;
class PageControl;
class PageWeatherLiveView;
class RepeatingTimer;
class TruncatingLabel;

class AdScrollViewDelegate
{
public:
    virtual ~AdScrollViewDelegate() = default;
    // A tap on a picture: its record and its page (0-based).
    virtual void adScrollViewObject(const AdModel &object, int index) = 0;
    // A tap on a carousel made by withImageCount(): the page of its dots.
    virtual void adClick(int page) = 0;
};

// The picture carousel at the top of the home screen: the news pictures of the city one at a
// time, endless in both directions, stepping on by itself every `animationDuration` seconds
// (paused while the user drags, again 3 s after the finger lifts), with the current picture's
// title and page dots in a translucent bar along its bottom. Pictures load through the image
// loader; "default_home_pic" shows until one arrives, and alone while there is no picture.
//
// How the home screen uses it: it makes one with itself as the delegate and a duration of 3.0,
// places it across the top of its view, 0.4 times the screen's height tall; after each reply of
// carousel news it calls setAdContent() with the records; it calls startAnimation() when it
// appears and returns to the foreground, and stopAnimation() when it disappears and goes to the
// background. The timer belongs to the carousel and stops with it.
class AdScrollView : public EndlessPagerView
{
    Q_OBJECT
public:
    static constexpr double StartDelay = 1.2;

    AdScrollView(AdScrollViewDelegate *target, double animationDuration, QWidget *parent = nullptr);
    ~AdScrollView() override;
    // A carousel of the pictures "ad1" and "ad2" on random colours, moving on every `seconds`
    // seconds through `count` pages, reporting taps with adClick().
    static AdScrollView *withImageCount(int count, int seconds, QWidget *parent = nullptr);

    // Replaces the pictures and starts again at the first. Two or more pictures step on by
    // themselves; one is shown alone and still; none shows the placeholder and runs no timer.
    void setAdContent(const QList<AdModel> &records);
    // Steps on again 1.2 s from now (with two or more pictures).
    void startAnimation();
    void stopAnimation();

    AdScrollViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(AdScrollViewDelegate *delegate) { m_delegate.set(delegate); }
    double animationDuration() const { return m_animationDuration; }

    // What it shows, for the home screen and tests.
    QList<ImageView *> Views() const { return m_Views; }
    QList<AdModel> parameters() const { return m_parameters; }
    ImageView *placeholder() const { return m_placeholder; }
    TruncatingLabel *title() const { return m_title; }

    // The live weather of the session's city, for a page that shows it (none does today).
    MapSearch *search();
    PageWeatherLiveView *weatherLiveView();
    void searchLiveWeather();

    // Of a carousel made by withImageCount().
    PageControl *page() const { return m_page; }
    RepeatingTimer *timer() const { return m_timer; }
    int num() const { return m_num; }
    // On fires the timer once at once; off stops it for good.
    void setAutoScroll(bool autoScroll);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void animationTimerDidFired() override;
    void scrolled() override;
    void contentViewTapAction() override;

private:
    AdScrollView(int imageCount, int timeInterval, QWidget *parent);
    void createScrollView();
    void autoShowNext();

    DelegateRef<AdScrollViewDelegate> m_delegate;
    double m_animationDuration = 0;
    ImageView *m_placeholder = nullptr;
    QPixmap m_placeholderImage;
    QList<ImageView *> m_Views;
    QList<AdModel> m_parameters;
    TruncatingLabel *m_title = nullptr;
    LiveWeatherFeed *m_weather = nullptr;
    PageWeatherLiveView *m_weatherLiveView = nullptr;

    // withImageCount()
    int m_imageCount = 0;
    PageControl *m_page = nullptr;
    RepeatingTimer *m_timer = nullptr;
    QList<ImageView *> m_adImages;
    int m_num = 0;
};
