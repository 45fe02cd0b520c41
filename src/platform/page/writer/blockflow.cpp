/*
 * Keeps the written elements open now as a stack of frames, seeded with the page's own frame so
 * that frame() always has one, plus the depths of the anonymous blocks opened for inline content
 * that follows a closed block. blockBegun, blockEnded, broken and shown set three flags (line
 * start, block needed, break due). beginInline reads these flags before any inline content: it
 * first writes a pending break, then, after a closed block, opens a div whose frame comes from
 * place(), frameFor() and blockValues(). mark() and rewind() save and restore this state together
 * with the output text. room() shares one height budget among nodes in the order they are asked.
 */
#include "platform/page/writer/blockflow.h"

#include "platform/page/style/cssproperty.h"
#include "platform/page/writer/writtenstyle.h"

#include <cmath>

namespace {

// The narrowest a block's lines are made, of the page's width, however wide its margins.
constexpr qreal kNarrowest = 0.25;

// Start and Left both fall through to "left", so every alignment maps to one of four keywords.
QString alignName(ElementStyles::Align align)
{
    switch (align) {
    case ElementStyles::Align::Right:
        return QStringLiteral("right");
    case ElementStyles::Align::Center:
        return QStringLiteral("center");
    case ElementStyles::Align::Justify:
        return QStringLiteral("justify");
    case ElementStyles::Align::Start:
    case ElementStyles::Align::Left:
        break;
    }
    return QStringLiteral("left");
}

} // namespace

BlockFlow::BlockFlow(MarkupText &out, ElementStyles &styles)
    : m_out(out)
    , m_styles(styles)
{
    // The page's frame: a block with no sides or list indent, the root font and Start alignment.
    m_frames.push_back({true, 0, 0, 0, styles.root().fontPx, Align::Start});
}

// m_depth counts the frames pushed past the page's; closeAnonymousHere matches the entries of
// m_anonymous against it, so enter and leave must stay paired.
void BlockFlow::enter(const Frame &frame)
{
    m_frames.push_back(frame);
    ++m_depth;
}

void BlockFlow::leave()
{
    m_frames.pop_back();
    --m_depth;
}

void BlockFlow::blockBegun()
{
    m_needBlock = false;
    m_lineStart = true;
    m_breakDue = false;
}

void BlockFlow::blockEnded()
{
    m_lineStart = true;
    m_breakDue = false;
    m_needBlock = true;
}

// Clearing m_breakDue here keeps beginInline from writing the same pending break a second time.
void BlockFlow::broken()
{
    m_out.append(u"<br />");
    m_out.lineBroken();
    m_lineStart = true;
    m_breakDue = false;
}

void BlockFlow::shown()
{
    ++m_shown;
    m_lineStart = false;
}

// The cache holds -1 (not asked yet), 0 or 1 per node and is sized on the first call, so each node
// is charged against the budget at most once. Example: 2000 characters at 16px in a frame 800 wide
// give 40 lines; with 3 elements that is 40 + 3 + 1 = 44 lines. At normal line height each line is
// 19.2px, so the node needs 844.8px plus its vertical margins and padding.
bool BlockFlow::room(int i)
{
    if (m_room.empty())
        m_room.resize(size_t(m_styles.nodeCount()), -1);
    qint8 &known = m_room[size_t(i)];
    if (known >= 0)
        return known;
    const ElementStyles::Element &e = m_styles.of(i);
    const ElementStyles::Inherited &c = *e.inherited;
    qreal vertical = 0;
    for (const int p : {CssProperty::MarginTop,
                        CssProperty::MarginBottom,
                        CssProperty::PaddingTop,
                        CssProperty::PaddingBottom}) {
        const CssValue *v = e.style.get(p);
        // Negative margins and padding count by their size too, and percentages are taken of the
        // current line width.
        if (v && v->type() == CssValue::Type::Length)
            vertical += std::abs(m_styles.px(v->length(), c.fontPx, width()));
    }
    // (A heading's own margins, a browser's, are some em.)
    vertical += m_styles.isHeading(i) ? 3 * c.fontPx : 0;
    const qreal lineHeight = ElementStyles::lineHeightPx(c);
    // With nothing larger than the defaults, nothing it asks adds height, so the answer is yes and
    // nothing is reserved.
    if (c.fontPx <= m_styles.root().fontPx && lineHeight <= 0 && vertical <= 0) {
        known = 1;
        return true;
    }
    // As many lines as its text fills at its font, and one for each element it holds.
    const qreal lines = m_styles.textLength(i) * c.fontPx / std::max<qreal>(width(), 1)
                        + m_styles.elementCount(i) + 1;
    const qreal height = lines * std::max<qreal>(lineHeight, 1.2 * c.fontPx) + vertical;
    // Only a yes takes from the budget; a no leaves it for later nodes, which may still fit.
    known = height <= HeightBudget - m_reserved;
    if (known)
        m_reserved += height;
    return known;
}

