/*
 * Shows one police type's guide items in a grouped table. viewDidLoad logs the type's analytics
 * events, builds the table, the address button where the type has one, and the empty label, then
 * fills the rows from the reference database. After observeSwitchcity, a change of the session's
 * switchcity runs headerRefresh, which replaces the rows with the service's list for that city.
 * showRows is the only place m_newsArray is set, and it updates the empty label and reloads the
 * table at the same time; the table's data source calls read m_newsArray.
 */
#include "yewutableview.h"

#include "guideapi.h"
#include "guideitems.h"
#include "guidelist.h"
#include "guidelog.h"
#include "yewulistcell.h"

#include "core/analyticsservice.h"
#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "widgets/borderedbutton.h"
#include "widgets/emptystatelabel.h"

YeWuTableView::YeWuTableView(QObject *parent)
    : ViewController(parent)
{}

void YeWuTableView::viewDidLoad()
{
    for (const QString &event : GuideItems::listEvents(m_policeType))
        AnalyticsService::event(event);
    QWidget *root = view();
    m_tableView = new TableView(TableView::Style::Grouped, root);
    m_tableView->setObjectName(QStringLiteral("guideList"));
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setTableFooterView(new QWidget);
    m_tableView->setBackgroundColor(QColor::fromRgbF(0.965f, 0.965f, 0.965f));
    // Types without the button leave m_addressButton null, and GuideList::layout is then given a
    // null button.
    if (GuideItems::hasAddressButton(m_policeType)) {
        m_addressButton = GuideList::addressButton(root);
        connect(m_addressButton, &QPushButton::clicked, this, [this] { selectAddress(); });
    }
    GuideList::layout(root, m_addressButton, m_tableView);
    m_emptyLabel = new EmptyStateLabel(GuideItems::emptyText(), root);
    searchZNlist(m_policeType);
}

void YeWuTableView::searchZNlist(const QString &policeType)
{
    // databaseItems sets this flag to say whether the empty label should show; while it stays
    // false, an empty list shows no text.
    bool emptyText = false;
    const QList<znModel> items = GuideList::databaseItems(policeType, &emptyText);
    showRows(items, emptyText);
}

void YeWuTableView::showRows(const QList<znModel> &rows, bool emptyText)
{
    m_newsArray = rows;
    m_emptyLabel->setEmpty(emptyText);
    m_tableView->reloadData();
}

void YeWuTableView::observeSwitchcity()
{
    connect(ShareModel::shareInstance(),
            &ShareModel::switchcityChanged,
            this,
            &YeWuTableView::switchcityChanged,
            Qt::UniqueConnection);
}

void YeWuTableView::switchcityChanged(const QString &oldValue, const QString &newValue)
{
    // Setting the city to the value it already has sends nothing.
    if (oldValue != newValue)
        headerRefresh();
}

void YeWuTableView::headerRefresh()
{
    qCDebug(lcGuide) << "下拉刷新" << m_policeType;
    // A reply to an earlier refresh is for a city that is no longer current, even when this
    // one cannot be sent.
    const quint64 refresh = ++m_refresh;
    const QString city = ShareModel::shareInstance()->switchcity();
    QPointer<YeWuTableView> self(this);
    // Returns true only while this controller still exists, no later refresh has begun, and the
    // session's switchcity still equals the city asked for. For example, refresh 3 is no longer
    // current once refresh 4 starts or the city changes.
    const auto current = [self, refresh, city] {
        return self && self->m_refresh == refresh
               && ShareModel::shareInstance()->switchcity() == city;
    };
    GuideApi::listByType(
        view(),
        m_policeType,
        city,
        current,
        [self](const QList<znModel> &items) {
            // A refresh's empty answer is an empty list, and says so.
            self->showRows(items, items.isEmpty());
        },
        [](const ServiceResult &result) {
            qCInfo(lcGuide) << "guide list not refreshed; errCode" << result.errCode;
        });
}

void YeWuTableView::selectAddress()
{
    GuideList::openAddresses(this, m_policeType);
}

int YeWuTableView::numberOfRows(TableView *, int)
{
    return int(m_newsArray.size());
}

TableViewCell *YeWuTableView::cellForRow(TableView *table, const IndexPath &indexPath)
{
    // QList::value gives a default-constructed item for a row out of range, so a stale index shows
    // that item's name rather than reading past the list.
    return YeWuListCell::dequeue(table, m_newsArray.value(indexPath.row).name);
}

qreal YeWuTableView::heightForRow(TableView *, const IndexPath &)
{
    return YeWuListCell::RowHeight;
}

qreal YeWuTableView::heightForHeader(TableView *, int)
{
    return 1;
}

void YeWuTableView::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    table->deselectRow(indexPath, true);
    // Ignores a row index the list no longer has.
    if (indexPath.row < m_newsArray.size())
        GuideList::openDetails(this, m_newsArray.at(indexPath.row));
}
