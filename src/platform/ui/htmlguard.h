#pragma once

#include <QByteArray>
#include <QByteArrayView>

// What a page may make the HTML parser hold at once, bounded before the parser reads it. The
// parser checks the elements it holds open at every tag, so its time grows with the square of
// how deep a page nests (tens of thousands of unclosed <b> or <div> take it minutes), and
// formatting elements left open are copied again at every paragraph. One pass over the page
// follows the tags as the parser will open and close them (the tokenizer's states, implied end
// tags, the table and list rules, the formatting elements it reopens) and leaves out the tags
// that would go past the bounds, with their end tags: what they hold is kept, in order, one
// level up. Ordinary pages stay as they are.
namespace HtmlGuard {

// Elements open at once (a browser puts deeper ones beside the last one it keeps).
constexpr int MaxDepth = 256;
// Formatting elements (<b>, <font>, <a> …) open at once; the parser copies those left open
// into each new paragraph.
constexpr int MaxFormatting = 8;
// Attributes of one tag: the parser compares each with all the others of its tag.
constexpr int MaxAttributes = 64;

// `page` (UTF-8) with the tags left out that would take the parser past the bounds; also
// left out: a second <html> or <body> (the parser merges their attributes into the first)
// and <frameset> (frames are never shown; a frameset would hide the rest of the page).
QByteArray bounded(QByteArrayView page);

} // namespace HtmlGuard
