#pragma once

// Long and odd values a hostile service may send, and how a row's label must show one: the
// start of its text, on the whole lines the label holds, the last ending in "…" where the
// text goes on, and nothing outside its row.

#include "platform/ui/controls/boundedtextlabel.h"
#include "platform/ui/controls/truncatinglabel.h"
#include "platform/ui/scrollview.h"

#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QScrollBar>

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

// Those, and values of characters of two code units or of marks that join the character
// before them.
inline QList<std::pair<const char *, QString>> hostile(int length = 100000)
{
    return longValues(length)
           + QList<std::pair<const char *, QString>>{
               {"emoji", repeatedTo(QStringLiteral("🚗🚓"), length)},
               {"combining marks", repeatedTo(QStringLiteral("e\u0301a\u0308"), length)}};
}

// Values of right-to-left scripts, with and without places to break, shown in a left-to-right
// paragraph (each word reading right to left).
inline QList<std::pair<const char *, QString>> rightToLeft(int length = 100000)
{
    return {{"right to left", repeatedTo(QStringLiteral("שלום עולם مرحبا بالعالم "), length)},
            {"right to left without breaks",
             repeatedTo(QStringLiteral("مرحبابالعالمשלוםעולם"), length)}};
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
    if (!look.isNull() && (!blankLine(look, 0) || !blankLine(look, look.height() - 1)))
        return name + u" draws a line cut across at its top or bottom";
    const int width = label->contentsRect().width();
    QStringList lines;
    if (const auto *line = qobject_cast<const TruncatingLabel *>(label)) {
        if (line->wordWrap())
            return name + u" wraps";
        if (QFontMetricsF(line->shownFont()).horizontalAdvance(line->shownText()) > width)
            return name + u" is wider than its label";
        lines = {line->shownText()};
    } else if (const auto *bounded = qobject_cast<const BoundedTextLabel *>(label)) {
        lines = bounded->shownLines();
        for (const QString &shown : std::as_const(lines)) {
            if (QFontMetricsF(label->font()).horizontalAdvance(shown) > width)
                return name + u" has a line wider than its label";
        }
    } else {
        return name + u" is a plain label";
    }
    if (text.isEmpty())
        return lines.join(QString()).isEmpty() ? QString() : name + u" shows text it lacks";
    if (lines.isEmpty() || lines.first().isEmpty())
        return name + u" shows nothing of its text";
    // The lines follow one another from the text's start; only the last may be cut short.
    QString rest = text;
    rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
    for (int i = 0; i < lines.size(); ++i) {
        QString shown = lines.at(i);
        const bool last = i == lines.size() - 1;
        const bool cut = last && shown.endsWith(Ellipsis) && !rest.startsWith(shown);
        if (cut)
            shown.chop(1);
        if (!rest.startsWith(shown))
            return name + u" does not show its text's start";
        rest = rest.mid(shown.size());
        while (!rest.isEmpty() && rest.front().isSpace())
            rest.remove(0, 1);
        if (last && !rest.isEmpty() && !cut)
            return name + u" is cut without \"…\"";
        if (last && rest.isEmpty() && cut)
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
