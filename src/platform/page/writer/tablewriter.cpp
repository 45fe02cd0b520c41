/*
 * Writes HTML tables and lists as rich-text tables into the TreeWriter's markup, sharing its
 * BlockFlow and its count of open tables. table() gathers the visible rows of `tr` elements and
 * row groups, writes the captions as centred blocks before the table, bounds each cell's spans and
 * writes each cell's children in a frame of their own through cellContent(). list() lays a list
 * out as a two-column table: a right-aligned marker cell filled by marker(), then the item's cell.
 * Each flow.enter() is paired with a leave(), and enterTable() with leaveTable(), in the same
 * call; where nesting or the cell count runs out, table() writes the element flat instead.
 */
#include "platform/page/writer/tablewriter.h"

#include "platform/page/style/cssproperty.h"
#include "platform/page/writer/treewriter.h"
#include "platform/page/writer/webhtml.h"

#include <optional>

namespace {

using Node = HtmlTree::Node;
using Align = ElementStyles::Align;

// HTML's reading of a non-negative integer attribute ("3", " 2px"); nothing when it has none.
std::optional<int> integerAttribute(const QString &value)
{
    // Only leading digits count after trimming: " 2px" gives 2, while "-3" and "px" give nothing.
    // Digits stop being read once the value reaches a million, so the result fits an int.
    const QStringView v = QStringView(value).trimmed();
    qsizetype k = 0;
    qint64 n = 0;
    while (k < v.size() && v[k].isDigit() && n < 1'000'000)
        n = n * 10 + (v[k++].unicode() - u'0');
    if (k == 0)
        return std::nullopt;
    return int(n);
}

// The width of a list's markers: a browser's own padding of a list.
constexpr int kMarkersWidth = 40;

// Counts in bijective base 26: 1 gives "a", 26 gives "z", and 27 gives "aa" ((27−1)%26 = 0 → 'a',
// then n = 1 → 'a'). Zero or less gives an empty string.
QString alphabetic(int n, char16_t a)
{
    QString out;
    for (; n > 0; n = (n - 1) / 26)
        out.prepend(QChar(char16_t(a + (n - 1) % 26)));
    return out;
}

// Greedy subtractive numerals, so 1994 gives "mcmxciv"; outside 1 to 3999 the number is written in
// digits.
QString roman(int n, bool upper)
{
    if (n <= 0 || n >= 4000)
        return QString::number(n);
    static const std::pair<int, const char *> numerals[] = {{1000, "m"},
                                                            {900, "cm"},
                                                            {500, "d"},
                                                            {400, "cd"},
                                                            {100, "c"},
                                                            {90, "xc"},
                                                            {50, "l"},
                                                            {40, "xl"},
                                                            {10, "x"},
                                                            {9, "ix"},
                                                            {5, "v"},
                                                            {4, "iv"},
                                                            {1, "i"}};
    QString out;
    for (const auto &[value, letters] : numerals) {
        for (; n >= value; n -= value)
            out += QLatin1StringView(letters);
    }
    return upper ? out.toUpper() : out;
}

} // namespace

TableWriter::TableWriter(TreeWriter &writer)
    : m_w(writer)
{}

bool TableWriter::roomForATable() const
{
    // Keeps four levels of flow nesting spare for what a table adds: its frame is entered twice,
    // and each cell's content once more.
    return m_w.tables() < WebHtml::MaxTableNesting && m_w.flow().depth() + 4 < WebHtml::MaxNesting;
}

void TableWriter::cellContent(int i)
{
    BlockFlow &flow = m_w.flow();
    // Lines in a cell begin at its edge.
    flow.enter({true, 0, 0, 0, m_w.writtenFontPx(i), m_w.styles().inheritedOf(i).align});
    flow.blockBegun();
    m_w.children(i);
    // Anonymous blocks opened by the children close here, before leave(), so their markup ends
    // inside the cell.
    flow.closeAnonymousHere();
    flow.leave();
}

