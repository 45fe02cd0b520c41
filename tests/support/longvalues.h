#pragma once

// Long and odd values a hostile service may send, and how a row's label must show one: the
// start of its text, on the whole lines the label holds, the last ending in "…" where the
// text goes on, and nothing outside its row.

#include "platform/ui/controls/boundedtextlabel.h"
#include "platform/ui/controls/truncatinglabel.h"
#include "platform/ui/scrollview.h"

#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <limits>
#include <utility>

namespace LongValues {

inline const QChar Ellipsis(0x2026);

inline QString repeatedTo(const QString &unit, int length)
{
    return unit.repeated(length / unit.size() + 1).left(length);
}

// `text` with a word joiner after each character: ideographs break anywhere, joined they
// break nowhere.
inline QString joinedByWordJoiners(const QString &text)
{
    QString joined;
    for (const QChar c : text)
        joined += QString(c) + QChar(0x2060);
    return joined;
}

// Values of `length` characters: the scripts' ordinary breaks, none at all, line feeds.
inline QList<std::pair<const char *, QString>> longValues(int length = 100000)
{
    const QString joined = joinedByWordJoiners(QStringLiteral("违法停车妨碍通行"));
    return {{"CJK",
             repeatedTo(QStringLiteral("机动车违反规定停放、临时停车，妨碍其他车辆通行"), length)},
            {"CJK without breaks", repeatedTo(joined, length)},
            {"latin words", repeatedTo(QStringLiteral("Parking on a cycle lane, twice "), length)},
            {"latin without breaks", repeatedTo(QStringLiteral("9901011500123456"), length)},
            {"line feeds", repeatedTo(QStringLiteral("第一行\n"), length)}};
}

// Values of right-to-left scripts, with and without places to break, shown in a left-to-right
// paragraph (each word reading right to left).
inline QList<std::pair<const char *, QString>> rightToLeft(int length = 100000)
{
    return {{"right to left", repeatedTo(QStringLiteral("שלום עולם مرحبا بالعالم "), length)},
            {"right to left without breaks",
             repeatedTo(QStringLiteral("مرحبابالعالمשלוםעולם"), length)}};
}

// Those, values of characters of two code units or of marks that join the character before
// them, and the right-to-left ones.
inline QList<std::pair<const char *, QString>> hostile(int length = 100000)
{
    const QList<std::pair<const char *, QString>> unitsAndMarks{
        {"emoji", repeatedTo(QStringLiteral("🚗🚓"), length)},
        {"combining marks", repeatedTo(QStringLiteral("e\u0301a\u0308"), length)}};
    return longValues(length) + unitsAndMarks + rightToLeft(length);
}

// A left-to-right paragraph: how labels lay out server text.
inline QTextOption leftToRight()
{
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    return option;
}

// The width of the `length` characters of `text` from `from` in `font`, shaped with the text
// around them as a label draws a whole line of it: letters joined across the line's end
// (Arabic) keep the forms they are drawn in, narrower than the same letters on their own.
inline qreal widthInText(const QString &text, qsizetype from, qsizetype length, const QFont &font)
{
    constexpr qsizetype Around = 16;
    const qsizetype before = std::min(from, Around);
    QTextLayout layout(text.mid(from - before, before + length + Around), font);
    QTextOption option = leftToRight();
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    // A run set in several fonts gives each font's glyphs the span of all of them: the spans'
    // union is what the characters take.
    QList<std::pair<qreal, qreal>> spans;
    for (const QGlyphRun &run : layout.glyphRuns(int(before), int(length)))
        spans.append({run.boundingRect().left(), run.boundingRect().right()});
    std::sort(spans.begin(), spans.end());
    qreal width = 0;
    qreal reached = std::numeric_limits<qreal>::lowest();
    for (const auto &[left, right] : std::as_const(spans)) {
        if (right > reached) {
            width += right - std::max(left, reached);
            reached = right;
        }
    }
    return width;
}

// Whether the pixel line `y` of `image` is of one colour: no glyph is cut across it.
inline bool blankLine(const QImage &image, int y)
{
    for (int x = 1; x < image.width(); ++x) {
        if (image.pixel(x, y) != image.pixel(0, y))
            return false;
    }
    return true;
}

// How many rows of pixels of `image` hold ink, and how many rows lie from the first to the
// last of them.
inline std::pair<int, int> inkRows(const QImage &image)
{
    int count = 0;
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        if (blankLine(image, y))
            continue;
        ++count;
        if (first < 0)
            first = y;
        last = y;
    }
    return {count, first < 0 ? 0 : last - first + 1};
}

