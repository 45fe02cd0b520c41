/*
 * Tests a table view and its scroll view base. Rows feeds one section of 40 rows from one reusable
 * cell type and records cell creations, selections, deselections and drag callbacks. Each test
 * builds a table inside the 320×568 window that init shows and cleanup destroys, loads it with
 * reloadData, then checks layout, cell reuse, selection, scrolling, footers, separators, grouped
 * sections, block adapters, refresh controls or paging. Animations and drags are moved forward by
 * the environment's advance and drag calls, so offsets are read only after a known amount of
 * advance.
 */
#include "testenvironment.h"
#include "testmain.h"

#include "platform/ui/refreshcontrol.h"
#include "platform/ui/table/tableview.h"

#include <QTest>

namespace {
// A small list: one section of `rows` rows, cells reused under "cell".
class Rows : public TableViewDataSource, public TableViewDelegate
{
public:
    // Row count given for every section; tests lower or raise it and call reloadData to change the
    // table's length.
    int rows = 40;
    // Counts only cells built fresh, so it stays flat while scrolling when dequeued cells are
    // reused.
    int made = 0;
    QList<IndexPath> selected;
    QList<IndexPath> deselected;
    // When set, willSelectRow answers an invalid IndexPath for row 3, which refuses that
    // selection: a tap on row 3 then adds nothing to selected.
    bool refuseRow3 = false;
    // Each drag adds "begin" and then "end", so one drag leaves exactly two entries.
    QStringList scrollLog;

    int numberOfRows(TableView *, int) override { return rows; }
    TableViewCell *cellForRow(TableView *table, const IndexPath &p) override
    {
        // Gives null when no cell under "cell" is free; only then is a new cell built and counted.
        TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("cell"));
        if (!cell) {
            cell = new TableViewCell(TableViewCell::Style::Value1, QStringLiteral("cell"));
            ++made;
        }
        cell->textLabel()->setText(QStringLiteral("第%1行").arg(p.row));
        cell->detailTextLabel()->setText(QStringLiteral("详情"));
        return cell;
    }
    IndexPath willSelectRow(TableView *, const IndexPath &p) override
    {
        return refuseRow3 && p.row == 3 ? IndexPath() : p;
    }
    void didSelectRow(TableView *table, const IndexPath &p) override
    {
        selected << p;
        // Clears the selection at once, so after a tap the table holds no selected row; the tests
        // expect this call from code not to add to deselected.
        table->deselectRow(p, true);
    }
    void didDeselectRow(TableView *, const IndexPath &p) override { deselected << p; }
    void scrollViewWillBeginDragging(ScrollView *) override { scrollLog << "begin"; }
    void scrollViewDidEndDragging(ScrollView *, bool) override { scrollLog << "end"; }
};
} // namespace

class TestTables : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void onlyVisibleRowsHaveCellsAndCellsAreReused();
    void tapSelectsAndDeselectsAnimated();
    void dragScrollsAndBouncesBack();
    void emptyFooterAddsNoRoomBelowTheRows();
    void separatorsInTheTablesColourAndInset();
    void sectionsHeadersAndGroupedStyle();
    void blockAdapters();
    void pullToRefreshAndLoadMore();
    void pagingSnapsToPages();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<QWidget> m_window;
};

// Each test gets a fresh environment without a server and a shown window that parents its table.
void TestTables::init()
{
    m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options{.startServer = false});
    m_window = std::make_unique<QWidget>();
    m_window->resize(320, 568);
    m_window->show();
}

void TestTables::cleanup()
{
    m_window.reset();
    m_env.reset();
}

