#include "platform/page/guard/bounds.h"

#include "platform/page/guard/openelements.h"
#include "platform/page/guard/tagreader.h"

namespace HtmlGuard {

bool Bounds::room(int count) const
{
    return m_open.depth() + count <= MaxDepth;
}

bool Bounds::formattingFull(const Tag &tag) const
{
    const std::vector<Formatted> &formatting = m_open.formatting();
    const int from = m_open.lastMarker() + 1;
    int equal = 0;
    for (int k = from; k < int(formatting.size()); ++k) {
        if (formatting[k].name == tag.name && formatting[k].attributes == tag.attributes)
            ++equal;
    }
    if (equal >= 3)
        return false;
    const int open = int(formatting.size()) - from;
    return open >= MaxFormattingHeld
           || (open >= MaxFormatting && m_reopenedOften.count(tag.start) > 0);
}

bool Bounds::leaveOut(const Tag &tag, Namespace ns)
{
    forgetClosed();
    if (m_open.leftOut() >= MaxDepth) {
        // Nested deeper still: the next end tag of its name goes with it, while the
        // element left out last, around it, is open.
        if (m_unplaced.empty()) {
            m_unplacedAt = size_t(m_open.size());
            m_open.markLowest();
        }
        ++m_unplaced[tag.name];
        return false;
    }
    m_open.pushLeftOut(tag.name, ns, tag.written);
    return false;
}

bool Bounds::takesEnd(quint64 name)
{
    forgetClosed();
    const auto unplaced = m_unplaced.find(name);
    if (unplaced == m_unplaced.end() || unplaced->second == 0)
        return false;
    --unplaced->second;
    return true;
}

void Bounds::forgetClosed()
{
    if (!m_unplaced.empty() && m_open.lowest() < m_unplacedAt)
        m_unplaced.clear();
}

} // namespace HtmlGuard
