#include "tableviewwithblock.h"

TableViewWithBlock::TableViewWithBlock(QWidget *parent)
    : TableView(Style::Plain, parent)
{
    setBackgroundColor(Qt::white);
}

void TableViewWithBlock::initTableViewDataSourceAndDelegate(RowsBlock rows,
                                                            CellBlock cell,
                                                            SelectBlock select)
{
    m_rows = std::move(rows);
    m_cell = std::move(cell);
    m_select = std::move(select);
    setDataSource(this);
    setDelegate(this);
    reloadData();
}

int TableViewWithBlock::numberOfRows(TableView *table, int section)
{
    return m_rows ? m_rows(table, section) : 0;
}

TableViewCell *TableViewWithBlock::cellForRow(TableView *table, const IndexPath &indexPath)
{
    return m_cell ? m_cell(table, indexPath) : nullptr;
}

qreal TableViewWithBlock::heightForRow(TableView *, const IndexPath &)
{
    // The cells the callback builds keep the default row height; building a throwaway cell
    // only to measure it would cost a cell per row and answer the same.
    return m_cell ? rowHeight() : 0;
}

void TableViewWithBlock::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    if (m_select)
        m_select(table, indexPath);
}
