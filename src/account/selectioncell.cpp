/*
 * A table cell that sizes itself to the 44-point default height.
 */
#include "selectioncell.h"

SelectionCell::SelectionCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    resize(width(), DefaultHeight);
}
