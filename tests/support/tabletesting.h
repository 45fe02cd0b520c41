#pragma once

#include "platform/ui/table/tableview.h"

#include <QWidget>

// Whether a list scrolled to its end, as far as it goes, shows its last row whole inside its
// window (not under the window's edge, nor past it).
inline bool lastRowShowsWhole(TableView *table)
{
    const int section = table->numberOfSections() - 1;
    const int row = section < 0 ? -1 : table->numberOfRows(section) - 1;
    if (row < 0)
        return true;
    table->scrollToRow({section, row}, TableView::ScrollPosition::Bottom, false);
    const TableViewCell *cell = table->cellForRow({section, row});
    if (!cell)
        return false;
    const QWidget *window = table->window();
    return window->rect().contains(QRect(cell->mapTo(window, QPoint(0, 0)), cell->size()));
}