// Whether the glyphs of the lines `label` shows, drawn as `look`, lie whole inside it. A glyph
// may touch the label's edge (a line's letters reach the line's last row), but no glyph may
// reach past it: a twin with room to spare above and below draws the same lines, whose ink
// must take no more rows than the label has, all of them drawn by the label.
inline bool drawsWholeGlyphs(const BoundedTextLabel *label, const QImage &look)
{
    const QStringList lines = label->shownLines();
    if (lines.isEmpty() || look.isNull())
        return true;
    constexpr int Room = 40;
    BoundedTextLabel twin;
    twin.setFont(label->font());
    twin.setWrapMode(QTextOption::NoWrap);
    twin.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    twin.setText(lines.join(QLatin1Char('\n')));
    // Wider, so that no line breaks again where the label's joined it to the next.
    twin.resize(label->width() + 100, label->height() + 2 * Room);
    if (twin.shownLines() != lines)
        return false;
    const auto [twinInk, twinBand] = inkRows(twin.grab().toImage());
    return twinBand <= look.height() && inkRows(look).first == twinInk;
}

// What is wrong with how `label`, a label of server text, shows its text in `row`: empty
// when it shows the text's start on whole lines inside the row and ends in "…" where the
// text goes on. A plain label promises neither.
inline QString fault(const QLabel *label, const QWidget *row)
{
    const QString name = label->objectName();
    if (!label->isVisibleTo(row))
        return {};
    const QRect inRow(label->mapTo(row, QPoint(0, 0)), label->size());
    if (!row->rect().contains(inRow))
        return name + u" lies outside its row";
    const QString text = label->text();
    // Drawn as it shows now: grabbing changes nothing of it.
    const QImage look = const_cast<QLabel *>(label)->grab().toImage();
    const auto *bounded = qobject_cast<const BoundedTextLabel *>(label);
    const bool cut
        = bounded ? !drawsWholeGlyphs(bounded, look)
                  : !look.isNull() && (!blankLine(look, 0) || !blankLine(look, look.height() - 1));
    if (cut)
        return name + u" draws a line cut across at its top or bottom";
    const int width = label->contentsRect().width();
    QStringList lines;
    if (const auto *line = qobject_cast<const TruncatingLabel *>(label)) {
        if (line->wordWrap())
            return name + u" wraps";
        if (QFontMetricsF(line->shownFont()).horizontalAdvance(line->shownText(), leftToRight())
            > width) {
            return name + u" is wider than its label";
        }
        lines = {line->shownText()};
    } else if (bounded) {
        lines = bounded->shownLines();
    } else {
        return name + u" is a plain label";
    }
    if (text.isEmpty())
        return lines.join(QString()).isEmpty() ? QString() : name + u" shows text it lacks";
    if (lines.isEmpty() || lines.first().isEmpty())
        return name + u" shows nothing of its text";
    // The lines follow one another from the text's start; only the last may be cut short.
    QString whole = text;
    whole.replace(QLatin1Char('\n'), QLatin1Char(' '));
    qsizetype at = 0;
    for (int i = 0; i < lines.size(); ++i) {
        QString shown = lines.at(i);
        const QStringView rest = QStringView(whole).mid(at);
        const bool last = i == lines.size() - 1;
        const bool cut = last && shown.endsWith(Ellipsis) && !rest.startsWith(shown);
        // A line cut short is laid out anew, on its own; a whole one is drawn as it lies in
        // the text.
        if (bounded
            && (cut ? QFontMetricsF(label->font()).horizontalAdvance(shown, leftToRight())
                    : widthInText(whole, at, shown.size(), label->font()))
                   > width) {
            return name + u" has a line wider than its label";
        }
        if (cut)
            shown.chop(1);
        if (!rest.startsWith(shown))
            return name + u" does not show its text's start";
        at += shown.size();
        while (at < whole.size() && whole.at(at).isSpace())
            ++at;
        if (last && at < whole.size() && !cut)
            return name + u" is cut without \"…\"";
        if (last && at == whole.size() && cut)
            return name + u" ends in \"…\" where its text ends";
    }
    return {};
}

// The scroll areas and scroll views in `root` that scroll sideways.
inline QStringList sidewaysScrolling(const QWidget *root)
{
    QStringList found;
    for (const auto *area : root->findChildren<QAbstractScrollArea *>()) {
        if (area->isVisible() && area->horizontalScrollBar()->isVisible())
            found << area->objectName() + u" shows a horizontal scroll bar";
    }
    for (const auto *view : root->findChildren<ScrollView *>()) {
        if (view->isVisible() && view->contentSize().width() > view->width())
            found << view->objectName() + u" is wider than itself";
    }
    return found;
}

} // namespace LongValues
