/*
 * Tests the city-list pop-over, PopoverView, on the application's own window. ScreenWorld runs
 * without the server and a bare ViewController is set as root. Frame tests build menus without
 * showing them and compare getViewFrame() with text widths measured by widest(). The other tests
 * show the menu, which puts a full-window veil button on the window with the menu as its child.
 * They then check the scale animation, taps and scrolling, with settle and env->advance driving
 * time.
 */
#include "screenworld.h"
#include "testmain.h"

#include "home/widgets/popoverview.h"

#include "platform/system/application.h"
#include "platform/ui/animation.h"
#include "platform/ui/table/tableview.h"
#include "platform/ui/table/tableviewcell.h"
#include "platform/ui/viewcontroller.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QPointer>
#include <QTest>

namespace {
const QStringList kCities
    = {QStringLiteral("澜禾市"), QStringLiteral("青岚市"), QStringLiteral("白石县（含开发区）")};

// Each title is measured as word-wrapped text in a 320×100 box with a 14 px Helvetica Neue font,
// and the largest width is returned. An empty list gives 0.
int widest(const QStringList &titles)
{
    QFont font(QStringLiteral("Helvetica Neue"));
    font.setPixelSize(14);
    const QFontMetrics metrics(font);
    int width = 0;
    for (const QString &title : titles)
        width = qMax(width,
                     metrics.boundingRect(QRect(0, 0, 320, 100), Qt::TextWordWrap, title).width());
    return width;
}
} // namespace

// The pop-over menu of the city list, on the application's window.
class TestPopoverView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void boxKeepsInsideTheWindow_data();
    void boxKeepsInsideTheWindow();
    void pictureColumnWidensTheBox();
    void growsFromTheArrowOverTheVeil();
    void tappingTheVeilClosesWithoutPicking();
    void pickingARowCallsTheBlockBeforeClosing();
    void moreRowsThanFitScroll();

private:
    QWidget *window() { return Application::shared().window(); }

    std::unique_ptr<ScreenWorld> m_world;
};

void TestPopoverView::init()
{
    ScreenWorld::Options options;
    // These tests send no requests, so no local server is started.
    options.environment.startServer = false;
    m_world = std::make_unique<ScreenWorld>(options);
    // A bare screen under the menu, which lies on the window itself.
    Application::shared().setRootViewController(new ViewController);
    Application::shared().showWindow();
    // Settling lets the window appear before any menu is placed over it.
    m_world->settle(0);
}

void TestPopoverView::cleanup()
{
    m_world.reset();
}

void TestPopoverView::boxKeepsInsideTheWindow_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("expectedX"); // "third" = point.x - width / 3
    QTest::addColumn<int>("height");
    // The height is three rows of 44 plus 12, which is 144; the next two rows write 144 directly.
    QTest::newRow("under the middle") << QPoint(160, 64) << 3 << "third" << 3 * 44 + 12;
    QTest::newRow("near the right edge") << QPoint(310, 64) << 3 << "right" << 144;
    QTest::newRow("near the left edge") << QPoint(4, 64) << 3 << "left" << 144;
    // Twenty rows are cut to the room below the point: 548 − 64 − 45 = 439.
    QTest::newRow("more rows than fit") << QPoint(160, 64) << 20 << "third" << 548 - 64 - 45;
    QTest::newRow("near the bottom") << QPoint(160, 480) << 3 << "third" << 548 - 480 - 45;
    // 548 − 540 − 45 is negative, and the height stays at 0.
    QTest::newRow("no room at all") << QPoint(160, 540) << 3 << "third" << 0;
    // With no titles the box keeps only its 12 px and, per the width rule below, 50 px of width.
    QTest::newRow("no rows") << QPoint(160, 64) << 0 << "third" << 12;
}

