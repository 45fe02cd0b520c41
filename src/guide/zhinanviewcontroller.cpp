/*
 * Lists the traffic police's categories from the reference database in a grouped table under the
 * address button. A tap pushes a ZNDetailsController for the row's guid. The rows are read once in
 * viewDidLoad, before the first reloadData, and do not change after that.
 */
#include "zhinanviewcontroller.h"

#include "guidelist.h"
#include "guidelog.h"
#include "yewulistcell.h"
#include "zndetailscontroller.h"

#include "core/db/referencedatabase.h"
#include "widgets/borderedbutton.h"

zhiNanViewController::zhiNanViewController(QObject *parent)
    : ViewController(parent)
{}

void zhiNanViewController::viewDidLoad()
{
    QWidget *root = view();
    // The screens it opens show a bare back arrow.
    navigationItem()->setBackBarButtonItem(new BarButtonItem(QString(), {}, navigationItem()));
    m_addressButton = GuideList::addressButton(root);
    connect(m_addressButton, &QPushButton::clicked, this, [this] { selectAddress(); });
    m_tableview = new TableView(TableView::Style::Grouped, root);
    m_tableview->setObjectName(QStringLiteral("categoryList"));
    m_tableview->setDataSource(this);
    m_tableview->setDelegate(this);
    m_tableview->setTableFooterView(new QWidget);
    m_tableview->setBackgroundColor(QColor(246, 246, 246));
    GuideList::layout(root, m_addressButton, m_tableview);
    // Must come before reloadData, which asks numberOfRows for the size of m_newsArray.
    searchCarCity();
    m_tableview->reloadData();
}

void zhiNanViewController::searchCarCity()
{
    auto categories = ReferenceDatabase().guideCategories();
    // A database that would not open is only logged, and the rows are still taken from the result.
    if (categories.isOpenFailure())
        qCWarning(lcGuide) << "数据库打开失败";
    m_newsArray = categories.takeValue();
}

void zhiNanViewController::selectAddress()
{
    GuideList::openAddresses(this, m_policeType);
}

int zhiNanViewController::numberOfRows(TableView *, int)
{
    return int(m_newsArray.size());
}

TableViewCell *zhiNanViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    // Out-of-range rows get a default-constructed item's caseName instead of reading past the
    // list.
    return YeWuListCell::dequeue(table, m_newsArray.value(indexPath.row).caseName);
}

qreal zhiNanViewController::heightForRow(TableView *, const IndexPath &)
{
    return YeWuListCell::RowHeight;
}

qreal zhiNanViewController::heightForHeader(TableView *, int)
{
    return 1;
}

void zhiNanViewController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    table->deselectRow(indexPath, true);
    // A tap on a row the list no longer has does nothing.
    if (indexPath.row >= m_newsArray.size())
        return;
    auto *details = new ZNDetailsController;
    details->setGuid(m_newsArray.at(indexPath.row).guid);
    GuideList::push(this, details);
}
