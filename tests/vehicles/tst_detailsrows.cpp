/*
 * Checks that very long values keep to their rows on the violation list and on the violation and
 * licence details screens, and that BoundedTextLabel shows just the lines it holds. init gives
 * each data row a fresh VehicleWorld, and open pushes a details screen built from a fixed JSON
 * record with one field replaced. rowPicture and rowLooks cut row pictures from grabs of the whole
 * table, and longValuesStayInTheirRows compares them with pictures of the unchanged record, cached
 * per screen in m_ordinary. wholeLayoutLines lays the full text out with QTextLayout, so
 * longTextBreaksAsWhole can check the label's lines against that layout.
 */
#include "longvalues.h"
#include "testmain.h"
#include "vehicletesting.h"

#include "vehicles/carviewcell.h"
#include "vehicles/jiashidetailsviewcontroller.h"
#include "vehicles/vehiclesapi.h"
#include "vehicles/weizhangviewcontroller.h"
#include "vehicles/wzdetailsviewcontroller.h"

#include "platform/ui/controls/boundedtextlabel.h"
#include "platform/ui/table/tableview.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QTextLayout>

namespace {
// Picks the screen open builds: wzDetailsViewController for Violation, JiaShiDetailsViewController
// for Licence.
enum class DetailsScreen { Violation, Licence };

// Length passed to LongValues::longValues for every long value these tests feed in.
constexpr int LongLength = 100000;
const QString Ellipsis(LongValues::Ellipsis);

// A violation record with an ordinary value for each field; open copies it and overwrites at most
// one field.
const QJsonObject ViolationItem{{QStringLiteral("clbj"), QStringLiteral("未处理")},
                                {QStringLiteral("fkje"), QStringLiteral("200")},
                                {QStringLiteral("hphm"), QStringLiteral("岚A8K261")},
                                {QStringLiteral("hpzl"), QStringLiteral("02")},
                                {QStringLiteral("wfbh"), QStringLiteral("9901011500123456")},
                                {QStringLiteral("wfdz"), QStringLiteral("澜州市滨河区长澜路")},
                                {QStringLiteral("wfjfs"), QStringLiteral("3")},
                                {QStringLiteral("wfsj"), QStringLiteral("2015-03-12 08:41:07")},
                                {QStringLiteral("wfxw"), QStringLiteral("闯红灯")}};

// A licence record with ordinary values; open puts a copy under resultData, again with at most one
// field overwritten.
const QJsonObject LicenceRecord{{QStringLiteral("dabh"), QStringLiteral("990100030150")},
                                {QStringLiteral("ljjf"), QStringLiteral("1")},
                                {QStringLiteral("sfzmhm"), QStringLiteral("110105198803150029")},
                                {QStringLiteral("xb"), QStringLiteral("1")},
                                {QStringLiteral("xm"), QStringLiteral("何远舟")},
                                {QStringLiteral("yxqs"), QStringLiteral("2006-03-15 00:00:00")},
                                {QStringLiteral("yxqz"), QStringLiteral("2022-03-15 00:00:00")},
                                {QStringLiteral("zjcx"), QStringLiteral("B1")}};

// How a row shows, cut from pictures of the whole table (so that whatever any row draws is
// in them): the row scrolled into view, and its top and bottom pixel lines, each taken with
// the row scrolled to that edge when the row is taller than the table.
struct RowLook
{
    // The row as it looks scrolled to the middle, clipped to the table, so a row taller than the
    // table gives only its visible part.
    QImage row;
    // A one-pixel line, the row's topmost and bottommost, each from a grab where that edge is in
    // view.
    QImage top;
    QImage bottom;
};

// Scrolls the row to `position` without animation, grabs the whole table and cuts out the cell's
// rectangle in table coordinates, clipped to the table's rect.
QImage rowPicture(TableView *table, int row, TableView::ScrollPosition position)
{
    table->scrollToRow({0, row}, position, false);
    const TableViewCell *cell = table->cellForRow({0, row});
    return table->grab().toImage().copy(
        QRect(cell->mapTo(table, QPoint(0, 0)), cell->size()).intersected(table->rect()));
}

// A row whose middle picture is as high as its rounded rect shows whole, so that one grab serves
// all three looks; otherwise two more grabs are taken, with the row scrolled to the top and to the
// bottom. For example, a 2000-point row in a shorter table comes back clipped from the middle
// grab, so its top line and bottom line come from those extra grabs.
QList<RowLook> rowLooks(TableView *table)
{
    QList<RowLook> looks;
    for (int row = 0; row < table->numberOfRows(0); ++row) {
        const QImage middle = rowPicture(table, row, TableView::ScrollPosition::Middle);
        const bool whole = middle.height() == qRound(table->rectForRow({0, row}).height());
        const QImage top = whole ? middle : rowPicture(table, row, TableView::ScrollPosition::Top);
        const QImage bottom
            = whole ? middle : rowPicture(table, row, TableView::ScrollPosition::Bottom);
        looks.append({middle,
                      top.copy(0, 0, top.width(), 1),
                      bottom.copy(0, bottom.height() - 1, bottom.width(), 1)});
    }
    return looks;
}

// Whether the table's last row shows whole.
bool lastRowShows(TableView *table)
{
    // The cell is null when the last row has no cell made, and a cell that sticks out past the
    // table's rect in any direction does not count.
    const TableViewCell *cell = table->cellForRow({0, table->numberOfRows(0) - 1});
    return cell && table->rect().contains(QRect(cell->mapTo(table, QPoint(0, 0)), cell->size()));
}

// The lines of a layout of the whole text (line feeds breaking lines) that fit in `room`,
// without the blanks they end at, and whether more lines follow.
std::pair<QStringList, bool>
wholeLayoutLines(const QString &text, const QFont &font, const QSizeF &room)
{
    // Line feeds become QChar::LineSeparator, so QTextLayout breaks there while the text stays one
    // paragraph.
    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    // Breaks at word boundaries first, and anywhere else only when a word is wider than the room.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    bool more = false;
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(room.width());
        height += line.height();
        if (height > room.height()) {
            more = true;
            break;
        }
        // Trailing blanks are chopped, including the line separator that ended a line, so the
        // pieces compare with the label's shownLines.
        QString piece = laidOut.mid(line.textStart(), line.textLength());
        while (!piece.isEmpty() && piece.back().isSpace())
            piece.chop(1);
        lines << piece;
    }
    layout.endLayout();
    return {lines, more};
}
} // namespace

