/*
 * Fills one news tab from the cache and the network. viewDidLoad shows the cached first page and
 * starts a refresh. Pulling the list calls headerRefresh and reaching its end calls loadMoreData;
 * each takes a ticket from m_pager and hands it to send. Each reply comes back to one of four
 * handlers, which first ask m_pager whether the ticket still applies and drop the reply when it
 * does not. A refresh replaces the rows and rewrites the tab's cache, while a further page is
 * appended to the rows.
 */
#include "newslistviewcontroller.h"

#include "homeapi.h"
#include "newscell.h"
#include "newscells.h"
#include "newsdetailsviewcontroller.h"
#include "newslog.h"

#include "core/nshelper.h"
#include "core/sharemodel.h"
#include "platform/ui/refreshcontrol.h"
#include "platform/ui/table/tableview.h"

NewslistViewController::NewslistViewController(QObject *parent)
    : NewsTableViewController(RowHeight, 1, parent)
{}

void NewslistViewController::viewDidLoad()
{
    NewsTableViewController::viewDidLoad();
    setEmptyText(emptyText());
    installRefreshHeader([this] { headerRefresh(); });
    installRefreshFooter([this] { loadMoreData(); });

    // The news of the last good refresh show at once; the live ones replace them.
    readCache();
    refreshHeader()->beginRefreshing();
}

const CacheEntry &NewslistViewController::cacheEntry() const
{
    // The two tabs keep their first pages under separate cache entries.
    return isProvincial() ? CacheEntries::provinceNews : CacheEntries::cityNews;
}

QString NewslistViewController::newsCity() const
{
    // The city tab reads the session's switchcity, which the news centre sets to the current city
    // when it loads.
    return isProvincial() ? provinceName() : ShareModel::shareInstance()->switchcity();
}

bool NewslistViewController::readCache()
{
    const std::optional<QJsonObject> cached = CacheDatabase().readLatest(cacheEntry().key);
    if (!cached)
        return false;
    qCDebug(lcNews) << cacheEntry().key << cacheEntry().type;
    // The cached reply goes through the same path as a live one and replaces the rows.
    readNetworkResources(*cached);
    return true;
}

void NewslistViewController::readNetworkResources(const QJsonObject &reply)
{
    m_newsArray = NewsRecords::newsList(reply.value(QStringLiteral("resultData")));
    reload();
}

void NewslistViewController::reload()
{
    if (tableView())
        tableView()->reloadData();
}

void NewslistViewController::headerRefresh()
{
    // beginRefresh also clears the pager's load-more flag, so a page reply from the older round is
    // dropped in moreArrived.
    const NewsListPager::Ticket ticket = m_pager.beginRefresh();
    // A load-more still on its way no longer counts: its page belongs to the old list.
    if (refreshFooter() && refreshFooter()->isRefreshing())
        refreshFooter()->endRefreshing();
    send(ticket, &NewslistViewController::refreshArrived, &NewslistViewController::refreshFailed);
}

void NewslistViewController::send(
    const NewsListPager::Ticket &ticket,
    void (NewslistViewController::*arrived)(const NewsListPager::Ticket &, const QJsonObject &),
    void (NewslistViewController::*failed)(const NewsListPager::Ticket &, const ServiceResult &))
{
    // The guard drops a reply that arrives after the controller is gone.
    QPointer<NewslistViewController> self(this);
    HomeApi::newsPage(
        view(),
        newsCity(),
        ticket.page,
        [self, ticket, arrived](const QJsonObject &reply) {
            if (self)
                (self->*arrived)(ticket, reply);
        },
        [self, ticket, failed](const ServiceResult &result) {
            if (self)
                (self->*failed)(ticket, result);
        });
}

void NewslistViewController::refreshArrived(const NewsListPager::Ticket &ticket,
                                            const QJsonObject &reply)
{
    // A reply to a refresh that a newer one has superseded changes nothing.
    if (!m_pager.finishRefresh(ticket, true))
        return;
    // A failed write is only logged, and the rows still show the reply.
    const DbError stored = CacheDatabase().writeCache(cacheEntry(), reply);
    if (!stored.ok())
        qCWarning(lcNews) << "news not cached:" << stored.detail;
    readNetworkResources(reply);
    refreshHeader()->endRefreshing();
    // An empty first page shows the empty text.
    showEmptyState(m_newsArray.isEmpty());
}

void NewslistViewController::refreshFailed(const NewsListPager::Ticket &ticket,
                                           const ServiceResult &result)
{
    if (!m_pager.isCurrentRefresh(ticket))
        return;
    // The news of the last good refresh stand in for the page that did not come.
    const bool showsFirstPage = result.kind == ServiceResult::Failed && readCache();
    m_pager.finishRefresh(ticket, showsFirstPage);
    if (result.kind == ServiceResult::Refused)
        NSHelper::showAlertTitle(QStringLiteral("获取失败"), view());
    refreshHeader()->endRefreshing();
    // A failed call says nothing about whether there are news: the empty text does not come,
    // and goes once the cache has filled the list.
    if (!m_newsArray.isEmpty())
        showEmptyState(false);
}

void NewslistViewController::loadMoreData()
{
    const std::optional<NewsListPager::Ticket> ticket = m_pager.beginLoadMore();
    if (!ticket) {
        // A refresh is on its way: the first page comes first.
        refreshFooter()->endRefreshing();
        return;
    }
    send(*ticket, &NewslistViewController::moreArrived, &NewslistViewController::moreFailed);
}

void NewslistViewController::moreArrived(const NewsListPager::Ticket &ticket,
                                         const QJsonObject &reply)
{
    if (!m_pager.finishLoadMore(ticket, true)) {
        qCDebug(lcNews) << "page" << ticket.page << "came after a refresh; dropped";
        return;
    }
    // Further pages are written to their own entry, which readCache never reads.
    const DbError stored = CacheDatabase().writeCache(CacheEntries::morePages, reply);
    if (!stored.ok())
        qCWarning(lcNews) << "page not cached:" << stored.detail;
    // Rows are appended in reply order. An empty page adds none but still moves the counter.
    m_newsArray.append(NewsRecords::newsList(reply.value(QStringLiteral("resultData"))));
    reload();
    refreshFooter()->endRefreshing();
    showEmptyState(m_newsArray.isEmpty());
}

void NewslistViewController::moreFailed(const NewsListPager::Ticket &ticket,
                                        const ServiceResult &result)
{
    // A failure leaves the counter as it was, so the next load-more asks for the same page again.
    if (!m_pager.finishLoadMore(ticket, false))
        return;
    if (result.kind == ServiceResult::Refused)
        NSHelper::showAlertTitle(QStringLiteral("获取新闻失败，请稍后重试"), view());
    refreshFooter()->endRefreshing();
}

int NewslistViewController::numberOfRows(TableView *, int)
{
    return int(m_newsArray.size());
}

TableViewCell *NewslistViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    auto *cell = NewsCells::dequeue<NewsCell>(table);
    cell->setData(m_newsArray.at(indexPath.row));
    return cell;
}

void NewslistViewController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    table->deselectRow(indexPath, true);
    // A row index outside the list opens nothing.
    if (indexPath.row >= 0 && indexPath.row < m_newsArray.size())
        NewsDetailsViewController::open(this, m_newsArray.at(indexPath.row));
}
