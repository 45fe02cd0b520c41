/*
 * Implements the two block adapters declared alongside. Each override checks whether its
 * std::function member is set and, if so, passes the table and arguments straight to it; otherwise
 * it returns a fixed fallback. With no blocks set, the data source reports one section with zero
 * rows, no cells, no titles, and rows that can be neither edited nor moved. The delegate with no
 * blocks answers -1 for every height, keeps proposed and requested index paths as given, and
 * reports every row as Delete style. The adapters keep no other state, so assigning or clearing a
 * block takes effect on the very next call.
 */
#include "platform/ui/table/tableviewblocks.h"

int TableViewDataSourceBlocks::numberOfSections(TableView *t)
{
    // With no block the table has one section; since numberOfRows answers 0, an unconfigured
    // adapter shows a single empty section rather than none at all.
    return numberOfSectionsInTableViewBlock ? numberOfSectionsInTableViewBlock(t) : 1;
}
QStringList TableViewDataSourceBlocks::sectionIndexTitles(TableView *t)
{
    return sectionIndexTitlesForTableViewBlock ? sectionIndexTitlesForTableViewBlock(t)
                                               : QStringList();
}
bool TableViewDataSourceBlocks::canEditRow(TableView *t, const IndexPath &p)
{
    // An unset block makes every row non-editable, so a table built from blocks offers no
    // swipe-to-delete until this block answers true.
    return canEditRowAtIndexPathBlock ? canEditRowAtIndexPathBlock(t, p) : false;
}
bool TableViewDataSourceBlocks::canMoveRow(TableView *t, const IndexPath &p)
{
    return canMoveRowAtIndexPathBlock ? canMoveRowAtIndexPathBlock(t, p) : false;
}
TableViewCell *TableViewDataSourceBlocks::cellForRow(TableView *t, const IndexPath &p)
{
    // Without a block every row gets a null cell, even when numberOfRowsInSectionBlock reports
    // rows.
    return cellForRowAtIndexPathBlock ? cellForRowAtIndexPathBlock(t, p) : nullptr;
}
void TableViewDataSourceBlocks::commitEditingStyle(TableView *t,
                                                   TableEditingStyle s,
                                                   const IndexPath &p)
{
    // With no block the commit is a no-op and the model is left as it was.
    if (commitEditingStyleBlock)
        commitEditingStyleBlock(t, s, p);
}
void TableViewDataSourceBlocks::moveRow(TableView *t, const IndexPath &from, const IndexPath &to)
{
    if (moveRowAtIndexPathBlock)
        moveRowAtIndexPathBlock(t, from, to);
}
int TableViewDataSourceBlocks::numberOfRows(TableView *t, int section)
{
    return numberOfRowsInSectionBlock ? numberOfRowsInSectionBlock(t, section) : 0;
}
int TableViewDataSourceBlocks::sectionForSectionIndexTitle(TableView *t,
                                                           const QString &title,
                                                           int index)
{
    // Falls back to the title's own position in the index list, which assumes one index title per
    // section in order; for example, the title at index 2 maps to section 2.
    return sectionForSectionIndexTitleBlock ? sectionForSectionIndexTitleBlock(t, title, index)
                                            : index;
}
QString TableViewDataSourceBlocks::titleForFooter(TableView *t, int section)
{
    return titleForFooterInSectionBlock ? titleForFooterInSectionBlock(t, section) : QString();
}
QString TableViewDataSourceBlocks::titleForHeader(TableView *t, int section)
{
    return titleForHeaderInSectionBlock ? titleForHeaderInSectionBlock(t, section) : QString();
}

