/*
 * Checks DisplayText, which turns texts from outside into what a label shows, in three ways:
 * neutralised() on single strings and on a whole JSON reply, showsAsItIs() on a reply's raw bytes
 * against what neutralising its parsed values does, and the layout of neutralised text once the
 * program's own text is joined to it. drawnAt() lays a string out as a one-line label would and
 * reports where a character is drawn, so a test can tell whether one part stands left or right of
 * another. Each data function feeds rows to the test of the same name.
 */
#include "testmain.h"

#include "platform/ui/controls/truncatinglabel.h"
#include "platform/ui/displaytext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTextLayout>

namespace {

// Where the character at `index` of a one-line label's text is drawn: a label lays its text
// out in the direction of its first strong character (right to left after a U+200F).
qreal drawnAt(const QString &text, qsizetype index)
{
    QTextLayout layout(text, QApplication::font());
    QTextOption option;
    // The direction comes from the text's first strong character, as QString::isRightToLeft()
    // judges it, the way a label picks its own.
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A width far beyond these short rows keeps every character on this one line, so positions
    // from different parts of the text can be compared.
    line.setLineWidth(2000);
    layout.endLayout();
    // The x of the cursor before the character at index; callers compare two such positions, so
    // only their order matters.
    return line.cursorToX(int(index));
}

} // namespace

// Texts from outside as they are shown: the bidirectional controls and direction marks gone,
// right-to-left letters laid out left to right, line separators spaces, NUL gone, markup kept
// as the text it is.
class TestDisplayText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void neutralised_data();
    void neutralised();
    void everyTextOfAReply();
    void replyBytesTellWhetherTextsChange_data();
    void replyBytesTellWhetherTextsChange();
    void repliesKeepLabelsLeftToRight_data();
    void repliesKeepLabelsLeftToRight();
};

void TestDisplayText::neutralised_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // The right-to-left override, put before or after visible text in several rows.
    const QString rlo(QChar(0x202E));
    QTest::newRow("plain") << QStringLiteral("岚A·12345 罚款200元")
                           << QStringLiteral("岚A·12345 罚款200元");
    QTest::newRow("override reverses a mobile")
        << QString(rlo + QStringLiteral("13800138000")) << QStringLiteral("13800138000");
    // The controls are the embeddings and overrides U+202A to U+202E and the isolates U+2066 to
    // U+2069; a digit after each shows that only the control goes.
    QTest::newRow("every embedding, override and isolate")
        << QString::fromUtf16(u"\u202A1\u202B2\u202C3\u202D4\u202E5\u20666\u20677\u20688\u20699")
        << QStringLiteral("123456789");
    QTest::newRow("direction marks")
        << QString::fromUtf16(u"\u200Fa\u200Eb\u061Cc") << QStringLiteral("abc");
    // A right-to-left letter stays, laid out left to right in an isolate of its own.
    QTest::newRow("right-to-left letters") << QString::fromUtf16(u"\u200F\u05D0\u05D1 09:00")
                                           << QString::fromUtf16(u"\u2066\u05D0\u05D1 09:00\u2069");
    // A right-to-left letter anywhere, not only in front, wraps the whole text in U+2066 and
    // U+2069, a left-to-right isolate and its closing mark.
    QTest::newRow("an Arabic letter after the text")
        << QString::fromUtf16(u"罚款200元\u0628")
        << QString::fromUtf16(u"\u2066罚款200元\u0628\u2069");
    // The letter is held as a surrogate pair, so it must be known as right to left from the pair,
    // not from either half alone.
    QTest::newRow("a letter of a right-to-left script beyond the first plane")
        << QString::fromUtf16(u"a\U00010800") << QString::fromUtf16(u"\u2066a\U00010800\u2069");
    // Arabic-Indic digits have no strong direction, so no isolate is added and the text comes back
    // as it is.
    QTest::newRow("Arabic digits are no letters")
        << QString::fromUtf16(u"\u0661\u0662") << QString::fromUtf16(u"\u0661\u0662");
    QTest::newRow("line and paragraph separators")
        << QString::fromUtf16(u"第一行\u2028第二行\u2029第三段")
        << QStringLiteral("第一行 第二行 第三段");
    QTest::newRow("line breaks and tabs stay")
        << QStringLiteral("a\tb\nc\r\nd") << QStringLiteral("a\tb\nc\r\nd");
    // NUL, 7 and 0x1B all go, while tab, LF and CR in the row above stay.
    QTest::newRow("NUL and other controls")
        << QStringLiteral("粤B") + QChar(0) + QStringLiteral("123") + QChar(7) + QChar(0x1B)
               + QStringLiteral("45")
        << QStringLiteral("粤B12345");
    QTest::newRow("markup is text") << QStringLiteral("<b>加粗</b><img src=x onerror=alert(1)>")
                                    << QStringLiteral("<b>加粗</b><img src=x onerror=alert(1)>");
    // A text of controls alone comes back empty.
    QTest::newRow("only controls") << QString(rlo + QChar(0x2066)) << QString();
    // The emoji is a surrogate pair: dropping the control after it leaves both halves.
    QTest::newRow("a surrogate pair stays")
        << QString(QStringLiteral("😀") + rlo) << QStringLiteral("😀");
}

