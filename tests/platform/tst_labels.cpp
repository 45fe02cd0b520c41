#include "longvalues.h"
#include "testenvironment.h"
#include "testmain.h"

#include "platform/ui/controls/boundedtextlabel.h"
#include "platform/ui/controls/characterwraplabel.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/textscrollview.h"
#include "platform/ui/controls/truncatinglabel.h"
#include "platform/ui/controls/wrappedtext.h"
#include "platform/ui/displaytext.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTest>
#include <QTextLayout>
#include <QtMath>

namespace {

enum class Kind { Bounded, CharacterWrap, Truncating, Shrinking };

std::unique_ptr<QLabel> labelOf(Kind kind)
{
    switch (kind) {
    case Kind::Bounded:
        return std::make_unique<BoundedTextLabel>();
    case Kind::CharacterWrap:
        return std::make_unique<CharacterWrapLabel>();
    case Kind::Truncating:
        return std::make_unique<TruncatingLabel>();
    case Kind::Shrinking: {
        auto label = std::make_unique<TruncatingLabel>(16, Qt::black);
        label->setShrinksToFit(true);
        return label;
    }
    }
    return {};
}

// What the label shows now: its lines, or its one line in the font it is drawn in.
QStringList shownBy(const QLabel *label)
{
    if (const auto *line = qobject_cast<const TruncatingLabel *>(label))
        return {line->shownText(), line->shownFont().toString()};
    return qobject_cast<const BoundedTextLabel *>(label)->shownLines();
}

// The first and the last column in which `image` shows something other than its
// background.
std::pair<int, int> inkedColumns(const QImage &image)
{
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    int first = image.width();
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

} // namespace

// The platform's labels of outside text: the start of a long text, measured on its start only,
// and what they keep follows every change of the text, the font and the size.
class TestLabels : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keptLinesFollowEveryChange_data();
    void keptLinesFollowEveryChange();
    void linesLaidOutInPartsBreakAsTheWhole_data();
    void linesLaidOutInPartsBreakAsTheWhole();
    void scrolledTextFollowsEveryChange_data();
    void scrolledTextFollowsEveryChange();
    void serverTextStaysLeftToRight();
    void glyphsStayInside_data();
    void glyphsStayInside();
    void linesThatFitAllShow();
    void hintsMeasureTheStartOnly_data();
    void hintsMeasureTheStartOnly();
    void oneLineShowsTheStart_data();
    void oneLineShowsTheStart();
    void readOnlyFieldShowsTheStart();
};

void TestLabels::keptLinesFollowEveryChange_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("change");
    const QList<std::pair<const char *, Kind>> kinds{{"bounded", Kind::Bounded},
                                                     {"character wrap", Kind::CharacterWrap},
                                                     {"truncating", Kind::Truncating},
                                                     {"shrinking", Kind::Shrinking}};
    for (const auto &[name, kind] : kinds) {
        for (const char *change : {"text", "same text", "font", "width", "height", "alignment"})
            QTest::addRow("%s, %s", name, change) << kind << QString::fromLatin1(change);
    }
}

void TestLabels::keptLinesFollowEveryChange()
{
    QFETCH(Kind, kind);
    QFETCH(QString, change);
    // Each label is shown once as it is, then changed: it must show what a new label in the
    // changed state shows.
    const QString first = LongValues::repeatedTo(QStringLiteral("违法停车 Parking "), 3000);
    const auto apply = [&](QLabel *label, bool changed) {
        label->setText(first);
        label->resize(180, 60);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (!changed)
            return;
        if (change == u"text")
            label->setText(QStringLiteral("第一行\n第二行\n第三行第四行第五行"));
        else if (change == u"same text")
            label->setText(QString(first).replace(0, 1, QStringLiteral("违")));
        else if (change == u"font")
            label->setFont(QFont(label->font().family(), 30));
        else if (change == u"width")
            label->resize(90, 60);
        else if (change == u"height")
            label->resize(180, 20);
        else
            label->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    };
    const auto label = labelOf(kind);
    apply(label.get(), false);
    const QStringList before = shownBy(label.get());
    QVERIFY(!before.isEmpty());
    label->grab();
    // Measured at the widths it is given, as a layout asks.
    for (const int width : {180, 90})
        label->heightForWidth(width);
    apply(label.get(), true);
    const auto fresh = labelOf(kind);
    apply(fresh.get(), true);
    QCOMPARE(shownBy(label.get()), shownBy(fresh.get()));
    for (const int width : {180, 90})
        QCOMPARE(label->heightForWidth(width), fresh->heightForWidth(width));
    // A one-line label shows the same line in any height, and any label the same lines in
    // any alignment.
    const bool oneLine = kind == Kind::Truncating || kind == Kind::Shrinking;
    if (change == u"same text" || change == u"alignment" || (oneLine && change == u"height"))
        QCOMPARE(shownBy(label.get()), before);
    else
        QVERIFY(shownBy(label.get()) != before);
    // What is drawn is what is shown.
    QCOMPARE(label->grab().toImage(), fresh->grab().toImage());
}

