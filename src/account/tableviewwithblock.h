#pragma once

#include "platform/ui/table/tableview.h"

#include <functional>

// A table that is its own data source and delegate and hands every question to three
// callbacks: the rows of a section, the cell of a row, and the selection of a row.
class TableViewWithBlock final :
    public TableView,
    public TableViewDataSource,
    public TableViewDelegate
{
    Q_OBJECT
public:
    using RowsBlock = std::function<int(TableView *table, int section)>;
    using CellBlock = std::function<TableViewCell *(TableView *table, const IndexPath &path)>;
    using SelectBlock = std::function<void(TableView *table, const IndexPath &path)>;

    explicit TableViewWithBlock(QWidget *parent = nullptr);

    void initTableViewDataSourceAndDelegate(RowsBlock rows, CellBlock cell, SelectBlock select);

    const RowsBlock &numberOfRowsInSectionBlock() const { return m_rows; }
    const CellBlock &cellForRowAtIndexPath() const { return m_cell; }
    const SelectBlock &didDeselectRowAtIndexPathBlock() const { return m_select; }

    // The table's own questions, besides the data source's of the same names below.
    using TableView::cellForRow;
    using TableView::numberOfRows;

    // As its own data source and delegate.
    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

private:
    RowsBlock m_rows;
    CellBlock m_cell;
    SelectBlock m_select;
};
