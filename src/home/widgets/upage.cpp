/*
 * Draws a row of page indicators, as dots or pictures, over an optional background fill. Every
 * indicator takes the same measured cell, taken from the diameter and the two default pictures,
 * and the row's width and position follow from that cell, the margin and the alignment. The
 * current page is kept apart from the displayed one, so a caller can hold the redraw until
 * updateCurrentPageDisplay. A release left or right of the row's middle steps one page and emits
 * valueChanged; carouselBar gives the preset the carousel uses.
 */
#include "upage.h"

#include "platform/ui/scrollview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

UPage::UPage(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
}

UPage *UPage::carouselBar(QWidget *parent)
{
    auto *bar = new UPage(QRect(), parent);
    // 70% black behind the dots; turning interaction off lets taps pass through to what lies
    // beneath.
    bar->setBackgroundColor(QColor(0, 0, 0, qRound(0.7 * 255)));
    bar->setCurrentPage(0);
    bar->setUserInteractionEnabled(false);
    bar->setAlignment(AlignRight);
    bar->setPageIndicatorTintColor(Qt::white);
    bar->setCurrentPageIndicatorTintColor(Qt::blue);
    bar->setHidesForSinglePage(true);
    return bar;
}

void UPage::setNumberOfPages(int pages)
{
    pages = qMax(0, pages);
    if (pages == m_numberOfPages)
        return;
    m_numberOfPages = pages;
    update();
}

void UPage::setCurrentPage(int page, bool sendEvent, bool canDefer)
{
    // Out-of-range pages are ignored, and with 0 pages every page is out of range.
    if (page < 0 || page >= m_numberOfPages)
        return;
    m_currentPage = page;
    // With deferral on and allowed by the caller, the shown dot stays put until
    // updateCurrentPageDisplay().
    if (!(m_defersCurrentPageDisplay && canDefer)) {
        m_displayedPage = page;
        update();
    }
    if (sendEvent)
        Q_EMIT valueChanged();
}

void UPage::updateCurrentPageDisplay()
{
    m_displayedPage = m_currentPage;
    update();
}

void UPage::setIndicatorMargin(qreal margin)
{
    if (margin == m_indicatorMargin)
        return;
    m_indicatorMargin = margin;
    update();
}

void UPage::setIndicatorDiameter(qreal diameter)
{
    if (diameter == m_indicatorDiameter)
        return;
    m_indicatorDiameter = diameter;
    updateMeasuredIndicatorSizes();
    update();
}

void UPage::setPageIndicatorImage(const QImage &image)
{
    if (image == m_pageIndicatorImage)
        return;
    m_pageIndicatorImage = image;
    updateMeasuredIndicatorSizes();
    update();
}

void UPage::setCurrentPageIndicatorImage(const QImage &image)
{
    if (image == m_currentPageIndicatorImage)
        return;
    m_currentPageIndicatorImage = image;
    updateMeasuredIndicatorSizes();
    update();
}

void UPage::setImage(const QImage &image, int page, bool current)
{
    if (page < 0 || page >= m_numberOfPages)
        return;
    // A per-page picture replaces the default one for that page when painting; a null image
    // removes it.
    QHash<int, QImage> &images = current ? m_currentPageImages : m_pageImages;
    if (image.isNull())
        images.remove(page);
    else
        images.insert(page, image);
}

QImage UPage::imageForPage(int page, bool current) const
{
    if (page < 0 || page >= m_numberOfPages)
        return {};
    return (current ? m_currentPageImages : m_pageImages).value(page);
}

void UPage::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void UPage::setUserInteractionEnabled(bool enabled)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

void UPage::updateMeasuredIndicatorSizes()
{
    m_measuredWidth = m_indicatorDiameter;
    m_measuredHeight = m_indicatorDiameter;
    // Pictures only: the diameter no longer counts.
    if (!m_pageIndicatorImage.isNull() && !m_currentPageIndicatorImage.isNull()) {
        m_measuredWidth = 0;
        m_measuredHeight = 0;
    }
    for (const QImage *image : {&m_pageIndicatorImage, &m_currentPageIndicatorImage}) {
        if (image->isNull())
            continue;
        const QSizeF size = image->deviceIndependentSize();
        m_measuredWidth = qMax(m_measuredWidth, size.width());
        m_measuredHeight = qMax(m_measuredHeight, size.height());
    }
}

