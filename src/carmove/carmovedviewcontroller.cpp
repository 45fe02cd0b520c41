#include "carmovedviewcontroller.h"

#include "carmovedcell.h"
#include "carmovinglog.h"

#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "core/stringhelpers.h"
#include "platform/ui/table/tableview.h"
#include "platform/ui/table/tableviewblocks.h"

#include <QJsonArray>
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
    const QString identifier = QStringLiteral("Cell");
    m_table->registerCell(identifier, [identifier] { return new CarMovedCell(identifier); });
    m_table->useBlocksForDataSource()
        .onNumberOfRowsInSection([this](TableView *, int) { return int(m_movedCarLog.size()); })
        .onCellForRowAtIndexPath([this, identifier](TableView *table,
                                                    const IndexPath &indexPath) -> TableViewCell * {
            auto *cell
                = static_cast<CarMovedCell *>(table->dequeueReusableCell(identifier, indexPath));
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
    const QJsonObject info{{QStringLiteral("userId"), ShareModel::shareInstance()->muserid()},
                           {QStringLiteral("page"), QStringLiteral("1")}};
    ServiceCall::Options options;
    options.overlayText = QStringLiteral("正在刷新...");
    options.oneAtATime = true;
    QPointer<CarMovedViewController> self(this);
    ServiceCall::get(
        view(),
        QStringLiteral("app/vehicle_moveVehicleHistry"),
        info,
        options,
        [self](const QJsonObject &reply) {
            if (!self)
                return;
            self->m_movedCarLog.clear();
            const QJsonArray items
                = NSDictionaryExtend::objectsIn(reply.value(QStringLiteral("resultData")));
            for (const QJsonValue &item : items)
                self->m_movedCarLog.append(CarMovedModel::initWithAttributes(item.toObject()));
            qCInfo(lcCarMoving) << "move-my-car history:" << self->m_movedCarLog.size();
            self->m_table->reloadData();
        },
        [](const ServiceResult &result) {
            qCInfo(lcCarMoving) << "move-my-car history not loaded; errCode" << result.errCode;
        });
}