void BlockFlow::beginInline(int owner)
{
    // A pending break is written even when no new block is needed.
    if (m_breakDue)
        broken();
    // Without a closed block before it, the content simply continues in the current block.
    if (!m_needBlock)
        return;
    closeAnonymousHere();
    ElementStyles::Inherited c = m_styles.inheritedOf(owner);
    // It follows a block, so it is never its element's first line: a browser indents no line
    // of it.
    c.indent = 0;
    WrittenStyle style;
    Margins margins;
    // No margins are given here, so place() writes sides only when the frame around is inline and
    // its sides must be carried over; top and bottom are never set.
    place(style, margins, false);
    const Frame block = frameFor(margins, frame().fontPx, c.align);
    // An owner below zero stands for no element and is always given room.
    blockValues(style, c, frame().align, block, owner < 0 || room(owner));
    m_out.append(u"<div");
    m_out.style(style);
    m_out.append(u'>');
    // Its font is the one around it.
    enter(block);
    // Recording the depth lets closeAnonymousHere close this div only while nothing else has been
    // entered since.
    m_anonymous.push_back(m_depth);
    blockBegun();
}

void BlockFlow::closeAnonymousHere()
{
    // An anonymous block open further out is left alone.
    if (m_anonymous.empty() || m_anonymous.back() != m_depth)
        return;
    m_anonymous.pop_back();
    m_out.append(u"</div>");
    leave();
    // The block is marked as ended, so the next inline content opens a fresh anonymous block.
    blockEnded();
}

BlockFlow::Mark BlockFlow::mark() const
{
    // Only the stack sizes and their top entries are saved; rewind rebuilds the tops from these
    // and keeps the entries below as they are.
    return {m_out.mark(),
            m_shown,
            m_depth,
            m_frames.size(),
            m_frames.back(),
            m_anonymous.size(),
            m_anonymous.empty() ? 0 : m_anonymous.back(),
            m_lineStart,
            m_needBlock,
            m_breakDue};
}

void BlockFlow::rewind(const Mark &mark)
{
    m_out.rewind(mark.text);
    m_shown = mark.shown;
    m_depth = mark.depth;
    // Example: a mark taken with 3 frames, then two enter() calls make 5. Here the stack is cut to
    // 2 and the saved top is pushed back, giving 3. A top that was left and replaced is restored
    // the same way.
    m_frames.resize(mark.frames - 1, mark.lastFrame);
    m_frames.push_back(mark.lastFrame);
    if (mark.anonymous > 0) {
        m_anonymous.resize(mark.anonymous - 1);
        m_anonymous.push_back(mark.lastAnonymous);
    } else {
        m_anonymous.clear();
    }
    m_lineStart = mark.lineStart;
    m_needBlock = mark.needBlock;
    m_breakDue = mark.breakDue;
}

std::array<qreal, 2> BlockFlow::ownSides(QLatin1StringView tag)
{
    // Left and right, in pixels, used where the block sets no side of its own.
    if (tag == u"blockquote")
        return {40, 40};
    if (tag == u"dd")
        return {30, 0};
    return {0, 0};
}

BlockFlow::Frame BlockFlow::frameFor(
    const Margins &margins, int fontPx, Align align, QLatin1StringView tag, qreal listIndent) const
{
    const Frame &outer = frame();
    const std::array<qreal, 2> own = ownSides(tag);
    // Written as place() wrote them: inside an inline element, from the page's edges.
    const qreal left = margins[3].value_or(own[0]);
    const qreal right = margins[1].value_or(own[1]);
    // Inside a block frame the outer sides are inherited. Inside an inline frame, place() has
    // already added them into the margins, so only the outer list indent is carried. Example: an
    // outer block frame with left 40 and a margin of 10 gives left 50.
    return {true,
            (outer.block ? outer.left : outer.listIndent) + left + listIndent,
            (outer.block ? outer.right : 0) + right,
            outer.listIndent + listIndent,
            fontPx,
            align};
}

