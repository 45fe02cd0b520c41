/*
 * Runs two kinds of carousel in one widget. The delegate constructor sets up an endless pager:
 * setAdContent() makes an image view for each pager view, and the pager's timer, started and
 * stopped through startAnimation() and stopAnimation(), calls animationTimerDidFired() to scroll
 * forward. scrolled() then updates the dots and title, and taps report the current record. The
 * count constructor, reached through withImageCount(), lays two fixed pictures side by side under
 * a page control and may step through them on a RepeatingTimer. resizeEvent() tells the two apart
 * by m_page.
 */
#include "adscrollview.h"

#include "endlesspagerscroller.h"
#include "liveweatherfeed.h"
#include "pageweatherliveview.h"
#include "repeatingtimer.h"
#include "upage.h"

#include "platform/ui/controls/imageview.h"
#include "platform/ui/controls/truncatinglabel.h"
#include "platform/ui/gesturerecognizer.h"
#include "platform/ui/pagecontrol.h"
#include "platform/ui/scrollview.h"
#include "platform/ui/viewhelpers.h"

#include <QUrl>

namespace {
constexpr int kBarHeight = 30;

void fillWith(QWidget *view, const QColor &color)
{
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
    view->setAutoFillBackground(true);
}
} // namespace

AdScrollView::AdScrollView(AdScrollViewDelegate *target, double animationDuration, QWidget *parent)
    : EndlessPagerView(parent)
    , m_animationDuration(animationDuration)
    , m_placeholderImage(ImageUtil::pixmapNamed(QStringLiteral("default_home_pic")))
{
    m_delegate.set(target);
    createScrollView();
    createPager(Qt::Horizontal, animationDuration);

    // The placeholder sits inside the scroll content and is sized to the whole view in
    // resizeEvent().
    m_placeholder = new ImageView(m_placeholderImage, m_scrollView->contentView());
    m_placeholder->setContentMode(ImageView::ContentMode::AspectFill);

    m_pageControl = UPage::carouselBar(this);
    m_title = new TruncatingLabel(12, Qt::white, m_pageControl);
    // The feed is given a function that creates the hidden live view on first use.
    m_weather = new LiveWeatherFeed([this] { return QList{weatherLiveView()}; }, this);
}

AdScrollView::AdScrollView(int imageCount, int timeInterval, QWidget *parent)
    : EndlessPagerView(parent)
    , m_imageCount(imageCount)
{
    m_weather = new LiveWeatherFeed([this] { return QList{weatherLiveView()}; }, this);
    createScrollView();
    m_page = new PageControl(this);
    m_page->setCurrentPageIndicatorTintColor(Qt::white);
    m_page->setPageIndicatorTintColor(Qt::gray);
    m_page->setNumberOfPages(imageCount);
    m_page->setCurrentPage(0);
    // Exactly two pictures are made whatever imageCount is, while the dots show imageCount pages.
    for (const char *name : {"ad1", "ad2"}) {
        auto *image = new ImageView(ImageUtil::pixmapNamed(QLatin1String(name)),
                                    m_scrollView->contentView());
        fillWith(image, ColorUtil::randomColor());
        m_adImages.append(image);
    }
    // The dots follow the pictures, so a tap reports the picture on show.
    connect(m_scrollView, &ScrollView::didScroll, this, [this] {
        // A zero width is skipped to avoid dividing by zero; at offset 750 with width 375 the dots
        // show page 2.
        if (m_scrollView->width() > 0)
            m_page->setCurrentPage(
                qRound(m_scrollView->contentOffset().x() / m_scrollView->width()));
    });
    auto *tap = new TapGestureRecognizer(m_scrollView);
    tap->attach(m_scrollView);
    tap->addAction([this](GestureRecognizer *) {
        if (AdScrollViewDelegate *delegate = m_delegate.get())
            delegate->adClick(m_page->currentPage());
    });
    // A zero or negative interval makes no timer, and setAutoScroll() then does nothing.
    if (timeInterval > 0)
        m_timer = new RepeatingTimer(
            timeInterval, [this] { autoShowNext(); }, this);
}

AdScrollView *AdScrollView::withImageCount(int count, int seconds, QWidget *parent)
{
    return new AdScrollView(count, seconds, parent);
}

AdScrollView::~AdScrollView() = default;

void AdScrollView::createScrollView()
{
    fillWith(m_scrollView, Qt::white);
    fillWith(m_scrollView->contentView(), Qt::white);
    m_scrollView->setBounces(false);
    // Paging makes each swipe settle on a whole picture.
    m_scrollView->setPagingEnabled(true);
}

