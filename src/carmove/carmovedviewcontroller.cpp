/*
 * Shows the user's move-my-car history in a plain table of CarMovedCell rows. viewDidLoad builds
 * and wires the table, then headerRefresh asks for the first page. When the list arrives it
 * replaces m_movedCarLog and the table reloads. The table's blocks read m_movedCarLog at each
 * call, so a reload is all the update needs.
 */
#include "carmovedviewcontroller.h"

#include "carmoveapi.h"
#include "carmovedcell.h"
#include "carmovinglog.h"

#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "platform/ui/table/tableview.h"
#include "platform/ui/table/tableviewblocks.h"

#include <QPointer>
#include <QVBoxLayout>

CarMovedViewController::CarMovedViewController(QObject *parent)
    : ViewController(parent)
{}

void CarMovedViewController::viewDidLoad()
{
    setTitle(QStringLiteral("挪车历史"));
    m_table = new TableView(TableView::Style::Plain, view());
    m_table->setObjectName(QStringLiteral("movedCarLog"));
    // The list fills the view at whatever size the bar above leaves it.
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    m_table->setRowHeight(CarMovedCell::RowHeight);
    // No separators below the last row.
    m_table->setTableFooterView(new QWidget);
    m_table->setBackgroundColor(QColor(246, 246, 246));
    // The same identifier registers the cell and dequeues it, which is what makes the cast in the
    // data source hold.
    const QString identifier = QStringLiteral("Cell");
    m_table->registerCell(identifier, [identifier] { return new CarMovedCell(identifier); });
    m_table->useBlocksForDataSource()
        .onNumberOfRowsInSection([this](TableView *, int) { return int(m_movedCarLog.size()); })
        .onCellForRowAtIndexPath([this, identifier](TableView *table,
                                                    const IndexPath &indexPath) -> TableViewCell * {
            auto *cell
                = static_cast<CarMovedCell *>(table->dequeueReusableCell(identifier, indexPath));
            // value() returns an empty model for a row past the list, so such a row draws a blank
            // cell rather than reading out of range.
            cell->setModel(m_movedCarLog.value(indexPath.row));
            return cell;
        });
    m_table->useBlocksForDelegate().onDidSelectRowAtIndexPath(
        [](TableView *table, const IndexPath &indexPath) { table->deselectRow(indexPath, true); });
    m_table->show();
    headerRefresh();
}

void CarMovedViewController::headerRefresh()
{
    // The reply may come after the screen is gone; the guard drops it then.
    QPointer<CarMovedViewController> self(this);
    CarMoveApi::listMoves(
        view(),
        ShareModel::shareInstance()->muserid(),
        [self](const QList<CarMovedModel> &moves) {
            if (!self)
                return;
            self->m_movedCarLog = moves;
            qCInfo(lcCarMoving) << "move-my-car history:" << self->m_movedCarLog.size();
            self->m_table->reloadData();
        },
        [](const ServiceResult &result) {
            // A failure is only logged, and the rows already shown stay.
            qCInfo(lcCarMoving) << "move-my-car history not loaded; errCode" << result.errCode;
        });
}
