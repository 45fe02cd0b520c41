#pragma once

#include "platform/ui/table/tableview.h"

class QLabel;
class QWidget;
class TruncatingLabel;

// What the rows of the news screens share.
namespace NewsCells {

// A one-line label of plain text on `parent`: a long text shows its start and ends in "…".
TruncatingLabel *line(QWidget *parent, const char *name);
// What a line (of a cell, of a title) is given of an outside text: its first
// MaxLineCharacters. It shows a few dozen; all the rest would be laid out again at every
// paint, tens of milliseconds for a 100,000-character text.
constexpr int MaxLineCharacters = 200;
QString lineText(const QString &text);
// Two labels of equal height filling the cell from top to bottom, `left` points in from its
// left edge and `right` points in from its right edge (or from the accessory, if that is
// further in).
void stackTwoLines(TableViewCell *cell, QLabel *first, QLabel *second, int left, int right);

// A row of the table: one waiting under "Cell", else a new one with the disclosure mark.
template<class Cell>
Cell *dequeue(TableView *table)
{
    const QString identifier = QStringLiteral("Cell");
    auto *cell = qobject_cast<Cell *>(table->dequeueReusableCell(identifier));
    if (!cell) {
        cell = new Cell(identifier);
        cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
    }
    return cell;
}

} // namespace NewsCells
