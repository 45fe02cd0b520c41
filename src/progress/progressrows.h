#pragma once

#include <QString>

class CaptionColumnCell;
class CaptionDetailCell;
class TableView;

// The rows of the progress records, each under the reuse identifier "Cell" of its table.
namespace ProgressRows {

// A caption in black on the left and its value beside it. A wrapping value takes as many
// lines as it needs (give the row valueRowHeight()).
CaptionColumnCell *
valueRow(TableView *table, const QString &caption, const QString &value, bool wraps = false);
// The height of a wrapping value row in a table `tableWidth` wide: `minimum` while the value
// takes one line, else its lines with a margin above and below.
qreal valueRowHeight(const QString &value, int tableWidth, qreal minimum = 44);
// The exit-entry record row: the caption along the top, the value under it aligned right,
// wrapping at characters.
CaptionDetailCell *stackedRow(TableView *table, const QString &caption, const QString &value);

} // namespace ProgressRows