// Rows of the violation list and of the violation and licence details keep any value inside
// them, however long, and show its start.
class TestDetailsRows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each data row gets its own world; cleanup destroys it so no screen carries over to the next
    // row.
    void init();
    void cleanup();
    void longValuesStayInTheirRows_data();
    void longValuesStayInTheirRows();
    void labelShowsTheLinesItHolds_data();
    void labelShowsTheLinesItHolds();
    void longTextBreaksAsWhole_data();
    void longTextBreaksAsWhole();
    void listRowsShowTheStart_data();
    void listRowsShowTheStart();

private:
    TableView *open(DetailsScreen screen, const QString &field, const QString &value);

    std::unique_ptr<VehicleWorld> w;
    // Looks of each screen with the unchanged record, filled on first use and kept across data
    // rows, since one test object runs them all and init does not clear it.
    QHash<DetailsScreen, QList<RowLook>> m_ordinary;
};

void TestDetailsRows::init()
{
    w = std::make_unique<VehicleWorld>();
}

void TestDetailsRows::cleanup()
{
    w.reset();
}

// An empty field keeps the record as it is. The violation record goes through
// VehiclesApi::violationsOf inside a reply with errCode "0", and the first parsed violation
// becomes the model. The licence record is handed to setJZDict in such a reply. Either screen is
// pushed and settled before its table is returned.
TableView *TestDetailsRows::open(DetailsScreen screen, const QString &field, const QString &value)
{
    if (screen == DetailsScreen::Violation) {
        QJsonObject item = ViolationItem;
        // Insert overwrites the ordinary value, or adds a key the record lacks.
        if (!field.isEmpty())
            item.insert(field, value);
        const QJsonObject reply{{QStringLiteral("errCode"), QStringLiteral("0")},
                                {QStringLiteral("resultData"), QJsonArray{item}}};
        auto *details = new wzDetailsViewController;
        details->setModel(VehiclesApi::violationsOf(reply).first());
        w->push(details);
        w->settle();
        return details->tableView();
    }
    QJsonObject resultData = LicenceRecord;
    if (!field.isEmpty())
        resultData.insert(field, value);
    auto *details = new JiaShiDetailsViewController;
    details->setJZDict({{QStringLiteral("errCode"), QStringLiteral("0")},
                        {QStringLiteral("resultData"), resultData}});
    w->push(details);
    w->settle();
    return details->tableView();
}

