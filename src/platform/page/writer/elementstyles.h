#pragma once

#include "platform/page/style/computedstyle.h"
#include "platform/page/tree/htmltree.h"

#include <QRgb>

#include <deque>
#include <vector>

class PageStyle;

// What each element of a page computes from its style (the typed values PageStyle gives it)
// and what it hands on to what it holds, as a browser computes it: its font size, line height,
// first-line indent and alignment, whether it shows (display, visibility, and what hides a box
// from the eye), and how its box is laid out. Each element is worked out once, when it is
// first asked for, from its parent's.
class ElementStyles
{
public:
    enum class Align : quint8 { Start, Left, Right, Center, Justify };

    // How an element's box is laid out where its style says otherwise than its tag (Own).
    enum class Display : quint8 { Own, Block, Inline, ListItem, Contents };

    struct LineHeight
    {
        enum class Kind : quint8 { Normal, Multiple, Px };
        Kind kind = Kind::Normal;
        qreal value = 0;

        bool operator==(const LineHeight &) const = default;
    };

    // What an element hands on to what it holds.
    struct Inherited
    {
        int fontPx = 0;
        // A number is handed on as it is, to be taken of each element's own font; a length,
        // or a share of the font, as the pixels it comes to where it is given.
        LineHeight lineHeight;
        qreal indent = 0; // pixels, or a share of the line's width where indentShare
        bool indentShare = false;
        Align align = Align::Start;
        // Where the blocks inside (a table) are placed: by <center>, align="center", …
        Align blocks = Align::Start;
        bool hidden = false;     // visibility: hidden
        bool positioned = false; // a box placed by "position" is open around it
        bool listInside = false; // list markers stand inside the line
        bool hasColor = false;   // a colour the page gives the text
        QRgb color = 0;
        bool hasPageColor = false; // the body's colour, which a table takes in quirks mode
        QRgb pageColor = 0;

        bool operator==(const Inherited &) const = default;
    };

    // One for each node of a page, so kept small: what it hands on mostly equals what its
    // parent hands on, and is then shared with it.
    struct Element
    {
        ComputedStyle style;
        const Inherited *inherited = nullptr;
        Display display = Display::Own;
        bool blockBox = false; // its box takes a width and a height
        bool hidden = false;   // it shows nothing, nor what it holds
        bool known = false;
    };

    // The smallest and largest font sizes kept, in pixels: sizes in em inside sizes in em
    // stay in range.
    static constexpr qreal SmallestFontPx = 1;
    static constexpr qreal LargestFontPx = 10'000;

    ElementStyles(const HtmlTree &tree,
                  const PageStyle &style,
                  qreal defaultFontPx,
                  qreal pageWidthPx);
    // (Its elements point at what it holds.)
    Q_DISABLE_COPY_MOVE(ElementStyles)

    const Element &of(int i);
    // What the element `i` hands on (the page's top's for -1).
    const Inherited &inheritedOf(int i) { return i < 0 ? m_root : *of(i).inherited; }
    const ComputedStyle &styleOf(int i) { return of(i).style; }
    bool isHidden(int i) { return of(i).hidden; }

    const Inherited &root() const { return m_root; }
    int nodeCount() const { return int(m_nodes.size()); }
    // The characters of the text the element `i` holds, and the elements.
    qreal textLength(int i) const;
    qreal elementCount(int i) const;
    bool isHeading(int i) const;
    qreal pageWidth() const { return m_pageWidth; }
    bool quirksMode() const { return m_quirks; }

    // `l` in pixels, for an element whose font size is `fontPx`: a share of `whole`, auto and
    // normal as none.
    qreal px(const CssValue::Length &l, int fontPx, qreal whole = 0) const;

    // The distance between lines of text of `c`, in pixels; 0 for the font's own.
    static qreal lineHeightPx(const Inherited &c);

private:
    Inherited inherit(const Inherited &parent, const HtmlTree::Node &n, const ComputedStyle &style);
    qreal fontPxOf(const HtmlTree::Node &n, const ComputedStyle &style, qreal parentPx) const;
    bool hiddenFromTheEye(int i, const Element &e, const Inherited &parent) const;
    // How wide the text the element `i` holds would stand on one line, at most.
    qreal textWidth(int i, int fontPx) const { return textLength(i) * fontPx; }

    const HtmlTree &m_tree;
    const QList<HtmlTree::Node> &m_nodes;
    const PageStyle &m_style;
    std::vector<Element> m_elements;   // by node
    std::deque<Inherited> m_inherited; // what elements hand on that their parents do not
    std::vector<qint64> m_textBefore;  // by node: the characters of the texts before it
    std::vector<int> m_elementsBefore; // by node: the elements before it
    Inherited m_root;
    qreal m_remPx = 0;
    qreal m_pageWidth = 0;
    bool m_quirks = false;
};