void AdScrollView::resizeEvent(QResizeEvent *)
{
    const int w = width();
    const int h = height();
    m_scrollView->setGeometry(rect());
    // m_page is set only by the count constructor. That carousel lays out its pictures and dots
    // and returns, so it never touches the placeholder, bar or title, which it does not create.
    if (m_page) {
        // The dots span the middle half: in a 400 by 200 view they sit at x 100 and y 170, 200
        // wide.
        m_page->setGeometry(w / 4, h - kBarHeight, w / 2, kBarHeight);
        for (int i = 0; i < m_adImages.size(); ++i)
            m_adImages.at(i)->setGeometry(i * w, 0, w, h);
        m_scrollView->setContentSize(QSizeF(m_adImages.size() * w, h));
        return;
    }
    m_placeholder->setGeometry(rect());
    m_pageControl->setGeometry(0, h - kBarHeight, w, kBarHeight);
    // The title keeps 10 on the left and 100 on the right: width 375 gives 265, and views narrower
    // than 110 clamp to 0.
    m_title->setGeometry(10, 0, qMax(0, w - 110), kBarHeight);
}

void AdScrollView::setAdContent(const QList<AdModel> &records)
{
    // On a carousel without a pager, setAdContent(), startAnimation() and stopAnimation() all
    // return at once.
    if (!m_scroller)
        return;
    // The same pictures again (a reply that repeats what the cache showed): the carousel goes
    // on from where it is.
    if (!records.isEmpty() && records == m_parameters)
        return;
    EndlessPager &pager = m_scroller->pager();
    // reset() sizes the pager for the new count and returns a timer change, which is held until
    // the new views are in place.
    const TimerChange change = pager.reset(int(records.size()));
    m_pageControl->setCurrentPage(0);
    m_parameters = records;

    QList<QWidget *> views;
    m_Views.clear();
    // There are viewCount() view slots, each mapped to its record by itemOfView().
    for (int k = 0; k < pager.viewCount(); ++k) {
        const AdModel &record = records.at(pager.itemOfView(k));
        auto *view = new ImageView;
        view->setContentMode(ImageView::ContentMode::AspectFill);
        const QUrl url = record.pictureUrl();
        // Decoded at the size the carousel shows it, filling the whole carousel.
        const QSize cover = (QSizeF(size()) * devicePixelRatioF()).toSize();
        // The pictures beside the one on show wait for the window's first frame.
        view->setImageUrl(url,
                          m_placeholderImage,
                          cover,
                          k == pager.currentPageIndex() ? ImageView::Decode::Now
                                                        : ImageView::Decode::AfterFirstFrame);
        m_Views.append(view);
        views.append(view);
    }
    m_scroller->setViews(views);
    m_pageControl->setNumberOfPages(pager.pageCount());
    // The title is cleared here and filled again by scrolled() once a page is shown.
    m_title->setText(QString());
    // With no picture the placeholder stays.
    m_placeholder->setVisible(views.isEmpty());
    m_scroller->arrange();
    // Applied last, so the timer only runs once the new views are arranged.
    m_scroller->applyTimerChange(change);
}

void AdScrollView::startAnimation()
{
    if (m_scroller)
        m_scroller->applyTimerChange(m_scroller->pager().start(StartDelay));
}

void AdScrollView::stopAnimation()
{
    if (m_scroller)
        m_scroller->applyTimerChange(m_scroller->pager().stop());
}

void AdScrollView::animationTimerDidFired()
{
    // One page right of the middle; the scroll handling then shows the next picture.
    m_scroller->animateTo(2 * m_scroller->extent());
}

void AdScrollView::scrolled()
{
    // The title reads the dots' page back, so a page outside the records leaves the old title.
    m_pageControl->setCurrentPage(m_scroller->pager().currentPage());
    const int page = m_pageControl->currentPage();
    if (page >= 0 && page < m_parameters.size())
        m_title->setText(NewsRecords::text(m_parameters.at(page).title));
}

void AdScrollView::contentViewTapAction()
{
    AdScrollViewDelegate *delegate = m_delegate.get();
    const int page = m_pageControl->currentPage();
    // A tap is dropped when there is no delegate or the page is outside the records.
    if (delegate && page >= 0 && page < m_parameters.size())
        delegate->adScrollViewObject(m_parameters.at(page), page);
}

MapSearch *AdScrollView::search()
{
    return m_weather->search();
}

PageWeatherLiveView *AdScrollView::weatherLiveView()
{
    // Created on the first call and parented to this view, so it is destroyed with it.
    if (!m_weatherLiveView) {
        // Not placed anywhere: whoever shows the weather places it.
        m_weatherLiveView = new PageWeatherLiveView(this);
        m_weatherLiveView->hide();
    }
    return m_weatherLiveView;
}

void AdScrollView::searchLiveWeather()
{
    m_weather->searchLiveWeather();
}

void AdScrollView::setAutoScroll(bool autoScroll)
{
    if (!m_timer)
        return;
    // Both branches do nothing on the delegate carousel, which has no timer.
    if (autoScroll)
        m_timer->fire();
    else
        m_timer->invalidate();
}

void AdScrollView::autoShowNext()
{
    if (m_imageCount <= 0)
        return;
    // Scrolls to m_num modulo the count, then advances. With 3 pages at width 375 the offsets go
    // 0, 375, 750, 0, so the first step stays on page 0.
    m_scrollView->setContentOffset(QPointF(width() * (m_num % m_imageCount), 0), true);
    ++m_num;
}