void TestDetailsRows::longValuesStayInTheirRows_data()
{
    QTest::addColumn<DetailsScreen>("screen");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("row"); // the row that shows the field, -1 for none
    QTest::addColumn<QString>("value");
    // Each field with the row that shows it; -1 marks keys no row shows, such as pageNo, fzjg,
    // qfrq, syrq and zt, whose long value must leave every row unchanged.
    const QList<std::tuple<DetailsScreen, const char *, int>> fields{
        {DetailsScreen::Violation, "hpzl", 0},  {DetailsScreen::Violation, "hphm", 1},
        {DetailsScreen::Violation, "wfbh", 2},  {DetailsScreen::Violation, "wfsj", 3},
        {DetailsScreen::Violation, "wfdz", 4},  {DetailsScreen::Violation, "wfxw", 5},
        {DetailsScreen::Violation, "wfjfs", 6}, {DetailsScreen::Violation, "fkje", 7},
        {DetailsScreen::Violation, "clbj", 8},  {DetailsScreen::Violation, "pageNo", -1},
        {DetailsScreen::Licence, "xm", 0},      {DetailsScreen::Licence, "xb", 1},
        {DetailsScreen::Licence, "dabh", 2},    {DetailsScreen::Licence, "sfzmhm", 3},
        {DetailsScreen::Licence, "zjcx", 4},    {DetailsScreen::Licence, "yxqs", 5},
        {DetailsScreen::Licence, "yxqz", 6},    {DetailsScreen::Licence, "ljjf", 7},
        {DetailsScreen::Licence, "fzjg", -1},   {DetailsScreen::Licence, "qfrq", -1},
        {DetailsScreen::Licence, "syrq", -1},   {DetailsScreen::Licence, "zt", -1}};
    const auto values = LongValues::longValues(LongLength);
    // One data row for each field and each kind of long value, tagged with both.
    for (const auto &[screen, field, row] : fields) {
        for (const auto &[kind, value] : values)
            QTest::addRow("%s %s", field, kind)
                << screen << QString::fromLatin1(field) << row << value;
    }
}