void TestPopoverView::boxKeepsInsideTheWindow()
{
    QFETCH(QPoint, point);
    QFETCH(int, rows);
    QFETCH(QString, expectedX);
    QStringList titles;
    for (int i = 0; i < rows; ++i)
        titles << kCities.at(i % kCities.size());
    PopoverView menu(point, titles);
    const QRect frame = menu.getViewFrame();
    // Titles repeat kCities, so only its first min(rows, 3) distinct entries can be the widest. 50
    // px is added to the text, and no titles means a width of 50.
    const int width = (titles.isEmpty() ? 0 : widest(kCities.mid(0, qMin(rows, 3)))) + 50;
    QCOMPARE(frame.width(), width);
    QCOMPARE(frame.y(), point.y());
    QTEST(frame.height(), "height");
    if (expectedX == QLatin1String("third"))
        QCOMPARE(frame.x(), point.x() - width / 3);
    else if (expectedX == QLatin1String("right"))
        QCOMPARE(frame.right() + 1, 320 - 5);
    else
        QCOMPARE(frame.x(), 5);
}

void TestPopoverView::pictureColumnWidensTheBox()
{
    const QStringList pictures
        = {QStringLiteral("show_more"), QStringLiteral("down_more"), QStringLiteral("check")};
    PopoverView withPictures(QPoint(160, 64), kCities, pictures);
    // A full picture column adds 35 px: 85 against the plain 50.
    QCOMPARE(withPictures.getViewFrame().width(), widest(kCities) + 85);
    // The index path is section 0, row 1.
    TableViewCell *cell = withPictures.cellForRow(withPictures.tableView(), {0, 1});
    QVERIFY(!cell->imageView()->pixmap().isNull());
    QCOMPARE(cell->textLabel()->text(), kCities.at(1));

    // Pictures count only when there is one per title.
    PopoverView mismatched(QPoint(160, 64), kCities, pictures.mid(0, 2));
    // Two pictures for three titles are ignored entirely: the width is back to +50 and no cell
    // gets an image.
    QCOMPARE(mismatched.getViewFrame().width(), widest(kCities) + 50);
    TableViewCell *plain = mismatched.cellForRow(mismatched.tableView(), {0, 1});
    QVERIFY(plain->imageView()->pixmap().isNull());
}

void TestPopoverView::growsFromTheArrowOverTheVeil()
{
    // A point near the right edge makes the frame lie mostly left of the tip, so scaling about the
    // tip shows up in x.
    const QPoint point(290, 64);
    QPointer<PopoverView> menu = new PopoverView(point, kCities);
    QVERIFY(!menu->isShow());
    menu->show();
    QVERIFY(menu->isShow());
    m_world->settle(0);
    QAbstractButton *veil = menu->handerView();
    QCOMPARE(veil->parentWidget(), window());
    QCOMPARE(veil->geometry(), window()->rect());
    QCOMPARE(menu->parentWidget(), veil);

    // Grown about the arrow's tip to a little more than its frame.
    const QRect frame = menu->getViewFrame();
    // Once settled, the menu rests at 1.05, slightly larger than its frame.
    QCOMPARE(menu->scale(), 1.05);
    QCOMPARE(menu->y(), point.y());
    QCOMPARE(menu->width(), qRound(frame.width() * 1.05));
    // The box scales about the tip, so its offset from the point grows by 1.05. A frame x of 200
    // with the point at 290 gives 290 − 90 × 1.05 = 195.5, and qRound makes it 196.
    QCOMPARE(menu->x(), qRound(point.x() + (frame.x() - point.x()) * 1.05));
    // The table sits 2 px in from each side and 12 px down under the arrow strip, leaving 12 + 2 =
    // 14 px of height.
    QCOMPARE(menu->tableView()->geometry(), QRect(2, 12, menu->width() - 4, menu->height() - 14));

    // The arrow points at the point: box colour just under it, the veil beside it.
    const QImage shot = window()->grab().toImage();
    // Five pixels below the tip lies inside the 12 px arrow strip.
    const QColor underTip = shot.pixelColor(point + QPoint(0, 5));
    const QColor besideTip = shot.pixelColor(point + QPoint(-20, 5));
    QVERIFY2(underTip.lightness() > 200, qPrintable(underTip.name()));
    QVERIFY2(besideTip != underTip, qPrintable(besideTip.name()));
    saveScreenshot(window(), QStringLiteral("popoverview"));
    menu->dismiss(false);
}

