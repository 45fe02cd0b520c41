/*
 * Builds the table rows that show progress records. Every cell is dequeued under one identifier
 * and is only created when the table has none to reuse. valueRow puts the caption and value side
 * by side, stackedRow puts the value under its caption, and valueRowHeight works out how tall a
 * wrapping value row must be. The caption column's fraction and the right inset are shared by the
 * cell and by the width check, so that the two stay in step.
 */
#include "progressrows.h"

#include "platform/ui/table/tableview.h"
#include "widgets/captioncolumncell.h"
#include "widgets/captiondetailcell.h"

#include <QFontMetrics>
#include <QLabel>

namespace ProgressRows {

namespace {

const QString Identifier = QStringLiteral("Cell");
constexpr qreal CaptionFraction = 0.28;
constexpr int RightInset = 15;
constexpr int VerticalMargin = 12;

int valueWidth(int rowWidth)
{
    // This is the value column's width: the row minus the right inset, a 10-pixel gap and the
    // caption's share. For 375 it gives 375 − 15 − 10 − 105 = 245.
    return rowWidth - RightInset - 10 - qRound(rowWidth * CaptionFraction);
}

} // namespace

CaptionColumnCell *
valueRow(TableView *table, const QString &caption, const QString &value, bool wraps)
{
    auto *cell = qobject_cast<CaptionColumnCell *>(table->dequeueReusableCell(Identifier));
    if (!cell) {
        cell = new CaptionColumnCell(1, Identifier, CaptionFraction, RightInset);
        QLabel *captionLabel = cell->caption(0);
        captionLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QPalette pal = captionLabel->palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        captionLabel->setPalette(pal);
        // The caption style and the wrapping are set only when a cell is created; caption and
        // value are set on every call.
        cell->value(0)->setWordWrap(wraps);
    }
    cell->setCaptions({caption});
    cell->setValues({value});
    return cell;
}

qreal valueRowHeight(const QString &value, int tableWidth, qreal minimum)
{
    QLabel probe;
    const QFontMetrics metrics(probe.font());
    // The 4000-pixel height only serves as an upper bound; the bounding rect reports the wrapped
    // text's real height.
    const QRect bounds = metrics.boundingRect(
        QRect(0, 0, valueWidth(tableWidth), 4000), Qt::TextWordWrap | Qt::AlignLeft, value);
    // A value of one line keeps `minimum`. If a value wraps to two lines of 17 pixels, the height
    // is max(40, 34 + 24) = 58.
    if (bounds.height() <= metrics.lineSpacing())
        return minimum;
    return qMax<qreal>(minimum, bounds.height() + 2 * VerticalMargin);
}

CaptionDetailCell *stackedRow(TableView *table, const QString &caption, const QString &value)
{
    auto *cell = qobject_cast<CaptionDetailCell *>(table->dequeueReusableCell(Identifier));
    if (!cell)
        cell = new CaptionDetailCell(CaptionDetailCell::Layout::stacked(), Identifier);
    cell->setTitle(caption);
    cell->setDetail(value);
    return cell;
}

} // namespace ProgressRows
