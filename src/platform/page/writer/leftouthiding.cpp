/*
 * Answers whether a left-out element around a node hides it, styling the left-out tree once and
 * caching answers by link. The first hides() call for a linked node runs readElements(), which
 * records whether each link's own element hides; hides() then walks outward by `outer` and stores
 * the answer for every link it passes.
 */
#include "platform/page/writer/leftouthiding.h"

#include "platform/page/writer/elementshape.h"

LeftOutHiding::LeftOutHiding(const HtmlTree &tree,
                             const PageStyle &style,
                             qreal defaultFontPx,
                             qreal pageWidthPx)
    : m_tree(tree)
    , m_style(style)
    , m_defaultFontPx(defaultFontPx)
    , m_pageWidthPx(pageWidthPx)
{}

void LeftOutHiding::readElements()
{
    const QList<HtmlTree::LeftOutLink> &links = m_tree.leftOutLinks();
    const HtmlTree &apart = m_tree.leftOutTree();
    ElementStyles styles(apart, m_style, m_defaultFontPx, m_pageWidthPx);
    m_chainHides.assign(size_t(links.size()), -1);
    m_elementHides.reserve(size_t(links.size()));
    for (const HtmlTree::LeftOutLink &link : links) {
        bool hides = false;
        // A link without an element hides nothing itself, only through its outer links.
        if (link.element >= 0) {
            const HtmlTree::Node &e = apart.nodes().at(link.element);
            hides = (e.ns == HtmlTree::Namespace::Html
                     && ElementShape::of(e.name).kind == ElementShape::Kind::Hidden)
                    || styles.isHidden(link.element) || styles.inheritedOf(link.element).hidden;
        }
        m_elementHides.push_back(hides);
    }
}

bool LeftOutHiding::hides(int node)
{
    const QList<HtmlTree::LeftOutLink> &links = m_tree.leftOutLinks();
    int link = m_tree.nodes().at(node).leftOut;
    if (link < 0)
        return false;
    if (m_chainHides.empty())
        readElements();
    // Along the chain, as far as it is not known yet.
    m_chain.clear();
    while (link >= 0 && m_chainHides[size_t(link)] < 0) {
        m_chain.push_back(link);
        link = links[link].outer;
    }
    bool hides = link >= 0 && m_chainHides[size_t(link)] == 1;
    // Links are settled outermost first, so a hiding outer link marks every inner one: with chain
    // A→B→C and only C's element hiding, C, B and A all get 1.
    for (auto it = m_chain.crbegin(); it != m_chain.crend(); ++it) {
        hides = hides || m_elementHides[size_t(*it)];
        m_chainHides[size_t(*it)] = hides ? 1 : 0;
    }
    return hides;
}
