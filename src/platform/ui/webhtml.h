#pragma once

#include "platform/ui/htmltree.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

class QTextImageFormat;

// A page as the web view shows it. The page is read once as a browser reads it (HtmlTree);
// from its tree the markup that Qt's rich text draws is written anew: every text escaped,
// only the elements and attributes the rich text knows (others as the blocks or spans a
// browser draws them), and nothing a browser does not show (script, style, title, template,
// the head, elements hidden by the `hidden` attribute or by "display: none", inline or from
// the page's own style sheets: PageStyle). It also writes what the rich text does not read on
// its own: a first-line indent in em (the notices' "text-indent: 2em") in pixels, a block's
// padding (the notices' "padding: 10px 10px") as margin, a rule in a block of its own (so that
// it keeps the margins of the blocks it stands in), and a picture's share of the width
// (width="100%", "width: 100%") as a mark that percentWidth() reads. What it writes stays
// cheap to lay out: a table's spans reach no further than its cells, tables and other
// elements nest only so deep (deeper ones give their text, in order, without their
// structure), and a long run of letters without a break gets places to break.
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
