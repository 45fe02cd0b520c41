#pragma once

#include "platform/page/tree/htmltree.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

class QTextImageFormat;

// A page as the web view shows it. The page is read once as a browser reads it (HtmlTree);
// from its tree the markup that Qt's rich text draws is written anew: every text escaped,
// only the elements and attributes the rich text knows (others as the blocks or spans a
// browser draws them), and nothing a browser does not show (script, style, title, template,
// the head, elements hidden by the `hidden` attribute or by "display: none", text under
// "visibility: hidden", inline or from the page's own style sheets: PageStyle).
//
// It also writes what the rich text does not do on its own, so that the page looks as a
// browser draws it:
// - What inherits reaches every block: the rich text hands a block's first-line indent, line
//   height and alignment to no block inside it (nor alignment into a table), so each block
//   is written with those it inherits; lengths in em and shares of the font are taken from
//   the size the element inherits, and every font size is written in pixels (the rich text
//   reads no em nor share, and its own heading, small and big sizes would override every
//   size set inside them).
// - Blocks end their lines: text that follows a closed block, whether of the block around it
//   or of an inline element, is written in a block of its own (an anonymous one, as a
//   browser makes it) that keeps the margins and the inherited values of the block it
//   stands in; a block inside an inline element is given the margins of the blocks around
//   it (the rich text counts none past an inline element).
// - A block's padding (the notices' "padding: 10px 10px") is written as margin, a rule in a
//   block of its own (so that it keeps the margins of the blocks it stands in), and a
//   picture's share of the width (width="100%", "width: 100%") as a mark that percentWidth()
//   reads.
// What it writes stays cheap to lay out: a table's spans reach no further than its cells,
// tables and other elements nest only so deep (deeper ones give their text, in order, a
// block's on lines of its own, without their structure), and a long run of letters without
// a break gets places to break.
namespace WebHtml {

// The longest run of text without a place to break that a page keeps as it is.
constexpr int LongestRun = 100;
// Elements the written markup nests at most.
constexpr int MaxNesting = 32;
// Tables inside tables: the rich text lays out a cell's content again for each table around
// it.
constexpr int MaxTableNesting = 4;
// Rows times columns of one table.
constexpr int MaxTableCells = 40'000;

class Page
{
public:
    // Reads `html` once.
    static Page read(const QString &html);

    // The addresses (as written) of the style sheets the page's <link>s name, in order.
    QStringList linkedSheets() const;

    // The markup the rich text draws, with the style sheets the page holds and those of
    // `linked` (by address as written; a sheet not there is not read yet) in page order.
    QString markup(const QHash<QString, QString> &linked, qreal defaultFontPx) const;

    const HtmlTree &tree() const { return m_tree; }

private:
    struct Sheet
    {
        QString text; // of a <style>
        QString href; // of a <link>
    };
    HtmlTree m_tree;
    QList<Sheet> m_sheets;
};

// The markup of `html` read on its own, without linked style sheets.
QString markup(const QString &html, qreal defaultFontPx);

// Plain `text` with a zero-width space after each LongestRun characters of a run that has no
// place to break, as a page's text gets them.
QString withPlacesToBreak(const QString &text);

// `html` when it has at most `maxCharacters`; else its first part, cut before a tag that would
// be cut and ended by "…".
QString shortened(const QString &html, qsizetype maxCharacters);

// The share of the width (in percent) a picture asks for, when it asks for one.
std::optional<qreal> percentWidth(const QTextImageFormat &format);

} // namespace WebHtml