void BlockFlow::place(WrittenStyle &style, Margins &margins, bool room, QLatin1StringView tag) const
{
    const Frame &outer = frame();
    const std::array<qreal, 2> own = ownSides(tag);
    qreal left = margins[3].value_or(own[0]);
    qreal right = margins[1].value_or(own[1]);
    // Within the page: the lines begin no further left than its edge, end no further right,
    // and keep some room between.
    left = std::max(left, -outer.left);
    right = std::max(right, -outer.right);
    // Example: a page 800 wide inside a frame with no sides leaves across = 800 × 0.75 = 600.
    // Margins of left 500 and right 300 sum to 800, so keep = 600 / 800 = 0.75, which gives left
    // 375 and right 225. A quarter of the page stays for the lines.
    const qreal across
        = std::max<qreal>(0, m_styles.pageWidth() * (1 - kNarrowest) - outer.left - outer.right);
    const qreal wide = std::max<qreal>(left, 0) + std::max<qreal>(right, 0);
    if (left + right > across && wide > 0) {
        const qreal keep
            = std::max<qreal>(0, across - std::min<qreal>(left, 0) - std::min<qreal>(right, 0))
              / wide;
        left = left > 0 ? left * keep : left;
        right = right > 0 ? right * keep : right;
    }
    left = std::round(left);
    right = std::round(right);
    // The rich text counts no margins of the blocks around an inline element.
    const bool placed = !outer.block && (outer.left - outer.listIndent != 0 || outer.right != 0);
    if (placed) {
        left += outer.left - outer.listIndent;
        right += outer.right;
    }
    // A side is written only if it was given, was shifted, or differs from the rich text's own;
    // otherwise the default is left standing.
    if (margins[3] || placed || left != own[0])
        margins[3] = left;
    if (margins[1] || placed || right != own[1])
        margins[1] = right;
    // Top and bottom: zeroed without room, else rounded and kept at zero or above.
    for (const size_t k : {0, 2}) {
        if (margins[k])
            margins[k] = room ? std::max<qreal>(0, std::round(*margins[k])) : 0;
    }
    for (size_t k = 0; k < 4; ++k) {
        if (margins[k])
            style.set(CssProperty::marginSides[k], WrittenStyle::pixels(*margins[k]));
    }
}

void BlockFlow::blockValues(WrittenStyle &style,
                            const ElementStyles::Inherited &c,
                            Align given,
                            const Frame &block,
                            bool room) const
{
    // Example: a 10% indent on a page 800 wide, in a block whose left side is 40 and right side is
    // 0, gives 0.1 × 760 = 76px.
    qreal indent
        = c.indentShare
              ? c.indent / 100 * std::max<qreal>(0, m_styles.pageWidth() - block.left - block.right)
              : c.indent;
    // The first line begins no further left than the lines of the block around it.
    indent = std::max(indent, std::min<qreal>(0, frame().left - block.left));
    if (indent != 0)
        style.set(CssProperty::TextIndent, WrittenStyle::pixels(indent));
    const qreal lineHeight = ElementStyles::lineHeightPx(c);
    if (lineHeight > 0 && room) {
        style.set(CssProperty::LineHeight, WrittenStyle::pixels(lineHeight));
        // The rich text keeps a line as high as its font at least, where a browser draws
        // lines closer.
        if (lineHeight < 1.3 * c.fontPx)
            style.set(WrittenStyle::LineHeightType, QStringLiteral("fixed"));
    }
    // Alignment is written only when it differs from what the rich text already hands down.
    if (c.align != given)
        style.set(CssProperty::TextAlign, alignName(c.align));
}

qreal BlockFlow::width() const
{
    // The result can be zero or negative when the sides are wide; room() divides by at least 1 for
    // this reason.
    return m_styles.pageWidth() - frame().left - frame().right;
}
