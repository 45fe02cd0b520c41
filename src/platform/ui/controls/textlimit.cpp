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

qsizetype startBefore(QStringView text, qsizetype end, qsizetype count)
{
    qsizetype start = qBound(qsizetype(0), end, text.size());
    for (; count > 0; --count) {
        if (start == 0)
            return -1;
        start -= insidePair(text, start - 1) ? 2 : 1;
    }
    return start;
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