void TestTables::onlyVisibleRowsHaveCellsAndCellsAreReused()
{
    Rows rows;
    TableView table(TableView::Style::Plain, m_window.get());
    table.setGeometry(0, 0, 320, 440);
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.show();
    table.reloadData();
    // The default row height is 44, so 40 rows give 1760.
    QCOMPARE(table.contentSize().height(), 40 * 44.0);
    // A 440-point view holds exactly 10 rows of 44, so 10 cells are visible and 10 built.
    QCOMPARE(table.visibleCells().size(), 10);
    QCOMPARE(rows.made, 10);
    QCOMPARE(table.cellForRow({0, 0})->textLabel()->text(), QStringLiteral("第0行"));
    // An offset of 220 puts row 5 at the top, so rows 5..14 are visible.
    table.setContentOffset(QPointF(0, 44 * 5));
    QCOMPARE(table.indexPathsForVisibleRows().first(), (IndexPath{0, 5}));
    QCOMPARE(table.indexPathsForVisibleRows().last(), (IndexPath{0, 14}));
    QCOMPARE(rows.made, 10); // rows 10..14 took the cells of rows 0..4
    QCOMPARE(table.cellForRow({0, 14})->textLabel()->text(), QStringLiteral("第14行"));
    // Row 0 has scrolled off; its cell went back for reuse and cellForRow gives null for a row
    // without a visible cell.
    QVERIFY(!table.cellForRow({0, 0}));
    // Offset 887 shows 887..1327: row 20 (880..924) through row 30 (1320..1364), 11 rows, so one
    // more cell must be built.
    table.setContentOffset(QPointF(0, 44 * 20 + 7));
    QCOMPARE(rows.made, 11); // a half-visible row needs one more
    // The point is in content coordinates: y 1365 falls in 1364..1408, row 31, even though row 31
    // is off screen.
    QCOMPARE(table.indexPathForRowAtPoint(QPointF(10, 44 * 31 + 1)), (IndexPath{0, 31}));
    QCOMPARE(table.visibleCells().size(), 11);
    rows.rows = 3;
    // Three rows take 132 points, less than the view, so the offset goes back to 0 and the cells
    // already built cover them.
    table.reloadData();
    QCOMPARE(table.contentOffset().y(), 0.0);
    QCOMPARE(table.visibleCells().size(), 3);
    QCOMPARE(rows.made, 11);
    saveScreenshot(&table, QStringLiteral("platform_table"));
}

void TestTables::tapSelectsAndDeselectsAnimated()
{
    Rows rows;
    TableView table(TableView::Style::Plain, m_window.get());
    table.setGeometry(0, 0, 320, 440);
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.show();
    table.reloadData();
    // A click inside row 2's content view goes through willSelectRow and didSelectRow like a real
    // tap.
    QTest::mouseClick(table.cellForRow({0, 2})->contentView(), Qt::LeftButton, {}, QPoint(50, 20));
    QCOMPARE(rows.selected, QList<IndexPath>{(IndexPath{0, 2})});
    // The deselection fades: still grey a moment after.
    TableViewCell *cell = table.cellForRow({0, 2});
    // The cell is no longer selected, though its grey fades out over time.
    QVERIFY(!cell->isSelected());
    QVERIFY(!table.indexPathForSelectedRow().isValid());
    rows.refuseRow3 = true;
    table.tapRow({0, 3});
    QCOMPARE(rows.selected.size(), 1);
    // Row 5 is selected from code, so tapping row 6 reports row 5 to didDeselectRow; the earlier
    // deselectRow of row 2 reported nothing.
    table.selectRow({0, 5});
    table.tapRow({0, 6});
    QCOMPARE(rows.deselected, QList<IndexPath>{(IndexPath{0, 5})});
    // Runs the pending fade on before the table goes away.
    m_env->advance(400);
}

