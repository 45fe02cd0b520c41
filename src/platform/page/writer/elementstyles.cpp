/*
 * Works out, per node of the HTML tree, the computed style and the values it inherits, lazily on
 * the first of() call and cached. Inherited values (font size, line height, indent, alignment,
 * visibility, colour, list marker position, positioning) pass down by pointer. A node whose values
 * equal its parent's shares the parent's record; otherwise a new record is added to m_inherited.
 * Prefix sums built in the constructor give the text length and element count from a node to its
 * end in constant time, which BlockFlow uses to estimate heights. px converts lengths, and
 * hiddenFromTheEye decides whether a box hides what it holds.
 */
#include "platform/page/writer/elementstyles.h"

#include "platform/page/style/cssproperty.h"
#include "platform/page/style/pagestyle.h"
#include "platform/page/writer/elementshape.h"

#include <QHash>

#include <cmath>

namespace {

using Keyword = CssValue::Keyword;
using Unit = CssValue::Unit;
using Node = HtmlTree::Node;

// The keyword a property's value is, Other where it is none.
Keyword keywordOf(const ComputedStyle &style, int property)
{
    const CssValue *v = style.get(property);
    // Returns Other when the property is absent or not a keyword.
    return v && v->type() == CssValue::Type::Keyword ? v->keyword() : Keyword::Other;
}

const CssValue::Length *lengthOf(const ComputedStyle &style, int property)
{
    const CssValue *v = style.get(property);
    return v && v->type() == CssValue::Type::Length ? &v->length() : nullptr;
}

bool isSet(const CssValue::Length *l)
{
    // auto and normal count as not set, as they give no length.
    return l && l->unit != Unit::Auto && l->unit != Unit::Normal;
}

} // namespace

ElementStyles::ElementStyles(const HtmlTree &tree,
                             const PageStyle &style,
                             qreal defaultFontPx,
                             qreal pageWidthPx)
    : m_tree(tree)
    , m_nodes(tree.nodes())
    , m_style(style)
    , m_elements(size_t(tree.nodes().size()))
    , m_textBefore(size_t(tree.nodes().size()) + 1, 0)
    , m_elementsBefore(size_t(tree.nodes().size()) + 1, 0)
    , m_pageWidth(pageWidthPx)
    , m_quirks(tree.quirksMode())
{
    // The root font is clamped to SmallestFontPx and LargestFontPx and rounded; rem starts at it
    // until the html element sets its own.
    m_root.fontPx = qRound(qBound(SmallestFontPx, defaultFontPx, LargestFontPx));
    m_remPx = m_root.fontPx;
    for (size_t i = 0; i < size_t(m_nodes.size()); ++i) {
        const Node &n = m_nodes[qsizetype(i)];
        // m_textBefore[i] is the text length of all nodes before i. Example: text lengths 0, 5 and
        // 3 give 0, 0, 5, 8; the extra slot lets a node's end index be read directly.
        m_textBefore[i + 1] = m_textBefore[i] + n.text.size();
        m_elementsBefore[i + 1] = m_elementsBefore[i] + (n.isText() ? 0 : 1);
    }
}