void TestDetailsRows::longValuesStayInTheirRows()
{
    QFETCH(DetailsScreen, screen);
    QFETCH(QString, field);
    QFETCH(int, row);
    QFETCH(QString, value);
    // How the screen looks with ordinary values, taken once.
    if (!m_ordinary.contains(screen))
        m_ordinary.insert(screen, rowLooks(open(screen, {}, {})));
    const QList<RowLook> ordinary = m_ordinary.value(screen);

    TableView *table = open(screen, field, value);
    // Eight rows of 40 points, and the offence's row of at most 2000, which such a value fills.
    const qreal bound = 8 * 40 + (screen == DetailsScreen::Violation ? 2000 : 0);
    QVERIFY2(table->contentSize().height() <= bound,
             qPrintable(QString::number(table->contentSize().height())));
    // Only wfxw's row is meant to grow; passing 1950 shows the value is laid out down to the row's
    // bound, not cut early.
    if (field == QLatin1String("wfxw"))
        QVERIFY(table->rectForRow({0, row}).height() > 1950);

    // Every label lies inside its row, and nothing of the long value shows in another row.
    const QList<RowLook> looks = rowLooks(table);
    // A long value must neither add nor drop rows.
    QCOMPARE(looks.size(), ordinary.size());
    for (int r = 0; r < table->numberOfRows(0); ++r) {
        // Scrolling makes the cell exist; its geometry must then equal rectForRow, so no cell
        // grows past its row.
        table->scrollToRow({0, r}, TableView::ScrollPosition::Middle, false);
        const TableViewCell *cell = table->cellForRow({0, r});
        QVERIFY(cell);
        QCOMPARE(QRectF(cell->geometry()), table->rectForRow({0, r}));
        // Hidden labels are skipped; each visible one must lie wholly inside its cell.
        for (const QLabel *label : cell->findChildren<QLabel *>()) {
            const QRect inCell(label->mapTo(cell, QPoint(0, 0)), label->size());
            QVERIFY2(!label->isVisibleTo(cell) || cell->rect().contains(inCell),
                     qPrintable(QStringLiteral("row %1, %2").arg(r).arg(label->objectName())));
        }
        // The long value's own row differs, but within it: no line cut across at the row's
        // top, nothing drawn over the line under the row.
        const QString where = QStringLiteral("row %1").arg(r);
        QVERIFY2(looks.at(r).top == ordinary.at(r).top, qPrintable(where + u" top"));
        QVERIFY2(looks.at(r).bottom == ordinary.at(r).bottom, qPrintable(where + u" bottom"));
        // Every row other than the value's own must look exactly as with ordinary values; for row
        // -1 this holds for all rows.
        if (r != row)
            QVERIFY2(looks.at(r).row == ordinary.at(r).row, qPrintable(where));
    }

    // The last row is reached by dragging up the table.
    for (int drag = 0; drag < 10 && !lastRowShows(table); ++drag)
        w->env->drag(table, QPoint(160, 450), QPoint(160, 50), 8, 100);
    w->settle();
    QVERIFY(lastRowShows(table));
    saveScreenshot(Application::shared().window(),
                   QStringLiteral("vehicles-details-long-%1").arg(QTest::currentDataTag()));
}

void TestDetailsRows::labelShowsTheLinesItHolds_data()
{
    // The label is as wide as `widthOf` takes on one line and `lines` lines high.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("widthOf");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("fits") << "闯红灯"
                          << "闯红灯违法" << 1 << QStringList{"闯红灯"};
    QTest::newRow("breaks between words")
        << "Parking on a cycle lane"
        << "Parking on a" << 3 << QStringList{"Parking on a", "cycle lane"};
    QTest::newRow("breaks inside a word wider than the label")
        << "99010115009901011500"
        << "9901011500" << 2 << QStringList{"9901011500", "9901011500"};
    QTest::newRow("line feeds break") << "第一行\n第二行"
                                      << "第一行第二行" << 2 << QStringList{"第一行", "第二行"};
    QTest::newRow("cut after the lines that fit")
        << "第一行\n第二行\n第三行"
        << "第一行第二行" << 2 << QStringList{"第一行", "第二行…"};
    QTest::newRow("cut between words") << "Parking on a cycle lane"
                                       << "Parking on a…" << 1 << QStringList{"Parking on a…"};
    QTest::newRow("a line feed at the end cuts nothing")
        << "闯红灯\n\n"
        << "闯红灯违法" << 1 << QStringList{"闯红灯"};
    QTest::newRow("too low for a line") << "闯红灯"
                                        << "闯红灯" << 0 << QStringList{};
    QTest::newRow("empty") << ""
                           << "闯红灯" << 1 << QStringList{};
}

void TestDetailsRows::labelShowsTheLinesItHolds()
{
    QFETCH(QString, text);
    QFETCH(QString, widthOf);
    QFETCH(int, lines);
    QFETCH(QStringList, shown);
    BoundedTextLabel label;
    label.setText(text);
    const QFontMetricsF metrics(label.font());
    // A line is as high as the layout makes it in the font of the text's script.
    const qreal lineHeight
        = BoundedTextLabel::measuredHeight(widthOf.left(1), label.font(), 1000, 1000);
    // The advance of widthOf is rounded up and one point is added, so widthOf just fits on one
    // line. For example, an advance of 47.3 gives a width of 49.
    const qreal width = qCeil(metrics.horizontalAdvance(widthOf)) + 1;
    // lines line heights plus one, floored, leave room for exactly that many lines. For example, a
    // line height of 19.5 and 2 lines give floor(40) = 40, which is room for two lines but not
    // three.
    label.resize(int(width), qFloor(lines * lineHeight + 1));
    QCOMPARE(label.shownLines(), shown);
    // measuredHeight for the label's own size must match what shownLines shows: the shown line
    // count times a line's height, or 0 for none.
    QCOMPARE(BoundedTextLabel::measuredHeight(text, label.font(), width, label.height()),
             shown.size() * lineHeight);
}

