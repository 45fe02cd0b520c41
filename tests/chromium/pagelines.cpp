#include "pagelines.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

namespace {

// Characters that show nothing: white space, and marks of where a line may break.
bool blank(QChar c)
{
    return c.isSpace() || c == QChar::ObjectReplacementCharacter
           || c.category() == QChar::Other_Format;
}

QString stripped(const QString &text)
{
    QString out = text;
    out.remove(u' ');
    return out;
}

QString joined(const QList<PageLine> &lines)
{
    QString text;
    for (const PageLine &line : lines)
        text += stripped(line.text);
    return text;
}

QString around(const QString &text, qsizetype at)
{
    const qsizetype from = qMax<qsizetype>(0, at - 12);
    return QStringLiteral("…%1…").arg(text.mid(from, 24));
}

bool startsBlock(const QList<PageLine> &lines, qsizetype i)
{
    return i == 0 || lines.at(i - 1).block != lines.at(i).block;
}

// Whether the last `count` characters of `line` are one word: no space parts them, and a
// space or a break before them is where the line may break.
bool lastWord(const PageLine &line, int count)
{
    int seen = 0;
    for (qsizetype i = line.text.size() - 1; i >= 0 && seen < count; --i) {
        if (line.text.at(i) == u' ')
            return false;
        ++seen;
    }
    return seen == count;
}

// A line of `kept` ends `count` characters after the same line of `moved`, whose next line
// begins with them: the one that kept them fitted them, and the other would have reached
// past its room by at most the tolerance had it kept them.
bool wordAtTheEnd(const PageLine &kept, const PageLine &moved, const PageLine &next, int count)
{
    const qsizetype n = kept.lefts.size();
    if (count <= 0 || count >= n || count > next.lefts.size() || !lastWord(kept, count))
        return false;
    if (kept.rights.last() > kept.room + PageLines::Tolerance)
        return false;
    // The room between the word and what stood before it on the line that kept it.
    const qreal gap = kept.lefts.at(n - count) - kept.rights.at(n - count - 1);
    const qreal width = next.rights.at(count - 1) - next.lefts.first();
    const qreal over = moved.rights.last() + gap + width - moved.room;
    return over <= PageLines::Tolerance;
}

} // namespace

namespace PageLines {

QList<PageLine> ofView(QTextDocument *doc)
{
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    layout->documentSize(); // laid out to the end
    QList<PageLine> lines;
    int number = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next(), ++number) {
        QTextLayout *laid = block.layout();
        if (!laid || !block.isVisible())
            continue;
        // Where its lines are placed from, in the document (frames and tables included).
        const QPointF origin = layout->blockBoundingRect(block).topLeft();
        int cell = 0;
        if (QTextTable *table = QTextCursor(block).currentTable())
            cell = table->cellAt(block.position()).column() == 0 ? 1 : 2;
        const QString text = block.text();
        const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        for (int l = 0; l < laid->lineCount(); ++l) {
            const QTextLine line = laid->lineAt(l);
            PageLine out;
            out.block = number;
            out.cell = cell;
            out.leftAligned = align == Qt::AlignLeft || align == Qt::AlignLeading
                              || align == Qt::AlignJustify || align == 0;
            out.room = origin.x() + line.x() + line.width();
            bool space = false;
            const int end = line.textStart() + line.textLength();
            for (int i = line.textStart(); i < end;) {
                const int n = text.at(i).isHighSurrogate() && i + 1 < end ? 2 : 1;
                const QChar c = text.at(i);
                if (blank(c)) {
                    space = true;
                    i += n;
                    continue;
                }
                if (out.lefts.isEmpty()) {
                    // Where its letters begin: the line's top, less its room above them.
                    QFont font = doc->defaultFont();
                    for (auto it = block.begin(); !it.atEnd(); ++it) {
                        const QTextFragment f = it.fragment();
                        if (block.position() + i >= f.position()
                            && block.position() + i < f.position() + f.length())
                            font = f.charFormat().font().resolve(doc->defaultFont());
                    }
                    out.top = origin.y() + line.y() + line.ascent() - QFontMetricsF(font).ascent();
                }
                const qreal left = origin.x() + line.cursorToX(i);
                const qreal right = origin.x() + line.cursorToX(i + n);
                i += n;
                // Nothing wholly left of the page or above it shows.
                if (right <= 0 || out.top + line.height() <= 0)
                    continue;
                if (space && !out.text.isEmpty())
                    out.text += u' ';
                space = false;
                out.text += text.mid(i - n, n);
                out.lefts << left;
                out.rights << right;
            }
            if (!out.text.isEmpty())
                lines << out;
        }
    }
    return lines;
}

