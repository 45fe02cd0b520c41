/*
 * Lists the rolling notices given through setNews() and opens each one in a
 * RollingDetailsViewController pushed on this screen's navigation controller. setNews() may come
 * before or after the view loads. Before, the list is only stored and viewDidLoad() reloads the
 * table. After, the table reloads at once. The "取消" button dismisses the presentation.
 */
#include "rollingnewsviewcontroller.h"

#include "newscells.h"
#include "newslog.h"
#include "rollingdetailsviewcontroller.h"
#include "rollingnewscell.h"

#include "platform/ui/barbuttonitem.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/table/tableview.h"

RollingNewsViewController::RollingNewsViewController(QObject *parent)
    : NewsTableViewController(RowHeight, -1, parent)
{
    setAnalyticsPageName(QStringLiteral("RollingNewsView"));
}

void RollingNewsViewController::setNews(const QList<newsModel> &news)
{
    m_news = news;
    // tableView() is null until viewDidLoad() has run, so an early call only stores the list.
    if (tableView())
        tableView()->reloadData();
}

void RollingNewsViewController::viewDidLoad()
{
    NewsTableViewController::viewDidLoad();
    setTitle(QStringLiteral("消息公告"));
    navigationItem()->setLeftBarButtonItem(new BarButtonItem(
        QStringLiteral("取消"), BarButtonItem::Style::Done, [this] { cancel(); }, this));
    // Reloads here to pick up a list that was set before loading.
    tableView()->reloadData();
}

void RollingNewsViewController::cancel()
{
    dismiss(true);
}

int RollingNewsViewController::numberOfRows(TableView *, int)
{
    return int(m_news.size());
}

TableViewCell *RollingNewsViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    auto *cell = NewsCells::dequeue<RollingNewsCell>(table);
    cell->setModel(m_news.at(indexPath.row));
    return cell;
}

void RollingNewsViewController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    table->deselectRow(indexPath, true);
    // Nothing opens for a row outside the list, or when this screen is not in a navigation
    // controller.
    if (indexPath.row < 0 || indexPath.row >= m_news.size() || !navigationController())
        return;
    qCDebug(lcNews) << NewsRecords::text(m_news.at(indexPath.row).context);
    // The page is made without a parent; setModel() loads its view, which builds the page before
    // the push.
    auto *details = new RollingDetailsViewController;
    details->setModel(m_news.at(indexPath.row));
    navigationController()->pushViewController(details, true);
    // The page's back button shows the arrow only.
    navigationItem()->setBackBarButtonItem(new BarButtonItem(QString(), {}, this));
}
