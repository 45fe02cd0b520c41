/*
 * Runs an introduction of swipeable cover pages over stacked background images that fade as the
 * user pages, ending with an enter button. viewDidLoad builds the backgrounds, the paging scroll
 * view, the page dots and the button (a supplied one, or its own orange-bordered one), and
 * reloadPages then lays the covers side by side. Each scroll updates the fade and the current dot,
 * and the button takes the dots' place on the last page. The button, or a leftward drag on the
 * last page, calls m_didSelectedEnter.
 */
#include "intropagescontroller.h"

#include "platform/system/application.h"
#include "platform/ui/animation.h"
#include "platform/ui/controls/imageview.h"
#include "platform/ui/gesturerecognizer.h"
#include "platform/ui/viewhelpers.h"

#include <QCoreApplication>
#include <QPushButton>

#include <cmath>

namespace {
const QColor kOrange(255, 190, 0);
constexpr int kFadeMs = 400;
} // namespace

IntroPagesController::IntroPagesController(const QStringList &coverImageNames,
                                           const QStringList &backgroundImageNames,
                                           QPushButton *button)
    : m_coverImageNames(coverImageNames)
    , m_backgroundImageNames(backgroundImageNames)
    , m_enterButton(button)
{}

IntroPagesController::~IntroPagesController() = default;

QList<ImageView *> IntroPagesController::scrollViewPages()
{
    // Built once and cached, so contentSizeOfScrollView and reloadPages work on the same widgets.
    if (!m_pagesBuilt) {
        m_pagesBuilt = true;
        for (const QString &name : std::as_const(m_coverImageNames))
            m_scrollViewPages.append(scrollViewPage(name));
    }
    return m_scrollViewPages;
}

ImageView *IntroPagesController::scrollViewPage(const QString &imageName)
{
    auto *page = new ImageView(ImageUtil::pixmapNamed(imageName));
    page->setContentMode(ImageView::ContentMode::ScaleToFill);
    // Stretched to the screen.
    page->setGeometry(0, 0, Application::ScreenWidth, Application::ScreenHeight);
    return page;
}

void IntroPagesController::viewDidLoad()
{
    ViewController::viewDidLoad();
    QWidget *root = view();
    addBackgroundViews();

    m_pagingScrollView = new ScrollView(root);
    m_pagingScrollView->setObjectName(QStringLiteral("introScrollView"));
    m_pagingScrollView->setGeometry(root->rect());
    m_pagingScrollView->setDelegate(this);
    m_pagingScrollView->setPagingEnabled(true);
    m_pagingScrollView->setBounces(false);

    m_pageControl = new PageControl(root);
    m_pageControl->setGeometry(frameOfPageControl());
    m_pageControl->setPageIndicatorTintColor(Qt::gray);

    // Without a supplied button, the controller makes its own; m_ownButton then tells
    // frameOfEnterButton to ignore that button's size.
    if (!m_enterButton) {
        m_ownButton = true;
        auto *button = new QPushButton;
        button->setObjectName(QStringLiteral("introEnterButton"));
        // Translated where the application has a text for the key; the key itself shows
        // otherwise.
        const QString title = QCoreApplication::translate("Localizable", "进入众安行");
        button->setText(title.isEmpty() ? QStringLiteral("进入众安行") : title);
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 0.5px solid %1; "
                                             "border-radius: 5px; background: transparent; "
                                             "font-size: 16px; }")
                                  .arg(kOrange.name()));
        m_enterButton = button;
    }
    m_enterButton->setParent(root);
    connect(m_enterButton.data(), &QPushButton::clicked, this, [this] { enter(); });
    m_enterButton->setGeometry(frameOfEnterButton());
    ViewProps::setAlpha(m_enterButton, 0);
    m_enterButton->show();
    m_enterButton->raise();
    reloadPages();
}

void IntroPagesController::addBackgroundViews()
{
    QList<ImageView *> reversed;
    int tag = 1;
    // The views are created from the last name to the first, so the first name's view is made last
    // and lies on top, since later siblings paint over earlier ones. Tags count from 1 in creation
    // order: for names A, B, C, view C gets tag 1 and view A gets tag 3.
    for (auto it = m_backgroundImageNames.crbegin(); it != m_backgroundImageNames.crend(); ++it) {
        auto *imageView = new ImageView(ImageUtil::pixmapNamed(*it), view());
        imageView->setGeometry(view()->rect());
        imageView->setProperty("tag", tag++);
        imageView->show();
        reversed.append(imageView);
    }
    // The list is put back into name order, so index i holds the background that
    // scrollViewDidScroll fades for page i.
    m_backgroundViews.clear();
    for (auto it = reversed.crbegin(); it != reversed.crend(); ++it)
        m_backgroundViews.append(*it);
}

QRect IntroPagesController::frameOfPageControl()
{
    const QSize size = view()->size();
    return QRect(0, size.height() - 30, size.width(), 30);
}

