/*
 * Builds the headline strip on EndlessPagerView. The constructor sets up a vertical pager, one
 * label per pager view and a hidden page indicator, then lays them out and applies the first timer
 * change. After that, timer steps become animated scrolls, scrolls become indicator updates, and
 * taps become delegate or block calls.
 */
#include "pagelabel.h"

#include "endlesspagerscroller.h"
#include "repeatingtimer.h"
#include "upage.h"

#include "platform/ui/controls/truncatinglabel.h"
#include "platform/ui/scrollview.h"

#include <QPainter>

namespace {
const QColor kBand(0, 0, 0, qRound(0.7 * 255));
} // namespace

PageLabel::PageLabel(const QRect &frame,
                     PageLabelDelegate *delegate,
                     double animationDuration,
                     const QStringList &parameters,
                     QWidget *parent)
    : EndlessPagerView(parent)
{
    setGeometry(frame);
    m_delegate.set(delegate);
    // With fewer than two texts the duration stays 0, so no timer is made.
    const bool endless = parameters.size() >= 2;
    if (endless && animationDuration > 0)
        m_animationDuration = animationDuration;

    m_scrollView->setGeometry(rect());
    createPager(Qt::Vertical, m_animationDuration);

    EndlessPager &pager = m_scroller->pager();
    const TimerChange change = pager.reset(int(parameters.size()));
    QList<QWidget *> views;
    // For two texts this makes four labels showing texts 0, 1, 0, 1.
    for (int k = 0; k < pager.viewCount(); ++k) {
        auto *label = new TruncatingLabel(14, Qt::white);
        label->setText(parameters.at(pager.itemOfView(k)));
        m_Views.append(label);
        views.append(label);
    }
    m_scroller->setViews(views);

    m_pageControl = new UPage(QRect(0, frame.height() - 10, frame.width(), 10), this);
    m_pageControl->setCurrentPage(0);
    m_pageControl->setUserInteractionEnabled(false);
    m_pageControl->setPageIndicatorTintColor(Qt::blue);
    m_pageControl->setCurrentPageIndicatorTintColor(Qt::red);
    m_pageControl->hide();
    m_pageControl->setNumberOfPages(pager.pageCount());

    // This comes only after setViews(), since arrange() shows nothing while there are fewer views
    // than cycled pages.
    m_scroller->arrange();
    m_scroller->applyTimerChange(change);
}

PageLabel::~PageLabel() = default;

void PageLabel::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), kBand);
}

void PageLabel::resizeEvent(QResizeEvent *)
{
    m_scrollView->setGeometry(rect());
    m_pageControl->setGeometry(0, height() - 10, width(), 10);
}

void PageLabel::animationTimerDidFired()
{
    // The text moves up; the scroll handling then shows the next one.
    m_scroller->animateTo(m_scroller->position() + m_scroller->extent());
}

void PageLabel::scrolled()
{
    // currentPage() is the text's index, so two texts over four labels show as two dots.
    m_pageControl->setCurrentPage(m_scroller->pager().currentPage());
}

void PageLabel::contentViewTapAction()
{
    // The delegate gets the text's index, the block the view index; the two differ only for two
    // texts.
    if (PageLabelDelegate *delegate = m_delegate.get()) {
        delegate->touchImageEvents(nullptr, m_scroller->pager().currentPage());
        return;
    }
    if (m_TapActionBlock)
        m_TapActionBlock(m_scroller->pager().currentPageIndex());
}