QStringList differences(const QList<PageLine> &reference, const QList<PageLine> &view)
{
    QStringList found;
    const QString words = joined(reference);
    const QString shown = joined(view);
    if (words != shown) {
        qsizetype at = 0;
        while (at < words.size() && at < shown.size() && words.at(at) == shown.at(at))
            ++at;
        found << QStringLiteral("words: the reference shows %1, the view %2")
                     .arg(around(words, at), around(shown, at));
        return found;
    }
    // The lines, paired as they come: equal, or one word at a line's end apart, after which
    // the rest of the block may break elsewhere but must end where the reference's does.
    QString lines, starts, heights;
    qsizetype i = 0, j = 0, posR = 0, posV = 0;
    bool drifting = false;
    QList<std::pair<qsizetype, qsizetype>> paired; // lines that begin alike
    while (i < reference.size() && j < view.size()) {
        const PageLine &r = reference.at(i);
        const PageLine &v = view.at(j);
        const qsizetype endR = posR + stripped(r.text).size();
        const qsizetype endV = posV + stripped(v.text).size();
        if (posR == posV)
            paired.append({i, j});
        if (endR == endV) {
            drifting = false;
            posR = endR;
            posV = endV;
            ++i;
            ++j;
            continue;
        }
        const bool viewLonger = endV > endR;
        // The line that ends first must not end its block while the other goes on.
        const bool blockEnds = viewLonger
                                   ? i + 1 == reference.size() || startsBlock(reference, i + 1)
                                   : j + 1 == view.size() || startsBlock(view, j + 1);
        bool allowed = !blockEnds && (drifting || r.cell != 0 || v.cell != 0);
        if (!blockEnds && !allowed) {
            const int count = int(qAbs(endV - endR));
            allowed = viewLonger ? i + 1 < reference.size()
                                       && wordAtTheEnd(v, r, reference.at(i + 1), count)
                                 : j + 1 < view.size() && wordAtTheEnd(r, v, view.at(j + 1), count);
        }
        if (!allowed) {
            lines = QStringLiteral("lines: the reference breaks «%1» | «%2», the view «%3» | «%4»")
                        .arg(r.text, reference.value(i + 1).text, v.text, view.value(j + 1).text);
            break;
        }
        drifting = true;
        if (viewLonger) {
            posR = endR;
            ++i;
        } else {
            posV = endV;
            ++j;
        }
    }
    if (lines.isEmpty() && (i < reference.size() || j < view.size()))
        lines = QStringLiteral("lines: the reference has %1 lines, the view %2")
                    .arg(reference.size())
                    .arg(view.size());
    for (const auto &[r, v] : std::as_const(paired)) {
        if (!startsBlock(reference, r) || !startsBlock(view, v))
            continue;
        const PageLine &a = reference.at(r);
        const PageLine &b = view.at(v);
        if (starts.isEmpty() && a.leftAligned && b.leftAligned && a.cell != 2 && b.cell != 2
            && qAbs(a.lefts.first() - b.lefts.first()) > Tolerance) {
            starts = QStringLiteral("first-line start: «%1» starts at %2 in the reference, "
                                    "at %3 in the view")
                         .arg(a.text)
                         .arg(a.lefts.first())
                         .arg(b.lefts.first());
        }
        // The distance from a block's first line to its second, wherever either broke.
        if (heights.isEmpty() && r + 1 < reference.size() && v + 1 < view.size()
            && !startsBlock(reference, r + 1) && !startsBlock(view, v + 1)) {
            const qreal pitchR = reference.at(r + 1).top - a.top;
            const qreal pitchV = view.at(v + 1).top - b.top;
            if (qAbs(pitchR - pitchV) > Tolerance) {
                heights = QStringLiteral("line height: the second line of «%1» stands %2 below "
                                         "its first in the reference, %3 in the view")
                              .arg(a.text)
                              .arg(pitchR)
                              .arg(pitchV);
            }
        }
    }
    for (const QString &f : {lines, starts, heights}) {
        if (!f.isEmpty())
            found << f;
    }
    return found;
}

} // namespace PageLines
