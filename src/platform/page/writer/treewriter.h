#pragma once

#include "platform/page/writer/blockflow.h"
#include "platform/page/writer/elementshape.h"
#include "platform/page/writer/elementstyles.h"
#include "platform/page/writer/leftouthiding.h"
#include "platform/page/writer/markuptext.h"
#include "platform/page/writer/writtenstyle.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class PageStyle;

// The markup of a page's tree for the rich text, written in one walk in document order:
// every text escaped, only the elements and attributes the rich text knows (others as the
// blocks or spans a browser draws them, and as their display says), and nothing a browser does
// not show. Each element is written with the style it computed (ElementStyles), in the
// rich text's own properties and units (WrittenStyle), where it stands in the flow of blocks
// and lines (BlockFlow); tables and the lists whose markers stand apart from their text are
// written by TableWriter.
class TreeWriter
{
public:
    // What an element is written as, for the style it is written with.
    enum class As { Inline, Block, Table, Cell };

    TreeWriter(const HtmlTree &tree,
               const PageStyle &style,
               qreal defaultFontPx,
               qreal pageWidthPx,
               qsizetype pageLength);

    QString write();

    // What the table writer shares.
    const QList<HtmlTree::Node> &nodes() const { return m_nodes; }
    ElementStyles &styles() { return m_styles; }
    BlockFlow &flow() { return m_flow; }
    MarkupText &out() { return m_out; }
    int tables() const { return m_tables; }
    void enterTable() { ++m_tables; }
    void leaveTable() { --m_tables; }

    void node(int i);
    void children(int i);
    // The text of `i` and all it holds, in order, without their structure: a block's text on
    // lines of its own, a cell's after a space.
    void flat(int i);
    // The style the element `i` is written with as what `as` says, but its margins (which a
    // block is written with by openStyle()).
    WrittenStyle writtenStyle(int i, As as);
    // The style a block (or a table) `i` opens with as `tag`, margins placed, and the frame
    // its lines stand in.
    BlockFlow::Frame openStyle(int i, As as, QLatin1StringView tag, WrittenStyle &style);
    // The attributes the rich text reads of `n` written as `tag`, then `style`.
    void attributes(const HtmlTree::Node &n,
                    QLatin1StringView tag,
                    const WrittenStyle &style,
                    const QStringList &skip = {});
    // The font size the element `i` is written with: its own, or the view's own at most once
    // the page has taken the room it may.
    int writtenFontPx(int i);

private:
    void text(QStringView text, int owner);
    void element(int i, const ElementShape::Shape &shape);
    void inlineElement(int i, QLatin1StringView tag);
    void openBlock(int i, QLatin1StringView tag);
    void closeBlock(QLatin1StringView tag);
    void rule(int i);
    void picture(int i);
    void foreign(int i);
    void select(int i);
    // The margins of a block `i` (its padding on top of them, the rich text reading none
    // outside a cell), in pixels; a side its style does not set is left to the rich text.
    BlockFlow::Margins blockMargins(int i, As as);
    // The family the rich text is given for a list of families: the first it has.
    QString fontFamily(const CssValue &families);
    // Whether the list `i` has an item whose marker would stand elsewhere in the rich text
    // than a browser draws it: beside text that is not at the line's start.
    bool markersApart(int i);
    // Whether the list `i` holds an item shown as a list item (which draws a marker).
    bool holdsListItems(int i);

    const HtmlTree &m_tree;
    const QList<HtmlTree::Node> &m_nodes;
    ElementStyles m_styles;
    LeftOutHiding m_leftOut; // what the guard left out hides
    MarkupText m_out;
    BlockFlow m_flow;
    QHash<QLatin1StringView, int> m_bareOpen; // inline elements written without attributes
    QHash<const void *, QString> m_families;  // the family written for each list
    int m_tables = 0;
    qsizetype m_urlBudget; // what background picture addresses may still take
};