void TableWriter::caption(int i)
{
    BlockFlow &flow = m_w.flow();
    ElementStyles::Inherited c = m_w.styles().inheritedOf(i);
    // A caption with no alignment of its own is centred.
    if (c.align == Align::Start)
        c.align = Align::Center;
    WrittenStyle style;
    BlockFlow::Margins margins;
    flow.place(style, margins, false);
    const BlockFlow::Frame frame = flow.frameFor(margins, flow.frame().fontPx, c.align);
    flow.blockValues(style, c, Align::Center, frame, flow.room(i));
    m_w.out().append(u"<div align=\"center\"");
    m_w.out().style(style);
    m_w.out().append(u'>');
    flow.enter(frame);
    flow.blockBegun();
    m_w.children(i);
    flow.closeAnonymousHere();
    m_w.out().append(u"</div>");
    flow.leave();
    flow.blockEnded();
}

void TableWriter::table(int i)
{
    const QList<Node> &nodes = m_w.nodes();
    ElementStyles &styles = m_w.styles();
    BlockFlow &flow = m_w.flow();
    MarkupText &out = m_w.out();
    // With too many tables or levels already open, the table's content is written flat instead.
    if (!roomForATable()) {
        m_w.flat(i);
        return;
    }
    std::vector<int> captions;
    std::vector<Row> rows;
    const auto addRow = [&](int tr) {
        Row row{tr, 0, {}};
        // Steps from a child to its next sibling through `end`, so only the row's direct, visible
        // td and th elements count.
        for (int c = tr + 1; c < nodes[tr].end; c = nodes[c].end) {
            const Node &cell = nodes[c];
            if ((cell.name == u"td" || cell.name == u"th") && !styles.isHidden(c))
                row.cells.push_back(c);
        }
        rows.push_back(std::move(row));
    };
    // Every row added since `from` ends its group at the last row now present. A lone tr is a
    // group of one, so a rowspan never reaches into a following group; a tbody giving rows 2 to 4
    // sets lastOfGroup to 4 on each.
    const auto endGroup = [&rows](size_t from) {
        for (size_t r = from; r < rows.size(); ++r)
            rows[r].lastOfGroup = int(rows.size()) - 1;
    };
    for (int k = i + 1; k < nodes[i].end; k = nodes[k].end) {
        const Node &part = nodes[k];
        if (part.isText() || styles.isHidden(k))
            continue;
        if (part.name == u"caption") {
            captions.push_back(k);
        } else if (part.name == u"tr") {
            const size_t from = rows.size();
            addRow(k);
            endGroup(from);
        } else if (part.name == u"thead" || part.name == u"tbody" || part.name == u"tfoot") {
            const size_t from = rows.size();
            for (int r = k + 1; r < part.end; r = nodes[r].end) {
                if (nodes[r].name == u"tr" && !styles.isHidden(r))
                    addRow(r);
            }
            endGroup(from);
        }
    }
    size_t columns = 0;
    for (const Row &row : rows)
        columns = std::max(columns, row.cells.size());
    // The column count is that of the widest row. This size check comes before anything is
    // written, so a table that is too large is written flat in full.
    if (qint64(rows.size()) * qint64(columns) > WebHtml::MaxTableCells) {
        m_w.flat(i);
        return;
    }
    flow.closeAnonymousHere();
    for (const int c : captions)
        caption(c);
    if (rows.empty() || columns == 0)
        return;
    WrittenStyle tableStyle = m_w.writtenStyle(i, TreeWriter::As::Table);
    BlockFlow::Frame frame
        = m_w.openStyle(i, TreeWriter::As::Table, QLatin1StringView("table"), tableStyle);
    // The rich text hands no alignment into a table.
    frame.align = Align::Start;
    out.append(u"<table");
    m_w.attributes(nodes[i], QLatin1StringView("table"), tableStyle);
    out.append(u'>');
    // The frame is entered twice and left twice after the last row; each cell's cellContent()
    // frame sits inside both.
    flow.enter(frame);
    flow.enter(frame);
    m_w.enterTable();
    for (size_t r = 0; r < rows.size(); ++r) {
        const Row &row = rows[r];
        const WrittenStyle rowStyle = m_w.writtenStyle(row.tr, TreeWriter::As::Table);
        out.append(u"<tr");
        m_w.attributes(nodes[row.tr], QLatin1StringView("tr"), rowStyle);
        out.append(u'>');
        // `start` counts the columns spanned by this row's earlier cells; cells reaching down from
        // rows above are not counted.
        size_t start = 0;
        for (const int c : row.cells) {
            const Node &cell = nodes[c];
            // A span reaches no further than the table's columns and its group's rows.
            const int colspan
                = qBound(1,
                         integerAttribute(cell.attribute(QLatin1StringView("colspan"))).value_or(1),
                         int(std::max<size_t>(1, columns - std::min(start, columns))));
            const int rowsLeft = row.lastOfGroup - int(r) + 1;
            const std::optional<int> rowspanAttribute
                = integerAttribute(cell.attribute(QLatin1StringView("rowspan")));
            // A rowspan of 0 runs to the end of the group, and a missing one is 1. For row 2 with
            // lastOfGroup 4, 3 rows are left, so rowspan="9" becomes 3.
            const int rowspan = rowspanAttribute == 0
                                    ? rowsLeft
                                    : qBound(1, rowspanAttribute.value_or(1), rowsLeft);
            const QLatin1StringView tag(cell.name == u"th" ? "th" : "td");
            const WrittenStyle cellStyle = m_w.writtenStyle(c, TreeWriter::As::Cell);
            out.append(u'<');
            out.append(tag);
            m_w.attributes(cell, tag, cellStyle);
            if (colspan > 1)
                out.attribute(u"colspan", QString::number(colspan));
            if (rowspan > 1)
                out.attribute(u"rowspan", QString::number(rowspan));
            out.append(u'>');
            cellContent(c);
            out.append(u"</");
            out.append(tag);
            out.append(u'>');
            start += size_t(colspan);
        }
        out.append(u"</tr>");
    }
    flow.leave();
    flow.leave();
    m_w.leaveTable();
    out.append(u"</table>");
    flow.blockEnded();
}

