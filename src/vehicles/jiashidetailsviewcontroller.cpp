/*
 * Shows a driving licence as an eight-row table of captions and values. A licence set before
 * loading fills m_allKeys and m_model, and the table's row count is m_allKeys' size. Without a
 * licence, the table has no rows and a not-found line is shown over it.
 */
#include "jiashidetailsviewcontroller.h"

#include "captionvaluecell.h"
#include "vehiclesapi.h"

#include "core/analyticsservice.h"
#include "platform/ui/table/tableview.h"
#include "widgets/vehicleforms.h"
#include "widgets/vehicleviews.h"

#include <QLabel>

JiaShiDetailsViewController::JiaShiDetailsViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("JiaShiDetailsView"));
}

void JiaShiDetailsViewController::setJZDict(const QJsonObject &reply)
{
    // The reply is turned into a licence, or none, by VehiclesApi and then stored as setLicence
    // does.
    setLicence(VehiclesApi::licenceOf(reply));
}

QStringList JiaShiDetailsViewController::captions()
{
    return {QStringLiteral("姓名:"),
            QStringLiteral("性别:"),
            QStringLiteral("档案编号:"),
            QStringLiteral("身份证号码:"),
            QStringLiteral("准驾车型:"),
            QStringLiteral("有效期始:"),
            QStringLiteral("有效期止:"),
            QStringLiteral("累积积分:")};
}

// Rows follow the order of captions(). Sex and the two dates are formatted, and any row outside 0
// to 7 is empty.
QString JiaShiDetailsViewController::valueForRow(int row) const
{
    switch (row) {
    case 0:
        return m_model.xm;
    case 1:
        return VehicleForms::sexText(m_model.xb);
    case 2:
        return m_model.dabh;
    case 3:
        return m_model.sfzmhm;
    case 4:
        return m_model.zjcx;
    case 5:
        return VehicleForms::dateFormat(m_model.yxqs);
    case 6:
        return VehicleForms::dateFormat(m_model.yxqz);
    case 7:
        return m_model.ljjf;
    }
    return {};
}

void JiaShiDetailsViewController::viewDidLoad()
{
    setTitle(QStringLiteral("驾驶证详情"));
    AnalyticsService::event(QStringLiteral("driving_license"));
    // The licence itself (an ID number among it) is not written to the log.
    if (m_licence) {
        // Captions are filled only when a licence is set, so the row count is zero without one.
        m_allKeys = captions();
        m_model = *m_licence;
    }

    m_table = new TableView(TableView::Style::Plain, view());
    m_table->setObjectName(QStringLiteral("licence"));
    m_table->setRowHeight(40);
    m_table->setAllowsSelection(false);
    m_table->setTableFooterView(new QWidget);
    const QString identifier = QStringLiteral("Cell");
    // Only JZViewCell is registered under this identifier, which is what makes the static_cast
    // below valid.
    m_table->registerCell(identifier, [identifier] { return new JZViewCell(identifier); });
    m_table->useBlocksForDataSource()
        .onNumberOfRowsInSection([this](TableView *, int) { return int(m_allKeys.size()); })
        .onCellForRowAtIndexPath(
            [this, identifier](TableView *table, const IndexPath &indexPath) -> TableViewCell * {
                auto *cell
                    = static_cast<JZViewCell *>(table->dequeueReusableCell(identifier, indexPath));
                // The caption and the value are read by the same row index, so captions() and
                // valueForRow must keep one order.
                cell->setTexts(m_allKeys.at(indexPath.row), valueForRow(indexPath.row));
                return cell;
            });
    // The table takes the view's area below its top.
    VehicleViews::fillBelow(m_table, view());
    m_table->show();
    m_table->reloadData();

    // An empty caption list means there is no licence, and the not-found label then appears over
    // the empty table.
    if (m_allKeys.isEmpty()) {
        m_notFound = new QLabel(QStringLiteral("查不到该证件信息，请核对之后再次尝试。"), view());
        m_notFound->setObjectName(QStringLiteral("notFoundLabel"));
        m_notFound->setAlignment(Qt::AlignCenter);
        m_notFound->setGeometry(20, 100, view()->width() - 40, 40);
        m_notFound->show();
    }
}
