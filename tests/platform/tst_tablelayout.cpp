/*
 * Table-driven tests of TableLayout: the positions of headers, rows and footers, visible-row
 * queries, hit testing and sticky header placement. build turns a short text spec into a layout by
 * calling reset, then setStickyHeaders, then addSection followed by one addRow per row, so each
 * section's row count is given before its rows arrive. paths turns index paths into section/row
 * text, so lists of paths can be compared as strings. Most cases use kThreeSections, whose
 * coordinates are spelled out in the comment above it.
 */
#include "platform/ui/table/tablelayout.h"
#include "testmain.h"

#include <QTest>

namespace {

// Builds a layout from a line such as "h22 r44 r60 f10 | h18 f18": sections split by "|",
// "h" a header height, "r" a row height, "f" a footer height.
TableLayout build(const QString &spec, qreal top = 0, bool sticky = false)
{
    TableLayout layout;
    layout.reset(top);
    layout.setStickyHeaders(sticky);
    // SkipEmptyParts makes an empty spec yield no sections, which the "no sections" case relies
    // on.
    const QStringList sections = spec.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (const QString &section : sections) {
        qreal header = 0;
        qreal footer = 0;
        QList<qreal> rows;
        const QStringList parts = section.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &part : parts) {
            // The letter is dropped and the rest is read as a number, which becomes 0 if it cannot
            // be parsed. Any part that starts with neither h nor f counts as a row.
            const qreal value = part.mid(1).toDouble();
            if (part.startsWith(QLatin1Char('h')))
                header = value;
            else if (part.startsWith(QLatin1Char('f')))
                footer = value;
            else
                rows.append(value);
        }
        layout.addSection(header, footer, int(rows.size()));
        for (qreal row : std::as_const(rows))
            layout.addRow(row);
    }
    return layout;
}

QString paths(const QList<IndexPath> &list)
{
    QStringList out;
    for (const IndexPath &p : list)
        out << QStringLiteral("%1/%2").arg(p.section).arg(p.row);
    return out.join(QLatin1Char(' '));
}

// Three sections, the middle one empty:
//   0: header 0–20, rows 20–60, 60–100, 100–140, footer 140–150
//   1: header 150–170, no rows, footer 170–180
//   2: header 180–200, rows 200–240, 240–280, footer 280–290
const QString kThreeSections = QStringLiteral("h20 r40 r40 r40 f10 | h20 f10 | h20 r40 r40 f10");

} // namespace

class TestTableLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowTopsFollowHeights_data();
    void rowTopsFollowHeights();
    void visibleRows_data();
    void visibleRows();
    void rowAtPoint_data();
    void rowAtPoint();
    void headerTop_data();
    void headerTop();
};

void TestTableLayout::rowTopsFollowHeights_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<qreal>("top");
    QTest::addColumn<QList<qreal>>("rowTops");     // every row, in order
    QTest::addColumn<QList<qreal>>("sectionTops"); // every section's header top
    QTest::addColumn<QList<qreal>>("footerTops");
    QTest::addColumn<qreal>("height");

    QTest::newRow("equal rows, no headers")
        << QStringLiteral("r44 r44 r44") << 0.0 << QList<qreal>{0, 44, 88} << QList<qreal>{0}
        << QList<qreal>{132} << 132.0;
    // height() is the bottom of the last section measured from 0, so it includes top: 100 + 22 +
    // 44 + 60 + 30 + 10 = 266. With no sections it equals top.
    QTest::newRow("below a table header, mixed heights")
        << QStringLiteral("h22 r44 r60 r30 f10") << 100.0 << QList<qreal>{122, 166, 226}
        << QList<qreal>{100} << QList<qreal>{256} << 266.0;
    // The empty middle section still takes its header and footer: 66 + 18 = 84 and 84 + 18 = 102;
    // the last row sits at 102 + 22 = 124.
    QTest::newRow("an empty section between two")
        << QStringLiteral("h22 r44 f0 | h18 f18 | h22 r30 f5") << 0.0 << QList<qreal>{22, 124}
        << QList<qreal>{0, 66, 102} << QList<qreal>{66, 84, 154} << 159.0;
    QTest::newRow("no sections") << QString() << 50.0 << QList<qreal>{} << QList<qreal>{}
                                 << QList<qreal>{} << 50.0;
}

void TestTableLayout::rowTopsFollowHeights()
{
    QFETCH(QString, spec);
    QFETCH(qreal, top);
    QFETCH(QList<qreal>, rowTops);
    QFETCH(QList<qreal>, sectionTops);
    QFETCH(QList<qreal>, footerTops);
    QFETCH(qreal, height);

    const TableLayout layout = build(spec, top);
    QList<qreal> rows;
    QList<qreal> sections;
    QList<qreal> footers;
    for (int s = 0; s < layout.sectionCount(); ++s) {
        sections << layout.sectionTop(s);
        footers << layout.footerTop(s);
        for (int r = 0; r < layout.rowCount(s); ++r) {
            rows << layout.rowTop({s, r});
            // Each row ends where the next begins, or where the footer begins.
            const qreal next
                = r + 1 < layout.rowCount(s) ? layout.rowTop({s, r + 1}) : layout.footerTop(s);
            QCOMPARE(layout.rowTop({s, r}) + layout.rowHeight({s, r}), next);
        }
        QCOMPARE(layout.sectionBottom(s), layout.footerTop(s) + layout.footerHeight(s));
    }
    QCOMPARE(rows, rowTops);
    QCOMPARE(sections, sectionTops);
    QCOMPARE(footers, footerTops);
    QCOMPARE(layout.height(), height);
    // Sections outside the range report zero rows instead of failing.
    QCOMPARE(layout.rowCount(-1), 0);
    QCOMPARE(layout.rowCount(layout.sectionCount()), 0);
}

