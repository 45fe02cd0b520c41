#pragma once

#include "platform/page/tree/htmltree.h"
#include "platform/page/writer/elementstyles.h"

#include <memory>
#include <vector>

class PageStyle;

// Whether an element the guard left out for a bound (HtmlTree::leftOutLinks()) hides a node
// it held: by its shape, its `hidden`, or by its style, of its attribute or of the page's
// sheets (asked of HtmlTree::leftOutTree()), as display: none or visibility: hidden would;
// a visible element inside shows nothing either. Each chain of left-out elements is worked out
// once, when a node inside it is first asked about.
class LeftOutHiding
{
public:
    LeftOutHiding(const HtmlTree &tree,
                  const PageStyle &style,
                  qreal defaultFontPx,
                  qreal pageWidthPx);

    bool hides(int node);

private:
    void readElements();

    const HtmlTree &m_tree;
    const PageStyle &m_style;
    qreal m_defaultFontPx;
    qreal m_pageWidthPx;
    // By link: whether its chain hides what it holds (-1 while not known), and whether its own
    // element does.
    std::vector<qint8> m_chainHides;
    std::vector<bool> m_elementHides;
    std::vector<int> m_chain;
};
