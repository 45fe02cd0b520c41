/*
 * Shows the exit-entry items from the reference database as a single-section list. viewDidLoad
 * builds the table and the empty-state label, then searchCarCity reads the items into m_data
 * before the first reload. A tap hands the chosen item to GuideList::openDetails.
 */
#include "banshizhinanviewcontroller.h"

#include "guideitems.h"
#include "guidelist.h"
#include "yewulistcell.h"

#include "widgets/emptystatelabel.h"

#include <QVBoxLayout>

BanshizhinanViewController::BanshizhinanViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("BanshizhinanView"));
}

void BanshizhinanViewController::viewDidLoad()
{
    setTitle(QStringLiteral("办事指南查询"));
    // The screens it opens show a bare back arrow.
    navigationItem()->setBackBarButtonItem(new BarButtonItem(QString(), {}, navigationItem()));
    QWidget *root = view();
    m_tableView = new TableView(TableView::Style::Plain, root);
    m_tableView->setObjectName(QStringLiteral("exitEntryGuide"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableView);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setTableFooterView(new QWidget);
    // Separators run from edge to edge.
    m_tableView->setSeparatorInset(0);
    m_emptyLabel = new EmptyStateLabel(GuideItems::emptyText(), root);
    searchCarCity();
    m_tableView->reloadData();
}

void BanshizhinanViewController::searchCarCity()
{
    bool emptyText = false;
    // The items are appended, not assigned, so a second call adds them again. The reader sets
    // emptyText, which decides whether the empty-state label shows.
    m_data.append(GuideList::databaseItems(GuideItems::ExitEntry, &emptyText));
    m_emptyLabel->setEmpty(emptyText);
}

int BanshizhinanViewController::numberOfRows(TableView *, int)
{
    return int(m_data.size());
}

TableViewCell *BanshizhinanViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    return YeWuListCell::dequeue(table, m_data.value(indexPath.row).name);
}

qreal BanshizhinanViewController::heightForRow(TableView *, const IndexPath &)
{
    return YeWuListCell::RowHeight;
}

void BanshizhinanViewController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    table->deselectRow(indexPath, true);
    // Skips a tap on a row beyond the data, where at() would be out of range.
    if (indexPath.row >= m_data.size())
        return;
    GuideList::openDetails(this, m_data.at(indexPath.row));
}
