/*
 * Builds a carousel with a weather page followed by one picture page per record, placed in an
 * endless pager whose views can repeat items, and a bar of dots with the record's title along the
 * bottom. The weather feed is asked once, here. The feed reaches the weather panels through a
 * callback that returns the main panel plus its mirror when one exists, so every copy of the
 * weather page gets the same data. Scrolling updates the dots and the title from the pager's
 * current page, and each timer firing moves one extent forward. Taps go to the delegate or,
 * without one, to the tap block.
 */
#include "pagescrollview.h"

#include "endlesspagerscroller.h"
#include "liveweatherfeed.h"
#include "pageweatherliveview.h"
#include "repeatingtimer.h"
#include "upage.h"

#include "platform/ui/controls/imageview.h"
#include "platform/ui/controls/truncatinglabel.h"
#include "platform/ui/scrollview.h"
#include "platform/ui/viewhelpers.h"

#include <QHBoxLayout>
#include <QUrl>

namespace {
// Height of the bar holding the dots and the title; it sits flush with the view's bottom edge.
constexpr int kStripBarHeight = 30;
} // namespace

PageScrollView::PageScrollView(const QRect &frame,
                               PageScrollViewDelegate *delegate,
                               double animationDuration,
                               const QList<AdModel> &records,
                               QWidget *parent)
    : EndlessPagerView(parent)
    , m_parameters(records)
    , m_ActiveDuration(animationDuration)
{
    setGeometry(frame);
    m_delegate.set(delegate);
    m_weather = new LiveWeatherFeed(
        [this] {
            // Built fresh on every call, so it picks up the mirror made further down, and it
            // leaves the mirror out once that QPointer clears.
            QList<PageWeatherLiveView *> panels{weatherLiveView()};
            if (m_weatherMirror)
                panels.append(m_weatherMirror);
            return panels;
        },
        this);
    searchLiveWeather();

    // The weather page first, then one page per record.
    const int pages = int(records.size()) + 1;
    // No records (a single page) or a non-positive interval leaves m_animationDuration at 0, which
    // createPager receives below; e.g. 3 records and 5.0 give 4 pages and a 5 s step.
    if (pages >= 2 && animationDuration > 0)
        m_animationDuration = animationDuration;
    m_scrollView->setGeometry(rect());
    createPager(Qt::Horizontal, m_animationDuration);

    EndlessPager &pager = m_scroller->pager();
    // The pager can lay out more views than pages; the change returned by reset is held and handed
    // to the scroller only after the views are set and arranged.
    const TimerChange change = pager.reset(pages);
    const QPixmap placeholder = ImageUtil::pixmapNamed(QStringLiteral("default_home_pic"));
    for (int k = 0; k < pager.viewCount(); ++k) {
        const int item = pager.itemOfView(k);
        // Item 0 is the weather page; only its first view uses the shared panel, and a later view
        // of item 0 gets a separate mirror panel, since a widget has one parent and can't sit in
        // two pages.
        if (item == 0) {
            PageWeatherLiveView *panel = weatherLiveView();
            if (k > 0) {
                m_weatherMirror = new PageWeatherLiveView;
                panel = m_weatherMirror;
            }
            m_Views.append(weatherPage(panel));
            continue;
        }
        auto *image = new ImageView;
        image->setContentMode(ImageView::ContentMode::AspectFill);
        // Record n is item n+1, hence item - 1; the placeholder picture is passed along with the
        // record's URL.
        image->setImageUrl(QUrl(NewsRecords::text(records.at(item - 1).url)), placeholder);
        m_Views.append(image);
    }
    m_scroller->setViews(m_Views);

    m_pageControl = UPage::carouselBar(this);
    // Dots count pages, not views, so repeated views of one item share a dot.
    m_pageControl->setNumberOfPages(pager.pageCount());
    m_title = new TruncatingLabel(12, Qt::white, m_pageControl);
    // Called directly so the bar and the title get their geometry now, before any real resize
    // arrives.
    resizeEvent(nullptr);

    m_scroller->arrange();
    m_scroller->applyTimerChange(change);
}

PageScrollView::~PageScrollView() = default;

QWidget *PageScrollView::weatherPage(PageWeatherLiveView *panel)
{
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    panel->show();
    return page;
}

void PageScrollView::resizeEvent(QResizeEvent *)
{
    m_scrollView->setGeometry(rect());
    m_pageControl->setGeometry(0, height() - kStripBarHeight, width(), kStripBarHeight);
    m_title->setGeometry(10, 0, qMax(0, width() - 50), kStripBarHeight);
}

void PageScrollView::animationTimerDidFired()
{
    // Moves forward by one extent, a page width for this horizontal pager, from the current
    // position.
    m_scroller->animateTo(m_scroller->position() + m_scroller->extent());
}

void PageScrollView::scrolled()
{
    // The dot bar ignores pages outside its range, so the page below is read back from the bar
    // rather than from the pager.
    m_pageControl->setCurrentPage(m_scroller->pager().currentPage());
    const int page = m_pageControl->currentPage();
    // Page 0 is the weather page, so record -1 gives an empty title; page 2 shows the title at
    // index 1.
    const int record = page - 1;
    m_title->setText(record >= 0 && record < m_parameters.size()
                         ? NewsRecords::text(m_parameters.at(record).title)
                         : QString());
}

void PageScrollView::contentViewTapAction()
{
    if (PageScrollViewDelegate *delegate = m_delegate.get()) {
        const int page = m_pageControl->currentPage();
        const int record = page - 1;
        // Page 0 (weather) or a page past the records passes null, still with the dot number as
        // the index.
        const AdModel *object
            = record >= 0 && record < m_parameters.size() ? &m_parameters.at(record) : nullptr;
        delegate->pageScrollViewNewsObject(object, page);
        return;
    }
    // Without a delegate the block gets the pager's currentPageIndex, not the dot number.
    if (m_TapActionBlock)
        m_TapActionBlock(m_scroller->pager().currentPageIndex());
}

MapSearch *PageScrollView::search()
{
    return m_weather->search();
}

PageWeatherLiveView *PageScrollView::weatherLiveView()
{
    // Created lazily and held by a QPointer, so a deleted panel is replaced by a new one on the
    // next call.
    if (!m_weatherLiveView)
        m_weatherLiveView = new PageWeatherLiveView;
    return m_weatherLiveView;
}

void PageScrollView::searchLiveWeather()
{
    m_weather->searchLiveWeather();
}