void TestTableLayout::visibleRows_data()
{
    QTest::addColumn<qreal>("offset");
    QTest::addColumn<qreal>("height");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("sections"); // those any part of which shows

    QTest::newRow("top") << 0.0 << 100.0 << QStringLiteral("0/0 0/1") << QStringLiteral("0");
    QTest::newRow("rows cut at both edges")
        << 30.0 << 80.0 << QStringLiteral("0/0 0/1 0/2") << QStringLiteral("0");
    // The window from 60 to 100 exactly covers 0/1. Rows that only touch an edge, 0/0 ending at 60
    // and 0/2 starting at 100, are left out.
    QTest::newRow("edges on row boundaries")
        << 60.0 << 40.0 << QStringLiteral("0/1") << QStringLiteral("0");
    QTest::newRow("middle, across the empty section")
        << 70.0 << 150.0 << QStringLiteral("0/1 0/2 2/0") << QStringLiteral("0 1 2");
    // The window from 150 to 180 holds section 1 alone; section 0 ending at 150 and section 2
    // starting at 180 only touch it.
    QTest::newRow("only the empty section shows")
        << 150.0 << 30.0 << QString() << QStringLiteral("1");
    QTest::newRow("end") << 200.0 << 90.0 << QStringLiteral("2/0 2/1") << QStringLiteral("2");
    // The window from 280 to 380 covers only the last footer, yet section 2 still counts as
    // visible.
    QTest::newRow("the last footer alone") << 280.0 << 100.0 << QString() << QStringLiteral("2");
    QTest::newRow("past the end") << 300.0 << 100.0 << QString() << QString();
    // The window from -50 to 50 reaches only the first row, which spans 20 to 60.
    QTest::newRow("pulled down past the top")
        << -50.0 << 100.0 << QStringLiteral("0/0") << QStringLiteral("0");
}

void TestTableLayout::visibleRows()
{
    QFETCH(qreal, offset);
    QFETCH(qreal, height);
    QFETCH(QString, rows);
    QFETCH(QString, sections);

    const TableLayout layout = build(kThreeSections);
    QCOMPARE(paths(layout.visibleRows(offset, height)), rows);
    QStringList shown;
    for (int s = 0; s < layout.sectionCount(); ++s) {
        if (layout.isSectionVisible(s, offset, height))
            shown << QString::number(s);
    }
    QCOMPARE(shown.join(QLatin1Char(' ')), sections);
}

void TestTableLayout::rowAtPoint_data()
{
    QTest::addColumn<qreal>("y");
    QTest::addColumn<QString>("row"); // empty: no row there

    QTest::newRow("first row's top") << 20.0 << QStringLiteral("0/0");
    QTest::newRow("just above a boundary") << 59.5 << QStringLiteral("0/0");
    // A row contains its top but not its bottom, so 60 belongs to 0/1.
    QTest::newRow("on a boundary") << 60.0 << QStringLiteral("0/1");
    QTest::newRow("header") << 10.0 << QString();
    QTest::newRow("footer") << 145.0 << QString();
    QTest::newRow("empty section") << 160.0 << QString();
    QTest::newRow("last row") << 279.0 << QStringLiteral("2/1");
    // 290 is the bottom edge of the last footer and lies outside every section.
    QTest::newRow("below everything") << 290.0 << QString();
    QTest::newRow("above everything") << -1.0 << QString();
}

void TestTableLayout::rowAtPoint()
{
    QFETCH(qreal, y);
    QFETCH(QString, row);

    const TableLayout layout = build(kThreeSections);
    const IndexPath p = layout.rowAt(y);
    QCOMPARE(p.isValid() ? paths({p}) : QString(), row);
}

void TestTableLayout::headerTop_data()
{
    QTest::addColumn<bool>("sticky");
    QTest::addColumn<int>("section");
    QTest::addColumn<qreal>("offset");
    QTest::addColumn<qreal>("top");

    QTest::newRow("at rest") << true << 0 << 0.0 << 0.0;
    QTest::newRow("held at the top while its rows scroll") << true << 0 << 50.0 << 50.0;
    // At offset 140 the header would sit at 140, but section 0 ends at 150, so it stops at 150 -
    // 20 = 130.
    QTest::newRow("pushed up by its section's end") << true << 0 << 140.0 << 130.0;
    // It stays at 130, the lowest top that keeps it inside its section.
    QTest::newRow("gone up with its section") << true << 0 << 200.0 << 130.0;
    QTest::newRow("a later section's header stays in place") << true << 2 << 50.0 << 180.0;
    QTest::newRow("a later section's header held") << true << 2 << 250.0 << 250.0;
    // Section 1's footer ends at 180, so its header stops at 180 - 20 = 160; an empty section
    // pushes its header in the same way.
    QTest::newRow("an empty section's header pushed by its footer") << true << 1 << 165.0 << 160.0;
    // Without sticky headers, headerTop gives the header's resting place whatever the offset.
    QTest::newRow("not sticky: scrolls with the rows") << false << 0 << 50.0 << 0.0;
    QTest::newRow("not sticky: a later section") << false << 2 << 250.0 << 180.0;
}

void TestTableLayout::headerTop()
{
    QFETCH(bool, sticky);
    QFETCH(int, section);
    QFETCH(qreal, offset);
    QFETCH(qreal, top);

    const TableLayout layout = build(kThreeSections, 0, sticky);
    QCOMPARE(layout.headerTop(section, offset), top);
}

ZOR_TEST_APPLESS_MAIN(TestTableLayout)

#include "tst_tablelayout.moc"
