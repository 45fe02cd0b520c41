/*
 * Tests UPage, a page indicator that draws one dot per page. Controls are built with a given
 * geometry and checked for the offsets and sizes they compute, the slot size taken from pictures,
 * the setters ignoring out-of-range values, the colours they paint, and how clicks change the
 * page. dotColor grabs the widget and samples the middle of a dot, so the drawing tests rely on
 * rectForPageIndicator and topOffset agreeing with the painting.
 */
#include "testenvironment.h"
#include "testmain.h"

#include "home/widgets/upage.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// The colour drawn at the middle of page `i`'s dot.
QColor dotColor(UPage &control, int i)
{
    const QImage image = control.grab().toImage();
    const QRectF slot = control.rectForPageIndicator(i);
    // rectForPageIndicator gives y 0 (see geometryQueries), so topOffset is added to reach the dot
    // row in widget coordinates.
    const QPointF middle(slot.center().x(), control.topOffset() + slot.height() / 2);
    return image.pixelColor(middle.toPoint());
}

QImage filled(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}
} // namespace

// The page indicator: geometry with the numbers of its users, drawing and taps.
class TestUPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { pinTimeZoneAndLocale(); }
    void rowPlacement_data();
    void rowPlacement();
    void geometryQueries();
    void slotFollowsThePictures();
    void outOfRangeValuesAreIgnored();
    void drawsTheCurrentDotInItsColour();
    void tapsStepThePageAndMayDeferTheDrawing();
};

void TestUPage::rowPlacement_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<QSize>("bounds");
    QTest::addColumn<uint>("alignment");
    QTest::addColumn<uint>("vertical");
    QTest::addColumn<QRectF>("row");
    // The sizes fit a 6 px dot and a 5 px gap: 3 × 6 + 2 × 5 = 28, and centred in 100 × 30 that
    // gives (36, 12). Five pages are 50 wide and end 10 px in from the right. Two pages are 17
    // wide, at the bottom y = 30 − 6 = 24. No pages gives an empty row at the middle.
    QTest::newRow("defaults, centred") << 3 << QSize(100, 30) << 2u << 2u << QRectF(36, 12, 28, 6);
    QTest::newRow("carousel bar, right")
        << 5 << QSize(320, 30) << 3u << 2u << QRectF(260, 12, 50, 6);
    QTest::newRow("left and top") << 3 << QSize(100, 30) << 1u << 1u << QRectF(0, 0, 28, 6);
    QTest::newRow("bottom") << 2 << QSize(100, 30) << 0u << 3u << QRectF(0, 24, 17, 6);
    QTest::newRow("none") << 0 << QSize(100, 30) << 2u << 2u << QRectF(50, 12, 0, 6);
}

void TestUPage::rowPlacement()
{
    QFETCH(int, pages);
    QFETCH(QSize, bounds);
    QFETCH(uint, alignment);
    QFETCH(uint, vertical);
    QFETCH(QRectF, row);
    // Offsets are relative to the control, so its position (7, 9) does not appear in them.
    UPage control(QRect(QPoint(7, 9), bounds));
    control.setNumberOfPages(pages);
    control.setAlignment(alignment);
    control.setVerticalAlignment(vertical);
    QCOMPARE(control.leftOffset(), row.x());
    QCOMPARE(control.topOffset(), row.y());
    QCOMPARE(control.sizeForNumberOfPages(pages), row.size());
}

void TestUPage::geometryQueries()
{
    UPage control(QRect(20, 40, 200, 30));
    control.setNumberOfPages(4);
    control.setAlignment(1);
    // With left alignment, page 2 starts at 2 × (6 + 5) = 22. Indexes 4 and −1 lie outside 0..3
    // and give an empty rect.
    QCOMPARE(control.rectForPageIndicator(2), QRectF(22, 0, 6, 6));
    QCOMPARE(control.rectForPageIndicator(4), QRectF());
    QCOMPARE(control.rectForPageIndicator(-1), QRectF());
    control.sizeToFit();
    // The width shrinks to 4 × 6 + 3 × 5 = 39 while the position stays.
    QCOMPARE(control.geometry(), QRect(20, 40, 39, 36));
    control.setIndicatorDiameter(10);
    control.setIndicatorMargin(2);
    // A 10 px dot and a 2 px gap give 4 × 10 + 3 × 2 = 46.
    QCOMPARE(control.sizeForNumberOfPages(4), QSizeF(46, 10));
}

void TestUPage::slotFollowsThePictures()
{
    UPage control;
    control.setPageIndicatorImage(filled({8, 8}));
    control.setCurrentPageIndicatorImage(filled({10, 4}));
    // Pictures only: the diameter no longer counts.
    QCOMPARE(control.measuredIndicatorSize(), QSizeF(10, 8));

    // A single 4×4 picture still gets the default 6 px diameter, the larger of the two; lowering
    // the diameter to 2 lets the picture's 4 win.
    UPage single;
    single.setPageIndicatorImage(filled({4, 4}));
    QCOMPARE(single.measuredIndicatorSize(), QSizeF(6, 6));
    single.setIndicatorDiameter(2);
    QCOMPARE(single.measuredIndicatorSize(), QSizeF(4, 4));
}

