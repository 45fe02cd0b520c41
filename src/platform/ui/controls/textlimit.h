#pragma once

#include <QString>
#include <QStringView>

class QLineEdit;

// Length limits of the text inputs, counted in characters as the user sees them: a character
// beyond the first plane (an emoji, a rare ideograph) is one, although it takes two UTF-16
// units, and no cut ever keeps half of one, which would show as "�" and break the request
// that carries it.
namespace TextLimit {

// The characters of `text`; a lone surrogate counts as one.
qsizetype characterCount(QStringView text);

// The first `limit` characters of `text`, whole; all of it when `limit` is 0 or less.
QString left(const QString &text, qsizetype limit);

// What an input holding `text` takes out to stay within `limit` characters: what came in
// last, the characters just before the cursor (typed, committed by the input method), else
// the end of the text (set from code). UTF-16 indexes, [start, end); empty when it fits.
struct Excess
{
    qsizetype start = 0;
    qsizetype end = 0;

    bool isEmpty() const { return start == end; }
};
Excess excessBefore(QStringView text, qsizetype cursor, qsizetype limit);

// Puts `text` (the field's own text after a cut or a change of case, in a handler of the user's
// edit) into `field` unless it shows it already: the edit that led to it is taken back and
// `text` goes in as one edit in its place, so that Ctrl+Z takes the field back to where it
// stood before the user's edit. The field says textChanged() once. The cursor stays where it
// stood, or at the end of what was kept when it stood past it (the user typed at the end).
void replaceText(QLineEdit *field, const QString &text);

} // namespace TextLimit