void TestTables::dragScrollsAndBouncesBack()
{
    Rows rows;
    TableView table(TableView::Style::Plain, m_window.get());
    table.setGeometry(0, 0, 320, 440);
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.show();
    table.reloadData();
    // Drag slowly up by 200 points, pause, let go: the list stays there.
    m_env->drag(&table, QPoint(160, 400), QPoint(160, 200), 10, 16);
    QCOMPARE(rows.scrollLog, (QStringList{"begin", "end"}));
    // The check allows the offset to fall short of the 200 points moved, anywhere within 178..202.
    QVERIFY(qAbs(table.contentOffset().y() - 190) <= 12);
    QVERIFY(rows.selected.isEmpty()); // a drag is no tap
    m_env->advance(1000);
    const qreal rest = table.contentOffset().y();
    // After a second of advance the list has not moved back toward the top.
    QVERIFY(rest >= 190);
    // Pulled past the top, it springs back to 0.
    table.setContentOffset(QPointF(0, 0));
    // Dragged down from offset 0, the content goes past the top, giving a negative offset until
    // advance springs it back.
    m_env->drag(&table, QPoint(160, 100), QPoint(160, 300), 10, 30);
    QVERIFY(table.contentOffset().y() < 0);
    m_env->advance(1000);
    QCOMPARE(table.contentOffset().y(), 0.0);
}

void TestTables::emptyFooterAddsNoRoomBelowTheRows()
{
    Rows rows;
    rows.rows = 20;
    TableView table(TableView::Style::Plain, m_window.get());
    table.setGeometry(0, 0, 320, 440);
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.show();
    // An empty footer only ends the separators; a footer given a size keeps it.
    table.setTableFooterView(new QWidget);
    QCOMPARE(table.contentSize().height(), 20 * 44.0);
    auto *sized = new QWidget;
    sized->resize(320, 50);
    // A footer 50 high adds its height: 930.
    table.setTableFooterView(sized);
    QCOMPARE(table.contentSize().height(), 20 * 44.0 + 50);
    // Back to an empty footer, so the largest offset is 880 - 440 = 440.
    table.setTableFooterView(new QWidget);
    // Flicked hard past the last row, the list comes to rest with that row at the bottom.
    const qreal end = 20 * 44.0 - 440;
    // Two drags of the same 400 points with different step counts and intervals both have to
    // settle at 440, not past it.
    m_env->drag(&table, QPoint(160, 420), QPoint(160, 20), 4, 16);
    m_env->advance(3000);
    QCOMPARE(table.contentOffset().y(), end);
    m_env->drag(&table, QPoint(160, 420), QPoint(160, 20), 10, 30);
    m_env->advance(3000);
    QCOMPARE(table.contentOffset().y(), end);
    // Row 19 spans 836..880, inside the visible 440..880.
    QVERIFY(table.cellForRow({0, 19}));
}

void TestTables::separatorsInTheTablesColourAndInset()
{
    Rows rows;
    const QColor blue(0, 128, 255);
    // The line under a row, `x` points from its left edge.
    auto line = [](TableView &table, int x) {
        TableViewCell *cell = table.cellForRow({0, 1});
        return cell->grab().toImage().pixelColor(x, cell->height() - 1);
    };
    TableView plain(TableView::Style::Plain, m_window.get());
    plain.setGeometry(0, 0, 320, 440);
    plain.setDataSource(&rows);
    plain.setDelegate(&rows);
    plain.show();
    plain.reloadData();
    // By default grey, 15 points in from the left.
    QCOMPARE(line(plain, 5), QColor(Qt::white));
    QCOMPARE(line(plain, 20), TableViewCell::defaultSeparatorColor());

    // A table given a colour and an inset draws every row's line so.
    TableView coloured(TableView::Style::Plain, m_window.get());
    coloured.setGeometry(0, 0, 320, 440);
    coloured.setDataSource(&rows);
    coloured.setDelegate(&rows);
    coloured.setSeparatorColor(blue);
    // An inset of 0 makes the line run from x 0 to x 319, the whole 320-point width.
    coloured.setSeparatorInset(0);
    coloured.show();
    coloured.reloadData();
    QCOMPARE(line(coloured, 0), blue);
    QCOMPARE(line(coloured, 319), blue);
    // Rows already shown take a colour given later.
    plain.setSeparatorColor(blue);
    QCOMPARE(line(plain, 20), blue);
}