const ElementStyles::Element &ElementStyles::of(int i)
{
    Element &e = m_elements[size_t(i)];
    // known is set before the style is computed, so each node's style is computed once.
    if (e.known)
        return e;
    const Node &n = m_nodes[i];
    // The parent first: the tree is read from its top, so it is mostly known.
    const Inherited &parent = inheritedOf(n.parent);
    e.known = true;
    e.inherited = &parent;
    // A text node keeps its parent's inherited values and an empty style.
    if (n.isText())
        return e;
    e.style = m_style.computed(m_tree, i);
    if (Inherited own = inherit(parent, n, e.style); own != parent)
        e.inherited = &m_inherited.emplace_back(own);
    switch (keywordOf(e.style, CssProperty::Display)) {
    case Keyword::Block:
        e.display = Display::Block;
        break;
    case Keyword::Inline:
    case Keyword::InlineBlock:
        e.display = Display::Inline;
        break;
    case Keyword::ListItem:
        e.display = Display::ListItem;
        break;
    case Keyword::Contents:
        e.display = Display::Contents;
        break;
    // Other display keywords, and an absent display, leave e.display as it was.
    default:
        break;
    }
    const ElementShape::Kind kind = ElementShape::of(n.name).kind;
    const Keyword position = keywordOf(e.style, CssProperty::Position);
    const bool placed = position == Keyword::Absolute || position == Keyword::Fixed;
    // A box counts as a block if it is absolutely or fixed placed, is inline-block, block or
    // list-item, or is floated. An element with no display of its own also counts when its tag is
    // not inline.
    e.blockBox = placed || keywordOf(e.style, CssProperty::Display) == Keyword::InlineBlock
                 || e.display == Display::Block || e.display == Display::ListItem
                 || (e.display == Display::Own && kind != ElementShape::Kind::Inline)
                 || keywordOf(e.style, CssProperty::Float) != Keyword::Other;
    if (const CssValue *display = e.style.get(CssProperty::Display);
        display && !display->isGlobal())
        e.hidden = display->keyword() == Keyword::None;
    else
        // A browser's own style hides these; the page's "display" shows them again.
        e.hidden = n.hasAttribute(QLatin1StringView("hidden"))
                   || (n.name == u"dialog" && !n.hasAttribute(QLatin1StringView("open")));
    // A box hidden by its own style stays hidden whatever hiddenFromTheEye finds.
    e.hidden = e.hidden || hiddenFromTheEye(i, e, parent);
    return e;
}

qreal ElementStyles::px(const CssValue::Length &l, int fontPx, qreal whole) const
{
    // Example: 1.5em at 16px gives 24, 2ex gives 16, and 50% of a whole of 800 gives 400. A bare
    // number other than zero is taken as em.
    switch (l.unit) {
    case Unit::Px:
        return l.value;
    case Unit::Em:
        return l.value * fontPx;
    case Unit::Ex:
        return l.value * fontPx / 2;
    case Unit::Rem:
        return l.value * m_remPx;
    case Unit::Percent:
        return l.value / 100 * whole;
    case Unit::Medium:
        // Medium is a multiple of the root font, not of the element's.
        return l.value * m_root.fontPx;
    case Unit::Number:
        return l.value == 0 ? 0 : l.value * fontPx;
    case Unit::Auto:
    case Unit::Normal:
        break;
    }
    return 0;
}

qreal ElementStyles::lineHeightPx(const Inherited &c)
{
    // A zero result stands for normal; callers treat 0 or less as unset. Example: Multiple 1.5 at
    // a 16px font gives 24.
    switch (c.lineHeight.kind) {
    case LineHeight::Kind::Normal:
        break;
    case LineHeight::Kind::Multiple:
        return c.lineHeight.value * c.fontPx;
    case LineHeight::Kind::Px:
        return c.lineHeight.value;
    }
    return 0;
}

// The font size of `n` in pixels: its style's, else a browser's own for it, else its parent's.
qreal ElementStyles::fontPxOf(const Node &n, const ComputedStyle &style, qreal parentPx) const
{
    const auto sizePx = [&](const CssValue::Length &l) {
        // A share, and em and ex, of the parent's size.
        return px(l, qRound(parentPx), parentPx);
    };
    // Precedence: the style's value first; then the quirks table; then a heading, small or big
    // factor; then the font size attribute; else the parent's size. Initial gives the root size;
    // other keywords keep the parent's.
    if (const CssValue *size = style.get(CssProperty::FontSize)) {
        if (size->type() == CssValue::Type::Length)
            return sizePx(size->length());
        if (size->keyword() == Keyword::Initial)
            return m_root.fontPx;
        return parentPx;
    }
    // A table in quirks mode takes the medium size, not the one around it.
    if (m_quirks && n.name == u"table")
        return m_root.fontPx;
    static const QHash<QString, qreal> own{{QStringLiteral("h1"), 2},
                                           {QStringLiteral("h2"), 1.5},
                                           {QStringLiteral("h3"), 1.17},
                                           {QStringLiteral("h4"), 1},
                                           {QStringLiteral("h5"), 0.83},
                                           {QStringLiteral("h6"), 0.67},
                                           {QStringLiteral("small"), 1 / 1.2},
                                           {QStringLiteral("big"), 1.2}};
    if (const auto it = own.constFind(n.name); it != own.constEnd())
        return *it * parentPx;
    if (n.name == u"font" && n.hasAttribute(QLatin1StringView("size"))) {
        // HTML's sizes 1 to 7, or one relative to 3.
        const QStringView size = QStringView(n.attribute(QLatin1StringView("size"))).trimmed();
        // Example: "+2" is relative, giving step 3 + 2 = 5, which is 3/2 of the root font. "-1"
        // gives step 2, which is 8/9. "9" is clamped to step 7, three times the root. A sign with
        // no digits falls through to the parent's size.
        qsizetype k = size.startsWith(u'+') || size.startsWith(u'-') ? 1 : 0;
        const bool relative = k == 1;
        int value = 0;
        const qsizetype digits = k;
        // The value < 100 test stops the loop adding digits past three, so long digit strings
        // cannot overflow.
        while (k < size.size() && size[k].isDigit() && value < 100)
            value = value * 10 + (size[k++].unicode() - u'0');
        if (k > digits) {
            if (size.startsWith(u'-'))
                value = -value;
            const int step = qBound(1, relative ? 3 + value : value, 7);
            static const qreal steps[] = {3.0 / 4, 8.0 / 9, 1, 6.0 / 5, 3.0 / 2, 2, 3};
            return steps[step - 1] * m_root.fontPx;
        }
    }
    return parentPx;
}