void TestLabels::linesLaidOutInPartsBreakAsTheWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTextOption::WrapMode>("mode");
    QTest::addColumn<int>("width");
    for (const auto &[kind, value] : LongValues::hostile(3000)) {
        const QString text = QString(value).replace(QLatin1Char('\n'), QChar::LineSeparator);
        for (const int width : {61, 288}) {
            QTest::addRow("%s, words, %d", kind, width)
                << text << QTextOption::WrapAtWordBoundaryOrAnywhere << width;
            QTest::addRow("%s, anywhere, %d", kind, width)
                << text << QTextOption::WrapAnywhere << width;
        }
    }
}

void TestLabels::linesLaidOutInPartsBreakAsTheWhole()
{
    QFETCH(QString, text);
    QFETCH(QTextOption::WrapMode, mode);
    QFETCH(int, width);
    QFont font;
    font.setPixelSize(16);
    QTextOption option;
    option.setWrapMode(mode);
    option.setTextDirection(Qt::LeftToRight);
    // The whole text laid out at once.
    QTextLayout whole(text, font);
    whole.setTextOption(option);
    whole.beginLayout();
    qreal y = 0;
    for (QTextLine line = whole.createLine(); line.isValid(); line = whole.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    whole.endLayout();
    // The same, asked for a few lines at a time, as a scroll asks.
    WrappedText parts(text, font, option, width);
    for (qreal bottom = 0; !parts.isComplete(); bottom += 45) {
        parts.layOutTo(bottom);
        QVERIFY(parts.height() > bottom || parts.isComplete());
    }
    QCOMPARE(parts.lineCount(), whole.lineCount());
    for (int i = 0; i < whole.lineCount(); ++i) {
        const QTextLine expected = whole.lineAt(i);
        QCOMPARE(parts.lineStart(i), expected.textStart());
        QCOMPARE(parts.lineLength(i), expected.textLength());
        QCOMPARE(parts.lineAt(i).y(), expected.y());
    }
    QCOMPARE(parts.height(), y);
    QCOMPARE(parts.estimatedHeight(), y);
}

void TestLabels::scrolledTextFollowsEveryChange_data()
{
    QTest::addColumn<QString>("change");
    for (const char *change : {"text", "font", "width"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

void TestLabels::scrolledTextFollowsEveryChange()
{
    QFETCH(QString, change);
    // A box is scrolled into its text, then changed: it must show what a new box in the changed
    // state shows there.
    const QString first = LongValues::repeatedTo(QStringLiteral("违法停车 Parking 🚗 "), 20000);
    const QString second = LongValues::repeatedTo(QStringLiteral("第一行\n第二行 "), 20000);
    const QPointF into(0, 700);
    TestEnvironment env(TestEnvironment::Options{.startServer = false});
    const auto apply = [&](TextScrollView *box, bool changed) {
        box->resize(280, 98);
        box->setText(first);
        box->show();
        box->setContentOffset(into);
        if (!changed)
            return;
        if (change == u"text")
            box->setText(second);
        else if (change == u"font")
            box->setFont(QFont(box->font().family(), 20));
        else
            box->resize(200, 98);
        box->setContentOffset(into);
    };
    TextScrollView box;
    apply(&box, false);
    const QImage before = box.grab().toImage();
    apply(&box, true);
    TextScrollView fresh;
    apply(&fresh, true);
    QCOMPARE(box.grab().toImage(), fresh.grab().toImage());
    QVERIFY(box.grab().toImage() != before);
}

void TestLabels::serverTextStaysLeftToRight()
{
    // A value that starts with digits and goes on in a right-to-left script, on a desktop
    // whose language reads right to left: read left to right, the digits come first, at the
    // left, as they stand when shown alone (a right-to-left paragraph would put them at its
    // other end).
    const QString digits = QStringLiteral("12");
    const QString value = digits + QStringLiteral(" שלום עולם");
    TestEnvironment env(TestEnvironment::Options{.startServer = false});
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    const auto restore = qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
    // The labels of each kind, the scrolling box, and a read-only field (which draws its
    // text's start itself).
    const auto shown = [](int kind, const QString &text) -> QImage {
        std::unique_ptr<QWidget> show;
        if (kind == 3) {
            auto box = std::make_unique<TextScrollView>();
            box->setText(text);
            show = std::move(box);
        } else if (kind == 4) {
            auto field = std::make_unique<TextField>();
            field->setText(text);
            field->setReadOnly(true);
            field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            field->setFrame(false);
            show = std::move(field);
        } else {
            const Kind kinds[] = {Kind::Bounded, Kind::CharacterWrap, Kind::Truncating};
            auto label = labelOf(kinds[kind]);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setText(text);
            show = std::move(label);
        }
        show->resize(300, 60);
        show->show();
        return show->grab().toImage();
    };
    for (int kind = 0; kind < 5; ++kind) {
        const QImage withDigits = shown(kind, digits);
        const auto [first, last] = inkedColumns(withDigits);
        QVERIFY(first < last);
        const QRect where(0, 0, last + 1, withDigits.height());
        QVERIFY2(shown(kind, value).copy(where) == withDigits.copy(where),
                 qPrintable(QString::number(kind)));
    }
}

void TestLabels::glyphsStayInside_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Qt::Alignment>("align");
    QTest::addColumn<QString>("text");
    const QList<std::pair<const char *, Qt::Alignment>> aligns{
        {"top", Qt::AlignLeft | Qt::AlignTop},
        {"middle", Qt::AlignLeft | Qt::AlignVCenter},
        {"bottom", Qt::AlignLeft | Qt::AlignBottom}};
    for (const auto &[kind, value] : LongValues::hostile(90)) {
        for (const auto &[where, align] : aligns) {
            QTest::addRow("bounded, %s, %s", where, kind) << Kind::Bounded << align << value;
            QTest::addRow("character wrap, %s, %s", where, kind)
                << Kind::CharacterWrap << align << value;
        }
    }
}

void TestLabels::glyphsStayInside()
{
    QFETCH(Kind, kind);
    QFETCH(Qt::Alignment, align);
    QFETCH(QString, text);
    // Letters of a fallback font may reach below or above the lines the label's own font
    // makes (Arabic does): in any room from one line's up, and in the height the label
    // measures its text at, the label shows whole lines and no glyph reaches past its edge.
    QWidget row;
    row.resize(200, 400);
    const auto label = labelOf(kind);
    label->setParent(&row);
    label->setAlignment(align);
    label->setText(text);
    const int line = QFontMetrics(label->font()).height();
    for (int height = line + 4; height <= 4 * line; ++height) {
        label->resize(200, height);
        QVERIFY2(LongValues::fault(label.get(), &row).isEmpty(),
                 qPrintable(QStringLiteral("%1 high: %2")
                                .arg(height)
                                .arg(LongValues::fault(label.get(), &row))));
    }
    const int measured
        = kind == Kind::CharacterWrap
              ? label->heightForWidth(200)
              : qCeil(BoundedTextLabel::measuredHeight(text, label->font(), 200, 400));
    label->resize(200, measured);
    QCOMPARE(LongValues::fault(label.get(), &row), QString());
}

void TestLabels::linesThatFitAllShow()
{
    // A label as high as a number of its font's lines shows that many: its letters may
    // touch its last row of pixels, as they touch the next line's in a paragraph.
    const QString title = QStringLiteral("澜禾省公安厅召开全省冬季道路交通安全工作会议");
    for (const Kind kind : {Kind::Bounded, Kind::CharacterWrap}) {
        const auto label = labelOf(kind);
        QFont font(QStringLiteral("WenQuanYi Micro Hei"));
        font.setPixelSize(12);
        label->setFont(font);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setText(title);
        const int line = qCeil(QFontMetricsF(font).height());
        for (const int lines : {1, 2}) {
            label->resize(QFontMetrics(font).horizontalAdvance(title) / 2, lines * line);
            QCOMPARE(static_cast<BoundedTextLabel *>(label.get())->shownLines().size(), lines);
        }
    }
}

void TestLabels::hintsMeasureTheStartOnly_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("bounded") << Kind::Bounded;
    QTest::newRow("character wrap") << Kind::CharacterWrap;
    QTest::newRow("truncating") << Kind::Truncating;
}

void TestLabels::hintsMeasureTheStartOnly()
{
    QFETCH(Kind, kind);
    // A first line of a few hundred characters, then one of a hundred thousand.
    const QString start = LongValues::repeatedTo(QStringLiteral("机动车"), 300) + u'\n';
    const QString text = start + LongValues::repeatedTo(QStringLiteral("9901011500123456"), 100000);
    const auto label = labelOf(kind);
    label->setText(text);
    const int startWidth = label->fontMetrics().horizontalAdvance(start);
    for (const QSize &hint : {label->sizeHint(), label->minimumSizeHint()}) {
        QVERIFY2(hint.width() <= startWidth + 10, qPrintable(QString::number(hint.width())));
        QVERIFY2(hint.height() <= CharacterWrapLabel::MeasureLimit,
                 qPrintable(QString::number(hint.height())));
    }
    // A short text keeps the hint of a plain label.
    if (kind == Kind::CharacterWrap) {
        QVERIFY(label->heightForWidth(300) <= CharacterWrapLabel::MeasureLimit);
    } else {
        QLabel plain(QStringLiteral("闯红灯"));
        label->setText(plain.text());
        QCOMPARE(label->sizeHint(), plain.sizeHint());
    }
}

void TestLabels::oneLineShowsTheStart_data()
{
    QTest::addColumn<QString>("text");
    // Long enough to be measured on their start only; the whole is measured here to compare.
    for (const auto &[kind, value] : LongValues::hostile(5000))
        QTest::newRow(kind) << value;
    // As a reply's right-to-left text is shown: in an isolate of its own.
    for (const auto &[kind, value] : LongValues::rightToLeft(5000))
        QTest::addRow("%s, isolated", kind) << DisplayText::neutralised(value);
    QTest::newRow("fits") << QStringLiteral("闯红灯");
    QTest::newRow("a little too wide") << LongValues::repeatedTo(QStringLiteral("闯红灯"), 16);
    QTest::newRow("too wide") << LongValues::repeatedTo(QStringLiteral("闯红灯"), 42);
}

void TestLabels::oneLineShowsTheStart()
{
    QFETCH(QString, text);
    // Measured on its start, a line shows what a line measured on all of it shows.
    QString whole = text;
    whole.replace(QLatin1Char('\n'), QLatin1Char(' '));
    for (const bool shrinks : {false, true}) {
        // In a row, as the screens show it: the row check passes over a label that its row
        // does not show, and a window never shown shows nothing.
        QWidget row;
        row.resize(200, 30);
        TruncatingLabel label(16, Qt::black, &row);
        label.setShrinksToFit(shrinks);
        label.setText(text);
        label.resize(200, 30);
        const int room = label.contentsRect().width();
        QFont font = label.font();
        if (shrinks && QFontMetrics(font).horizontalAdvance(whole) > room) {
            // The largest size from 16 down to 8 at which the whole text fits, else 8.
            int size = 16;
            while (size > 8 && QFontMetrics(font).horizontalAdvance(whole) > room)
                font.setPixelSize(--size);
        }
        QCOMPARE(label.shownFont().pixelSize(), font.pixelSize());
        QCOMPARE(label.shownText(), TruncatingLabel::elided(whole, font, room));
        QCOMPARE(LongValues::fault(&label, &row), QString());
    }
}

void TestLabels::readOnlyFieldShowsTheStart()
{
    const QString text = LongValues::repeatedTo(QStringLiteral("990100030150A"), 100000);
    TextField field;
    field.resize(200, 40);
    field.setLeftView(new QLabel(QStringLiteral("驾驶证:")));
    field.setText(text);
    // Editable, it shows where its cursor is: the end.
    QCOMPARE(field.shownText(), field.text());
    field.setReadOnly(true);
    const QString shown = field.shownText();
    QVERIFY(shown.endsWith(LongValues::Ellipsis));
    QVERIFY(text.startsWith(shown.chopped(1)));
    QVERIFY(shown.size() > 5);
    // It draws that: as a field holding only that, which fits, draws it.
    TextField fitting;
    fitting.resize(field.size());
    fitting.setLeftView(new QLabel(QStringLiteral("驾驶证:")));
    fitting.setText(shown);
    fitting.setReadOnly(true);
    QCOMPARE(fitting.shownText(), shown);
    QCOMPARE(field.grab().toImage(), fitting.grab().toImage());
    TextField editable;
    editable.resize(field.size());
    editable.setLeftView(new QLabel(QStringLiteral("驾驶证:")));
    editable.setText(shown);
    QCOMPARE(field.grab().toImage(), editable.grab().toImage());
}

ZOR_TEST_MAIN(TestLabels)
#include "tst_labels.moc"
