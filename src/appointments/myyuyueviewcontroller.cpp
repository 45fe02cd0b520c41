/*
 * Lists the signed-in user's appointments in a table that reads m_YuYueArray, which headerRefresh
 * replaces from the server through showList. The refresh header starts the first load once the
 * view is built. The search bar checks the network and a non-blank number before asking the server
 * for one appointment. A tapped row and a found record both go through openDetails, which pushes a
 * details screen. Replies hold the controller through a QPointer, so a reply that arrives after it
 * is destroyed changes nothing.
 */
#include "myyuyueviewcontroller.h"

#include "appointmentsapi.h"
#include "appointmentslog.h"
#include "myyuyuecell.h"
#include "yuyuedetailsviewcontroller.h"
#include "yuyuesearch.h"

#include "core/analyticsservice.h"
#include "core/nshelper.h"
#include "core/sharemodel.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/refreshcontrol.h"
#include "platform/ui/table/tableview.h"
#include "widgets/accountform.h"
#include "widgets/searchbar.h"

#include <QPointer>
#include <QVBoxLayout>

MyYuYueViewController::MyYuYueViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("MyYuYueView"));
}

TextField *MyYuYueViewController::searchText() const
{
    return m_searchBar ? m_searchBar->field() : nullptr;
}

void MyYuYueViewController::viewDidLoad()
{
    setTitle(QStringLiteral("我的预约"));
    AnalyticsService::event(QStringLiteral("my_appointment"));
    QWidget *root = view();
    AccountForm::endEditingOnTap(root);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Upper-casing happens in the bar, so the edit handler and the search both get the upper-cased
    // text.
    m_searchBar = new SearchBar(QStringLiteral("请输入预约编号"), root);
    m_searchBar->setFixedHeight(SearchBar::Height);
    m_searchBar->setUpperCase(true);
    connect(
        m_searchBar, &SearchBar::textEdited, this, &MyYuYueViewController::textFiledEditChanged);
    connect(m_searchBar, &SearchBar::searchClicked, this, &MyYuYueViewController::searchYuYue);
    layout->addWidget(m_searchBar);

    m_tableview = new TableView(TableView::Style::Grouped, root);
    m_tableview->setObjectName(QStringLiteral("tableview"));
    m_tableview->setRowHeight(90);
    m_tableview->setSectionHeaderHeight(1);
    m_tableview->setTableFooterView(new QWidget);
    m_tableview->setBackgroundColor(QColor(246, 246, 246));
    const QString identifier = QStringLiteral("Cell");
    // The data source casts every dequeued cell to MyYuYueCell, which holds only while this
    // factory and the dequeue use the same identifier.
    m_tableview->registerCell(identifier, [identifier] { return new MyYuYueCell(identifier); });
    m_tableview->useBlocksForDataSource()
        .onNumberOfRowsInSection([this](TableView *, int) { return int(m_YuYueArray.size()); })
        .onCellForRowAtIndexPath(
            [this, identifier](TableView *table, const IndexPath &indexPath) -> TableViewCell * {
                auto *cell
                    = static_cast<MyYuYueCell *>(table->dequeueReusableCell(identifier, indexPath));
                // value() gives a default record for an out-of-range row, so a row count out of
                // step with the list shows empty texts instead of failing.
                cell->setData(m_YuYueArray.value(indexPath.row));
                return cell;
            });
    m_tableview->useBlocksForDelegate().onDidSelectRowAtIndexPath(
        [this](TableView *table, const IndexPath &indexPath) {
            // The highlight is cleared before the details screen is pushed over the list.
            table->deselectRow(indexPath, true);
            openRow(indexPath.row);
        });
    layout->addWidget(m_tableview, 1);
    // No text stands in for an empty list: the table just shows no rows.
    m_refresh = new RefreshHeader(m_tableview, [this] { headerRefresh(); });

    // Starting the header runs headerRefresh, which is how the list loads when the screen opens.
    m_refresh->beginRefreshing();
}

void MyYuYueViewController::headerRefresh()
{
    // The pointer turns null when the controller is destroyed, so the callbacks below can check it
    // before touching members.
    QPointer<MyYuYueViewController> self(this);
    // Every ending, the refusal without network included, ends the refreshing state.
    AppointmentsApi::appointments(
        view(),
        ShareModel::shareInstance()->muserid(),
        [self](const QList<YuYueModel> &appointments) {
            if (!self)
                return;
            self->showList(appointments);
            self->m_refresh->endRefreshing();
        },
        [self](const ServiceResult &result) {
            // A failed load is only logged, and the list already shown stays as it was.
            qCInfo(lcAppointments) << "appointments not loaded; errCode" << result.errCode;
            if (self)
                self->m_refresh->endRefreshing();
        });
}

void MyYuYueViewController::showList(const QList<YuYueModel> &appointments)
{
    // The list is replaced, not merged, so an empty reply empties the table.
    m_YuYueArray = appointments;
    m_tableview->reloadData();
}

void MyYuYueViewController::textFiledEditChanged(const QString &text)
{
    // Only a warning: the text stays in the field and can still be searched.
    if (YuYueSearch::isInvalidTyping(text))
        NSHelper::showAlertTitle(QStringLiteral("输入字符无效"), view());
}

void MyYuYueViewController::searchYuYue()
{
    AccountForm::endEditing(view());
    const QString billId = m_searchBar->text();
    // The network is checked before the number, so an offline search with an empty field shows the
    // no-network text.
    const QString error
        = YuYueSearch::inputError(ShareModel::shareInstance()->NetWorking(), billId);
    if (!error.isEmpty()) {
        NSHelper::showAlertTitle(error, view());
        return;
    }
    QPointer<MyYuYueViewController> self(this);
    AppointmentsApi::findAppointment(
        view(),
        billId,
        [self](const YuYueSearch::Outcome &outcome) {
            if (!self)
                return;
            // A reply with the success message always opens details, even with an empty record;
            // any other reply shows its toast.
            if (outcome.record)
                self->openDetails(*outcome.record);
            else
                NSHelper::showAlertTitle(outcome.toast, self->view());
        },
        [](const ServiceResult &result) {
            // Refusals are only logged by this callback.
            qCInfo(lcAppointments) << "appointment search found nothing; errCode"
                                   << result.errCode;
        });
}

void MyYuYueViewController::openRow(int row)
{
    // Rows outside the list, such as -1 from a caller, open nothing.
    if (row >= 0 && row < m_YuYueArray.size())
        openDetails(m_YuYueArray.at(row));
}

void MyYuYueViewController::openDetails(const YuYueModel &record)
{
    NavigationController *nav = navigationController();
    // Without a navigation controller there is nowhere to push, so nothing opens.
    if (!nav)
        return;
    auto *details = new YuYueDetailsViewController;
    // The record has to be set before the push, since the details screen builds its labels from it
    // once, when its view loads.
    details->setData(record);
    nav->pushViewController(details, true);
}