ElementStyles::Inherited
ElementStyles::inherit(const Inherited &parent, const Node &n, const ComputedStyle &style)
{
    Inherited c = parent;
    const bool quirksTable = m_quirks && n.name == u"table";
    c.fontPx = qRound(qBound(SmallestFontPx, fontPxOf(n, style, parent.fontPx), LargestFontPx));
    // The html element at the top of the tree sets the size that rem is measured by.
    if (n.name == u"html" && n.parent < 0)
        m_remPx = c.fontPx;

    std::optional<CssValue::Length> lineHeight;
    if (const CssValue *v = style.get(CssProperty::LineHeight)) {
        if (v->type() == CssValue::Type::Length)
            lineHeight = v->length();
        else if (v->keyword() == Keyword::Initial)
            lineHeight = CssValue::Length{0, Unit::Normal};
    } else if (quirksTable) {
        lineHeight = CssValue::Length{0, Unit::Normal};
    }
    // A bare number stays a multiple, so each descendant applies it to its own font. Other units
    // are fixed to pixels here: 150% of 16 becomes 24px for every descendant.
    if (lineHeight) {
        if (lineHeight->unit == Unit::Normal)
            c.lineHeight = {};
        else if (lineHeight->unit == Unit::Number)
            c.lineHeight = {LineHeight::Kind::Multiple, lineHeight->value};
        else
            c.lineHeight = {LineHeight::Kind::Px, px(*lineHeight, c.fontPx, c.fontPx)};
    }

    if (const CssValue *indent = style.get(CssProperty::TextIndent)) {
        if (indent->type() == CssValue::Type::Length) {
            c.indentShare = indent->length().unit == Unit::Percent;
            // A percentage is kept as a share and resolved later, in BlockFlow::blockValues,
            // against the block's own line width; other units become pixels at this element's
            // font.
            c.indent = c.indentShare ? indent->length().value : px(indent->length(), c.fontPx, 0);
        } else if (indent->keyword() == Keyword::Initial) {
            c.indent = 0;
            c.indentShare = false;
        }
    } else if (n.name == u"td" || n.name == u"th") {
        // The rich text sizes a column without its cells' indent, which would break a short
        // cell's text: a cell indents only by its own.
        c.indent = 0;
        c.indentShare = false;
    }

    const Keyword align = keywordOf(style, CssProperty::TextAlign);
    if (style.has(CssProperty::TextAlign)) {
        // blocks is saved so that an unknown keyword, in the default case, leaves both alignments
        // as they were inherited.
        const Align blocks = c.blocks;
        c.blocks = Align::Start;
        switch (align) {
        case Keyword::Left:
            c.align = Align::Left;
            break;
        case Keyword::BlocksRight:
            c.blocks = Align::Right;
            Q_FALLTHROUGH();
        case Keyword::Right:
        case Keyword::End:
            c.align = Align::Right;
            break;
        case Keyword::BlocksCenter:
            c.blocks = Align::Center;
            Q_FALLTHROUGH();
        case Keyword::Center:
            c.align = Align::Center;
            break;
        case Keyword::Justify:
            c.align = Align::Justify;
            break;
        case Keyword::Start:
        case Keyword::Initial:
            c.align = Align::Start;
            break;
        default:
            c.blocks = blocks;
            break;
        }
    } else if (n.name == u"center") {
        c.align = Align::Center;
        c.blocks = Align::Center;
    } else if (quirksTable) {
        c.align = Align::Start;
    } else if (n.hasAttribute(QLatin1StringView("align")) && n.name != u"table" && n.name != u"img"
               && n.name != u"hr") {
        // As a browser's -webkit- alignments, which place the blocks inside too.
        const QString v = n.attribute(QLatin1StringView("align")).trimmed().toLower();
        if (v == u"left") {
            c.align = c.blocks = Align::Left;
        } else if (v == u"right") {
            c.align = c.blocks = Align::Right;
        } else if (v == u"center" || v == u"middle") {
            c.align = c.blocks = Align::Center;
        } else if (v == u"justify") {
            c.align = Align::Justify;
            c.blocks = Align::Start;
        }
    } else if (n.name == u"th" || n.name == u"caption") {
        // Centred by a browser's own style, whatever they inherit.
        c.align = Align::Center;
    }

    // Any other keyword, or none, keeps the parent's visibility.
    switch (keywordOf(style, CssProperty::Visibility)) {
    case Keyword::Hidden:
    case Keyword::Collapse:
        c.hidden = true;
        break;
    case Keyword::Visible:
    case Keyword::Initial:
        c.hidden = false;
        break;
    default:
        break;
    }

    const Keyword position = keywordOf(style, CssProperty::Position);
    // Once an ancestor is positioned, every descendant inherits the flag; hiddenFromTheEye reads
    // the parent's flag to decide what a placed box is offset from.
    c.positioned = c.positioned || position == Keyword::Relative || position == Keyword::Absolute
                   || position == Keyword::Fixed || position == Keyword::Sticky;

    // list-style-position wins; otherwise the keyword of the list-style shorthand is used, if
    // present.
    const Keyword markers
        = style.has(CssProperty::ListStylePosition)
              ? keywordOf(style, CssProperty::ListStylePosition)
              : (style.has(CssProperty::ListStyle) ? style.get(CssProperty::ListStyle)->keyword()
                                                   : Keyword::Other);
    if (markers == Keyword::Inside || markers == Keyword::Outside || markers == Keyword::Initial)
        c.listInside = markers == Keyword::Inside;

    if (const CssValue *color = style.get(CssProperty::Color)) {
        if (color->type() == CssValue::Type::Color) {
            c.hasColor = true;
            c.color = color->color();
        } else if (color->keyword() == Keyword::Initial) {
            c.hasColor = false;
        }
    } else if (quirksTable) {
        // Not the colour around it: the page's.
        c.hasColor = parent.hasPageColor;
        c.color = parent.pageColor;
    }
    // The body records its colour as the page's, which a quirks-mode table takes instead of the
    // colour around it.
    if (n.name == u"body") {
        c.hasPageColor = c.hasColor;
        c.pageColor = c.color;
    }
    return c;
}