void TestPopoverView::tappingTheVeilClosesWithoutPicking()
{
    QPointer<PopoverView> menu = new PopoverView(QPoint(160, 64), kCities);
    QList<int> picked;
    menu->setSelectRowAtIndex([&](int row) { picked << row; });
    menu->show();
    m_world->settle(0);
    // A tap on the box itself (its arrow strip) is not a tap on the veil.
    QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(4, 5));
    QVERIFY(menu->isShow());
    // This tap is far below the box, on the veil alone.
    QTest::mouseClick(menu->handerView(), Qt::LeftButton, {}, QPoint(160, 400));
    QVERIFY(!menu->isShow());
    QVERIFY(picked.isEmpty());
    // 300 ms lets the closing run out; the menu then deletes itself and the QPointer reads null.
    m_world->settle(300);
    QVERIFY(!menu);
    // The veil, found by its object name, is gone from the window as well.
    QVERIFY(window()->findChildren<QAbstractButton *>(QStringLiteral("popoverVeil")).isEmpty());
}

void TestPopoverView::pickingARowCallsTheBlockBeforeClosing()
{
    // Real animation timing, so the scale can be read partway.
    Animator::setInstant(false);
    QPointer<PopoverView> menu = new PopoverView(QPoint(160, 64), kCities);
    QList<QPair<int, bool>> picked;
    menu->setSelectRowAtIndex([&](int row) { picked.append({row, menu->isShow()}); });
    menu->show();
    m_world->env->advance(100);
    // At 100 ms the grow is still under way.
    QVERIFY(menu->scale() > 0.1 && menu->scale() < 1.05);
    m_world->env->advance(150);
    // By 250 ms it has reached its resting 1.05.
    QCOMPARE(menu->scale(), 1.05);
    TableView *table = menu->tableView();
    QTest::mouseClick(table->cellForRow({0, 2})->contentView(), Qt::LeftButton, {}, QPoint(30, 20));
    // The block ran once, for row 2, while isShow() was still true, so it is called before the
    // menu starts closing.
    QCOMPARE(picked, (QList<QPair<int, bool>>{{2, true}}));
    QVERIFY(!menu->isShow());
    // The row's selection is cleared as the menu closes.
    QVERIFY(!table->indexPathForSelectedRow().isValid());
    // It shrinks into the tip over 0.3 s, then goes.
    m_world->env->advance(150);
    QVERIFY(menu && menu->scale() < 1.0 && menu->scale() > 0.1);
    // 150 + 200 ms passes the 0.3 s shrink, after which the menu is gone.
    m_world->settle(200);
    QVERIFY(!menu);
}

void TestPopoverView::moreRowsThanFitScroll()
{
    QStringList titles;
    for (int i = 0; i < 20; ++i)
        titles << QStringLiteral("城市%1").arg(i);
    QPointer<PopoverView> menu = new PopoverView(QPoint(160, 64), titles);
    menu->show();
    m_world->settle(0);
    TableView *table = menu->tableView();
    // Twenty 44 px rows give 880 px of content, more than the clipped table can show.
    QCOMPARE(table->contentSize().height(), 20 * 44.0);
    QVERIFY(table->height() < 20 * 44);
    // The finger moves up 200 px, which must scroll the content down into view.
    m_world->env->drag(table, QPoint(60, 300), QPoint(60, 100), 8, 16);
    m_world->env->advance(1000);
    QVERIFY(table->contentOffset().y() > 0);
    QVERIFY(menu->isShow());
    saveScreenshot(window(), QStringLiteral("popoverview-long"));
}

ZOR_TEST_MAIN(TestPopoverView)
#include "tst_popoverview.moc"
