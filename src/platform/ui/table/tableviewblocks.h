/*
 * Lets the table's data source and delegate be written as std::function fields instead of
 * subclasses. Each class overrides the interface methods listed below and routes each one to the
 * public block field of the same meaning. The table keeps one of each in a unique_ptr and fills
 * the fields through its chaining on… setters; dataSourceBlocks() and delegateBlocks() also expose
 * the fields directly. A field may be assigned or cleared at any time, and an empty function
 * restores that method's fallback. Both classes are final, so the forwarding cannot be changed by
 * further subclassing.
 */
#pragma once

#include "platform/ui/table/tableviewdatasource.h"
#include "platform/ui/table/tableviewdelegate.h"

#include <functional>

// Data-source answers given as functions; unset ones answer like an empty table.
class TableViewDataSourceBlocks final : public TableViewDataSource
{
public:
    // Called with the table on every section-count query; when empty, the count is one section.
    std::function<int(TableView *)> numberOfSectionsInTableViewBlock;
    // When empty, the list of index titles is empty.
    std::function<QStringList(TableView *)> sectionIndexTitlesForTableViewBlock;
    // Asked per row; when empty, no row is editable.
    std::function<bool(TableView *, const IndexPath &)> canEditRowAtIndexPathBlock;
    std::function<bool(TableView *, const IndexPath &)> canMoveRowAtIndexPathBlock;
    // Receives the table so the block can call dequeueReusableCell on it; when empty, the cell is
    // null.
    std::function<TableViewCell *(TableView *, const IndexPath &)> cellForRowAtIndexPathBlock;
    // Receives the style being committed and the row; the block must update the model itself,
    // since the adapter changes nothing.
    std::function<void(TableView *, TableEditingStyle, const IndexPath &)> commitEditingStyleBlock;
    std::function<void(TableView *, const IndexPath &, const IndexPath &)> moveRowAtIndexPathBlock;
    std::function<int(TableView *, int)> numberOfRowsInSectionBlock;
    // Maps an index title and its position to a section; when empty, the position is returned
    // unchanged.
    std::function<int(TableView *, const QString &, int)> sectionForSectionIndexTitleBlock;
    std::function<QString(TableView *, int)> titleForFooterInSectionBlock;
    std::function<QString(TableView *, int)> titleForHeaderInSectionBlock;

    int numberOfSections(TableView *t) override;
    QStringList sectionIndexTitles(TableView *t) override;
    bool canEditRow(TableView *t, const IndexPath &p) override;
    bool canMoveRow(TableView *t, const IndexPath &p) override;
    TableViewCell *cellForRow(TableView *t, const IndexPath &p) override;
    void commitEditingStyle(TableView *t, TableEditingStyle s, const IndexPath &p) override;
    void moveRow(TableView *t, const IndexPath &from, const IndexPath &to) override;
    int numberOfRows(TableView *t, int section) override;
    int sectionForSectionIndexTitle(TableView *t, const QString &title, int index) override;
    QString titleForFooter(TableView *t, int section) override;
    QString titleForHeader(TableView *t, int section) override;
};

// Delegate answers given as functions; unset ones answer like the delegate's defaults.
class TableViewDelegateBlocks final : public TableViewDelegate
{
public:
    std::function<void(TableView *, const IndexPath &)>
        accessoryButtonTappedForRowWithIndexPathBlock;
    std::function<void(TableView *, const IndexPath &)> didDeselectRowAtIndexPathBlock;
    std::function<void(TableView *, const IndexPath &)> didEndEditingRowAtIndexPathBlock;
    std::function<void(TableView *, const IndexPath &)> didSelectRowAtIndexPathBlock;
    // When empty, every row answers Delete.
    std::function<TableEditingStyle(TableView *, const IndexPath &)>
        editingStyleForRowAtIndexPathBlock;
    // Height blocks answer -1 when empty, so a block that returns -1 cannot be told apart from an
    // unset one.
    std::function<qreal(TableView *, int)> heightForFooterInSectionBlock;
    std::function<qreal(TableView *, int)> heightForHeaderInSectionBlock;
    std::function<qreal(TableView *, const IndexPath &)> heightForRowAtIndexPathBlock;
    std::function<bool(TableView *, const IndexPath &)> shouldIndentWhileEditingRowAtIndexPathBlock;
    std::function<IndexPath(TableView *, const IndexPath &, const IndexPath &)>
        targetIndexPathForMoveFromRowAtIndexPathBlock;
    // Title for the delete button revealed by a swipe; when empty, the fixed default title is
    // used.
    std::function<QString(TableView *, const IndexPath &)>
        titleForDeleteConfirmationButtonForRowAtIndexPathBlock;
    // When empty, the section has no custom footer view (nullptr); viewForHeaderInSectionBlock
    // below does the same for headers.
    std::function<QWidget *(TableView *, int)> viewForFooterInSectionBlock;
    std::function<QWidget *(TableView *, int)> viewForHeaderInSectionBlock;
    std::function<void(TableView *, const IndexPath &)> willBeginEditingRowAtIndexPathBlock;
    // Both will… blocks return the path to act on; when empty, the incoming path is returned.
    std::function<IndexPath(TableView *, const IndexPath &)> willDeselectRowAtIndexPathBlock;
    // Called with the cell about to be shown and the path it will show.
    std::function<void(TableView *, TableViewCell *, const IndexPath &)> willDisplayCellBlock;
    std::function<IndexPath(TableView *, const IndexPath &)> willSelectRowAtIndexPathBlock;

    void accessoryButtonTapped(TableView *t, const IndexPath &p) override;
    void didDeselectRow(TableView *t, const IndexPath &p) override;
    void didEndEditingRow(TableView *t, const IndexPath &p) override;
    void didSelectRow(TableView *t, const IndexPath &p) override;
    TableEditingStyle editingStyleForRow(TableView *t, const IndexPath &p) override;
    qreal heightForFooter(TableView *t, int s) override;
    qreal heightForHeader(TableView *t, int s) override;
    qreal heightForRow(TableView *t, const IndexPath &p) override;
    bool shouldIndentWhileEditingRow(TableView *t, const IndexPath &p) override;
    IndexPath
    targetIndexPathForMove(TableView *t, const IndexPath &from, const IndexPath &proposed) override;
    QString titleForDeleteConfirmationButton(TableView *t, const IndexPath &p) override;
    QWidget *viewForFooter(TableView *t, int s) override;
    QWidget *viewForHeader(TableView *t, int s) override;
    void willBeginEditingRow(TableView *t, const IndexPath &p) override;
    IndexPath willDeselectRow(TableView *t, const IndexPath &p) override;
    void willDisplayCell(TableView *t, TableViewCell *c, const IndexPath &p) override;
    IndexPath willSelectRow(TableView *t, const IndexPath &p) override;
};