void TestDisplayText::neutralised()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(DisplayText::neutralised(text), shown);
    // Shown once, nothing more to change.
    QCOMPARE(DisplayText::neutralised(shown), shown);
}

void TestDisplayText::everyTextOfAReply()
{
    const QString rlo(QChar(0x202E));
    // 100000 'x', one override and 100000 line separators: with the override gone and each
    // separator a space, 200000 characters remain, 100000 of them spaces.
    const QString huge = QString(100000, QLatin1Char('x')) + rlo + QString(100000, QChar(0x2028));
    // Strings sit at the top, under a key, inside an object in an array and in a nested array,
    // beside a number, a bool and a null, so the walk must reach every level and leave non-strings
    // alone.
    const QJsonObject reply{
        {"errCode", "0"},
        {"msg", QString(rlo + QStringLiteral("成功"))},
        {"n", 12.5},
        {"b", true},
        {"z", QJsonValue()},
        {QString(rlo + QStringLiteral("key")), QStringLiteral("v")},
        {"resultData",
         QJsonArray{QJsonObject{{"mobile", QString(rlo + QStringLiteral("13800138000"))}},
                    QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")),
                    QJsonArray{huge}}}};
    QElapsedTimer timer;
    timer.start();
    const QJsonObject shown = DisplayText::neutralised(reply);
    // A second for 200001 characters: a walk whose cost grows faster than the length would miss
    // it.
    QVERIFY2(timer.elapsed() < 1000, "a long text is no slower than its length");
    QCOMPARE(shown.value("msg").toString(), QStringLiteral("成功"));
    QCOMPARE(shown.value("n").toDouble(), 12.5);
    QCOMPARE(shown.value("b").toBool(), true);
    // The null stays a null, not an empty string.
    QVERIFY(shown.value("z").isNull());
    // Keys are the server's names, not shown.
    QCOMPARE(shown.value(QString(rlo + QStringLiteral("key"))).toString(), QStringLiteral("v"));
    const QJsonArray list = shown.value("resultData").toArray();
    QCOMPARE(list.at(0).toObject().value("mobile").toString(), QStringLiteral("13800138000"));
    QCOMPARE(list.at(1).toString(), QStringLiteral("ab"));
    const QString longText = list.at(2).toArray().at(0).toString();
    QCOMPARE(longText.size(), 200000);
    QCOMPARE(longText.count(QLatin1Char(' ')), 100000);
}

void TestDisplayText::replyBytesTellWhetherTextsChange_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("asItIs");
    // Each row puts its bytes as the title inside an otherwise fixed reply, so only the title
    // differs between rows.
    const auto row = [](const char *name, const QByteArray &text, bool asItIs) {
        QTest::newRow(name) << QByteArray(R"({"errCode":"0","resultData":[{"title":")" + text
                                          + R"("}],"n":12})")
                            << asItIs;
    };
    row("Chinese and ASCII", "澜禾省公安厅 09:00-10:00，罚款200元…", true);
    row("line breaks and tabs, escaped", R"(a\nb\tc\r\"d\"\/e\\f)", true);
    // The backslash is itself escaped, so the JSON holds a backslash followed by u202e, not the
    // override.
    row("an escaped backslash before u202e", R"(\\u202e)", true);
    row("escaped Chinese", R"(\u6f9c\u79be)", true);
    row("an emoji", "\xF0\x9F\x98\x80", true);
    row("fullwidth forms", "（一）、", true);
    row("U+202E", QByteArray("\xE2\x80\xAE") + "13800138000", false);
    row("U+202E escaped", R"(\u202E13800138000)", false);
    row("U+200F escaped in lower case", R"(\u200f09:00)", false);
    row("U+061C", QByteArray("\xD8\x9C") + "09:00", false);
    row("U+2028", QByteArray("a\xE2\x80\xA8") + "b", false);
    row("U+2066", QByteArray("\xE2\x81\xA6") + "a", false);
    row("NUL escaped", R"(a\u0000b)", false);
    // These escapes decode to backspace and form feed, controls that neutralised() drops, unlike
    // the escaped tab, newline and return above.
    row("backspace and form feed escapes", R"(a\bb\fc)", false);
    row("a Hebrew letter", "\xD7\x90", false);
    row("an Arabic presentation form", "\xEF\xAD\x90", false);
    row("a letter beyond the first plane", "\xF0\x90\xA0\x80", false);
    // The same letter as the row above, as two escaped surrogates that only together make a
    // right-to-left letter.
    row("the same escaped", R"(\ud802\udc00)", false);
}