QRect IntroPagesController::frameOfEnterButton()
{
    const QSize size = view()->size();
    // A supplied button keeps the size its creator gave it.
    QSize buttonSize;
    // WA_Resized is set only once a size has been given explicitly, so a supplied button that was
    // never sized also gets the default size.
    if (!m_ownButton && m_enterButton->testAttribute(Qt::WA_Resized))
        buttonSize = m_enterButton->size();
    // The default is 60% of the view's width by 40 high, centred, sitting just above the dots. For
    // a 375x667 view this gives 225x40 at x=75, y=667-30-40=597.
    if (buttonSize.isEmpty())
        buttonSize = QSize(int(size.width() * 0.6), 40);
    const int x = size.width() / 2 - buttonSize.width() / 2;
    const int y = frameOfPageControl().y() - buttonSize.height();
    return QRect(QPoint(x, y), buttonSize);
}

QSize IntroPagesController::contentSizeOfScrollView()
{
    const QList<ImageView *> pages = scrollViewPages();
    if (pages.isEmpty())
        return QSize();
    const QWidget *first = pages.first();
    // Every page is taken to be the size of the first: three pages 375 wide give a width of 1125.
    return QSize(first->width() * int(pages.size()), first->height());
}

bool IntroPagesController::hasNext(PageControl *pageControl) const
{
    // currentPage counts from 0: with 3 pages, page 1 has a next page and page 2 is the last.
    return pageControl->numberOfPages() > pageControl->currentPage() + 1;
}

bool IntroPagesController::isLast(PageControl *pageControl) const
{
    return pageControl->numberOfPages() == pageControl->currentPage() + 1;
}

bool IntroPagesController::hasEnterButtonInView(QWidget *container) const
{
    return m_enterButton && container && m_enterButton->parentWidget() == container;
}

void IntroPagesController::reloadPages()
{
    m_pageControl->setNumberOfPages(numberOfPagesInPagingScrollView());
    QSize content = contentSizeOfScrollView();
    int x = 0;
    for (ImageView *page : scrollViewPages()) {
        // Each page is shifted right by the total width of the pages before it.
        page->move(page->x() + x, page->y());
        x += page->width();
        page->setParent(m_pagingScrollView->contentView());
        page->show();
    }
    // With only one page, the dots are not needed, so the button shows at once.
    if (numberOfPagesInPagingScrollView() == 1) {
        ViewProps::setAlpha(m_enterButton, 1);
        ViewProps::setAlpha(m_pageControl, 0);
    }
    // A single page can still be dragged.
    if (content.width() == m_pagingScrollView->width())
        content.setWidth(content.width() + 1);
    m_pagingScrollView->setContentSize(content);
}

void IntroPagesController::scrollViewDidScroll(ScrollView *scrollView)
{
    const qreal width = view()->width();
    const qreal offset = scrollView->contentOffset().x();
    // index is the page whose left edge is at or before the offset, and fade is the share of that
    // page still visible. With width 375 and offset 450, index is 1 and fade is 1-75/375=0.8, so
    // background 1 drops to 80% and background 2 shows through beneath it.
    const int index = int(std::floor(offset / width));
    const qreal fade = 1 - (offset - index * width) / width;
    if (index >= 0 && index < m_backgroundViews.size())
        ViewProps::setAlpha(m_backgroundViews.at(index), fade);
    const int pages = numberOfPagesInPagingScrollView();
    if (pages > 0) {
        const qreal pageWidth = scrollView->contentSize().width() / pages;
        // The offset divided by one page width, truncated: with content 1125 over 3 pages, an
        // offset of 400 gives page 1.
        m_pageControl->setCurrentPage(int(offset / pageWidth));
    }
    pagingScrollViewDidChangePages(scrollView);
}

void IntroPagesController::pagingScrollViewDidChangePages(ScrollView *)
{
    const qreal dots = ViewProps::alpha(m_pageControl);
    // The dots' alpha records the current state: 1 means the dots show and the button is hidden,
    // and 0 means the reverse. A fade starts only on a change of state, so repeated scroll calls
    // on the same page do not restart it.
    if (isLast(m_pageControl)) {
        if (dots == 1) {
            ViewProps::setAlpha(m_enterButton, 0);
            ViewAnimation(AnimationOptions{kFadeMs, 0, AnimationCurve::EaseInOut})
                .alpha(m_enterButton, 1)
                .alpha(m_pageControl, 0)
                .start();
        }
    } else if (dots == 0) {
        ViewAnimation(AnimationOptions{kFadeMs, 0, AnimationCurve::EaseInOut})
            .alpha(m_enterButton, 0)
            .alpha(m_pageControl, 1)
            .start();
    }
}

void IntroPagesController::scrollViewDidEndDragging(ScrollView *scrollView, bool willDecelerate)
{
    Q_UNUSED(willDecelerate)
    // A leftward swipe on the last page enters, as the button does.
    const qreal translation = scrollView->panGestureRecognizer()->translation().x();
    if (translation < 0 && !hasNext(m_pageControl))
        enter();
}

void IntroPagesController::enter()
{
    // Nothing happens without a handler; the button and the last-page drag both lead here.
    if (m_didSelectedEnter)
        m_didSelectedEnter();
}
