#pragma once

#include <QString>

#include <optional>

class QTextImageFormat;

// What the pages ask for that Qt's rich text does not read on its own: a first-line indent in
// em (the notices' "text-indent: 2em"), a block's padding (the notices' "padding: 10px 10px"),
// a rule as wide as the block it stands in (the notices' <hr>) and pictures as wide as a share
// of the page (width="100%", "width: 100%"). The page is
// rewritten into forms the rich text reads before it is parsed; the web view's picture
// handler lays the shares out. And what keeps its work bounded: a page is cut at a length,
// and a long run of letters without a break gets places to break.
namespace WebHtml {

// The longest run of text without a place to break that a page keeps as it is.
constexpr int LongestRun = 100;

// `html` with every text-indent in em turned into pixels (of the font size the same style
// names, else of `defaultFontPx`), the padding in pixels of a block (not of a table cell, which
// the rich text reads) added to its margins, every rule in a block of its own (so that it keeps
// the margins of the blocks it stands in), every picture's share of the width marked so that
// percentWidth() finds it, and a zero-width space after each LongestRun characters of a run
// of text that has no place to break (no white space, no CJK character): the rich text looks
// for the end of such a run on every line it breaks, which takes seconds for a
// 100,000-letter "word".
QString adapted(const QString &html, qreal defaultFontPx);

// Plain `text` with a zero-width space after each LongestRun characters of a run that has no
// place to break, as adapted() gives the text of a page.
QString withPlacesToBreak(const QString &text);

// `html` when it has at most `maxCharacters`; else its first part, cut before a tag that would
// be cut and ended by "…".
QString shortened(const QString &html, qsizetype maxCharacters);

// The share of the width (in percent) a picture asks for, when it asks for one.
std::optional<qreal> percentWidth(const QTextImageFormat &format);

} // namespace WebHtml
