#include "platform/page/guard/bounds.h"

#include "platform/page/guard/elementrules.h"
#include "platform/page/guard/openelements.h"
#include "platform/page/guard/tagreader.h"

namespace HtmlGuard {

bool Bounds::room(int count) const
{
    return m_open.depth() + count <= MaxDepth;
}

bool Bounds::formattingFull(const Tag &tag) const
{
    // As the parser holds them: without those left out.
    const std::vector<Formatted> &formatting = m_open.formatting();
    int open = 0;
    int equal = 0;
    for (int k = m_open.lastMarker() + 1; k < int(formatting.size()); ++k) {
        if (!formatting[k].kept())
            continue;
        ++open;
        if (formatting[k].name == tag.name && formatting[k].attributes == tag.attributes)
            ++equal;
    }
    if (equal >= 3)
        return false;
    return open >= MaxFormattingHeld || (open >= MaxFormatting && often(tag));
}

bool Bounds::often(const Tag &tag) const
{
    // Once one past the bound would be opened again often, those past it that follow while it
    // is in the list are left out too: the page leaves formatting open from paragraph to
    // paragraph, and each kept would be opened again in every one.
    return m_reopenedOften.count(tag.start) > 0 || m_open.holdsOften();
}

bool Bounds::leaveOut(const Tag &tag, Namespace ns)
{
    forgetClosed();
    const qsizetype end = tag.cut >= 0 ? tag.cut : tag.end;
    QByteArray written(m_page + tag.start, end - tag.start);
    if (tag.cut >= 0)
        written += '>';
    m_leftOut.append({-1, written, ns});
    const int leftOut = int(m_leftOut.size()) - 1;
    if (m_open.leftOut() >= MaxDepth) {
        // Nested deeper still: the next end tag of its name goes with it, while the
        // element left out last, around it, is open.
        if (m_unplaced.empty()) {
            m_unplacedAt = size_t(m_open.size());
            m_open.markLowest();
        }
        m_unplacedByName[tag.name].push_back(int(m_unplaced.size()));
        m_unplaced.push_back({m_open.link(leftOut, coverage()), true});
        return false;
    }
    const bool often = (flagsOf(ns, tag.name) & Formatting) && this->often(tag);
    m_open.pushLeftOut(tag.name, ns, tag.written, leftOut, tag.attributes, often);
    return false;
}

bool Bounds::takesEnd(quint64 name)
{
    forgetClosed();
    const auto unplaced = m_unplacedByName.find(name);
    if (unplaced == m_unplacedByName.end() || unplaced->second.empty())
        return false;
    m_unplaced[size_t(unplaced->second.back())].open = false;
    unplaced->second.pop_back();
    return true;
}

int Bounds::coverage()
{
    forgetClosed();
    while (!m_unplaced.empty() && !m_unplaced.back().open)
        m_unplaced.pop_back();
    return m_unplaced.empty() ? m_open.coverage() : m_unplaced.back().around;
}

void Bounds::forgetClosed()
{
    if (!m_unplaced.empty() && m_open.lowest() < m_unplacedAt) {
        m_unplaced.clear();
        m_unplacedByName.clear();
    }
}

} // namespace HtmlGuard
