/*
 * Widget tests for TableView's swipe-to-delete editing, sticky section headers and animated row
 * insertion. Items acts as both data source and delegate: it holds the row strings and records
 * committed, selected and editing rows so that each test can check the callbacks. init creates a
 * test environment with no server and no network and makes animations instant; cleanup reverses
 * that, destroying the table before the environment. Gestures go through TestEnvironment::drag,
 * and time moves forward with advance, so animations finish without real waiting.
 */
#include "testenvironment.h"
#include "testmain.h"

#include "platform/ui/animation.h"
#include "platform/ui/table/tableview.h"

#include <QPushButton>
#include <QTest>

namespace {
// Rows "第n行"; row 0 may not be edited; a delete removes the row, animated.
class Items : public TableViewDataSource, public TableViewDelegate
{
public:
    QStringList items;
    QList<IndexPath> committed;
    QList<IndexPath> selected;
    QStringList editing;
    // Every section reports the same list of rows, so with two sections the rows repeat.
    int sections = 1;

    int numberOfSections(TableView *) override { return sections; }
    int numberOfRows(TableView *, int) override { return int(items.size()); }
    TableViewCell *cellForRow(TableView *table, const IndexPath &p) override
    {
        TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("c"), p);
        cell->textLabel()->setText(items.at(p.row));
        return cell;
    }
    QString titleForHeader(TableView *, int s) override { return QStringLiteral("分组%1").arg(s); }
    bool canEditRow(TableView *, const IndexPath &p) override { return p.row != 0; }
    // Only Delete is handled. items loses the row before deleteRows is called, so the data source
    // already reports the new count when the table updates.
    void commitEditingStyle(TableView *table, TableEditingStyle style, const IndexPath &p) override
    {
        if (style != TableEditingStyle::Delete)
            return;
        committed << p;
        items.removeAt(p.row);
        table->deleteRows({p}, true);
    }
    void didSelectRow(TableView *, const IndexPath &p) override { selected << p; }
    void willBeginEditingRow(TableView *, const IndexPath &p) override
    {
        editing << QStringLiteral("begin %1").arg(p.row);
    }
    void didEndEditingRow(TableView *, const IndexPath &p) override
    {
        editing << QStringLiteral("end %1").arg(p.row);
    }
};
} // namespace

class TestTableEditing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void leftSwipeRevealsDeleteAndTapCommits();
    void swipeIsRefusedOrUndone();
    void plainHeadersStickUntilPushed();
    void insertedRowsSlideTheOthersDown();

private:
    TableView *makeTable(int rows);
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<TableView> m_table;
    Items m_items;
};

void TestTableEditing::init()
{
    // No server and no network are started, because these tests need only the widget and its
    // timing.
    m_env = std::make_unique<TestEnvironment>(
        TestEnvironment::Options{.startServer = false, .networkUp = false});
    Animator::setInstant(true);
    // init runs before each test, so the recorder starts empty and keeps no callbacks from an
    // earlier test.
    m_items = Items();
}

void TestTableEditing::cleanup()
{
    // The table goes first, while the Items it points to and the environment still exist.
    m_table.reset();
    Animator::setInstant(false);
    m_env.reset();
}

TableView *TestTableEditing::makeTable(int rows)
{
    for (int i = 0; i < rows; ++i)
        m_items.items << QStringLiteral("第%1行").arg(i);
    m_table = std::make_unique<TableView>();
    m_table->resize(320, 480);
    m_table->setDataSource(&m_items);
    m_table->setDelegate(&m_items);
    // A header height of zero puts row 0 at y 0, which the coordinates in the tests rely on.
    m_table->setSectionHeaderHeight(0);
    m_table->show();
    m_table->reloadData();
    return m_table.get();
}

void TestTableEditing::leftSwipeRevealsDeleteAndTapCommits()
{
    TableView *table = makeTable(5);
    const int y = int(table->rectForRow({0, 2}).center().y());
    // A leftward drag of 100 pixels across the middle of row 2.
    m_env->drag(table, QPoint(250, y), QPoint(150, y), 10, 16);
    m_env->advance(300);
    QCOMPARE(table->rowShowingDeleteButton(), (IndexPath{0, 2}));
    QPushButton *button = table->deleteConfirmationButton();
    QVERIFY(button && button->isVisible());
    QCOMPARE(button->text(), QStringLiteral("删除"));
    // The cell moves left by exactly the button width, and the button reaches the table's right
    // edge.
    QCOMPARE(table->cellForRow({0, 2})->x(), -TableView::DeleteButtonWidth);
    QCOMPARE(button->geometry().right(), table->width() - 1);
    QVERIFY(m_items.selected.isEmpty());
    saveScreenshot(table, QStringLiteral("table-swipe-delete"));

    QTest::mouseClick(button, Qt::LeftButton);
    m_env->advance(300);
    // Tapping the button commits that row alone, wraps it in begin and end editing callbacks, and
    // does not count as a selection.
    QCOMPARE(m_items.committed, (QList<IndexPath>{{0, 2}}));
    QCOMPARE(m_items.editing, (QStringList{"begin 2", "end 2"}));
    QVERIFY(!table->rowShowingDeleteButton().isValid());
    QCOMPARE(table->numberOfRows(0), 4);
    // The old row 3 now sits at index 2, and its cell matches the layout rectangle once the
    // animation ends.
    QCOMPARE(table->cellForRow({0, 2})->textLabel()->text(), QStringLiteral("第3行"));
    QCOMPARE(table->cellForRow({0, 2})->geometry(), table->rectForRow({0, 2}).toRect());
    QVERIFY(m_items.selected.isEmpty());
}

