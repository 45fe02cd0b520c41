#include "testmain.h"

#include "vehicles/boundedtextlabel.h"

#include <QFontMetricsF>
#include <QTest>
#include <QTextLayout>

namespace {
constexpr int LongLength = 100000;
const QString Ellipsis = QStringLiteral("…");

QString repeatedTo(const QString &piece, int length)
{
    return piece.repeated(length / piece.size() + 1).left(length);
}

// Long values a service may send.
QList<std::pair<const char *, QString>> longValues(int length)
{
    // Ideographs break anywhere; joined by word joiners they break nowhere.
    QString joined;
    for (const QChar c : QStringLiteral("违法停车妨碍通行"))
        joined += QString(c) + QChar(0x2060);
    return {{"CJK",
             repeatedTo(QStringLiteral("机动车违反规定停放、临时停车，妨碍其他车辆通行"), length)},
            {"CJK without breaks", repeatedTo(joined, length)},
            {"latin words", repeatedTo(QStringLiteral("Parking on a cycle lane, twice "), length)},
            {"latin without breaks", repeatedTo(QStringLiteral("9901011500123456"), length)},
            {"line feeds", repeatedTo(QStringLiteral("第一行\n"), length)}};
}

// The lines of a layout of the whole text (line feeds breaking lines) that fit in `room`,
// without the blanks they end at, and whether more lines follow.
std::pair<QStringList, bool>
wholeLayoutLines(const QString &text, const QFont &font, const QSizeF &room)
{
    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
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
        QString piece = laidOut.mid(line.textStart(), line.textLength());
        while (!piece.isEmpty() && piece.back().isSpace())
            piece.chop(1);
        lines << piece;
    }
    layout.endLayout();
    return {lines, more};
}
} // namespace

// Labels that show a long value on the lines they hold.
class TestDetailsRows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void labelShowsTheLinesItHolds_data();
    void labelShowsTheLinesItHolds();
    void longTextBreaksAsWhole_data();
    void longTextBreaksAsWhole();
};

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
    const qreal width = qCeil(metrics.horizontalAdvance(widthOf)) + 1;
    label.resize(int(width), qFloor(lines * lineHeight + 1));
    QCOMPARE(label.shownLines(), shown);
    QCOMPARE(BoundedTextLabel::measuredHeight(text, label.font(), width, label.height()),
             shown.size() * lineHeight);
}

void TestDetailsRows::longTextBreaksAsWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("room");
    // Rooms from one that takes the first few thousand characters to one the whole text fits,
    // so the lines near every point where a shorter layout could stop are compared.
    for (const auto &[kind, value] : longValues(LongLength)) {
        QTest::addRow("%s, rows of the details", kind) << value << QSize(204, 2000);
        QTest::addRow("%s, a page of 40000 points", kind) << value << QSize(300, 40000);
    }
    QTest::newRow("whole text fits")
        << repeatedTo(QStringLiteral("Parking on a cycle lane, twice "), 20000)
        << QSize(300, 1000000);
}

void TestDetailsRows::longTextBreaksAsWhole()
{
    QFETCH(QString, text);
    QFETCH(QSize, room);
    BoundedTextLabel label;
    label.setText(text);
    label.resize(room);
    const auto [whole, cut] = wholeLayoutLines(text, label.font(), room);
    const QStringList shown = label.shownLines();
    QCOMPARE(shown.size(), whole.size());
    QCOMPARE(shown.mid(0, shown.size() - 1), whole.mid(0, whole.size() - 1));
    // The last line ends in "…" when the text goes on, and within the label's width.
    QCOMPARE(shown.last().endsWith(Ellipsis), cut);
    QVERIFY(whole.last().startsWith(cut ? shown.last().chopped(1) : shown.last()));
    QVERIFY(QFontMetricsF(label.font()).horizontalAdvance(shown.last()) <= room.width());
}

ZOR_TEST_MAIN(TestDetailsRows)
#include "tst_detailsrows.moc"