QSizeF UPage::sizeForNumberOfPages(int pages) const
{
    // e.g. 4 pages, a 7-wide cell and a margin of 9: 4×7 + 3×9 = 55 wide.
    return {pages * m_measuredWidth + qMax(pages - 1, 0) * m_indicatorMargin, m_measuredHeight};
}

QRectF UPage::rectForPageIndicator(int page) const
{
    if (page < 0 || page >= m_numberOfPages)
        return {};
    // The cell's x is the width of the first page+1 cells minus one cell; e.g. page 2 with 7 and 9
    // gives the offset plus 32.
    const qreal x = leftOffset() + sizeForNumberOfPages(page + 1).width() - m_measuredWidth;
    return {x, 0, m_measuredWidth, m_measuredWidth};
}

qreal UPage::leftOffset() const
{
    const QRectF bounds = rect();
    const QSizeF size = sizeForNumberOfPages(m_numberOfPages);
    switch (m_alignment) {
    case AlignRight:
        // Leaves 10 points between the last indicator and the right edge; e.g. a 320-wide bar and
        // a 55-wide row start at 255.
        return bounds.right() - size.width() - 10;
    case AlignCenter:
        return bounds.center().x() - size.width() / 2;
    default:
        return 0;
    }
}

qreal UPage::topOffset() const
{
    const QRectF bounds = rect();
    switch (m_verticalAlignment) {
    case AlignBottom:
        return bounds.bottom() - sizeForNumberOfPages(m_numberOfPages).height();
    case AlignMiddle:
        return bounds.center().y() - m_measuredHeight / 2;
    default:
        return 0;
    }
}

void UPage::sizeToFit()
{
    const QSizeF size = sizeForNumberOfPages(m_numberOfPages);
    // Never shorter than 36 points, however small the indicators are.
    resize(qCeil(size.width()), qMax(36, qCeil(size.height())));
}

void UPage::updatePageNumberForScrollView(const ScrollView *scrollView)
{
    if (!scrollView || scrollView->width() <= 0)
        return;
    // e.g. an offset of 640 in a 320-wide view is page 2; fractions round down.
    setCurrentPage(qFloor(scrollView->contentOffset().x() / scrollView->width()));
}

void UPage::renderPages(QPainter &painter) const
{
    // With one page or none and hiding turned on, no indicators are drawn, though paintEvent still
    // fills the background.
    if (m_numberOfPages < 2 && m_hidesForSinglePage)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    qreal x = leftOffset();
    const qreal y = topOffset();
    for (int i = 0; i < m_numberOfPages; ++i) {
        QColor color;
        QImage image;
        if (i == m_displayedPage) {
            color = m_currentPageIndicatorTintColor.isValid() ? m_currentPageIndicatorTintColor
                                                              : QColor(Qt::white);
            // A per-page picture wins over the default picture; with neither, a tinted ellipse is
            // drawn.
            image = m_currentPageImages.value(i, m_currentPageIndicatorImage);
        } else {
            // Unset tints fall back to white for the current page and to white at about 30% alpha
            // for the others.
            color = m_pageIndicatorTintColor.isValid() ? m_pageIndicatorTintColor
                                                       : QColor(255, 255, 255, 77);
            image = m_pageImages.value(i, m_pageIndicatorImage);
        }
        if (!image.isNull()) {
            painter.drawImage(QRectF(QPointF(x, y), image.deviceIndependentSize()), image);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(QRectF(x, y, m_measuredWidth, m_measuredHeight));
        }
        // Each indicator advances by the same cell plus margin, matching sizeForNumberOfPages.
        x += m_measuredWidth + m_indicatorMargin;
    }
    painter.restore();
}

void UPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_backgroundColor.alpha() > 0)
        painter.fillRect(rect(), m_backgroundColor);
    renderPages(painter);
}

void UPage::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void UPage::mouseReleaseEvent(QMouseEvent *event)
{
    const qreal middle = leftOffset() + sizeForNumberOfPages(m_numberOfPages).width() / 2;
    // A release left of the row's middle goes back a page and any other goes forward; at either
    // end setCurrentPage ignores the out-of-range page.
    const int page = event->position().x() < middle ? m_currentPage - 1 : m_currentPage + 1;
    setCurrentPage(page, true, true);
    event->accept();
}
