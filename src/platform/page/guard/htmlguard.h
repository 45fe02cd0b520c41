#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QtGlobal>

#include <vector>

// What a page may make the HTML parser hold at once, bounded before the parser reads it. The
// parser checks the elements it holds open at every tag, so its time grows with the square of
// how deep a page nests (tens of thousands of unclosed <b> or <div> take it minutes), and
// formatting elements left open are copied again at every paragraph. One pass over the page
// follows the tags as the parser will open and close them (the tokenizer's states, implied end
// tags, the table and list rules, the formatting elements it reopens) and leaves out the tags
// that would go past the bounds: what they hold is kept, in order, one level up, and an end tag
// that would close one closes, in its place, what stood inside it. Ordinary pages stay as they
// are.
namespace HtmlGuard {

// Elements open at once (a browser puts deeper ones beside the last one it keeps).
constexpr int MaxDepth = 256;
// Formatting elements (<b>, <font>, <a> …) open at once: the parser copies those left open
// into each new paragraph. One past these is kept while the parser would open it again at most
// MaxReopened times (as a page that only misnests them does), up to MaxFormattingHeld.
constexpr int MaxFormatting = 8;
constexpr int MaxReopened = 8;
constexpr int MaxFormattingHeld = 16;
// Attributes of one tag: the parser compares each with all the others of its tag.
constexpr int MaxAttributes = 64;

enum class Namespace : quint8 { Html, Svg, MathMl };

// An element whose start tag the guard left out. What it holds stays in the page, and whether
// that shows is still for the page's style to say of it (by `hidden`, its style attribute, the
// sheets' rules for its name, classes and id).
struct LeftOut
{
    // Where it stood: an empty comment in the page written, one the parser puts where it would
    // have put the element.
    qsizetype at = -1;
    QByteArray tag; // its start tag as written (less the attributes past the bound)
    Namespace ns = Namespace::Html;
};

// A link of a chain of elements left out, from the innermost: `leftOut` is one of them, and
// `outer` the link of those around it (-1 when none is).
struct Around
{
    int leftOut;
    int outer;
};

// From `from` on in the page written, what the parser reads lies inside the elements left out
// of the chain `around` (-1 when in none), as a browser holds them: as long as one is open, and
// where it opens a formatting one again.
struct Span
{
    qsizetype from;
    int around;
};

struct Guarded
{
    QByteArray page; // the page written, for the parser
    QList<LeftOut> leftOut;
    QList<Around> around;
    QList<Span> spans; // in the order of the page
};

// The indices of `leftOut` in the order of where their marks stand (what a browser puts before
// a table left out is written before the table, after the marks of elements left out later).
std::vector<int> byPlace(const QList<LeftOut> &leftOut);

// `page` (UTF-8) with the tags left out that would take the parser past the bounds, and what
// they were. So are, in svg and MathML, the start tags that the parser takes by their name alone
// for a table's or a document's parts (see ByNameAlone). Also left out, with nothing kept of
// them: a second <html> or <body> (the parser merges their attributes into the first),
// <frameset> (frames are never shown; a frameset would hide the rest of the page), and a tag the
// page ends in (the parser drops it too).
Guarded guarded(QByteArrayView page);
// The page written alone.
QByteArray bounded(QByteArrayView page);

// How the guard takes an element, as the HTML standard's parsing rules class it.
enum Rule : quint32 {
    Void = 1u << 0, // popped as soon as it is opened
    Formatting = 1u << 1,
    Special = 1u << 2,
    ScopeEnd = 1u << 3, // ends the default scope, and so the list item and button scopes
    ClosesP = 1u << 4,  // its start tag closes an open <p>
    RawText = 1u << 5,
    RcData = 1u << 6,
    Marker = 1u << 7, // holds the formatting elements inside it apart from those outside
    Heading = 1u << 8,
    Breakout = 1u << 9, // its start tag leaves svg or MathML content
    TablePart = 1u << 10,
    ListScopeEnd = 1u << 11,
    ButtonScopeEnd = 1u << 12,
    TableScopeEnd = 1u << 13,
    // gumbo 0.10.1 takes an svg or MathML element of this name for the HTML one when it looks
    // for a table's parts or resets its mode, which moves what follows out of its place
    ByNameAlone = 1u << 14,
    HtmlIntegration = 1u << 15, // svg or MathML content in which HTML is read again
    MathText = 1u << 16,
};

// The rules the guard follows for an element of that name (in lower case).
quint32 rules(QByteArrayView name, Namespace ns = Namespace::Html);

} // namespace HtmlGuard

Q_DECLARE_TYPEINFO(HtmlGuard::LeftOut, Q_RELOCATABLE_TYPE);
