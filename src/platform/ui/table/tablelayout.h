#pragma once

#include "platform/ui/table/indexpath.h"

#include <QList>

#include <vector>

// Where a table's section headers, rows and footers lie down its length, worked out from
// their heights alone: the tops of the rows, the rows an offset shows, and where a section
// header stands when the headers stick (the plain style). Built section by section:
// reset(), then addSection() and addRow() for each of its rows, in order.
class TableLayout
{
public:
    // Starts again; the first section begins at `top` (below a table header view).
    void reset(qreal top = 0);
    // A new last section; `rowCount` only reserves room for the rows that follow.
    void addSection(qreal headerHeight, qreal footerHeight, int rowCount = 0);
    // A row at the end of the last section.
    void addRow(qreal height);

    // While the headers stick, a section's header stays at the top of the view while the
    // section's rows scroll under it, until the section's end pushes it away.
    bool stickyHeaders() const { return m_sticky; }
    void setStickyHeaders(bool sticky) { m_sticky = sticky; }

    int sectionCount() const { return int(m_sections.size()); }
    // 0 for a section that does not exist.
    int rowCount(int section) const;
    bool contains(const IndexPath &indexPath) const;

    // The section's top, where its header begins.
    qreal sectionTop(int section) const { return m_sections[section].top; }
    qreal headerHeight(int section) const { return m_sections[section].headerHeight; }
    // Below the section's last row, where its footer begins.
    qreal footerTop(int section) const { return m_sections[section].rowTops.back(); }
    qreal footerHeight(int section) const { return m_sections[section].footerHeight; }
    qreal sectionBottom(int section) const { return footerTop(section) + footerHeight(section); }
    qreal rowTop(const IndexPath &indexPath) const;
    qreal rowHeight(const IndexPath &indexPath) const;
    // The bottom of the last section (the top given to reset() without sections).
    qreal height() const;

    // The row at `y`, or an invalid path over a header, a footer or outside the rows.
    IndexPath rowAt(qreal y) const;
    // Whether any of the section lies in the strip [top, top + height).
    bool isSectionVisible(int section, qreal top, qreal height) const;
    // The rows that lie, whole or in part, in the strip [top, top + height), in order.
    QList<IndexPath> visibleRows(qreal top, qreal height) const;
    // Where the section's header stands when the view's top is at `offset`.
    qreal headerTop(int section, qreal offset) const;

private:
    struct Section
    {
        qreal top = 0;
        qreal headerHeight = 0;
        qreal footerHeight = 0;
        std::vector<qreal> rowTops; // row count + 1 entries; the last is the rows' end
    };
    std::vector<Section> m_sections;
    qreal m_top = 0;
    bool m_sticky = false;
};