void TableViewDelegateBlocks::accessoryButtonTapped(TableView *t, const IndexPath &p)
{
    if (accessoryButtonTappedForRowWithIndexPathBlock)
        accessoryButtonTappedForRowWithIndexPathBlock(t, p);
}
void TableViewDelegateBlocks::didDeselectRow(TableView *t, const IndexPath &p)
{
    if (didDeselectRowAtIndexPathBlock)
        didDeselectRowAtIndexPathBlock(t, p);
}
void TableViewDelegateBlocks::didEndEditingRow(TableView *t, const IndexPath &p)
{
    if (didEndEditingRowAtIndexPathBlock)
        didEndEditingRowAtIndexPathBlock(t, p);
}
void TableViewDelegateBlocks::didSelectRow(TableView *t, const IndexPath &p)
{
    if (didSelectRowAtIndexPathBlock)
        didSelectRowAtIndexPathBlock(t, p);
}
TableEditingStyle TableViewDelegateBlocks::editingStyleForRow(TableView *t, const IndexPath &p)
{
    // Unset, every row reports Delete, so canEditRow alone decides whether a row qualifies for the
    // swipe delete button.
    return editingStyleForRowAtIndexPathBlock ? editingStyleForRowAtIndexPathBlock(t, p)
                                              : TableEditingStyle::Delete;
}
qreal TableViewDelegateBlocks::heightForFooter(TableView *t, int s)
{
    // All three height methods use -1 as their no-answer value, the same value the table's
    // m_headerHeight and m_footerHeight start with.
    return heightForFooterInSectionBlock ? heightForFooterInSectionBlock(t, s) : -1;
}
qreal TableViewDelegateBlocks::heightForHeader(TableView *t, int s)
{
    return heightForHeaderInSectionBlock ? heightForHeaderInSectionBlock(t, s) : -1;
}
qreal TableViewDelegateBlocks::heightForRow(TableView *t, const IndexPath &p)
{
    return heightForRowAtIndexPathBlock ? heightForRowAtIndexPathBlock(t, p) : -1;
}
bool TableViewDelegateBlocks::shouldIndentWhileEditingRow(TableView *t, const IndexPath &p)
{
    // Defaults to indenting every row while editing.
    return shouldIndentWhileEditingRowAtIndexPathBlock
               ? shouldIndentWhileEditingRowAtIndexPathBlock(t, p)
               : true;
}
IndexPath TableViewDelegateBlocks::targetIndexPathForMove(TableView *t,
                                                          const IndexPath &from,
                                                          const IndexPath &proposed)
{
    // Without a block a moved row lands exactly where it was proposed.
    return targetIndexPathForMoveFromRowAtIndexPathBlock
               ? targetIndexPathForMoveFromRowAtIndexPathBlock(t, from, proposed)
               : proposed;
}
QString TableViewDelegateBlocks::titleForDeleteConfirmationButton(TableView *t, const IndexPath &p)
{
    // The fixed default title is used only when no block is set; a block that returns an empty
    // string gives the button an empty title.
    return titleForDeleteConfirmationButtonForRowAtIndexPathBlock
               ? titleForDeleteConfirmationButtonForRowAtIndexPathBlock(t, p)
               : QStringLiteral("删除");
}
QWidget *TableViewDelegateBlocks::viewForFooter(TableView *t, int s)
{
    return viewForFooterInSectionBlock ? viewForFooterInSectionBlock(t, s) : nullptr;
}
QWidget *TableViewDelegateBlocks::viewForHeader(TableView *t, int s)
{
    return viewForHeaderInSectionBlock ? viewForHeaderInSectionBlock(t, s) : nullptr;
}
void TableViewDelegateBlocks::willBeginEditingRow(TableView *t, const IndexPath &p)
{
    if (willBeginEditingRowAtIndexPathBlock)
        willBeginEditingRowAtIndexPathBlock(t, p);
}
IndexPath TableViewDelegateBlocks::willDeselectRow(TableView *t, const IndexPath &p)
{
    // Returning the incoming path lets the deselection go ahead as requested; a block may return a
    // different path to redirect it.
    return willDeselectRowAtIndexPathBlock ? willDeselectRowAtIndexPathBlock(t, p) : p;
}
void TableViewDelegateBlocks::willDisplayCell(TableView *t, TableViewCell *c, const IndexPath &p)
{
    if (willDisplayCellBlock)
        willDisplayCellBlock(t, c, p);
}
IndexPath TableViewDelegateBlocks::willSelectRow(TableView *t, const IndexPath &p)
{
    // Same rule as willDeselectRow: unset passes the path through, while a block may substitute
    // another row.
    return willSelectRowAtIndexPathBlock ? willSelectRowAtIndexPathBlock(t, p) : p;
}