QString TableWriter::marker(int list, QLatin1StringView tag, int item, int number)
{
    const ComputedStyle &own = m_w.styles().styleOf(item);
    const ComputedStyle &ofList = m_w.styles().styleOf(list);
    // The item's type, else the list's, else the list's own attribute.
    QString type;
    // Reads list-style-type and then list-style, first of the item and then of the list. The first
    // text value wins, lowercased, and is matched by its words, so "square inside" counts as
    // square.
    for (const ComputedStyle *style : {&own, &ofList}) {
        for (const int property : {CssProperty::ListStyleType, CssProperty::ListStyle}) {
            const CssValue *v = style->get(property);
            if (type.isEmpty() && v && v->type() == CssValue::Type::Text)
                type = v->written().toLower();
        }
    }
    const QString attribute = m_w.nodes()[list].attribute(QLatin1StringView("type"));
    const bool ordered = tag == u"ol";
    const auto has = [&type](const char *word) {
        return type.split(u' ').contains(QLatin1StringView(word));
    };
    if (has("none"))
        return {};
    if (has("disc"))
        return QStringLiteral("\u2022");
    if (has("circle"))
        return QStringLiteral("\u25E6");
    if (has("square"))
        return QStringLiteral("\u25AA");
    // The list's type attribute counts only when no style gave a type, and its letter's case
    // matters: "a" gives lowercase letters and "A" uppercase.
    if (has("lower-alpha") || has("lower-latin") || (type.isEmpty() && attribute == u"a"))
        return alphabetic(number, u'a') + u'.';
    if (has("upper-alpha") || has("upper-latin") || (type.isEmpty() && attribute == u"A"))
        return alphabetic(number, u'A') + u'.';
    if (has("lower-roman") || (type.isEmpty() && attribute == u"i"))
        return roman(number, false) + u'.';
    if (has("upper-roman") || (type.isEmpty() && attribute == u"I"))
        return roman(number, true) + u'.';
    if (ordered || has("decimal"))
        return QString::number(number) + u'.';
    // A browser's own markers of lists inside lists.
    int depth = 0;
    // An unordered list counts its ul, ol, menu and dir ancestors: none gives a disc, one a
    // circle, and two or more a square.
    for (int p = m_w.nodes()[list].parent; p >= 0; p = m_w.nodes()[p].parent) {
        const QString &name = m_w.nodes()[p].name;
        if (name == u"ul" || name == u"ol" || name == u"menu" || name == u"dir")
            ++depth;
    }
    return depth == 0 ? QStringLiteral("\u2022")
                      : (depth == 1 ? QStringLiteral("\u25E6") : QStringLiteral("\u25AA"));
}