qreal ElementStyles::textLength(int i) const
{
    // The totals run from node i up to its end index, read as differences of the prefix sums built
    // in the constructor.
    return qreal(m_textBefore[size_t(m_nodes[i].end)] - m_textBefore[size_t(i)]);
}

qreal ElementStyles::elementCount(int i) const
{
    return qreal(m_elementsBefore[size_t(m_nodes[i].end)] - m_elementsBefore[size_t(i)]);
}

bool ElementStyles::isHeading(int i) const
{
    return ElementShape::isHeading(m_nodes[i].name);
}

// Whether the box of the element `i` hides what it holds from the eye, as a browser draws it:
// it is transparent, clipped to nothing, or placed wholly left of or above the page, or it
// hides what overflows a box with no room.
bool ElementStyles::hiddenFromTheEye(int i, const Element &e, const Inherited &parent) const
{
    const ComputedStyle &style = e.style;
    // An element with no computed style is never hidden here.
    if (style.isEmpty())
        return false;
    const int fontPx = e.inherited->fontPx;
    // Opacity arrives as a length value; 0 or below hides the box.
    if (const CssValue::Length *opacity = lengthOf(style, CssProperty::Opacity);
        opacity && opacity->value <= 0)
        return true;
    if (const CssValue *clipPath = style.get(CssProperty::ClipPath);
        clipPath && clipPath->type() == CssValue::Type::Shape && clipPath->leavesNothing())
        return true;
    const auto side = [&](int property, qreal whole) {
        const CssValue::Length *l = lengthOf(style, property);
        return isSet(l) ? px(*l, fontPx, whole) : 0.0;
    };
    const auto padding = [&](int a, int b) {
        qreal sum = 0;
        for (const int p : {a, b}) {
            if (const CssValue::Length *l = lengthOf(style, p))
                sum += px(*l, fontPx, m_pageWidth);
        }
        return sum;
    };
    const CssValue::Length *width = lengthOf(style, CssProperty::Width);
    const CssValue::Length *height = lengthOf(style, CssProperty::Height);
    const Keyword position = keywordOf(style, CssProperty::Position);
    const bool fixed = position == Keyword::Fixed;
    if (fixed || position == Keyword::Absolute) {
        if (const CssValue *clip = style.get(CssProperty::Clip);
            clip && clip->type() == CssValue::Type::Rect) {
            const auto &r = clip->sides();
            const auto given = [](const CssValue::Length &l) {
                return l.unit != Unit::Auto;
            };
            // The sides are top, right, bottom and left: a bottom at or above the top, or a right
            // at or left of the left, leaves nothing visible. auto sides are skipped.
            if ((given(r[0]) && given(r[2]) && px(r[2], fontPx) <= px(r[0], fontPx))
                || (given(r[1]) && given(r[3]) && px(r[1], fontPx) <= px(r[3], fontPx)))
                return true;
        }
        // Placed from the page's top left corner, or from a box placed inside the page.
        const bool fromCorner = fixed || !parent.positioned;
        // The box is as wide as its set width plus horizontal padding; otherwise, or for a
        // percentage width, as wide as its text.
        const qreal boxWidth
            = isSet(width) && width->unit != Unit::Percent
                  ? px(*width, fontPx)
                        + padding(CssProperty::PaddingRight, CssProperty::PaddingLeft)
                  : textWidth(i, fontPx);
        if (isSet(lengthOf(style, CssProperty::Left))) {
            const qreal left = side(CssProperty::Left, m_pageWidth);
            // Example: left -9999px with a width of 200 ends at -9799, which is left of 0, so the
            // box is hidden. A box placed from a positioned ancestor must end a whole page width
            // further left.
            if (left + boxWidth <= (fromCorner ? 0 : -m_pageWidth))
                return true;
        }
        if (fromCorner && isSet(lengthOf(style, CssProperty::Top))) {
            const qreal line
                = lineHeightPx(*e.inherited) > 0 ? lineHeightPx(*e.inherited) : 1.2 * fontPx;
            // Example: top -500 with two lines at 16px and normal line height gives 2 × 19.2 =
            // 38.4 of height, so the box ends at -461.6 and is hidden.
            const qreal lines = std::ceil(textWidth(i, fontPx) / std::max<qreal>(boxWidth, 1));
            const qreal boxHeight = isSet(height) && height->unit != Unit::Percent
                                        ? px(*height, fontPx)
                                        : std::max<qreal>(lines, 1) * line;
            // A percentage top is taken of 0, so it moves nothing.
            if (side(CssProperty::Top, 0) + boxHeight
                    + padding(CssProperty::PaddingTop, CssProperty::PaddingBottom)
                <= 0)
                return true;
        }
    }
    const auto clips = [](Keyword k) {
        return k == Keyword::Hidden || k == Keyword::Clip || k == Keyword::Scroll
               || k == Keyword::Auto;
    };
    const bool clipped = clips(keywordOf(style, CssProperty::OverflowX))
                         || clips(keywordOf(style, CssProperty::OverflowY));
    // Example: a block box 1px wide with overflow hidden and no padding holds its content in no
    // room, so it is hidden. Inline boxes are never judged this way.
    if (clipped && e.blockBox) {
        // No room: a box of 1 pixel or less, across or down.
        if (isSet(width) && width->unit != Unit::Percent
            && px(*width, fontPx) + padding(CssProperty::PaddingRight, CssProperty::PaddingLeft)
                   <= 1)
            return true;
        if (isSet(height) && height->unit != Unit::Percent
            && px(*height, fontPx) + padding(CssProperty::PaddingTop, CssProperty::PaddingBottom)
                   <= 1)
            return true;
    }
    return false;
}
