/*
 * Implements TableLayout as a list of sections. Each section holds its top, its header and footer
 * heights, and a vector of running row tops, so each position is a lookup and each search by y is
 * binary. addSection starts the vector with one entry, the end of the header. Each addRow appends
 * the last entry plus the new height, so a section of n rows holds n + 1 entries. Each new section
 * starts at height(), which is the bottom of the section before it or the top given to reset().
 */
#include "platform/ui/table/tablelayout.h"

#include <QtGlobal>

#include <algorithm>

void TableLayout::reset(qreal top)
{
    m_sections.clear();
    m_top = top;
}

void TableLayout::addSection(qreal headerHeight, qreal footerHeight, int rowCount)
{
    Section section;
    section.top = height();
    section.headerHeight = headerHeight;
    section.footerHeight = footerHeight;
    // Room for the starting entry as well as the rows; qMax keeps a negative count from turning
    // into a huge size_t.
    section.rowTops.reserve(size_t(qMax(0, rowCount)) + 1);
    section.rowTops.push_back(section.top + headerHeight);
    m_sections.push_back(std::move(section));
}

void TableLayout::addRow(qreal height)
{
    // A section must be added first; back() on an empty section list is undefined.
    std::vector<qreal> &tops = m_sections.back().rowTops;
    tops.push_back(tops.back() + height);
}

int TableLayout::rowCount(int section) const
{
    if (section < 0 || section >= sectionCount())
        return 0;
    return int(m_sections[section].rowTops.size()) - 1;
}

bool TableLayout::contains(const IndexPath &indexPath) const
{
    return indexPath.row >= 0 && indexPath.row < rowCount(indexPath.section);
}

qreal TableLayout::rowTop(const IndexPath &indexPath) const
{
    // Unchecked: the path must satisfy contains(), as rectForRow checks before calling here.
    return m_sections[indexPath.section].rowTops[indexPath.row];
}

qreal TableLayout::rowHeight(const IndexPath &indexPath) const
{
    const std::vector<qreal> &tops = m_sections[indexPath.section].rowTops;
    return tops[indexPath.row + 1] - tops[indexPath.row];
}

qreal TableLayout::height() const
{
    return m_sections.empty() ? m_top : sectionBottom(sectionCount() - 1);
}

IndexPath TableLayout::rowAt(qreal y) const
{
    for (int s = 0; s < sectionCount(); ++s) {
        const std::vector<qreal> &tops = m_sections[s].rowTops;
        // Points over this section's header or footer fall outside [first top, rows' end), so the
        // loop goes on to the next section and, past all of them, returns an invalid path.
        if (y < tops.front() || y >= tops.back())
            continue;
        // With tops {44, 88, 132}, y = 100 finds 132 at index 2, giving row 1; y = 88 also gives
        // row 1, because a row owns its own top.
        const auto it = std::upper_bound(tops.begin(), tops.end(), y);
        return {s, int(it - tops.begin()) - 1};
    }
    return {};
}

bool TableLayout::isSectionVisible(int section, qreal top, qreal height) const
{
    return sectionBottom(section) > top && sectionTop(section) < top + height;
}

QList<IndexPath> TableLayout::visibleRows(qreal top, qreal height) const
{
    QList<IndexPath> rows;
    const qreal bottom = top + height;
    for (int s = 0; s < sectionCount(); ++s) {
        if (!isSectionVisible(s, top, height))
            continue;
        const std::vector<qreal> &tops = m_sections[s].rowTops;
        const int count = int(tops.size()) - 1;
        // The first row whose bottom lies below the top edge.
        const auto first = std::upper_bound(tops.begin() + 1, tops.end(), top);
        for (int r = int(first - tops.begin()) - 1; r < count && tops[r] < bottom; ++r)
            rows.append({s, r});
    }
    return rows;
}

qreal TableLayout::headerTop(int section, qreal offset) const
{
    const qreal top = sectionTop(section);
    if (!m_sticky)
        return top;
    // With section top 0, bottom 500, header 30: offset 100 gives 100, so the header sticks;
    // offset 480 gives min(480, 470) = 470, so the section's end pushes it up; offset -20 gives 0.
    return qMax(top, qMin(offset, sectionBottom(section) - headerHeight(section)));
}
