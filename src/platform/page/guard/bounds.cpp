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
    const int leftOut = record(tag, ns);
    if (m_open.leftOut() >= MaxDepth) {
        // Nested deeper still: the next end tag of its name goes with it, while the
        // element left out last, around it, is open.
        if (m_unplaced.empty()) {
            m_unplacedAt = size_t(m_open.size());
            m_open.markLowest();
        }
        const bool tablePart
            = ns == Namespace::Html && ((htmlFlags(tag.name) & TablePart) || tag.name == kTemplate);
        // A table's part (but a table) in one of those closes what stands in that first, as
        // a browser clears the stack back to the table's parts.
        if (tablePart && tag.name != kTable && m_unplacedTableParts > 0) {
            while (!m_unplaced.empty() && !m_unplaced.back().tablePart) {
                m_unplaced.back().open = false;
                m_unplaced.pop_back();
            }
        }
        // (The first inside those left out where a browser put it: before a table, maybe.)
        const int outer = coverage();
        const int around = m_open.link(leftOut, m_unplaced.empty() ? m_open.takeCover() : outer);
        m_unplacedByName[tag.name].push_back({m_unplaced.size(), ++m_serial});
        m_unplaced.push_back(
            {around, true, tablePart, m_serial, m_unplacedTableParts, m_open.place()});
        m_unplacedTableParts += tablePart ? 1 : 0;
        return false;
    }
    const bool often = (flagsOf(ns, tag.name) & Formatting) && this->often(tag);
    m_open.pushLeftOut(tag.name, ns, tag.written, leftOut, tag.attributes, often);
    return false;
}

int Bounds::record(const Tag &tag, Namespace ns)
{
    const qsizetype end = tag.cut >= 0 ? tag.cut : tag.end;
    QByteArray written(m_page + tag.start, end - tag.start);
    if (tag.cut >= 0)
        written += '>';
    m_leftOut.append({-1, written, ns});
    return int(m_leftOut.size()) - 1;
}

bool Bounds::takesEnd(quint64 name)
{
    forgetClosed();
    // Inside a table's part of those, an element below them is out of any end tag's scope: a
    // browser ignores the tag.
    const auto unplaced = m_unplacedByName.find(name);
    if (unplaced == m_unplacedByName.end())
        return m_unplacedTableParts > 0;
    // (Those closed with one around them are still named.)
    std::vector<Named> &named = unplaced->second;
    while (!named.empty()
           && (named.back().index >= m_unplaced.size()
               || m_unplaced[named.back().index].serial != named.back().serial
               || !m_unplaced[named.back().index].open))
        named.pop_back();
    if (named.empty())
        return m_unplacedTableParts > 0;
    // A table's part inside ends the scope of any other: a browser ignores the tag.
    const Unplaced &own = m_unplaced[named.back().index];
    if (!own.tablePart && m_unplacedTableParts > own.tablePartsBefore)
        return true;
    // It closes what it holds too.
    for (size_t k = named.back().index; k < m_unplaced.size(); ++k) {
        if (m_unplaced[k].open) {
            m_unplaced[k].open = false;
            m_unplacedTableParts -= m_unplaced[k].tablePart ? 1 : 0;
        }
    }
    named.pop_back();
    while (!m_unplaced.empty() && !m_unplaced.back().open)
        m_unplaced.pop_back();
    return true;
}

bool Bounds::tablePartUnplaced()
{
    forgetClosed();
    return m_unplacedTableParts > 0;
}

void Bounds::closeUnplaced()
{
    m_unplaced.clear();
    m_unplacedTableParts = 0;
}

int Bounds::unplacedPlace()
{
    coverage();
    return m_unplaced.empty() || m_unplaced.back().tablePart ? -2 : m_unplaced.back().place;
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
        m_unplacedTableParts = 0;
    }
}

} // namespace HtmlGuard
