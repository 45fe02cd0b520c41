#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

class ScrollView;

// The page indicator of the carousels: a row of dots (or pictures), one marked as the current
// page, placed left, centred or right and top, middle or bottom in the control, on a
// background colour of its own. A tap left or right of the row's middle asks for the page
// before or after; `valueChanged` says the page changed by a tap.
class UPage : public QWidget
{
    Q_OBJECT
public:
    // Values of `Alignment` and `verticalAlignment`; any other value means left / top.
    static constexpr uint AlignCenter = 2;
    static constexpr uint AlignRight = 3;
    static constexpr uint AlignMiddle = 2;
    static constexpr uint AlignBottom = 3;

    explicit UPage(const QRect &frame = QRect(), QWidget *parent = nullptr);
    // The bar along a carousel's bottom: black at 70 %, white dots at the right with the
    // current one blue, nothing drawn for a single page, touches passing through to the picture.
    static UPage *carouselBar(QWidget *parent);

    int numberOfPages() const { return m_numberOfPages; }
    // A negative count stores 0; the current page is left as it is.
    void setNumberOfPages(int pages);
    int currentPage() const { return m_currentPage; }
    // Pages outside 0 to numberOfPages - 1 are ignored.
    void setCurrentPage(int page) { setCurrentPage(page, false, false); }
    // `sendEvent` emits valueChanged; with `canDefer` and defersCurrentPageDisplay the drawing
    // keeps the old page until updateCurrentPageDisplay().
    void setCurrentPage(int page, bool sendEvent, bool canDefer);
    int displayedPage() const { return m_displayedPage; }
    void updateCurrentPageDisplay();

    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides) { m_hidesForSinglePage = hides; }
    bool defersCurrentPageDisplay() const { return m_defersCurrentPageDisplay; }
    void setDefersCurrentPageDisplay(bool defers) { m_defersCurrentPageDisplay = defers; }
    uint Alignment() const { return m_alignment; }
    void setAlignment(uint alignment) { m_alignment = alignment; }
    uint verticalAlignment() const { return m_verticalAlignment; }
    void setVerticalAlignment(uint alignment) { m_verticalAlignment = alignment; }

    qreal indicatorMargin() const { return m_indicatorMargin; }
    void setIndicatorMargin(qreal margin);
    qreal indicatorDiameter() const { return m_indicatorDiameter; }
    void setIndicatorDiameter(qreal diameter);
    // An invalid colour means none: the dots are then white, 30 % opaque when not current.
    QColor pageIndicatorTintColor() const { return m_pageIndicatorTintColor; }
    void setPageIndicatorTintColor(const QColor &color) { m_pageIndicatorTintColor = color; }
    QColor currentPageIndicatorTintColor() const { return m_currentPageIndicatorTintColor; }
    void setCurrentPageIndicatorTintColor(const QColor &color)
    {
        m_currentPageIndicatorTintColor = color;
    }
    QImage pageIndicatorImage() const { return m_pageIndicatorImage; }
    void setPageIndicatorImage(const QImage &image);
    QImage currentPageIndicatorImage() const { return m_currentPageIndicatorImage; }
    void setCurrentPageIndicatorImage(const QImage &image);
    // Pictures for single pages; pages outside the range are ignored, a null image removes.
    void setImage(const QImage &image, int page) { setImage(image, page, false); }
    void setCurrentImage(const QImage &image, int page) { setImage(image, page, true); }
    QImage imageForPage(int page) const { return imageForPage(page, false); }
    QImage currentImageForPage(int page) const { return imageForPage(page, true); }

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    // Off: touches go through to what lies below.
    void setUserInteractionEnabled(bool enabled);

    // Geometry of the row.
    QSizeF measuredIndicatorSize() const { return {m_measuredWidth, m_measuredHeight}; }
    QSizeF sizeForNumberOfPages(int pages) const;
    QRectF rectForPageIndicator(int page) const;
    qreal leftOffset() const;
    qreal topOffset() const;
    // Keeps the origin; the size of the row, at least 36 high.
    void sizeToFit();
    void updatePageNumberForScrollView(const ScrollView *scrollView);

    // Draws the row into `painter` (the control's paint event does so).
    void renderPages(QPainter &painter) const;

Q_SIGNALS:
    void valueChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setImage(const QImage &image, int page, bool current);
    QImage imageForPage(int page, bool current) const;
    void updateMeasuredIndicatorSizes();

    int m_displayedPage = 0;
    qreal m_measuredWidth = 6;
    qreal m_measuredHeight = 6;
    QHash<int, QImage> m_pageImages;
    QHash<int, QImage> m_currentPageImages;
    bool m_hidesForSinglePage = false;
    bool m_defersCurrentPageDisplay = false;
    int m_numberOfPages = 0;
    int m_currentPage = 0;
    qreal m_indicatorMargin = 5;
    qreal m_indicatorDiameter = 6;
    uint m_alignment = AlignCenter;
    uint m_verticalAlignment = AlignMiddle;
    QImage m_pageIndicatorImage;
    QColor m_pageIndicatorTintColor;
    QImage m_currentPageIndicatorImage;
    QColor m_currentPageIndicatorTintColor;
    QColor m_backgroundColor = Qt::transparent;
};
