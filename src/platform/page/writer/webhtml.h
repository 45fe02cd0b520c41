#pragma once

#include "platform/page/tree/htmltree.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

class QTextImageFormat;

// A page as the web view shows it. The page is read once as a browser reads it (HtmlTree);
// from its tree the markup that Qt's rich text draws is written anew (TreeWriter): every text
// escaped, only the elements and attributes the rich text knows (others as the blocks or spans
// a browser draws them), and nothing a browser does not show (script, style, title, template,
// the head, elements hidden by the `hidden` attribute, by "display: none" or from the eye,
// text under "visibility: hidden", inline or from the page's own style sheets: PageStyle).
//
// It also writes what the rich text does not do on its own, so that the page looks as a
// browser draws it: what inherits reaches every block, in pixels (ElementStyles, BlockFlow);
// blocks end their lines, and text after a closed block stands in an anonymous block; a
// block's padding is written as margin; a picture's share of the width as a mark that
// percentWidth() reads. What it writes stays cheap to lay out: a table's spans reach no
// further than its cells, tables and other elements nest only so deep (deeper ones give their
// text, in order, a block's on lines of its own, without their structure), the page grows
// only so high, and a long run of letters without a break gets places to break.
namespace WebHtml {

// The longest run of text without a place to break that a page keeps as it is.
constexpr int LongestRun = 100;
// How wide a page's lines are in the view: the phone's 320 points less the page's margins.
// Shares of the width (margins, indents) are taken of it.
constexpr qreal LineWidthPx = 304;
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
    QString markup(const QHash<QString, QString> &linked,
                   qreal defaultFontPx,
                   qreal lineWidthPx = LineWidthPx) const;

    const HtmlTree &tree() const { return m_tree; }

private:
    struct Sheet
    {
        QString text; // of a <style>
        QString href; // of a <link>
    };
    HtmlTree m_tree;
    QList<Sheet> m_sheets;
    qsizetype m_length = 0; // of the page read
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
// The width a picture is written with to ask for `percent` of the width.
qreal percentWidthMark(qreal percent);

} // namespace WebHtml