bool TableWriter::list(int i, QLatin1StringView tag)
{
    // Returning false before anything is written lets the caller write the list some other way.
    if (!roomForATable())
        return false;
    const QList<Node> &nodes = m_w.nodes();
    ElementStyles &styles = m_w.styles();
    BlockFlow &flow = m_w.flow();
    MarkupText &out = m_w.out();
    WrittenStyle style = m_w.writtenStyle(i, TreeWriter::As::Table);
    BlockFlow::Frame frame
        = m_w.openStyle(i, TreeWriter::As::Table, QLatin1StringView("table"), style);
    frame.align = Align::Start;
    out.append(u"<table cellspacing=\"0\" cellpadding=\"0\" width=\"100%\"");
    out.style(style);
    out.append(u'>');
    flow.enter(frame);
    flow.enter(frame);
    m_w.enterTable();
    // Numbering starts at `start`, or at 1; start="-3" reads as no number and so also gives 1.
    int number = integerAttribute(nodes[i].attribute(QLatin1StringView("start"))).value_or(1);
    for (int k = i + 1; k < nodes[i].end; k = nodes[k].end) {
        const Node &n = nodes[k];
        // Whitespace-only text and hidden elements get no row; any other text gets a row of its
        // own with no marker.
        if (n.isText() ? n.text.trimmed().isEmpty() : styles.isHidden(k))
            continue;
        // Only an HTML li laid out by its tag or as a list item gets a marker and a number; an li
        // with any other display gets a plain row.
        const bool item = n.name == u"li" && n.ns == HtmlTree::Namespace::Html
                          && (styles.of(k).display == ElementStyles::Display::Own
                              || styles.of(k).display == ElementStyles::Display::ListItem);
        QString text;
        WrittenStyle cellStyle;
        if (item) {
            // A value attribute sets this item's number, and the count goes on from it.
            if (const std::optional<int> value
                = integerAttribute(nodes[k].attribute(QLatin1StringView("value"))))
                number = *value;
            // An item hidden by visibility shows no marker but still takes its number.
            if (!styles.inheritedOf(k).hidden)
                text = marker(i, tag, k, number);
            ++number;
            cellStyle = m_w.writtenStyle(k, TreeWriter::As::Cell);
        }
        // The marker in the item's font and colour, at the end of the list's padding.
        WrittenStyle markerStyle;
        for (const int p : {CssProperty::Color, CssProperty::FontSize}) {
            if (const QString *v = cellStyle.get(p))
                markerStyle.set(p, *v);
        }
        out.append(u"<tr><td width=\"");
        out.append(QString::number(kMarkersWidth));
        out.append(u"\" align=\"right\" valign=\"top\"");
        out.style(markerStyle);
        out.append(u'>');
        // A no-break space after the marker keeps it apart from the item's text.
        if (!text.isEmpty())
            out.text(QString(text + QChar(0x00A0)));
        out.append(u"</td><td");
        out.style(cellStyle);
        out.append(u'>');
        if (item) {
            cellContent(k);
        } else {
            // Text, or an element that is not an item, is written in a frame like cellContent()'s,
            // with the list's font and alignment.
            flow.enter({true, 0, 0, 0, m_w.writtenFontPx(i), styles.inheritedOf(i).align});
            flow.blockBegun();
            m_w.node(k);
            flow.closeAnonymousHere();
            flow.leave();
        }
        out.append(u"</td></tr>");
    }
    flow.leave();
    flow.leave();
    m_w.leaveTable();
    out.append(u"</table>");
    flow.blockEnded();
    return true;
}
