#include "longvalues.h"
#include "testmain.h"

#include "platform/ui/controls/boundedtextlabel.h"
#include "platform/ui/controls/characterwraplabel.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/truncatinglabel.h"

#include <QFontMetrics>
#include <QTest>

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

} // namespace

// The platform's labels of outside text: the start of a long text, measured on its start only,
// and what they keep follows every change of the text, the font and the size.
class TestLabels : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keptLinesFollowEveryChange_data();
    void keptLinesFollowEveryChange();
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
    apply(label.get(), true);
    const auto fresh = labelOf(kind);
    apply(fresh.get(), true);
    QCOMPARE(shownBy(label.get()), shownBy(fresh.get()));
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
        TruncatingLabel label(16, Qt::black);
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
        QCOMPARE(label.shownText(), QFontMetrics(font).elidedText(whole, Qt::ElideRight, room));
        QVERIFY(LongValues::fault(&label, &label).isEmpty());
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
