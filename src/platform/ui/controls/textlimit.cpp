#include "platform/ui/controls/textlimit.h"

#include "platform/ui/controls/graphemes.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace TextLimit {
namespace {

// Whether a cut at `at` would part a surrogate pair.
bool insidePair(QStringView text, qsizetype at)
{
    return at > 0 && at < text.size() && text.at(at - 1).isHighSurrogate()
           && text.at(at).isLowSurrogate();
}

// Where the `count` characters that end at `end` begin, or -1 when fewer stand before it.
qsizetype startBefore(QStringView text, qsizetype end, qsizetype count)
{
    qsizetype start = end;
    for (; count > 0; --count) {
        if (start == 0)
            return -1;
        start -= insidePair(text, start - 1) ? 2 : 1;
    }
    return start;
}

} // namespace

qsizetype characterCount(QStringView text)
{
    qsizetype count = text.size();
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (insidePair(text, i))
            --count;
    }
    return count;
}

QString left(const QString &text, qsizetype limit)
{
    if (limit <= 0 || text.size() <= limit)
        return text;
    qsizetype end = 0;
    for (qsizetype kept = 0; kept < limit && end < text.size(); ++kept)
        end += insidePair(text, end + 1) ? 2 : 1;
    if (end >= text.size())
        return text;
    const Graphemes graphemes(text);
    return text.left(graphemes.isBoundary(end) ? end : graphemes.previous(end));
}

Excess excessBefore(const QString &text, qsizetype cursor, qsizetype limit)
{
    if (limit <= 0 || text.size() <= limit)
        return {};
    const qsizetype count = characterCount(text) - limit;
    if (count <= 0)
        return {};
    qsizetype end = qBound(qsizetype(0), cursor, text.size());
    qsizetype start = startBefore(text, end, count);
    if (start < 0) {
        end = text.size();
        start = startBefore(text, end, count);
    }
    // Whole characters: the one the cut would part goes with it.
    const Graphemes graphemes(text);
    if (!graphemes.isBoundary(start))
        start = graphemes.previous(start);
    if (!graphemes.isBoundary(end))
        end = graphemes.next(end);
    return {start, end};
}

qsizetype fit(const QString &before, const QString &entry, const QString &after, qsizetype limit)
{
    const qsizetype room = limit - characterCount(before) - characterCount(after);
    if (limit <= 0 || characterCount(entry) <= room)
        return entry.size();
    if (room <= 0)
        return 0;
    // The code points that fit, back to the last place between two characters: judged with
    // what stands before the entry, which its first code point may join.
    const Graphemes graphemes(before + entry);
    const qsizetype end = before.size() + left(entry, room).size();
    const qsizetype kept = graphemes.isBoundary(end) ? end : graphemes.previous(end);
    return qMax(kept - before.size(), qsizetype(0));
}

void Refusal::refused(const QString &text, qsizetype at, const QString &refused)
{
    m_text = text;
    m_at = refused.isEmpty() ? -1 : at;
    m_refused = refused;
}

void Refusal::clear()
{
    refused({}, 0, {});
}

qsizetype Refusal::carriedOn(const QString &text, qsizetype at, const QString &entry)
{
    if (m_at < 0)
        return 0;
    if (at != m_at || text != m_text) {
        clear();
        return 0;
    }
    const qsizetype start = at + m_refused.size();
    const Graphemes graphemes(text.left(at) + m_refused + entry);
    if (graphemes.isBoundary(start)) {
        clear();
        return 0;
    }
    const qsizetype carried = graphemes.next(start) - start;
    m_refused += entry.left(carried);
    return carried;
}

void replaceText(QLineEdit *field, const QString &text)
{
    const QString old = field->text();
    if (old == text)
        return;
    qsizetype cursor = qMin(qsizetype(field->cursorPosition()), text.size());
    // A change of case may have changed the text's length before the cursor.
    if (insidePair(text, cursor))
        ++cursor;
    {
        // The field hears of the new text once, below.
        const QSignalBlocker quiet(field);
        // The edit that led here is taken back, and the text goes in as one edit in its place:
        // the line edit keeps its undo history (setting the text wipes it), and taking the
        // edit back shows the text as it stood before it, not the edit's own text, which the
        // handler would only change again.
        if (field->isUndoAvailable())
            field->undo();
        const QString from = field->text();
        // Only the part that differs is put in; neither end cuts a character in two.
        const qsizetype shorter = qMin(from.size(), text.size());
        qsizetype head = 0;
        while (head < shorter && from.at(head) == text.at(head))
            ++head;
        if (insidePair(from, head) || insidePair(text, head))
            --head;
        qsizetype tail = 0;
        while (tail < shorter - head
               && from.at(from.size() - 1 - tail) == text.at(text.size() - 1 - tail))
            ++tail;
        if (insidePair(from, from.size() - tail) || insidePair(text, text.size() - tail))
            --tail;
        field->setSelection(int(head), int(from.size() - head - tail));
        field->insert(text.mid(head, text.size() - head - tail));
        // A validator or mask of the field may refuse the edit: the text is set as code sets it.
        if (field->text() != text)
            field->setText(text);
        field->setCursorPosition(int(cursor));
    }
    Q_EMIT field->textChanged(field->text());
}

} // namespace TextLimit