void TestDetailsRows::longTextBreaksAsWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("room");
    // Rooms from one that takes the first few thousand characters to one the whole text fits,
    // so the lines near every point where a shorter layout could stop are compared.
    for (const auto &[kind, value] : LongValues::longValues(LongLength)) {
        QTest::addRow("%s, rows of the details", kind) << value << QSize(204, 2000);
        QTest::addRow("%s, a page of 40000 points", kind) << value << QSize(300, 40000);
    }
    // A long text in a room 1000000 points high, which this test expects it to fit whole, so the
    // last line carries no ellipsis.
    QTest::newRow("whole text fits")
        << LongValues::repeatedTo(QStringLiteral("Parking on a cycle lane, twice "), 20000)
        << QSize(300, 1000000);
}

void TestDetailsRows::longTextBreaksAsWhole()
{
    QFETCH(QString, text);
    QFETCH(QSize, room);
    BoundedTextLabel label;
    label.setText(text);
    label.resize(room);
    // The reference layout in the same font and room; cut tells whether lines were left out.
    const auto [whole, cut] = wholeLayoutLines(text, label.font(), room);
    const QStringList shown = label.shownLines();
    // Same line count, and every line but the last must match exactly, since only the last may
    // carry the ellipsis.
    QCOMPARE(shown.size(), whole.size());
    QCOMPARE(shown.mid(0, shown.size() - 1), whole.mid(0, whole.size() - 1));
    // The last line ends in "…" when the text goes on, and within the label's width.
    QCOMPARE(shown.last().endsWith(Ellipsis), cut);
    // When cut, the shown last line less its ellipsis must be a start of the whole layout's last
    // line; otherwise the shown line itself must be.
    QVERIFY(whole.last().startsWith(cut ? shown.last().chopped(1) : shown.last()));
    QVERIFY(QFontMetricsF(label.font()).horizontalAdvance(shown.last()) <= room.width());
}

void TestDetailsRows::listRowsShowTheStart_data()
{
    QTest::addColumn<QString>("value");
    // One row for each value from LongValues::hostile, plus an ordinary address to check against.
    for (const auto &[kind, value] : LongValues::hostile())
        QTest::newRow(kind) << value;
    QTest::newRow("ordinary") << QStringLiteral("澜州市滨河区长澜路");
}

void TestDetailsRows::listRowsShowTheStart()
{
    QFETCH(QString, value);
    QJsonObject item = ViolationItem;
    // One value fills wfsj, wfdz and clbj. The list holds the changed item, the ordinary item,
    // then the changed item again, so a row between two long rows is checked too.
    for (const char *key : {"wfsj", "wfdz", "clbj"})
        item.insert(QLatin1String(key), value);
    auto *list = new WeiZhangViewController;
    list->setViolations(VehiclesApi::violationsOf(
        {{QStringLiteral("errCode"), QStringLiteral("0")},
         {QStringLiteral("resultData"), QJsonArray{item, ViolationItem, item}}}));
    w->push(list);
    w->settle();
    // All three rows must be in view at once, which they would not be if a long value had
    // stretched its row.
    QCOMPARE(list->tableView()->visibleCells().size(), 3);
    for (TableViewCell *cell : list->tableView()->visibleCells()) {
        auto *row = qobject_cast<CarViewCell *>(cell);
        QVERIFY(row);
        // label04, label05 and label06 of each row must give an empty string from
        // LongValues::fault.
        for (const QLabel *label : {row->label04(), row->label05(), row->label06()})
            QCOMPARE(LongValues::fault(label, row), QString());
    }
    // No widget in the window may scroll sideways.
    QCOMPARE(LongValues::sidewaysScrolling(Application::shared().window()), QStringList());
    saveScreenshot(Application::shared().window(),
                   QStringLiteral("vehicles-list-long-%1").arg(QTest::currentDataTag()));
}

ZOR_TEST_MAIN(TestDetailsRows)
#include "tst_detailsrows.moc"