void TestTables::sectionsHeadersAndGroupedStyle()
{
    TableView table(TableView::Style::Grouped, m_window.get());
    table.setGeometry(0, 0, 320, 568);
    // useBlocksForDataSource returns the table, so the block setters chain.
    table.useBlocksForDataSource()
        .onNumberOfSectionsInTableView([](TableView *) { return 2; })
        .onNumberOfRowsInSection([](TableView *, int s) { return s == 0 ? 2 : 3; })
        .onTitleForHeaderInSection([](TableView *, int s) {
            // The second title holds markup; the headers are checked to show it as plain text.
            return s == 0 ? QStringLiteral("我的证件") : QStringLiteral("<i>服务</i>");
        })
        .onCellForRowAtIndexPath([](TableView *t, const IndexPath &p) {
            TableViewCell *c = t->dequeueReusableCell(QStringLiteral("c"), p);
            c->textLabel()->setText(QStringLiteral("行 %1-%2").arg(p.section).arg(p.row));
            c->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
            return c;
        });
    table.useBlocksForDelegate().onHeightForRowAtIndexPath(
        [](TableView *, const IndexPath &p) { return p.section == 1 ? 60.0 : -1.0; });
    table.show();
    table.reloadData();
    QCOMPARE(table.numberOfSections(), 2);
    // In the grouped style 35 points of header space lie above section 0's first row.
    QCOMPARE(table.rectForRow({0, 0}).top(), 35.0);
    QCOMPARE(table.rectForRow({1, 0}).height(), 60.0);
    // Section 0's two rows end at 35 + 88 = 123; section 1's header starts 18 points below.
    QCOMPARE(table.rectForHeader(1).top(), 35 + 88 + 18.0);
    QList<QLabel *> headers;
    // Only direct children of the content view are taken, and the two section headers are expected
    // there.
    for (QLabel *l : table.contentView()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        headers << l;
    QCOMPARE(headers.size(), 2);
    for (QLabel *l : headers)
        QCOMPARE(l->textFormat(), Qt::PlainText);
    saveScreenshot(&table, QStringLiteral("platform_grouped_table"));
}

void TestTables::blockAdapters()
{
    TableView table(TableView::Style::Plain, m_window.get());
    table.resize(320, 300);
    // The adapter setter returns the table itself, so later block calls go straight to the table.
    QCOMPARE(&table.useBlocksForDataSource(), &table);
    TableView *seenTable = nullptr;
    int seenSection = -1;
    table.onNumberOfRowsInSection([&](TableView *t, int section) {
        seenTable = t;
        seenSection = section;
        return 4;
    });
    table.reloadData();
    QCOMPARE(seenTable, &table);
    // With no sections block one section is assumed, so only section 0 is asked.
    QCOMPARE(seenSection, 0);
    QCOMPARE(table.numberOfRows(0), 4);
    // No cell block: empty cells, no crash.
    QCOMPARE(table.visibleCells().size(), 4);
    // A fresh adapter forgets the blocks.
    table.useBlocksForDataSource();
    table.reloadData();
    QCOMPARE(table.numberOfRows(0), 0);
    // The delegate's setters only reach a delegate adapter.
    IndexPath chosen;
    // Both blocks write the same variable, so the check below shows only that a tap on row 1
    // reaches a select block once a delegate adapter exists.
    table.onDidSelectRowAtIndexPath([&](TableView *, const IndexPath &p) { chosen = p; });
    table.useBlocksForDelegate().onDidSelectRowAtIndexPath(
        [&](TableView *, const IndexPath &p) { chosen = p; });
    // Rows are needed again since the new adapter left the table empty.
    table.onNumberOfRowsInSection([](TableView *, int) { return 2; });
    table.reloadData();
    table.tapRow({0, 1});
    QCOMPARE(chosen, (IndexPath{0, 1}));
}

void TestTables::pullToRefreshAndLoadMore()
{
    Rows rows;
    TableView table(TableView::Style::Plain, m_window.get());
    table.setGeometry(0, 0, 320, 440);
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.show();
    table.reloadData();
    int refreshes = 0;
    int loads = 0;
    // Header and footer attach to the table; their blocks count refreshes and loads.
    auto *header = new RefreshHeader(&table, [&] { ++refreshes; });
    auto *footer = new RefreshFooter(&table, [&] { ++loads; });
    QCOMPARE(header->text(), QStringLiteral("下拉可以刷新"));

    // Pulled down 150 points (75 at half speed): past the header's 54.
    QTest::mousePress(&table, Qt::LeftButton, {}, QPoint(160, 100));
    // Eight moves of 20 points, each after 50 ms of advance, carry the pull past the header's
    // threshold.
    for (int y = 120; y <= 260; y += 20) {
        m_env->advance(50);
        QTest::mouseMove(&table, QPoint(160, y));
    }
    QCOMPARE(header->text(), QStringLiteral("松开立即刷新"));
    QTest::mouseRelease(&table, Qt::LeftButton, {}, QPoint(160, 260));
    // Letting go past the threshold calls the refresh block once and leaves the header refreshing.
    QCOMPARE(refreshes, 1);
    QVERIFY(header->isRefreshing());
    m_env->advance(1000);
    // While refreshing, the content rests with the 54-point header in view.
    QCOMPARE(table.contentOffset().y(), -54.0);
    QCOMPARE(header->text(), QStringLiteral("正在刷新数据中..."));
    header->endRefreshing();
    m_env->advance(1000);
    QCOMPARE(table.contentOffset().y(), 0.0);
    QVERIFY(!header->isRefreshing());

    // Started by the screen itself and ended before the header has slid into view (an action
    // with nothing to wait for): the content goes back to the top.
    header->beginRefreshing();
    QCOMPARE(refreshes, 2);
    header->endRefreshing();
    m_env->advance(1000);
    QCOMPARE(table.contentOffset().y(), 0.0);

    // Load more at the end.
    table.setContentOffset(table.maximumOffset());
    QTest::mousePress(&table, Qt::LeftButton, {}, QPoint(160, 400));
    for (int y = 380; y >= 200; y -= 20) {
        m_env->advance(50);
        QTest::mouseMove(&table, QPoint(160, y));
    }
    QTest::mouseRelease(&table, Qt::LeftButton, {}, QPoint(160, 200));
    QCOMPARE(loads, 1);
    QCOMPARE(footer->text(), QStringLiteral("正在加载更多的数据..."));
    rows.rows = 60;
    table.reloadData();
    footer->endRefreshingWithNoMoreData();
    QCOMPARE(footer->text(), QStringLiteral("已经全部加载完毕"));
    // After endRefreshingWithNoMoreData, beginRefreshing no longer calls the load block.
    footer->beginRefreshing();
    QCOMPARE(loads, 1);
    m_env->advance(1000);
    // The footer sits just below the last of 60 rows: content y 2640 less the offset, in the
    // table's coordinates.
    QCOMPARE(footer->geometry().top(), qRound(60 * 44 - table.contentOffset().y()));
}

void TestTables::pagingSnapsToPages()
{
    ScrollView pager(m_window.get());
    pager.setGeometry(0, 0, 320, 160);
    pager.setPagingEnabled(true);
    // Five pages of 320 points side by side.
    pager.setContentSize(QSizeF(320 * 5, 160));
    pager.show();
    int ended = 0;
    connect(&pager, &ScrollView::didEndDecelerating, this, [&] { ++ended; });
    // A slow drag past half a page moves one page.
    m_env->drag(&pager, QPoint(300, 80), QPoint(100, 80), 10, 50);
    m_env->advance(1000);
    QCOMPARE(pager.contentOffset().x(), 320.0);
    QCOMPARE(ended, 1);
    // A quick flick of a few points also turns the page.
    m_env->drag(&pager, QPoint(200, 80), QPoint(150, 80), 3, 10);
    m_env->advance(1000);
    QCOMPARE(pager.contentOffset().x(), 640.0);
    // A short slow drag goes back.
    m_env->drag(&pager, QPoint(200, 80), QPoint(150, 80), 5, 100);
    m_env->advance(1000);
    QCOMPARE(pager.contentOffset().x(), 640.0);
}

ZOR_TEST_MAIN(TestTables)
#include "tst_tables.moc"
