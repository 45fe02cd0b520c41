/*
 * Turns an HTML page into the subset of HTML that Qt's rich text reads. Page::read parses the page
 * into an HtmlTree, a flat node list in document order where each node's end is the index just
 * past its last descendant, and collects the style sheets: inline ones as text, linked ones as
 * hrefs. markup then builds a PageStyle from them, with linked texts supplied by the caller keyed
 * by href, and runs one Writer over the tree. Writer maps each element through shapeOf, computes
 * its style, and falls back to flat text where nesting or a table grows too large; percentWidth
 * reads back the image widths it encodes.
 */
#include "platform/ui/webhtml.h"

#include "platform/ui/pagestyle.h"

#include <QRegularExpression>
#include <QTextImageFormat>

#include <algorithm>
#include <array>
#include <vector>

namespace WebHtml {
namespace {

using Node = HtmlTree::Node;

// A share of the width travels as a width the rich text keeps but no page writes: -(1000 + n)
// for n percent. (Qt marks a width it cannot read as -2.)
constexpr qreal kPercentBase = 1000;
// Written inside a long run of letters, so the rich text can break a line there without showing
// anything.
constexpr QChar kZeroWidthSpace(0x200B);

// Up to ten significant digits and no trailing zeros: 12.5 gives "12.5" and 28.0 gives "28", ready
// for a "px" suffix.
QString number(qreal value)
{
    return QString::number(value, 'g', 10);
}

// Whether a line may break after `c` whatever follows: white space, and the CJK scripts
// (and whatever lies above them), which break between any two characters.
bool breaksAfter(QChar c)
{
    // The surrogate halves of characters outside the basic plane also lie above 0x2E80, so each
    // half counts as a place to break.
    return c.isSpace() || c.unicode() >= 0x2E80;
}

// Escapes the double quote as well, since the result goes inside attribute values written in
// double quotes.
void escapeInto(QString &out, QStringView text)
{
    for (const QChar c : text) {
        if (c == u'&')
            out += u"&amp;";
        else if (c == u'<')
            out += u"&lt;";
        else if (c == u'>')
            out += u"&gt;";
        else if (c == u'"')
            out += u"&quot;";
        else
            out += c;
    }
}

// What an element becomes in the markup written.
enum class Kind {
    Hidden,   // shows nothing
    Children, // its content only
    Block,
    Inline,
    Break,
    Picture,
    Rule,
    Table,
    Select,
    Body,
};

// Pairs the handling an element gets with the rich text tag it is written as. The tag is empty for
// the kinds written without a tag of their own: Hidden, Children, Break, Picture, Rule, Table and
// Select.
struct Shape
{
    Kind kind;
    QLatin1StringView tag; // the rich text's element
};

Shape shapeOf(const QString &name)
{
    // Built once, on the first call, and only read afterwards; names are matched exactly as the
    // tree gives them.
    static const QHash<QString, Shape> shapes = [] {
        QHash<QString, Shape> s;
        for (const char *hidden :
             {"head",     "script",   "style",   "title",  "template", "noembed", "noframes",
              "iframe",   "datalist", "param",   "source", "track",    "area",    "base",
              "basefont", "bgsound",  "link",    "meta",   "frameset", "frame",   "input",
              "video",    "audio",    "canvas",  "rp",     "embed",    "keygen",  "menuitem",
              "isindex",  "col",      "colgroup"})
            s.insert(QLatin1String(hidden), {Kind::Hidden, {}});
        for (const char *block : {"p",
                                  "div",
                                  "blockquote",
                                  "center",
                                  "pre",
                                  "h1",
                                  "h2",
                                  "h3",
                                  "h4",
                                  "h5",
                                  "h6",
                                  "ul",
                                  "ol",
                                  "li",
                                  "dl",
                                  "dt",
                                  "dd",
                                  "address"}) {
            const QLatin1StringView tag(block);
            s.insert(tag, {Kind::Block, tag});
        }
        // Old list and preformatted elements are written as ul and pre.
        s.insert(QStringLiteral("menu"), {Kind::Block, QLatin1StringView("ul")});
        s.insert(QStringLiteral("dir"), {Kind::Block, QLatin1StringView("ul")});
        for (const char *pre : {"listing", "xmp", "plaintext"})
            s.insert(QLatin1String(pre), {Kind::Block, QLatin1StringView("pre")});
        // Sectioning, form and table-structure elements are written as plain divs, so their
        // content keeps lines of its own; tr and the row groups land here only when reached
        // outside table().
        for (const char *div :
             {"article", "aside",   "details", "dialog",  "fieldset", "figcaption",
              "figure",  "footer",  "form",    "header",  "hgroup",   "legend",
              "main",    "nav",     "section", "summary", "search",   "optgroup",
              "option",  "caption", "tr",      "thead",   "tbody",    "tfoot"})
            s.insert(QLatin1String(div), {Kind::Block, QLatin1StringView("div")});
        for (const char *inlined :
             {"a", "b",    "big",   "cite", "code",   "dfn", "em",  "font", "i", "kbd", "nobr",
              "s", "samp", "small", "span", "strong", "sub", "sup", "tt",   "u", "var"}) {
            const QLatin1StringView tag(inlined);
            s.insert(tag, {Kind::Inline, tag});
        }
        s.insert(QStringLiteral("strike"), {Kind::Inline, QLatin1StringView("s")});
        s.insert(QStringLiteral("del"), {Kind::Inline, QLatin1StringView("s")});
        s.insert(QStringLiteral("ins"), {Kind::Inline, QLatin1StringView("u")});
        // A cell reached outside table(), for instance directly inside a div, becomes an inline
        // span, or bold for th; table() writes its cells with their own tags.
        s.insert(QStringLiteral("td"), {Kind::Inline, QLatin1StringView("span")});
        s.insert(QStringLiteral("th"), {Kind::Inline, QLatin1StringView("b")});
        s.insert(QStringLiteral("br"), {Kind::Break, {}});
        s.insert(QStringLiteral("img"), {Kind::Picture, {}});
        s.insert(QStringLiteral("image"), {Kind::Picture, {}});
        s.insert(QStringLiteral("hr"), {Kind::Rule, {}});
        s.insert(QStringLiteral("table"), {Kind::Table, {}});
        s.insert(QStringLiteral("select"), {Kind::Select, {}});
        s.insert(QStringLiteral("body"), {Kind::Body, QLatin1StringView("body")});
        s.insert(QStringLiteral("html"), {Kind::Children, {}});
        return s;
    }();
    // Any element not listed, custom ones included, is treated as an inline span, so its text
    // still shows.
    return shapes.value(name, {Kind::Inline, QLatin1StringView("span")});
}

// The attributes the rich text reads, of the element it is written as (and an id, of any).
const QStringList &readAttributes(QLatin1StringView tag)
{
    // Every list begins with "id", so an id is written on any element.
    const auto list = [](std::initializer_list<const char *> names) {
        QStringList l{QStringLiteral("id")};
        for (const char *name : names)
            l.append(QLatin1String(name));
        return l;
    };
    static const QStringList a = list({"href", "name"});
    static const QStringList img = list({"src", "width", "height", "alt"});
    static const QStringList table = list({"border",
                                           "cellspacing",
                                           "cellpadding",
                                           "width",
                                           "height",
                                           "bgcolor",
                                           "align",
                                           "background"});
    static const QStringList tr = list({"bgcolor", "align", "valign"});
    static const QStringList td
        = list({"width", "height", "bgcolor", "align", "valign", "nowrap", "background"});
    static const QStringList font = list({"color", "size", "face"});
    static const QStringList ol = list({"type", "start"});
    static const QStringList ul = list({"type"});
    static const QStringList li = list({"value"});
    static const QStringList hr = list({"width", "size"});
    static const QStringList body = list({"bgcolor", "background", "text", "link"});
    static const QStringList block = list({"align", "dir"});
    static const QStringList other = list({});
    const struct
    {
        QLatin1StringView tag;
        const QStringList &read;
    } tags[] = {{QLatin1StringView("a"), a},
                {QLatin1StringView("img"), img},
                {QLatin1StringView("table"), table},
                {QLatin1StringView("tr"), tr},
                {QLatin1StringView("td"), td},
                {QLatin1StringView("th"), td},
                {QLatin1StringView("font"), font},
                {QLatin1StringView("ol"), ol},
                {QLatin1StringView("ul"), ul},
                {QLatin1StringView("li"), li},
                {QLatin1StringView("hr"), hr},
                {QLatin1StringView("body"), body},
                {QLatin1StringView("span"), other},
                {QLatin1StringView("b"), other},
                {QLatin1StringView("i"), other}};
    // th shares td's list, and span, b and i read only the id.
    for (const auto &t : tags) {
        if (t.tag == tag)
            return t.read;
    }
    // Any other tag reads align and dir, blocks and inline tags such as em alike.
    return block;
}

// A length in pixels ("12px", or a bare 0); nothing for any other unit.
std::optional<qreal> pixels(QStringView value)
{
    static const QRegularExpression length(QStringLiteral(R"(^([0-9]*\.?[0-9]+)(px)?$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = length.match(value.trimmed());
    // "12px" gives 12, "1.5PX" gives 1.5 and a bare "0" gives 0. "12", "2em" and "-3px" give
    // nothing, because a unitless length other than zero is not read as pixels.
    if (!m.hasMatch() || (m.capturedView(2).isEmpty() && m.capturedView(1).toDouble() != 0))
        return std::nullopt;
    return m.capturedView(1).toDouble();
}

// The four sides of a padding or margin, as CSS gives them (top, right, bottom, left; missing
// ones repeat), in pixels; nothing when one is in another unit.
std::optional<std::array<qreal, 4>> boxSides(const PageStyle::Computed &style, const QString &box)
{
    // With no padding or margin property at all, the four sides are 0.
    std::array<qreal, 4> sides{0, 0, 0, 0};
    if (const auto all = style.constFind(box); all != style.constEnd()) {
        const QStringList parts = all->simplified().split(u' ', Qt::SkipEmptyParts);
        if (parts.isEmpty() || parts.size() > 4)
            return std::nullopt;
        QList<qreal> px;
        for (const QString &part : parts) {
            const std::optional<qreal> p = pixels(part);
            if (!p)
                return std::nullopt;
            px.append(*p);
        }
        // CSS's rule for missing sides: "4px 8px" gives top 4, right 8, bottom 4, left 8, and "1px
        // 2px 3px" gives a left equal to the right, 2.
        sides = {px.at(0),
                 px.value(1, px.at(0)),
                 px.value(2, px.at(0)),
                 px.value(3, px.value(1, px.at(0)))};
    }
    static const std::array<QString, 4> names{QStringLiteral("top"),
                                              QStringLiteral("right"),
                                              QStringLiteral("bottom"),
                                              QStringLiteral("left")};
    // A side property overrides the shorthand whatever their order: "padding: 4px" with
    // "padding-left: 10px" gives 4, 4, 4, 10. One side in em makes the whole result nothing.
    for (size_t k = 0; k < 4; ++k) {
        if (const auto side = style.constFind(box + u'-' + names[k]); side != style.constEnd()) {
            const std::optional<qreal> p = pixels(*side);
            if (!p)
                return std::nullopt;
            sides[k] = *p;
        }
    }
    return sides;
}

bool hasBox(const PageStyle::Computed &style, const QString &box)
{
    // True when the shorthand or any single side is set, in any unit; boxSides decides whether the
    // value can be read.
    for (const QString &name :
         QStringList{box, box + u"-top", box + u"-right", box + u"-bottom", box + u"-left"}) {
        if (style.contains(name))
            return true;
    }
    return false;
}

// HTML's reading of a non-negative integer attribute ("3", " 2px"); nothing when it has none.
std::optional<int> integerAttribute(const QString &value)
{
    const QStringView v = QStringView(value).trimmed();
    qsizetype k = 0;
    qint64 n = 0;
    // Digits are read up to the first non-digit, so " 2px" gives 2, while "-3" and "x" give
    // nothing. Reading stops once the value reaches a million, which keeps it well within an int.
    while (k < v.size() && v[k].isDigit() && n < 1'000'000)
        n = n * 10 + (v[k++].unicode() - u'0');
    if (k == 0)
        return std::nullopt;
    return int(n);
}

// A share in percent, as "100%" or "25 %" write it.
std::optional<qreal> percent(QStringView value)
{
    static const QRegularExpression share(QStringLiteral(R"(^\s*([0-9]*\.?[0-9]+)\s*%\s*$)"));
    const QRegularExpressionMatch m = share.match(value);
    if (!m.hasMatch())
        return std::nullopt;
    // A share above 100 is clamped: "150%" gives 100.
    return qBound(0.0, m.capturedView(1).toDouble(), 100.0);
}

// Builds the markup in one pass, recursing along the tree through node() and children(). Its state
// spans elements: m_depth and m_tables count what is open, m_run and m_lineStart track the text
// position, and m_bareOpen counts plain inline elements. A second write() call would append to the
// first one's markup, so each Writer is used once.
class Writer
{
public:
    Writer(const HtmlTree &tree, const PageStyle &style, qreal defaultFontPx)
        : m_tree(tree)
        , m_nodes(tree.nodes())
        , m_style(style)
        , m_fontPx(defaultFontPx)
    {}

    QString write()
    {
        m_out.reserve(m_nodes.size() * 8);
        // Top-level nodes are reached by jumping to each one's end, so descendants are visited
        // only through node().
        for (int i = 0; i < int(m_nodes.size()); i = m_nodes[i].end)
            node(i);
        return m_out;
    }

private:
    PageStyle::Computed styleOf(const Node &n) const
    {
        // The node's index is its offset within the node list, so `n` must be an element of
        // m_nodes itself, not a copy.
        return m_style.computed(m_tree, int(&n - m_nodes.constData()));
    }

    static bool isHidden(const Node &n, const PageStyle::Computed &style)
    {
        // A display of anything but none shows the element, even where a hidden attribute or a
        // closed dialog would hide it.
        const auto display = style.constFind(QStringLiteral("display"));
        if (display != style.constEnd())
            return display->trimmed().compare(u"none", Qt::CaseInsensitive) == 0;
        // A browser's own style hides these; the page's "display" shows them again.
        return n.hasAttribute(QLatin1StringView("hidden"))
               || (n.name == u"dialog" && !n.hasAttribute(QLatin1StringView("open")));
    }

    void text(QStringView text)
    {
        if (text.isEmpty())
            return;
        for (const QChar c : text) {
            // m_run counts the characters since the last place to break. The character that would
            // make it LongestRun + 1 gets a zero-width space before it and starts a new run of 1,
            // so no run written is longer than LongestRun.
            if (breaksAfter(c)) {
                m_run = 0;
            } else if (++m_run > LongestRun) {
                m_out += kZeroWidthSpace;
                m_run = 1;
            }
            // Only &, < and > are escaped, as this is element text and never an attribute value.
            if (c == u'&')
                m_out += u"&amp;";
            else if (c == u'<')
                m_out += u"&lt;";
            else if (c == u'>')
                m_out += u"&gt;";
            else
                m_out += c;
        }
        m_lineStart = false;
    }

    void lineBreak()
    {
        // Writing no break at the start of a line keeps adjacent blocks in flat text from leaving
        // empty lines between them.
        if (m_lineStart)
            return;
        m_out += u"<br />";
        m_lineStart = true;
        m_run = 0;
    }

    void children(int i)
    {
        // Visits direct children only, each one's end skipping its subtree.
        for (int k = i + 1; k < m_nodes[i].end; k = m_nodes[k].end)
            node(k);
    }

    void node(int i)
    {
        const Node &n = m_nodes[i];
        if (n.isText()) {
            text(n.text);
            return;
        }
        if (n.ns != HtmlTree::Namespace::Html) {
            foreign(i);
            return;
        }
        const Shape shape = shapeOf(n.name);
        // The shape is checked before the style is computed, so elements that always hide cost no
        // style lookup.
        if (shape.kind == Kind::Hidden)
            return;
        const PageStyle::Computed style = styleOf(n);
        if (isHidden(n, style))
            return;
        // Hidden has returned above; listing it here keeps the switch complete over Kind.
        switch (shape.kind) {
        case Kind::Hidden:
            return;
        case Kind::Children:
            children(i);
            return;
        case Kind::Break:
            // A br is always written, even at the start of a line, unlike lineBreak(), so repeated
            // br elements keep their blank lines.
            m_out += u"<br />";
            m_lineStart = true;
            m_run = 0;
            return;
        case Kind::Picture:
            picture(n, style);
            return;
        case Kind::Rule:
            // In a block of its own it keeps the margins of the blocks around it.
            m_out += u"<div><hr";
            attributes(n, QLatin1StringView("hr"), style, false);
            m_out += u" /></div>";
            m_lineStart = true;
            return;
        case Kind::Table:
            table(i, style);
            return;
        case Kind::Select:
            select(i);
            return;
        case Kind::Block:
        case Kind::Inline:
        case Kind::Body:
            break;
        }
        // Past MaxNesting, the element and everything it holds are written as flat text with no
        // further tags.
        if (m_depth >= MaxNesting) {
            flat(i);
            return;
        }
        // Body counts as a block here: it writes a body tag and starts a line.
        const bool block = shape.kind != Kind::Inline;
        // A span that carries nothing is left out.
        if (shape.tag == u"span" && style.isEmpty() && !n.hasAttribute(QLatin1StringView("id"))) {
            children(i);
            return;
        }
        // An inline element that carries nothing inside one of its own kind changes nothing
        // (the formatting a parser reopens in each paragraph nests so).
        const bool bare
            = !block && style.isEmpty()
              && std::none_of(n.attributes.cbegin(),
                              n.attributes.cend(),
                              [&read = readAttributes(shape.tag)](const HtmlTree::Attribute &a) {
                                  return read.contains(a.name);
                              });
        // m_bareOpen counts the bare elements of each tag now open: in <b><p><b>x</b></p></b> the
        // inner b finds a count of 1 and writes only x.
        if (bare && m_bareOpen.value(shape.tag) > 0) {
            children(i);
            return;
        }
        // The count rises for the element's children and falls after close(), so it holds only
        // while this element is open.
        if (bare)
            ++m_bareOpen[shape.tag];
        open(n, shape.tag, style, block);
        if (n.name == u"details" && !n.hasAttribute(QLatin1StringView("open"))) {
            // A closed details shows its summary only.
            for (int k = i + 1; k < n.end; k = m_nodes[k].end) {
                if (m_nodes[k].name == u"summary") {
                    node(k);
                    break;
                }
            }
        } else {
            children(i);
        }
        close(shape.tag, block);
        if (bare)
            --m_bareOpen[shape.tag];
    }

    void open(const Node &n, QLatin1StringView tag, const PageStyle::Computed &style, bool block)
    {
        m_out += u'<';
        m_out += tag;
        attributes(n, tag, style, block);
        m_out += u'>';
        // open() and close() must pair, so that m_depth comes back to where it was for the nesting
        // limits.
        ++m_depth;
        if (block)
            m_lineStart = true;
    }

    void close(QLatin1StringView tag, bool block)
    {
        m_out += u"</";
        m_out += tag;
        m_out += u'>';
        --m_depth;
        if (block)
            m_lineStart = true;
    }

    void attributes(const Node &n,
                    QLatin1StringView tag,
                    const PageStyle::Computed &style,
                    bool block,
                    const QStringList &skip = {})
    {
        const QStringList &read = readAttributes(tag);
        for (const HtmlTree::Attribute &a : n.attributes) {
            // Attributes the rich text would not read on this tag are dropped, as are those the
            // caller writes itself through `skip`.
            if (skip.contains(a.name) || !read.contains(a.name))
                continue;
            // A jump within the page goes to an <a name>.
            const QString name
                = a.name == u"id" && tag == u"a" && !n.hasAttribute(QLatin1StringView("name"))
                      ? QStringLiteral("name")
                      : a.name;
            m_out += u' ';
            m_out += name;
            m_out += u"=\"";
            escapeInto(m_out, a.value);
            m_out += u'"';
        }
        // td and th keep their padding as it is; for other blocks styleText turns padding into
        // margin.
        const QString css = styleText(style, block && tag != u"td" && tag != u"th");
        if (!css.isEmpty()) {
            m_out += u" style=\"";
            escapeInto(m_out, css);
            m_out += u'"';
        }
    }

    // The style is taken by value, so entries can be removed and rewritten without changing the
    // caller's map.
    QString styleText(PageStyle::Computed style, bool block) const
    {
        if (style.isEmpty())
            return {};
        // Whether the element shows has already been decided, so display is not written.
        style.remove(QStringLiteral("display"));
        static const QRegularExpression em(QStringLiteral(R"(^\s*([0-9]*\.?[0-9]+)\s*em\s*$)"),
                                           QRegularExpression::CaseInsensitiveOption);
        if (const auto indent = style.find(QStringLiteral("text-indent")); indent != style.end()) {
            const QRegularExpressionMatch m = em.match(*indent);
            if (m.hasMatch()) {
                // An em indent becomes pixels using the element's own pixel font-size, or the
                // default when it has none: "2em" with "font-size: 14px" gives "28px", and with no
                // font size and a default of 16 gives "32px".
                const std::optional<qreal> size = pixels(style.value(QStringLiteral("font-size")));
                *indent
                    = number(m.capturedView(1).toDouble() * (size && *size > 0 ? *size : m_fontPx))
                      + u"px";
            }
        }
        // The rich text keeps a block's margins (and gives them to the blocks inside it) but
        // reads no padding outside a table cell: the padding goes on top of the margins.
        if (block && hasBox(style, QStringLiteral("padding"))) {
            const auto padding = boxSides(style, QStringLiteral("padding"));
            const auto margin = boxSides(style, QStringLiteral("margin"));
            // Padding is folded into the margin only when both are in pixels (a missing margin
            // counts as 0) and the padding is not all zero. "margin: 10px" with "padding: 4px 8px"
            // becomes margins of 14px, 18px, 14px and 18px, with no padding left.
            if (padding && margin && *padding != std::array<qreal, 4>{0, 0, 0, 0}) {
                static const std::array<QString, 4> sides{QStringLiteral("top"),
                                                          QStringLiteral("right"),
                                                          QStringLiteral("bottom"),
                                                          QStringLiteral("left")};
                for (const QString &box : {QStringLiteral("padding"), QStringLiteral("margin")}) {
                    style.remove(box);
                    for (const QString &side : sides)
                        style.remove(box + u'-' + side);
                }
                for (size_t k = 0; k < 4; ++k)
                    style.insert(QStringLiteral("margin-") + sides[k],
                                 number((*margin)[k] + (*padding)[k]) + u"px");
            }
        }
        QString out;
        // Properties come out in the order of PageStyle::drawnProperties, and any not in that list
        // are not written.
        for (const QString &property : PageStyle::drawnProperties()) {
            const auto it = style.constFind(property);
            if (it == style.constEnd())
                continue;
            if (!out.isEmpty())
                out += u"; ";
            out += property + u": " + *it;
        }
        return out;
    }

    void picture(const Node &n, PageStyle::Computed style)
    {
        // An image without a src writes nothing, not even an empty img tag.
        if (!n.hasAttribute(QLatin1StringView("src")))
            return;
        // The style's share wins over the attribute's, as it does in a browser.
        std::optional<qreal> share;
        if (const auto width = style.constFind(QStringLiteral("width"));
            width != style.constEnd()) {
            share = percent(*width);
            // A share given in the style is removed from it, so the width is written once, through
            // the encoded attribute below.
            if (share)
                style.remove(QStringLiteral("width"));
        }
        const std::optional<qreal> attributeShare
            = percent(n.attribute(QLatin1StringView("width")));
        if (!share)
            share = attributeShare;
        m_out += u"<img";
        // When a share was found, the width attribute is skipped and the encoded share takes its
        // place; a width in pixels is written as it is.
        attributes(n,
                   QLatin1StringView("img"),
                   style,
                   false,
                   share ? QStringList{QStringLiteral("width")} : QStringList());
        // A share of 50 becomes width="-1050", which percentWidth turns back into 50.
        if (share)
            m_out += u" width=\"" + number(-(kPercentBase + *share)) + u'"';
        m_out += u" />";
        m_lineStart = false;
    }

    // The text of `i` and all it holds, in order, without their structure: a block's text on
    // lines of its own, a cell's after a space.
    void flat(int i)
    {
        // The end indices of the blocks now open, innermost last.
        std::vector<int> blockEnds;
        const int end = m_nodes[i].end;
        // Unlike children(), k steps into every subtree one node at a time. Subtrees that show
        // nothing, foreign content and selects are jumped over by setting k to their end.
        for (int k = i; k < end;) {
            // Each block whose end has been reached closes with a line break, so its text ends on
            // a line of its own.
            while (!blockEnds.empty() && blockEnds.back() <= k) {
                blockEnds.pop_back();
                lineBreak();
            }
            const Node &n = m_nodes[k];
            if (n.isText()) {
                text(n.text);
                ++k;
                continue;
            }
            if (n.ns != HtmlTree::Namespace::Html) {
                foreign(k);
                k = n.end;
                continue;
            }
            const Shape shape = shapeOf(n.name);
            if (shape.kind == Kind::Hidden || isHidden(n, styleOf(n))) {
                k = n.end;
                continue;
            }
            switch (shape.kind) {
            case Kind::Break:
                lineBreak();
                break;
            case Kind::Picture:
                picture(n, styleOf(n));
                break;
            case Kind::Select:
                select(k);
                k = n.end;
                continue;
            case Kind::Rule:
            case Kind::Block:
            case Kind::Table:
            case Kind::Body:
                lineBreak();
                blockEnds.push_back(n.end);
                break;
            case Kind::Inline:
                // A cell's text is kept apart from the text before it by a space, unless a line
                // has just started.
                if ((n.name == u"td" || n.name == u"th") && !m_lineStart)
                    text(u" ");
                break;
            case Kind::Hidden:
            case Kind::Children:
                break;
            }
            ++k;
        }
        // Blocks still open at the end of the subtree close in the same way.
        while (!blockEnds.empty()) {
            blockEnds.pop_back();
            lineBreak();
        }
    }

    // The text that svg and math content shows: svg's <text>, math's but its annotations.
    void foreign(int i)
    {
        const bool svg = m_nodes[i].ns == HtmlTree::Namespace::Svg;
        // In svg, only text inside a text or foreignobject element shows; shownUntil is the end of
        // the one now open, or -1 before any. In math, shownUntil covers the whole subtree, so all
        // text shows except annotations, which are jumped over.
        int shownUntil = svg ? -1 : m_nodes[i].end;
        for (int k = i; k < m_nodes[i].end;) {
            const Node &n = m_nodes[k];
            if (n.isText()) {
                if (k < shownUntil)
                    text(n.text);
                ++k;
                continue;
            }
            // Any HTML element found here is written by flat(), its structure dropped, and its
            // subtree is skipped.
            if (n.ns == HtmlTree::Namespace::Html) {
                // Inside a foreignObject or a math text: HTML again.
                if (k < shownUntil || svg)
                    flat(k);
                k = n.end;
                continue;
            }
            if (!svg && (n.name == u"annotation" || n.name == u"annotation-xml")) {
                k = n.end;
                continue;
            }
            // Testing k >= shownUntil keeps a text element nested in another from cutting short
            // the outer one's range.
            if (svg && k >= shownUntil && (n.name == u"text" || n.name == u"foreignobject"))
                shownUntil = n.end;
            ++k;
        }
    }

    // A select shows the option chosen, or its first.
    void select(int i)
    {
        int chosen = -1;
        // Every descendant is scanned, so options inside an optgroup are found too.
        for (int k = i + 1; k < m_nodes[i].end; ++k) {
            const Node &n = m_nodes[k];
            if (n.name != u"option" || isHidden(n, styleOf(n)))
                continue;
            // The first visible option is kept until a selected one appears, which wins and ends
            // the search: with A, B selected and C, B shows; with none selected, A shows.
            if (chosen < 0 || n.hasAttribute(QLatin1StringView("selected")))
                chosen = k;
            if (n.hasAttribute(QLatin1StringView("selected")))
                break;
        }
        if (chosen < 0)
            return;
        // Only the chosen option's text nodes are written, at any depth; its markup is dropped.
        for (int k = chosen + 1; k < m_nodes[chosen].end; ++k) {
            if (m_nodes[k].isText())
                text(m_nodes[k].text);
        }
    }

    struct Row
    {
        int tr;
        int lastOfGroup; // the index (among the rows) of its group's last row
        std::vector<int> cells;
    };

    void table(int i, const PageStyle::Computed &style)
    {
        // A table needs three levels below the current depth (table, row, cell). One that would
        // pass MaxNesting, or that lies too deep among tables, becomes flat text.
        if (m_tables >= MaxTableNesting || m_depth + 3 >= MaxNesting) {
            flat(i);
            return;
        }
        std::vector<int> captions;
        std::vector<Row> rows;
        // A row's cells are its direct td and th children that are not hidden; anything else
        // inside the row is dropped.
        const auto addRow = [&](int tr) {
            Row row{tr, 0, {}};
            for (int c = tr + 1; c < m_nodes[tr].end; c = m_nodes[c].end) {
                const Node &cell = m_nodes[c];
                if ((cell.name == u"td" || cell.name == u"th") && !isHidden(cell, styleOf(cell)))
                    row.cells.push_back(c);
            }
            rows.push_back(std::move(row));
        };
        // Marks every row from `from` onward as part of a group ending at the row now last in the
        // list.
        const auto endGroup = [&rows](size_t from) {
            for (size_t r = from; r < rows.size(); ++r)
                rows[r].lastOfGroup = int(rows.size()) - 1;
        };
        // Rows keep their source order, so a tfoot written before its tbody stays before it. A tr
        // directly inside the table is a group of one row, so no rowspan reaches past it.
        for (int k = i + 1; k < m_nodes[i].end; k = m_nodes[k].end) {
            const Node &part = m_nodes[k];
            if (part.isText() || isHidden(part, styleOf(part)))
                continue;
            if (part.name == u"caption") {
                captions.push_back(k);
            } else if (part.name == u"tr") {
                const size_t from = rows.size();
                addRow(k);
                endGroup(from);
            } else if (part.name == u"thead" || part.name == u"tbody" || part.name == u"tfoot") {
                const size_t from = rows.size();
                for (int r = k + 1; r < part.end; r = m_nodes[r].end) {
                    if (m_nodes[r].name == u"tr" && !isHidden(m_nodes[r], styleOf(m_nodes[r])))
                        addRow(r);
                }
                endGroup(from);
            }
        }
        size_t columns = 0;
        for (const Row &row : rows)
            columns = std::max(columns, row.cells.size());
        // The grid is the row count times the widest row: 1000 rows of 3 cells plus one row of 50
        // counts as 1001 × 50 cells.
        if (qint64(rows.size()) * qint64(columns) > MaxTableCells) {
            flat(i);
            return;
        }
        // Captions are written before the table, centred and in source order, whether or not any
        // rows follow.
        for (const int caption : captions) {
            m_out += u"<div align=\"center\">";
            ++m_depth;
            m_lineStart = true;
            children(caption);
            --m_depth;
            m_out += u"</div>";
            m_lineStart = true;
        }
        // A table without any cell writes its captions only.
        if (rows.empty() || columns == 0)
            return;
        m_out += u"<table";
        attributes(m_nodes[i], QLatin1StringView("table"), style, false);
        m_out += u'>';
        ++m_tables;
        // The table and its row take two levels of depth; each cell takes the third that the check
        // above left room for.
        m_depth += 2;
        for (size_t r = 0; r < rows.size(); ++r) {
            const Row &row = rows[r];
            m_out += u"<tr";
            attributes(m_nodes[row.tr], QLatin1StringView("tr"), styleOf(m_nodes[row.tr]), false);
            m_out += u'>';
            size_t start = 0;
            for (const int c : row.cells) {
                const Node &cell = m_nodes[c];
                // A span reaches no further than the table's columns and its group's rows.
                const int colspan = qBound(
                    1,
                    integerAttribute(cell.attribute(QLatin1StringView("colspan"))).value_or(1),
                    int(std::max<size_t>(1, columns - std::min(start, columns))));
                const int rowsLeft = row.lastOfGroup - int(r) + 1;
                const std::optional<int> rowspanAttribute
                    = integerAttribute(cell.attribute(QLatin1StringView("rowspan")));
                // rowspan="0" reaches to the end of the row group, as in HTML. Other values are
                // bounded by the rows left in the group: in a group ending at row 4, a cell on row
                // 3 with rowspan="5" gets 2. A missing or unreadable value gives 1.
                const int rowspan = rowspanAttribute == 0
                                        ? rowsLeft
                                        : qBound(1, rowspanAttribute.value_or(1), rowsLeft);
                const QLatin1StringView tag(cell.name == u"th" ? "th" : "td");
                m_out += u'<';
                m_out += tag;
                // Passing true as a block starts a cell's line, while styleText leaves padding
                // alone for td and th.
                attributes(cell, tag, styleOf(cell), true);
                if (colspan > 1)
                    m_out += u" colspan=\"" + QString::number(colspan) + u'"';
                if (rowspan > 1)
                    m_out += u" rowspan=\"" + QString::number(rowspan) + u'"';
                m_out += u'>';
                ++m_depth;
                m_lineStart = true;
                children(c);
                --m_depth;
                m_out += u"</";
                m_out += tag;
                m_out += u'>';
                // start counts only the columns taken in this row by its own cells, not those
                // covered by rowspans from rows above.
                start += size_t(colspan);
            }
            m_out += u"</tr>";
        }
        m_depth -= 2;
        --m_tables;
        m_out += u"</table>";
        m_lineStart = true;
    }

    const HtmlTree &m_tree;
    const QList<Node> &m_nodes;
    const PageStyle &m_style;
    qreal m_fontPx;
    QString m_out;
    QHash<QLatin1StringView, int> m_bareOpen; // inline elements written without attributes
    int m_run = 0;                            // letters since the last place to break
    // Elements open in the markup written, compared against MaxNesting.
    int m_depth = 0;
    // Tables open in the markup written, compared against MaxTableNesting.
    int m_tables = 0;
    // Whether the markup written ends at the start of a line, where lineBreak() writes nothing; it
    // starts true.
    bool m_lineStart = true;
};

// Whether a <style> or a linked sheet applies on a screen.
bool forScreen(const Node &n)
{
    return PageStyle::mediaApplies(n.attribute(QLatin1StringView("media")));
}

} // namespace

Page Page::read(const QString &html)
{
    Page page;
    page.m_tree = HtmlTree::parse(html);
    const QList<Node> &nodes = page.m_tree.nodes();
    // Every node is visited, nested ones included, so sheets inside the body count too; style
    // elements within svg or math are not HTML and are passed over.
    for (int i = 0; i < int(nodes.size()); ++i) {
        const Node &n = nodes[i];
        if (n.ns != HtmlTree::Namespace::Html || !forScreen(n))
            continue;
        if (n.name == u"style") {
            Sheet sheet;
            // The sheet is the text of every node inside the style element, in order.
            for (int k = i + 1; k < n.end; ++k)
                sheet.text += nodes[k].text;
            page.m_sheets.append(sheet);
        } else if (n.name == u"link" && n.hasAttribute(QLatin1StringView("href"))
                   && n.attribute(QLatin1StringView("rel"))
                          .toLower()
                          .split(u' ', Qt::SkipEmptyParts)
                          .contains(u"stylesheet")) {
            // A linked sheet keeps only its href, with its text left null; markup() takes the text
            // from the caller. rel is matched as space-separated words in any case, so "Alternate
            // StyleSheet" counts.
            page.m_sheets.append({QString(), n.attribute(QLatin1StringView("href"))});
        }
    }
    return page;
}

QStringList Page::linkedSheets() const
{
    QStringList hrefs;
    for (const Sheet &sheet : m_sheets) {
        // Inline sheets have a null href, which tells them apart from linked ones.
        if (!sheet.href.isNull())
            hrefs.append(sheet.href);
    }
    return hrefs;
}

QString Page::markup(const QHash<QString, QString> &linked, qreal defaultFontPx) const
{
    PageStyle style;
    for (const Sheet &sheet : m_sheets) {
        // Sheets are added in page order; a linked sheet whose text is missing from `linked` is
        // left out.
        if (sheet.href.isNull())
            style.addSheet(sheet.text);
        else if (const auto it = linked.constFind(sheet.href); it != linked.constEnd())
            style.addSheet(*it);
    }
    return Writer(m_tree, style, defaultFontPx).write();
}

QString markup(const QString &html, qreal defaultFontPx)
{
    // With no linked sheet texts, only the page's own style elements apply.
    return Page::read(html).markup({}, defaultFontPx);
}

QString withPlacesToBreak(const QString &text)
{
    QString out;
    // At most one zero-width space is added for every LongestRun characters.
    out.reserve(text.size() + text.size() / LongestRun);
    int run = 0;
    for (const QChar c : text) {
        if (breaksAfter(c)) {
            run = 0;
        } else if (++run > LongestRun) {
            out += kZeroWidthSpace;
            run = 1;
        }
        out += c;
    }
    return out;
}

QString shortened(const QString &html, qsizetype maxCharacters)
{
    if (html.size() <= maxCharacters)
        return html;
    qsizetype cut = maxCharacters;
    // A tag cut in two would swallow what stands before it.
    const qsizetype open = html.lastIndexOf(QLatin1Char('<'), cut - 1);
    const qsizetype close = open < 0 ? -1 : html.indexOf(QLatin1Char('>'), open);
    if (open >= 0 && (close < 0 || close >= cut))
        cut = open;
    // Nor is a character cut in two.
    if (cut > 0 && html.at(cut - 1).isHighSurrogate())
        --cut;
    // The ellipsis comes on top, so the result can be one character longer than maxCharacters.
    return html.left(cut) + QChar(0x2026);
}

std::optional<qreal> percentWidth(const QTextImageFormat &format)
{
    const qreal width = format.width();
    // Only widths of -1000 or less carry a share: -1025 gives 25, while Qt's -2 or any real width
    // gives nothing.
    if (width > -kPercentBase)
        return std::nullopt;
    return -width - kPercentBase;
}

} // namespace WebHtml
