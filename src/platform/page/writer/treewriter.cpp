#include "platform/page/writer/treewriter.h"

#include "platform/page/style/cssproperty.h"
#include "platform/page/writer/tablewriter.h"
#include "platform/page/writer/webhtml.h"

#include <QColor>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>

namespace {

using Node = HtmlTree::Node;
using Kind = ElementShape::Kind;
using BoxDisplay = ElementStyles::Display;
using Keyword = CssValue::Keyword;
using Unit = CssValue::Unit;

bool isWhiteSpace(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

bool isList(QLatin1StringView tag)
{
    return tag == u"ul" || tag == u"ol";
}

// A length of the rich text's: pixels, or a share.
QString sizeText(const CssValue::Length &l, qreal px)
{
    if (l.unit == Unit::Percent)
        return QString::number(l.value, 'g', 10) + u'%';
    return WrittenStyle::pixels(px);
}

} // namespace

TreeWriter::TreeWriter(const HtmlTree &tree,
                       const PageStyle &style,
                       qreal defaultFontPx,
                       qreal pageWidthPx,
                       qsizetype pageLength)
    : m_tree(tree)
    , m_nodes(tree.nodes())
    , m_styles(tree, style, defaultFontPx, pageWidthPx)
    , m_leftOut(tree, style, defaultFontPx, pageWidthPx)
    , m_flow(m_out, m_styles)
    , m_urlBudget(pageLength)
{}

QString TreeWriter::write()
{
    // Pages of small styled blocks write some thirty characters a node: room for that at
    // once, not grown (each growth a copy into memory written anew); room not written is
    // never touched.
    m_out.reserve(m_nodes.size() * 32);
    for (int i = 0; i < int(m_nodes.size()); i = m_nodes[i].end)
        node(i);
    m_flow.closeAnonymousHere();
    return m_out.markup();
}

void TreeWriter::children(int i)
{
    for (int k = i + 1; k < m_nodes[i].end; k = m_nodes[k].end)
        node(k);
}

void TreeWriter::text(QStringView text, int owner)
{
    const ElementStyles::Inherited &c = m_styles.inheritedOf(owner);
    if (text.isEmpty() || c.hidden)
        return;
    // White space that would begin a line shows nothing.
    if (m_flow.needsBlock() && isWhiteSpace(text))
        return;
    m_flow.beginInline(owner);
    m_out.text(text);
    m_flow.shown();
}

void TreeWriter::node(int i)
{
    const Node &n = m_nodes[i];
    if (m_leftOut.hides(i))
        return;
    if (n.isText()) {
        text(n.text, n.parent);
        return;
    }
    if (n.ns != HtmlTree::Namespace::Html) {
        foreign(i);
        return;
    }
    const ElementShape::Shape shape = ElementShape::of(n.name);
    if (shape.kind == Kind::Hidden || m_styles.isHidden(i))
        return;
    // Hidden by "visibility", it leaves no room behind unless something inside it shows.
    const bool hides = m_styles.inheritedOf(i).hidden;
    const BlockFlow::Mark before = m_flow.mark();
    element(i, shape);
    if (hides && m_flow.shownCount() == before.shown)
        m_flow.rewind(before);
}

void TreeWriter::element(int i, const ElementShape::Shape &shape)
{
    const Node &n = m_nodes[i];
    const BoxDisplay display = m_styles.of(i).display;
    switch (shape.kind) {
    case Kind::Hidden:
        return;
    case Kind::Children:
        children(i);
        return;
    case Kind::Break:
        if (m_styles.inheritedOf(i).hidden)
            return;
        m_flow.beginInline(n.parent);
        m_flow.broken();
        return;
    case Kind::Picture:
        if (display == BoxDisplay::Block || display == BoxDisplay::ListItem) {
            // A picture of its own lines.
            m_flow.closeAnonymousHere();
            openBlock(i, QLatin1StringView("div"));
            picture(i);
            closeBlock(QLatin1StringView("div"));
        } else {
            picture(i);
        }
        return;
    case Kind::Rule:
        rule(i);
        return;
    case Kind::Table:
        TableWriter(*this).table(i);
        return;
    case Kind::Select:
        select(i);
        return;
    case Kind::Block:
    case Kind::Inline:
    case Kind::Body:
        break;
    }
    if (m_flow.depth() >= WebHtml::MaxNesting) {
        flat(i);
        return;
    }
    if (shape.kind == Kind::Inline) {
        if (display == BoxDisplay::Block || display == BoxDisplay::ListItem) {
            // An inline element that a block's display gives lines of its own: a block,
            // and inside it the element as it is.
            m_flow.closeAnonymousHere();
            openBlock(i, QLatin1StringView("div"));
            inlineElement(i, shape.tag);
            closeBlock(QLatin1StringView("div"));
        } else {
            inlineElement(i, shape.tag);
        }
        return;
    }
    if (shape.kind == Kind::Block && display == BoxDisplay::Contents) {
        children(i);
        return;
    }
    if (shape.kind == Kind::Block && display == BoxDisplay::Inline) {
        // A block that flows in the line.
        inlineElement(i, QLatin1StringView("span"));
        return;
    }
    QLatin1StringView tag = shape.tag;
    // An item that is no list item draws no marker.
    if (tag == u"li" && display == BoxDisplay::Block)
        tag = QLatin1StringView("div");
    // A list none of whose items is a list item draws no marker: a block, whose items stand
    // where its padding puts them (a browser's own 40 pixels, or the page's).
    if (isList(tag) && !holdsListItems(i))
        tag = QLatin1StringView("div");
    if (isList(tag) && markersApart(i)) {
        m_flow.closeAnonymousHere();
        if (TableWriter(*this).list(i, tag))
            return;
    }
    // A block ends the anonymous block before it.
    m_flow.closeAnonymousHere();
    openBlock(i, tag);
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
    closeBlock(tag);
}

void TreeWriter::inlineElement(int i, QLatin1StringView tag)
{
    const Node &n = m_nodes[i];
    const WrittenStyle style = writtenStyle(i, As::Inline);
    const QStringList &read = ElementShape::readAttributes(tag);
    const bool carries
        = !style.isEmpty()
          || std::any_of(n.attributes.cbegin(),
                         n.attributes.cend(),
                         [&read](const HtmlTree::Attribute &a) { return read.contains(a.name); });
    // A span that carries nothing is left out; so is an inline element that carries nothing
    // inside one of its own kind (the formatting a parser reopens in each paragraph nests so).
    if (!carries && (tag == u"span" || m_bareOpen.value(tag) > 0)) {
        children(i);
        return;
    }
    m_flow.beginInline(n.parent);
    m_out.append(u'<');
    m_out.append(tag);
    attributes(n, tag, style);
    m_out.append(u'>');
    const BlockFlow::Frame &outer = m_flow.frame();
    m_flow.enter({false, outer.left, outer.right, outer.listIndent, writtenFontPx(i), outer.align});
    if (!carries)
        ++m_bareOpen[tag];
    children(i);
    if (!carries)
        --m_bareOpen[tag];
    m_flow.closeAnonymousHere();
    m_out.append(u"</");
    m_out.append(tag);
    m_out.append(u'>');
    m_flow.leave();
}

void TreeWriter::openBlock(int i, QLatin1StringView tag)
{
    WrittenStyle style = writtenStyle(i, As::Block);
    const BlockFlow::Frame frame = openStyle(i, As::Block, tag, style);
    m_out.append(u'<');
    m_out.append(tag);
    attributes(m_nodes[i], tag, style);
    m_out.append(u'>');
    m_flow.enter(frame);
    m_flow.blockBegun();
}

void TreeWriter::closeBlock(QLatin1StringView tag)
{
    m_flow.closeAnonymousHere();
    m_out.append(u"</");
    m_out.append(tag);
    m_out.append(u'>');
    m_flow.leave();
    m_flow.blockEnded();
}

BlockFlow::Frame TreeWriter::openStyle(int i, As as, QLatin1StringView tag, WrittenStyle &style)
{
    const ElementStyles::Inherited &c = m_styles.inheritedOf(i);
    BlockFlow::Margins margins = blockMargins(i, as);
    m_flow.place(style, margins, m_flow.room(i), tag);
    // The rich text indents what a list holds by a step of its own.
    const BlockFlow::Frame frame
        = m_flow.frameFor(margins, writtenFontPx(i), c.align, tag, isList(tag) ? 40 : 0);
    if (as == As::Block)
        m_flow.blockValues(style, c, m_flow.frame().align, frame, m_flow.room(i));
    return frame;
}

int TreeWriter::writtenFontPx(int i)
{
    const int px = m_styles.inheritedOf(i).fontPx;
    return m_flow.room(i) ? px : std::min(px, m_styles.root().fontPx);
}

BlockFlow::Margins TreeWriter::blockMargins(int i, As as)
{
    const Node &n = m_nodes[i];
    const ComputedStyle &style = m_styles.styleOf(i);
    const int fontPx = m_styles.inheritedOf(i).fontPx;
    // Shares of the width of the lines around it.
    const qreal whole = m_flow.width();
    BlockFlow::Margins margins;
    const auto length = [&](int property) -> std::optional<qreal> {
        const CssValue *v = style.get(property);
        if (!v || v->type() != CssValue::Type::Length)
            return std::nullopt;
        return m_styles.px(v->length(), fontPx, whole);
    };
    for (size_t k = 0; k < 4; ++k)
        margins[k] = length(CssProperty::marginSides[k]);
    if (ElementShape::isHeading(n.name)) {
        // A browser's own margins of headings.
        static const qreal ems[] = {0.67, 0.83, 1, 1.33, 1.67, 2.33};
        const qreal margin = ems[n.name[1].unicode() - u'1'] * fontPx;
        for (const size_t k : {0, 2}) {
            if (!margins[k])
                margins[k] = margin;
        }
    }
    // A table centred by its margins.
    if (as == As::Table) {
        const CssValue *left = style.get(CssProperty::MarginLeft);
        const CssValue *right = style.get(CssProperty::MarginRight);
        const auto isAuto = [](const CssValue *v) {
            return v && v->type() == CssValue::Type::Length && v->length().unit == Unit::Auto;
        };
        if (isAuto(left) && isAuto(right))
            margins[1] = margins[3] = std::nullopt;
    }
    // The rich text keeps a block's margins (and gives them to the blocks inside it) but reads
    // no padding outside a table cell: the padding goes on top of the margins.
    if (as == As::Block) {
        if ((n.name == u"ul" || n.name == u"ol") && !length(CssProperty::paddingSides[3])
            && !holdsListItems(i))
            margins[3] = margins[3].value_or(0) + 40;
        for (size_t k = 0; k < 4; ++k) {
            if (const std::optional<qreal> padding = length(CssProperty::paddingSides[k]);
                padding && *padding != 0)
                margins[k] = margins[k].value_or(0) + *padding;
        }
    }
    return margins;
}

WrittenStyle TreeWriter::writtenStyle(int i, As as)
{
    const Node &n = m_nodes[i];
    const ElementStyles::Element &e = m_styles.of(i);
    const ElementStyles::Inherited &c = *e.inherited;
    WrittenStyle style;
    // Widths and heights are read by the rich text of tables, cells, pictures and rules only.
    const bool sized = as == As::Table || as == As::Cell || n.name == u"img" || n.name == u"hr";
    for (const ComputedStyle::Entry &entry : e.style.entries()) {
        const CssValue &v = entry.value;
        if (entry.property >= CssProperty::DrawnCount || v.isGlobal())
            continue;
        switch (entry.property) {
        case CssProperty::Color:
            if (v.type() == CssValue::Type::Color)
                style.set(entry.property, WrittenStyle::color(v.color()));
            break;
        case CssProperty::BackgroundColor:
            if (v.type() == CssValue::Type::Color && qAlpha(v.color()) > 0)
                style.set(entry.property, WrittenStyle::color(v.color()));
            break;
        case CssProperty::BackgroundImage:
            if (v.type() == CssValue::Type::Url && !v.url().isEmpty()
                && v.url().size() <= m_urlBudget) {
                // What a page's addresses may take is bounded by the page's length.
                m_urlBudget -= v.url().size();
                QString url = v.url();
                url.replace(u'\\', QStringLiteral("%5C")).replace(u'"', QStringLiteral("%22"));
                style.set(entry.property, u"url(\"" + url + u"\")");
            }
            break;
        case CssProperty::FontFamily:
            if (v.type() == CssValue::Type::Families) {
                const QString family = fontFamily(v);
                if (!family.isEmpty())
                    style.set(entry.property, family);
            }
            break;
        case CssProperty::WordSpacing:
        case CssProperty::LetterSpacing:
            if (v.type() == CssValue::Type::Length)
                style.set(entry.property, WrittenStyle::pixels(m_styles.px(v.length(), c.fontPx)));
            break;
        case CssProperty::Width:
        case CssProperty::Height:
            if (sized && v.type() == CssValue::Type::Length && v.length().unit != Unit::Auto)
                style.set(entry.property, sizeText(v.length(), m_styles.px(v.length(), c.fontPx)));
            break;
        case CssProperty::FontSize:
        case CssProperty::LineHeight:
        case CssProperty::TextIndent:
        case CssProperty::TextAlign:
            // (What inherits is written of each block: BlockFlow::blockValues().)
            break;
        default:
            if (v.type() == CssValue::Type::Text)
                style.set(entry.property, v.written());
            break;
        }
    }
    // Sizes in pixels only: the rich text reads neither em nor shares, and sizes by name would
    // override every size set inside them.
    const int fontPx = writtenFontPx(i);
    if (fontPx != m_flow.frame().fontPx)
        style.set(CssProperty::FontSize, WrittenStyle::pixels(fontPx));
    // A browser's own style of headings.
    if (ElementShape::isHeading(n.name) && !e.style.has(CssProperty::FontWeight))
        style.set(CssProperty::FontWeight, QStringLiteral("bold"));
    if (as == As::Table && n.name == u"table") {
        // Placed as a browser places a table: by the alignment of the blocks around it
        // (<center>, align="center"), its margins or its own alignment; the text's alignment
        // places no table.
        const ElementStyles::Inherited &parent = m_styles.inheritedOf(n.parent);
        const auto isAuto = [&e](int property) {
            const CssValue *v = e.style.get(property);
            return v && v->type() == CssValue::Type::Length && v->length().unit == Unit::Auto;
        };
        if (isAuto(CssProperty::MarginLeft) && isAuto(CssProperty::MarginRight))
            style.set(CssProperty::TextAlign, QStringLiteral("center"));
        else if (!n.hasAttribute(QLatin1StringView("align")))
            style.set(CssProperty::TextAlign,
                      parent.blocks == ElementStyles::Align::Center
                          ? QStringLiteral("center")
                          : (parent.blocks == ElementStyles::Align::Right
                                 ? QStringLiteral("right")
                                 : QStringLiteral("left")));
    }
    if (as == As::Table && n.name == u"table" && m_styles.quirksMode()) {
        // A table in quirks mode takes the page's font and colour, not what is around it.
        for (const int p : {CssProperty::FontStyle, CssProperty::FontWeight}) {
            if (!e.style.has(p))
                style.set(p, QStringLiteral("normal"));
        }
        const ElementStyles::Inherited &parent = m_styles.inheritedOf(n.parent);
        if (!e.style.has(CssProperty::Color)
            && (parent.hasColor != c.hasColor || parent.color != c.color))
            style.set(CssProperty::Color,
                      WrittenStyle::color(c.hasColor ? c.color : qRgb(0, 0, 0)));
    }
    if (as == As::Cell) {
        // Lines in a cell begin at its edge, inside its padding, which the rich text reads.
        for (size_t k = 0; k < 4; ++k) {
            const CssValue *padding = e.style.get(CssProperty::paddingSides[k]);
            if (padding && padding->type() == CssValue::Type::Length)
                style.set(CssProperty::paddingSides[k],
                          WrittenStyle::pixels(m_styles.px(padding->length(), c.fontPx)));
        }
        m_flow.blockValues(
            style, c, m_flow.frame().align, {true, 0, 0, 0, c.fontPx, c.align}, m_flow.room(i));
    }
    return style;
}

QString TreeWriter::fontFamily(const CssValue &families)
{
    if (const auto it = m_families.constFind(families.identity()); it != m_families.constEnd())
        return *it;
    static const QStringList generic{QStringLiteral("serif"),
                                     QStringLiteral("sans-serif"),
                                     QStringLiteral("monospace"),
                                     QStringLiteral("cursive"),
                                     QStringLiteral("fantasy"),
                                     QStringLiteral("system-ui")};
    // The font database is there only with the application's fonts.
    const bool fonts = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    QString written;
    for (const QString &name : families.families()) {
        if (name.contains(u'"') || name.contains(u'\\'))
            continue;
        if (generic.contains(name.toLower())) {
            written = name.toLower();
            break;
        }
        if (!fonts || QFontDatabase::hasFamily(name)) {
            written = u'"' + name + u'"';
            break;
        }
    }
    m_families.insert(families.identity(), written);
    return written;
}

void TreeWriter::attributes(const Node &n,
                            QLatin1StringView tag,
                            const WrittenStyle &style,
                            const QStringList &skip)
{
    const QStringList &read = ElementShape::readAttributes(tag);
    for (const HtmlTree::Attribute &a : n.attributes) {
        if (skip.contains(a.name) || !read.contains(a.name))
            continue;
        // Font sizes are written in pixels.
        if (tag == u"font" && a.name == u"size")
            continue;
        // A colour Qt cannot read it drops, with a warning for each element.
        if (tag == u"font" && a.name == u"color" && !QColor::isValidColorName(a.value))
            continue;
        // A jump within the page goes to an <a name>.
        const QString name
            = a.name == u"id" && tag == u"a" && !n.hasAttribute(QLatin1StringView("name"))
                  ? QStringLiteral("name")
                  : a.name;
        m_out.attribute(name, a.value);
    }
    m_out.style(style);
}

void TreeWriter::rule(int i)
{
    if (m_styles.inheritedOf(i).hidden)
        return;
    m_flow.closeAnonymousHere();
    // In a block of its own it keeps the margins of the blocks around it.
    WrittenStyle wrapper;
    BlockFlow::Margins margins;
    m_flow.place(wrapper, margins, false);
    m_out.append(u"<div");
    m_out.style(wrapper);
    m_out.append(u"><hr");
    attributes(m_nodes[i], QLatin1StringView("hr"), writtenStyle(i, As::Inline));
    m_out.append(u" /></div>");
    m_flow.blockEnded();
    m_flow.shown();
}

void TreeWriter::picture(int i)
{
    const Node &n = m_nodes[i];
    if (!n.hasAttribute(QLatin1StringView("src")) || m_styles.inheritedOf(i).hidden)
        return;
    WrittenStyle style = writtenStyle(i, As::Inline);
    // The style's share wins over the attribute's, as it does in a browser.
    std::optional<qreal> share;
    if (const CssValue *width = m_styles.styleOf(i).get(CssProperty::Width);
        width && width->type() == CssValue::Type::Length && width->length().unit == Unit::Percent) {
        share = qBound(0.0, width->length().value, 100.0);
        style.remove(CssProperty::Width);
    }
    if (!share) {
        const QStringView attribute
            = QStringView(n.attribute(QLatin1StringView("width"))).trimmed();
        if (attribute.endsWith(u'%')) {
            bool ok = false;
            const qreal value = attribute.chopped(1).trimmed().toDouble(&ok);
            if (ok && qIsFinite(value))
                share = qBound(0.0, value, 100.0);
        }
    }
    m_flow.beginInline(n.parent);
    m_out.append(u"<img");
    attributes(n,
               QLatin1StringView("img"),
               style,
               share ? QStringList{QStringLiteral("width")} : QStringList());
    if (share)
        m_out.attribute(u"width", QString::number(WebHtml::percentWidthMark(*share), 'g', 10));
    m_out.append(u" />");
    m_flow.shown();
}

void TreeWriter::flat(int i)
{
    std::vector<int> blockEnds;
    const int end = m_nodes[i].end;
    for (int k = i; k < end;) {
        while (!blockEnds.empty() && blockEnds.back() <= k) {
            blockEnds.pop_back();
            m_flow.lineBreak();
        }
        const Node &n = m_nodes[k];
        if (m_leftOut.hides(k)) {
            k = n.end;
            continue;
        }
        if (n.isText()) {
            text(n.text, n.parent);
            ++k;
            continue;
        }
        if (n.ns != HtmlTree::Namespace::Html) {
            foreign(k);
            k = n.end;
            continue;
        }
        const ElementShape::Shape shape = ElementShape::of(n.name);
        if (shape.kind == Kind::Hidden || m_styles.isHidden(k)) {
            k = n.end;
            continue;
        }
        switch (shape.kind) {
        case Kind::Break:
            if (!m_styles.inheritedOf(k).hidden) {
                m_flow.beginInline(n.parent);
                m_flow.lineBreak();
            }
            break;
        case Kind::Picture:
            picture(k);
            break;
        case Kind::Select:
            select(k);
            k = n.end;
            continue;
        case Kind::Rule:
        case Kind::Block:
        case Kind::Table:
        case Kind::Body:
            m_flow.lineBreak();
            blockEnds.push_back(n.end);
            break;
        case Kind::Inline:
            if ((n.name == u"td" || n.name == u"th") && !m_flow.atLineStart())
                text(u" ", k);
            break;
        case Kind::Hidden:
        case Kind::Children:
            break;
        }
        ++k;
    }
    while (!blockEnds.empty()) {
        blockEnds.pop_back();
        m_flow.lineBreak();
    }
}

void TreeWriter::foreign(int i)
{
    const bool svg = m_nodes[i].ns == HtmlTree::Namespace::Svg;
    int shownUntil = svg ? -1 : m_nodes[i].end;
    for (int k = i; k < m_nodes[i].end;) {
        const Node &n = m_nodes[k];
        if (m_leftOut.hides(k)) {
            k = n.end;
            continue;
        }
        if (n.isText()) {
            if (k < shownUntil)
                text(n.text, n.parent);
            ++k;
            continue;
        }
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
        if (svg && k >= shownUntil && (n.name == u"text" || n.name == u"foreignobject"))
            shownUntil = n.end;
        ++k;
    }
}

void TreeWriter::select(int i)
{
    int chosen = -1;
    for (int k = i + 1; k < m_nodes[i].end; ++k) {
        const Node &n = m_nodes[k];
        if (n.name != u"option" || m_styles.isHidden(k))
            continue;
        if (chosen < 0 || n.hasAttribute(QLatin1StringView("selected")))
            chosen = k;
        if (n.hasAttribute(QLatin1StringView("selected")))
            break;
    }
    if (chosen < 0)
        return;
    for (int k = chosen + 1; k < m_nodes[chosen].end; ++k) {
        if (m_nodes[k].isText())
            text(m_nodes[k].text, m_nodes[k].parent);
    }
}

bool TreeWriter::holdsListItems(int i)
{
    for (int k = i + 1; k < m_nodes[i].end; k = m_nodes[k].end) {
        const Node &item = m_nodes[k];
        if (item.name != u"li" || item.ns != HtmlTree::Namespace::Html || m_styles.isHidden(k))
            continue;
        const BoxDisplay display = m_styles.of(k).display;
        if (display == BoxDisplay::Own || display == BoxDisplay::ListItem)
            return true;
    }
    return false;
}

bool TreeWriter::markersApart(int i)
{
    for (int k = i + 1; k < m_nodes[i].end; k = m_nodes[k].end) {
        const Node &item = m_nodes[k];
        if (item.name != u"li" || item.ns != HtmlTree::Namespace::Html || m_styles.isHidden(k))
            continue;
        const ElementStyles::Element &e = m_styles.of(k);
        if (e.display != BoxDisplay::Own && e.display != BoxDisplay::ListItem)
            continue;
        const ElementStyles::Align align = e.inherited->align;
        if (!e.inherited->listInside
            && (align == ElementStyles::Align::Center || align == ElementStyles::Align::Right))
            return true;
    }
    return false;
}
