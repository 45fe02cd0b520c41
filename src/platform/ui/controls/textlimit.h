#pragma once

#include <QString>
#include <QStringView>

class QLineEdit;

// Length limits of the text inputs. A limit counts code points, as the service records the
// text: a character beyond the first plane (an emoji, a rare ideograph) is one, although it
// takes two UTF-16 units. No cut ever parts what a user sees as one character (a grapheme: a
// flag, 👍🏽, a family joined by ZWJ, a letter with its combining accent): half of one shows as
// something else (a flag's letter) or as "�", and breaks the request that carries it. Such a
// character is kept whole or left out whole.
namespace TextLimit {

// The code points of `text`; a lone surrogate counts as one.
qsizetype characterCount(QStringView text);

// The longest start of `text` within `limit` code points that ends between two characters;
// all of it when `limit` is 0 or less.
QString left(const QString &text, qsizetype limit);

// What an input holding `text` takes out to stay within `limit` code points: what came in
// last, the characters just before the cursor (typed, committed by the input method), else
// the end of the text (set from code), whole characters. UTF-16 indexes, [start, end); empty
// when it fits.
struct Excess
{
    qsizetype start = 0;
    qsizetype end = 0;

    bool isEmpty() const { return start == end; }
};
Excess excessBefore(const QString &text, qsizetype cursor, qsizetype limit);

// What an input limited to `limit` code points takes of the user's `entry`, going in between
// `before` and `after`: its longest start that fits and ends between two characters, in UTF-16
// units. Nothing of it where not even its first character fits: also where that character
// began in `before` (an accent after its letter, a joiner or a skin tone after an emoji, the
// second letter of a flag), which then stays as it stood.
qsizetype fit(const QString &before, const QString &entry, const QString &after, qsizetype limit);

// The characters an input refused last at its limit, as far as they were typed. What is typed
// next at the same place and only carries one of them on (the members of a family typed key by
// key after the first, its joiners) is refused with it: on its own it would fit, and go in as
// a piece of the family.
class Refusal
{
public:
    // Takes note that the input, holding `text` with its cursor at `at` now, refused `refused`
    // there.
    void refused(const QString &text, qsizetype at, const QString &refused);
    // How many of the first UTF-16 units of `entry`, about to go in at `at` of `text`, carry
    // the refused characters on; they are refused with them. 0, and nothing noted any more,
    // where `entry` starts a character of its own or the input changed since (its text, its
    // cursor).
    qsizetype carriedOn(const QString &text, qsizetype at, const QString &entry);
    bool isEmpty() const { return m_at < 0; }
    // The cursor moved or the text changed: what is typed next is judged on its own.
    void clear();

private:
    QString m_text;
    qsizetype m_at = -1;
    QString m_refused;
};

// Puts `text` (the field's own text after a cut or a change of case, in a handler of the user's
// edit) into `field` unless it shows it already: the edit that led to it is taken back and
// `text` goes in as one edit in its place, so that Ctrl+Z takes the field back to where it
// stood before the user's edit. The field says textChanged() once. The cursor stays where it
// stood, or at the end of what was kept when it stood past it (the user typed at the end).
void replaceText(QLineEdit *field, const QString &text);

} // namespace TextLimit
