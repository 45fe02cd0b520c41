#include "platform/ui/controls/textlimit.h"

#include <QLineEdit>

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
    return text.left(end);
}

Excess excessBefore(QStringView text, qsizetype cursor, qsizetype limit)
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
    return {start, end};
}

void replaceText(QLineEdit *field, const QString &text)
{
    if (field->text() == text)
        return;
    qsizetype cursor = qMin(qsizetype(field->cursorPosition()), text.size());
    // A change of case may have changed the text's length before the cursor.
    if (insidePair(text, cursor))
        ++cursor;
    field->setText(text);
    field->setCursorPosition(int(cursor));
}

} // namespace TextLimit