void TestDisplayText::replyBytesTellWhetherTextsChange()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, asItIs);
    const QJsonObject reply = QJsonDocument::fromJson(json).object();
    // A row whose bytes failed to parse would give an empty object and check nothing.
    QVERIFY(!reply.isEmpty());
    QCOMPARE(DisplayText::showsAsItIs(json), asItIs);
    // What the bytes tell is what the walk through the values finds.
    QCOMPARE(DisplayText::neutralised(reply) == reply, asItIs);
}

void TestDisplayText::repliesKeepLabelsLeftToRight_data()
{
    QTest::addColumn<QString>("lead"); // what the reply's text starts with
    // Three marks that neutralised() removes, then two letters that it keeps inside an isolate.
    QTest::newRow("U+200F") << QString(QChar(0x200F));
    QTest::newRow("U+200E") << QString(QChar(0x200E));
    QTest::newRow("U+061C") << QString(QChar(0x061C));
    QTest::newRow("a Hebrew letter") << QString::fromUtf16(u"\u05D0 ");
    QTest::newRow("an Arabic letter") << QString::fromUtf16(u"\u0628 ");
}

void TestDisplayText::repliesKeepLabelsLeftToRight()
{
    QFETCH(QString, lead);
    // An appointment's row: the reply's time, then its date. The date stays after the time.
    const QString time = DisplayText::neutralised(lead + QStringLiteral("09:00-10:00"));
    // Program text is appended after the reply's, as a screen builds its row; a bare leading mark
    // or letter left in would turn the whole row right to left.
    const QString row = time + QLatin1Char(' ') + QStringLiteral("2025-03-20");
    QVERIFY(!row.isRightToLeft());
    // One past the first digit of the year and of the end time: the year must be drawn to the
    // right of the end time.
    QVERIFY2(drawnAt(row, row.indexOf(QStringLiteral("2025")) + 1)
                 > drawnAt(row, row.indexOf(QStringLiteral("10:00")) + 1),
             "the date moved before the time");

    // A numbered list: the number stays in front of the reply's entry.
    const QString entry = QStringLiteral("1、") + DisplayText::neutralised(lead + "身份证原件");
    QVERIFY(!entry.isRightToLeft());
    // size() - 2 lies near the entry's end, before any closing U+2069; the number at 0 must be
    // drawn to its left.
    QVERIFY2(drawnAt(entry, 0) < drawnAt(entry, entry.size() - 2), "the number moved to the end");

    // A title too long for its line ends in "…" at its end, read from its start.
    TruncatingLabel title;
    // 120 pixels is too narrow for the title, so the label has to shorten it.
    title.resize(120, 20);
    title.setText(
        DisplayText::neutralised(lead + QStringLiteral("澜禾省公安厅关于调整办证时间的通知")));
    const QString shown = title.shownText();
    QVERIFY(!shown.isRightToLeft());
    // The isolate a right-to-left letter stands in is closed after the "…".
    QVERIFY2(QString(shown).remove(QChar(0x2069)).endsWith(QChar(0x2026)), qPrintable(shown));
    // Truncation cuts the end, so the title's first two characters remain.
    QVERIFY2(shown.contains(QStringLiteral("澜禾")), qPrintable(shown));
}

ZOR_TEST_MAIN(TestDisplayText)
#include "tst_displaytext.moc"
