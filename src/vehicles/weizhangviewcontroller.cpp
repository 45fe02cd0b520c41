/*
 * Lists one vehicle's unprocessed violations in a table and opens a violation's details when its
 * row is tapped. The static queryAndOpen sends the violation query and, when the reply comes,
 * builds the list screen, hands it the violations and pushes it. The violations must be set before
 * the view loads, because viewDidLoad decides then whether the empty-result label is shown. A tap
 * on a row goes through openRow, which pushes a wzDetailsViewController holding that row's
 * violation.
 */
#include "weizhangviewcontroller.h"

#include "carviewcell.h"
#include "vehicleslog.h"
#include "wzdetailsviewcontroller.h"

#include "platform/ui/navigationcontroller.h"
#include "platform/ui/table/tableview.h"
#include "widgets/vehicleviews.h"

#include <QLabel>
#include <QPointer>

WeiZhangViewController::WeiZhangViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("WeiZhangView"));
}

bool WeiZhangViewController::queryAndOpen(ViewController *from,
                                          const VehiclesApi::ViolationQuery &query,
                                          ServiceCall::Failure onFailure,
                                          const ServiceCall::Options &shownAs)
{
    // The reply comes later. This guarded pointer becomes null if the sending screen is destroyed
    // in the meantime, and the reply is then dropped.
    QPointer<ViewController> screen(from);
    return VehiclesApi::queryViolations(
        from->view(),
        query,
        [screen](const QList<wzModel> &violations) {
            NavigationController *nav = screen ? screen->navigationController() : nullptr;
            if (!nav)
                return;
            auto *list = new WeiZhangViewController;
            list->setViolations(violations);
            nav->pushViewController(list, true);
            // The blank item is parented to the sender's navigation item, which owns it.
            screen->navigationItem()->setBackBarButtonItem(
                new BarButtonItem(QString(), {}, screen->navigationItem()));
        },
        std::move(onFailure),
        shownAs);
}

void WeiZhangViewController::viewDidLoad()
{
    setTitle(QStringLiteral("机动车违法记录(点击进入违法详情)"));
    // The whole title is the hint to tap a row: a smaller font keeps all of it in the bar.
    auto *titleLabel = new QLabel(title());
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    QFont font = titleLabel->font();
    font.setBold(true);
    // Starts the bold title at 17 pixels and steps down one pixel at a time while it is wider than
    // 216. Because the decrement is inside the loop condition, the loop ends without applying 10,
    // so the smallest size used is 11, even if the title still overflows at that size.
    int pixels = 17;
    const int room = 216;
    do {
        font.setPixelSize(pixels);
    } while (QFontMetrics(font).horizontalAdvance(title()) > room && --pixels > 10);
    titleLabel->setFont(font);
    titleLabel->setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; }"));
    titleLabel->setAlignment(Qt::AlignCenter);
    // The label gets exactly the width the title was measured against, at the bar's 44-pixel
    // height.
    titleLabel->resize(room, 44);
    navigationItem()->setTitleView(titleLabel);
    // Only the count is logged, never a violation's fields.
    qCInfo(lcVehicles) << "violations listed:" << m_violations.size();

    m_table = new TableView(TableView::Style::Plain, view());
    m_table->setObjectName(QStringLiteral("violations"));
    m_table->setRowHeight(100);
    m_table->setTableFooterView(new QWidget);
    const QString identifier = QStringLiteral("Cell");
    m_table->registerCell(identifier, [identifier] { return new CarViewCell(identifier); });
    m_table->useBlocksForDataSource()
        .onNumberOfRowsInSection([this](TableView *, int) { return int(m_violations.size()); })
        .onCellForRowAtIndexPath(
            [this, identifier](TableView *table, const IndexPath &indexPath) -> TableViewCell * {
                // The cast relies on this identifier having only the CarViewCell factory
                // registered above.
                auto *cell
                    = static_cast<CarViewCell *>(table->dequeueReusableCell(identifier, indexPath));
                cell->setModel(m_violations.at(indexPath.row));
                return cell;
            });
    m_table->useBlocksForDelegate().onDidSelectRowAtIndexPath(
        [this](TableView *table, const IndexPath &indexPath) {
            table->deselectRow(indexPath, true);
            openRow(indexPath.row);
        });
    VehicleViews::fillBelow(m_table, view());
    m_table->show();

    // The check runs once, at load. Violations set after the view has loaded neither add nor
    // remove this label.
    if (m_violations.isEmpty()) {
        m_emptyLabel = new QLabel(QStringLiteral("未查询到该车辆未处理的违法信息"), m_table);
        m_emptyLabel->setObjectName(QStringLiteral("emptyLabel"));
        m_emptyLabel->setAlignment(Qt::AlignCenter);
        // The label is placed 100 down and 20 in from each side, using the view's width at load
        // time.
        m_emptyLabel->setGeometry(20, 100, view()->width() - 40, 40);
        m_emptyLabel->show();
    }
    m_table->reloadData();
}

void WeiZhangViewController::openRow(int row)
{
    NavigationController *nav = navigationController();
    // Ignores rows outside the list (for example row 3 of three violations) and calls made while
    // the screen is in no navigation controller.
    if (!nav || row < 0 || row >= m_violations.size())
        return;
    auto *details = new wzDetailsViewController;
    details->setModel(m_violations.at(row));
    nav->pushViewController(details, true);
    navigationItem()->setBackBarButtonItem(new BarButtonItem(QString(), {}, navigationItem()));
}
