/*
 * Records every grapheme boundary of a text once, in ascending order, so each query is a binary
 * search over m_bounds; for "👍a" the bounds are 0, 2 and 3.
 */
#include "platform/ui/controls/graphemes.h"

#include <QTextBoundaryFinder>

#include <algorithm>

Graphemes::Graphemes(const QString &text)
{
    m_bounds.append(0);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The finder answers -1 past the last boundary, which ends the loop; an empty text keeps only
    // the 0.
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        m_bounds.append(at);
}

qsizetype Graphemes::before(qsizetype position) const
{
    // With bounds 0, 2 and 3, position 1 gives 0 and position 2 gives 1.
    return std::upper_bound(m_bounds.cbegin(), m_bounds.cend(), position) - m_bounds.cbegin() - 1;
}

qsizetype Graphemes::start(qsizetype index) const
{
    return m_bounds.at(qBound(qsizetype(0), index, count()));
}

qsizetype Graphemes::next(qsizetype position) const
{
    const auto after = std::upper_bound(m_bounds.cbegin(), m_bounds.cend(), position);
    return after == m_bounds.cend() ? m_bounds.last() : *after;
}

qsizetype Graphemes::previous(qsizetype position) const
{
    const auto at = std::lower_bound(m_bounds.cbegin(), m_bounds.cend(), position);
    return at == m_bounds.cbegin() ? 0 : *(at - 1);
}

bool Graphemes::isBoundary(qsizetype position) const
{
    return std::binary_search(m_bounds.cbegin(), m_bounds.cend(), position);
}
