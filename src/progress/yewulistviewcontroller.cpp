/*
 * Lists the user's saved business records of one kind. viewDidLoad builds a plain table inside a
 * ProgressPage and begins a pull-to-refresh at once. headerRefresh asks the server for all saved
 * records of the current user. showRecords keeps only the records whose type matches the kind
 * named by the list's title. A tapped row opens the details controller for its record's kind
 * through the navigation controller. The title must already be set when the reply arrives, because
 * the filter reads it then.
 */
#include "yewulistviewcontroller.h"

#include "businessrecords.h"
#include "progressapi.h"
#include "progresslog.h"
#include "progresspage.h"
#include "savedbusinessviewcontroller.h"
#include "ywcell.h"

#include "core/sharemodel.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/refreshcontrol.h"
#include "platform/ui/table/tableview.h"

#include <QPointer>

YeWuListViewController::YeWuListViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("YeWuListView"));
}

void YeWuListViewController::loadView()
{
    setView(new ProgressPage(false));
}

void YeWuListViewController::viewDidLoad()
{
    // The cast holds because loadView always installs a ProgressPage.
    auto *root = static_cast<ProgressPage *>(view());
    m_tableview = new TableView(TableView::Style::Plain, root);
    m_tableview->setObjectName(QStringLiteral("tableview"));
    m_tableview->setRowHeight(60);
    m_tableview->setSectionHeaderHeight(1);
    m_tableview->setTableFooterView(new QWidget);
    const QString identifier = QStringLiteral("Cell");
    // Cells come from this factory and are reused; dequeueing uses the same identifier.
    m_tableview->registerCell(identifier, [identifier] { return new YwCell(identifier); });
    m_tableview->useBlocksForDataSource()
        .onNumberOfRowsInSection([this](TableView *, int) { return int(m_newsArray.size()); })
        .onCellForRowAtIndexPath([this, identifier](TableView *table,
                                                    const IndexPath &indexPath) -> TableViewCell * {
            auto *cell = static_cast<YwCell *>(table->dequeueReusableCell(identifier, indexPath));
            // value() returns a default record for a row past the list instead of failing.
            const YwModel record = m_newsArray.value(indexPath.row);
            const QStringList captions = BusinessRecords::rowCaptions(record.type);
            cell->settitle1(captions.value(0), captions.value(1));
            cell->setData(record);
            return cell;
        });
    m_tableview->useBlocksForDelegate().onDidSelectRowAtIndexPath(
        [this](TableView *table, const IndexPath &indexPath) {
            table->deselectRow(indexPath, true);
            openRow(indexPath.row);
        });
    // The table is resized to fill the page at every layout.
    root->setLayoutBlock([this](const QSize &size) { m_tableview->setGeometry(QRect({}, size)); });
    m_tableview->show();
    m_refresh = new RefreshHeader(m_tableview, [this] { headerRefresh(); });
    // Beginning the refresh when the view loads is how the first list is requested, with no pull
    // from the user.
    m_refresh->beginRefreshing();
}

void YeWuListViewController::headerRefresh()
{
    QPointer<YeWuListViewController> self(this);
    // Every ending, the refusal without network included, ends the refreshing state; a
    // refusal keeps the rows shown before. A pull while a call is on its way sends nothing
    // and ends with that call.
    ProgressApi::savedBusiness(
        view(),
        ShareModel::shareInstance()->muserid(),
        [self](const QList<YwModel> &records) {
            if (!self)
                return;
            self->showRecords(records);
            // The refreshing state ends only after the new rows are shown.
            self->m_refresh->endRefreshing();
        },
        [self](const ServiceResult &result) {
            qCInfo(lcProgress) << "business list not loaded; errCode" << result.errCode;
            if (self)
                self->m_refresh->endRefreshing();
        });
}

void YeWuListViewController::showRecords(const QList<YwModel> &records)
{
    // All three lists get the same reply, and each keeps the records of its own kind.
    m_newsArray = BusinessRecords::recordsOfType(records, BusinessRecords::typeOfList(title()));
    qCInfo(lcProgress) << "business listed:" << m_newsArray.size();
    m_tableview->reloadData();
}

void YeWuListViewController::openRow(int row)
{
    NavigationController *nav = navigationController();
    // Nothing happens when there is no navigation controller or the row is out of range.
    if (!nav || row < 0 || row >= m_newsArray.size())
        return;
    const YwModel &record = m_newsArray.at(row);
    // create picks the details class from the record's type; setData must come before the push,
    // because the details request the record's number as their view loads.
    SavedBusinessViewController *details = SavedBusinessViewController::create(record.type);
    details->setData(record);
    nav->pushViewController(details, true);
}
