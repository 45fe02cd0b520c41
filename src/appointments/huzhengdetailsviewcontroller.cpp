/*
 * Lists the appointment items of one organisation. viewDidLoad builds a table fed by lambdas over
 * m_resultArry, then sends the item query. The reply is appended to that list, the table is
 * reloaded, and the empty-state label is shown when the list is still empty. Selecting a row
 * pushes a YUYUEViewController filled with that item. The list is only ever appended to, so a
 * second searchInformation adds its items after the first query's.
 */
#include "huzhengdetailsviewcontroller.h"

#include "appointmentsapi.h"
#include "appointmentslog.h"
#include "yuyueviewcontroller.h"

#include "core/analyticsservice.h"
#include "core/sharemodel.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/table/tableview.h"
#include "widgets/accountform.h"
#include "widgets/emptystatelabel.h"

#include <QPointer>
#include <QVBoxLayout>

HuZhengDetailsViewController::HuZhengDetailsViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("HuZhengDetailsView"));
}

void HuZhengDetailsViewController::viewDidLoad()
{
    setTitle(QStringLiteral("业务预约"));
    // The table and the empty label must exist before the query is sent, because the reply handler
    // writes to both.
    initTableView();
    searchInformation();
}

void HuZhengDetailsViewController::initTableView()
{
    QWidget *root = view();
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tableview = new TableView(TableView::Style::Plain, root);
    m_tableview->setObjectName(QStringLiteral("tableview"));
    m_tableview->setRowHeight(50);
    m_tableview->setTableFooterView(new QWidget);
    m_tableview->setBackgroundColor(Qt::white);
    const QString identifier = QStringLiteral("Cell");
    m_tableview->registerCell(identifier, [identifier] {
        auto *cell = new TableViewCell(TableViewCell::Style::Default, identifier);
        cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
        return cell;
    });
    m_tableview->useBlocksForDataSource()
        .onNumberOfRowsInSection([this](TableView *, int) { return int(m_resultArry.size()); })
        .onCellForRowAtIndexPath(
            [this, identifier](TableView *table, const IndexPath &indexPath) -> TableViewCell * {
                TableViewCell *cell = table->dequeueReusableCell(identifier, indexPath);
                // value() gives a default HZModel for a row past the end of the list, so a stale
                // row shows an empty name instead of failing.
                cell->textLabel()->setText(m_resultArry.value(indexPath.row).caseName);
                return cell;
            });
    m_tableview->useBlocksForDelegate().onDidSelectRowAtIndexPath(
        [this](TableView *table, const IndexPath &indexPath) {
            // The row is deselected before the form opens, so it is not left highlighted when the
            // user comes back.
            table->deselectRow(indexPath, true);
            openRow(indexPath.row);
        });
    layout->addWidget(m_tableview);
    m_emptyLabel
        = new EmptyStateLabel(QStringLiteral("抱歉，暂时没有可以预约的事项..."), m_tableview);
}

void HuZhengDetailsViewController::searchInformation()
{
    AccountForm::endEditing(view());
    // The event counts queries that are sent.
    if (ShareModel::shareInstance()->NetWorking())
        AnalyticsService::event(QStringLiteral("residents_appointment"));
    // The reply can arrive after the screen is gone; the QPointer turns that case into a no-op.
    QPointer<HuZhengDetailsViewController> self(this);
    AppointmentsApi::items(
        view(),
        m_pcs,
        [self](const QList<HZModel> &items) {
            if (self)
                self->showItems(items);
        },
        [](const ServiceResult &result) {
            // A failure only logs; the list, the table and the empty label are left as they were.
            qCInfo(lcAppointments) << "items not loaded; errCode" << result.errCode;
        });
}

void HuZhengDetailsViewController::showItems(const QList<HZModel> &items)
{
    m_resultArry.append(items);
    m_emptyLabel->setEmpty(m_resultArry.isEmpty());
    m_tableview->reloadData();
}

void HuZhengDetailsViewController::openRow(int row)
{
    NavigationController *nav = navigationController();
    // Nothing happens for a row outside the list (for example -1, or a row equal to its size) or
    // for a screen that is not on a navigation stack.
    if (!nav || row < 0 || row >= m_resultArry.size())
        return;
    auto *form = new YUYUEViewController;
    form->setData(m_resultArry.at(row));
    nav->pushViewController(form, true);
}