void TestUPage::outOfRangeValuesAreIgnored()
{
    UPage control(QRect(0, 0, 100, 30));
    control.setNumberOfPages(-3);
    QCOMPARE(control.numberOfPages(), 0);
    control.setNumberOfPages(3);
    control.setCurrentPage(1);
    // For three pages only 0..2 are valid, so −1 and 3 are both ignored.
    control.setCurrentPage(-1);
    control.setCurrentPage(3);
    QCOMPARE(control.currentPage(), 1);
    QCOMPARE(control.displayedPage(), 1);
    // Fewer pages leave the current page as it was.
    control.setNumberOfPages(1);
    QCOMPARE(control.currentPage(), 1);

    control.setNumberOfPages(3);
    const QImage star = filled({5, 5});
    control.setImage(star, 2);
    // Page 3 is out of range for three pages, so no image is stored for it.
    control.setImage(star, 3);
    control.setCurrentImage(star, 0);
    QCOMPARE(control.imageForPage(2), star);
    QVERIFY(control.imageForPage(3).isNull());
    QCOMPARE(control.currentImageForPage(0), star);
    // Current-page images are kept apart from plain page images.
    QVERIFY(control.imageForPage(0).isNull());
    // A null image clears the page's image.
    control.setImage(QImage(), 2);
    QVERIFY(control.imageForPage(2).isNull());
}

void TestUPage::drawsTheCurrentDotInItsColour()
{
    // The carousel's bar: blue current dot, white others, black background.
    UPage bar(QRect(0, 0, 320, 30));
    bar.setBackgroundColor(Qt::black);
    bar.setAlignment(UPage::AlignRight);
    bar.setPageIndicatorTintColor(Qt::white);
    bar.setCurrentPageIndicatorTintColor(Qt::blue);
    bar.setHidesForSinglePage(true);
    bar.setNumberOfPages(5);
    bar.setCurrentPage(2);
    QCOMPARE(dotColor(bar, 2), QColor(Qt::blue));
    QCOMPARE(dotColor(bar, 0), QColor(Qt::white));
    QCOMPARE(dotColor(bar, 4), QColor(Qt::white));
    // A single page draws no dot; the background stays.
    bar.setNumberOfPages(1);
    bar.setCurrentPage(0);
    // With hidesForSinglePage, the dot's place shows the black background.
    QCOMPARE(dotColor(bar, 0), QColor(Qt::black));

    // Without tints: the current dot opaque white, the others white at 30 % over the black.
    bar.setPageIndicatorTintColor(QColor());
    bar.setCurrentPageIndicatorTintColor(QColor());
    bar.setNumberOfPages(3);
    QCOMPARE(dotColor(bar, 0), QColor(Qt::white));
    const QColor faint = dotColor(bar, 1);
    // White at 30 % over black gives about 0.3 × 255 ≈ 77 in each channel, and red equals blue
    // since the result is grey.
    QVERIFY2(qAbs(faint.red() - 77) <= 2 && faint.red() == faint.blue(), qPrintable(faint.name()));
    saveScreenshot(&bar, QStringLiteral("upage"));
}

void TestUPage::tapsStepThePageAndMayDeferTheDrawing()
{
    UPage control(QRect(0, 0, 100, 30));
    control.setNumberOfPages(3);
    control.show();
    QSignalSpy changed(&control, &UPage::valueChanged);
    // Left of the row's middle (x 50) on the first page: nothing.
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(40, 15));
    QCOMPARE(control.currentPage(), 0);
    QCOMPARE(changed.count(), 0);

    control.setDefersCurrentPageDisplay(true);
    // The click is right of the middle, so it steps to page 1 and emits valueChanged once.
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(60, 15));
    QCOMPARE(control.currentPage(), 1);
    QCOMPARE(changed.count(), 1);
    // With deferral, the drawing still shows page 0: dot 0 keeps the current-dot white until
    // updateCurrentPageDisplay.
    QCOMPARE(control.displayedPage(), 0);
    QCOMPARE(dotColor(control, 0), QColor(Qt::white));
    control.updateCurrentPageDisplay();
    QCOMPARE(control.displayedPage(), 1);
    QCOMPARE(dotColor(control, 1), QColor(Qt::white));

    // Touches pass through when interaction is off (as the carousels have it).
    control.setUserInteractionEnabled(false);
    // Turning interaction off sets the transparent-for-mouse attribute, so clicks fall through to
    // the widget beneath.
    QVERIFY(control.testAttribute(Qt::WA_TransparentForMouseEvents));
}

ZOR_TEST_MAIN(TestUPage)
#include "tst_upage.moc"
