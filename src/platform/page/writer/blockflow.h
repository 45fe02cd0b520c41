#pragma once

#include "platform/page/writer/elementstyles.h"
#include "platform/page/writer/markuptext.h"

#include <QLatin1StringView>

#include <array>
#include <optional>
#include <vector>

class WrittenStyle;

// The blocks and lines of the markup being written, as a browser flows them: which written
// elements are open and where their lines begin and end on the page, the anonymous blocks
// that text after a closed block stands in, where a line ends, and how high the page has
// grown. The rich text hands down to a block inside another only its margins (and none past
// an inline element), so each block is written with where it stands and what it inherits.
class BlockFlow
{
public:
    using Align = ElementStyles::Align;

    // The room a page's own sizes may take down: an element is written with the room its
    // style asks (vertical margins, a line height, a font larger than the view's) only where
    // what it holds, at those sizes, still fits (reserve()); else without them. The rich
    // text's layout stalls on pages some 8,000,000 pixels high.
    static constexpr qreal HeightBudget = 4'000'000;

    // A written element that is still open.
    struct Frame
    {
        bool block; // whether the rich text counts its margins for the blocks inside
        qreal left; // where the lines inside it begin and end, from the page's edges
        qreal right;
        qreal listIndent; // of `left`, what the rich text indents lists by on its own
        int fontPx;       // the font size the rich text gives what it holds
        Align align;      // the alignment the rich text gives the blocks inside
        qreal below = 0;  // the space below it, once it closes
    };

    // The margins a block is written with: top, right, bottom, left; a side left out keeps
    // the rich text's own.
    using Margins = std::array<std::optional<qreal>, 4>;

    // Where the writing stood, to go back to when what followed showed nothing.
    struct Mark
    {
        MarkupText::Mark text;
        int shown;
        int depth;
        size_t frames;
        Frame lastFrame; // a block written after the mark may have closed it
        size_t anonymous;
        int lastAnonymous;
        bool lineStart;
        bool needBlock;
        bool breakDue;
    };

    BlockFlow(MarkupText &out, ElementStyles &styles);

    const Frame &frame() const { return m_frames.back(); }
    int depth() const { return m_depth; }
    // An element is written open, with what it gives what it holds; and closed.
    void enter(const Frame &frame);
    void leave();

    // The lines of a block just opened begin.
    void blockBegun();
    // A block closed: inline content after it begins a block of its own.
    void blockEnded();
    // Inline content (text, a picture, a break, an inline element) of the element `owner`
    // begins: after a closed block, in an anonymous block of that element.
    void beginInline(int owner);
    // Ends the anonymous block that the content written now stands in directly, if any.
    void closeAnonymousHere();
    // A line ends where flattened content had a block: the break is written before what
    // follows on the next line (none at a block's end, as a browser draws none there).
    void lineBreak() { m_breakDue = !m_lineStart; }
    // A break was written.
    void broken();
    // Text, a picture or a rule was written.
    void shown();
    int shownCount() const { return m_shown; }
    bool needsBlock() const { return m_needBlock; }
    bool atLineStart() const { return m_lineStart; }

    Mark mark() const;
    void rewind(const Mark &mark);

    // The frame a block written with `margins` (as place() wrote them) opens inside the
    // frame open now, its own font `fontPx` and alignment `align`.
    Frame frameFor(const Margins &margins,
                   int fontPx,
                   Align align,
                   QLatin1StringView tag = {},
                   qreal listIndent = 0) const;
    // Writes `margins` into `style`, as the rich text is to count them where the block
    // stands: inside an inline element, where it counts none of the blocks around, with
    // theirs too. No block's lines begin left of the page's edge nor end right of it; above
    // and below, none where the block has no `room` (reserve()).
    void place(WrittenStyle &style, Margins &margins, bool room, QLatin1StringView tag = {}) const;
    // The first-line indent, line height (where it has `room`) and alignment of a block of `c`
    // whose lines lie in `block`, which the rich text does not hand down from the blocks
    // around it (the alignment it does, as `given`, but into no table).
    void blockValues(WrittenStyle &style,
                     const ElementStyles::Inherited &c,
                     Align given,
                     const Frame &block,
                     bool room) const;

    // How wide the lines of the frame open now are.
    qreal width() const;
    // Whether the element `i` is written with the room its style asks: what it holds, at its
    // sizes, fits in what is left of the page's room (HeightBudget), which it then takes.
    // Asked as it is written, in document order; the answer is kept.
    bool room(int i);

private:
    // The rich text's own left and right margins of a block of `tag` that sets none.
    static std::array<qreal, 2> ownSides(QLatin1StringView tag);

    MarkupText &m_out;
    ElementStyles &m_styles;
    std::vector<Frame> m_frames;  // the written elements open now
    std::vector<int> m_anonymous; // the depths at which anonymous blocks are open
    int m_depth = 0;
    int m_shown = 0; // texts, pictures and rules written
    bool m_lineStart = true;
    bool m_needBlock = false;  // a block was closed: inline content begins a block of its own
    bool m_breakDue = false;   // a line of flattened content ended
    qreal m_reserved = 0;      // of the page's room
    std::vector<qint8> m_room; // by node: -1 unknown, else whether it has room
};