void TestTableEditing::swipeIsRefusedOrUndone()
{
    TableView *table = makeTable(30);
    // Row 0 may not be edited: nothing opens.
    const int y0 = int(table->rectForRow({0, 0}).center().y());
    m_env->drag(table, QPoint(250, y0), QPoint(150, y0), 10, 16);
    m_env->advance(300);
    QVERIFY(!table->rowShowingDeleteButton().isValid());
    QVERIFY(!table->deleteConfirmationButton());

    // A short, slow swipe springs back.
    const int y1 = int(table->rectForRow({0, 1}).center().y());
    // A drag of only 30 pixels with slower steps does not open the button, and the cell returns to
    // x 0.
    m_env->drag(table, QPoint(250, y1), QPoint(220, y1), 10, 50);
    m_env->advance(300);
    QVERIFY(!table->rowShowingDeleteButton().isValid());
    QCOMPARE(table->cellForRow({0, 1})->x(), 0);

    // Opened, then a tap elsewhere only closes it; the next tap selects.
    table->revealDeleteButton({0, 1}, false);
    // The first tap is used up by closing the open row, so no selection is recorded.
    QTest::mouseClick(table, Qt::LeftButton, {}, QPoint(100, y0));
    m_env->advance(300);
    QVERIFY(!table->rowShowingDeleteButton().isValid());
    QVERIFY(m_items.selected.isEmpty());
    QCOMPARE(table->cellForRow({0, 1})->x(), 0);
    QTest::mouseClick(table, Qt::LeftButton, {}, QPoint(100, y0));
    QCOMPARE(m_items.selected, (QList<IndexPath>{{0, 0}}));

    // Opened, then the list scrolled: it closes, and an upward drag still scrolls.
    table->revealDeleteButton({0, 3}, false);
    // An upward drag of 200 pixels; the offset check below shows the drag still scrolled the table
    // after closing the open row.
    m_env->drag(table, QPoint(100, 400), QPoint(100, 200), 10, 16);
    m_env->advance(1000);
    QVERIFY(!table->rowShowingDeleteButton().isValid());
    QVERIFY(table->contentOffset().y() > 100);
}

void TestTableEditing::plainHeadersStickUntilPushed()
{
    m_items.sections = 2;
    TableView *table = makeTable(10);
    table->setSectionHeaderHeight(22);
    table->reloadData();
    // Section 0: header 0..22, rows to 462; section 1 header at 462.
    const auto headerTop = [table](int section) {
        for (QWidget *w : table->contentView()->findChildren<QLabel *>()) {
            if (w->isVisible()
                && qobject_cast<QLabel *>(w)->text() == QStringLiteral("分组%1").arg(section))
                return w->y();
        }
        return -1;
    };
    table->setContentOffset(QPointF(0, 100));
    // At offset 100, header 0 is held at the visible top edge.
    QCOMPARE(headerTop(0), 100);
    // The next header pushes it up.
    table->setContentOffset(QPointF(0, 450));
    QCOMPARE(headerTop(1), 462);
    // The top edge is at 450, but header 1 sits at 462, so header 0 is pushed up to 462 - 22 =
    // 440.
    QCOMPARE(headerTop(0), 462 - 22);
    table->setContentOffset(QPointF(0, 500));
    QCOMPARE(headerTop(1), 500);

    // Grouped tables keep headers in place.
    TableView grouped(TableView::Style::Grouped);
    grouped.resize(320, 480);
    grouped.setDataSource(&m_items);
    grouped.reloadData();
    grouped.setContentOffset(QPointF(0, 100));
    for (QLabel *label : grouped.contentView()->findChildren<QLabel *>()) {
        if (label->isVisible() && label->text() == QStringLiteral("分组0"))
            QCOMPARE(label->y(), 0);
    }
}

void TestTableEditing::insertedRowsSlideTheOthersDown()
{
    // This test needs real animation timing, so instant mode is turned off; cleanup turns it off
    // again in any case.
    Animator::setInstant(false);
    TableView *table = makeTable(3);
    m_items.items.insert(0, QStringLiteral("新行"));
    table->insertRows({{0, 0}}, true);
    // The old first row starts where it stood and slides one row down.
    TableViewCell *moved = table->cellForRow({0, 1});
    QCOMPARE(moved->textLabel()->text(), QStringLiteral("第0行"));
    // Right after insertRows the old first row has not moved and the new cell is fully
    // transparent. After 400 ms the old row is one 44-pixel row lower and the new cell is opaque.
    QCOMPARE(moved->y(), 0);
    QCOMPARE(ViewProps::alpha(table->cellForRow({0, 0})), 0.0);
    m_env->advance(400);
    QCOMPARE(moved->y(), 44);
    QCOMPARE(ViewProps::alpha(table->cellForRow({0, 0})), 1.0);

    // Without animation it is a reload.
    m_items.items.removeAt(0);
    // With animation off, the deletion takes effect at once: the cell for index 0 shows the old
    // first row at y 0.
    table->deleteRows({{0, 0}}, false);
    QCOMPARE(table->cellForRow({0, 0})->textLabel()->text(), QStringLiteral("第0行"));
    QCOMPARE(table->cellForRow({0, 0})->y(), 0);
}

ZOR_TEST_MAIN(TestTableEditing)
#include "tst_tableediting.moc"
