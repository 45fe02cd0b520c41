#pragma once

#include "newslistpager.h"
#include "newsrecords.h"
#include "newstableviewcontroller.h"

#include "core/db/cachedatabase.h"

#include <QJsonObject>

struct ServiceResult;

// One tab of the news centre: the department's news page by page, the first page also kept
// in the cache so that the last news show without a network. Its title chooses the list:
// "省厅新闻" is the provincial news, any other title the news of the session's chosen city.
class NewslistViewController : public NewsTableViewController
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 90;

    explicit NewslistViewController(QObject *parent = nullptr);

    static QString provincialTitle() { return QStringLiteral("省厅新闻"); }
    // The `city` the provincial list asks for.
    static QString provinceName() { return QStringLiteral("澜禾"); }
    static QString emptyText() { return QStringLiteral("抱歉，暂时没有新闻数据。"); }

    bool isProvincial() const { return title() == provincialTitle(); }
    const QList<newsModel> &newsArray() const { return m_newsArray; }
    // The page the next load-more asks for.
    int page() const { return m_pager.page(); }

    // The pull-to-refresh action: the first page again.
    void headerRefresh();
    // The load-more action: the next page after those shown.
    void loadMoreData();
    // Replaces the rows with the records of a reply.
    void readNetworkResources(const QJsonObject &reply);

    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    const CacheEntry &cacheEntry() const;
    // The city whose news the list shows (the province's name for its own).
    QString newsCity() const;
    // Shows the list's cached first page; false when there is none.
    bool readCache();
    // Asks for the ticket's page; the outcome goes to `arrived` or `failed` while the list lives.
    void send(const NewsListPager::Ticket &ticket,
              void (NewslistViewController::*arrived)(const NewsListPager::Ticket &,
                                                      const QJsonObject &),
              void (NewslistViewController::*failed)(const NewsListPager::Ticket &,
                                                     const ServiceResult &));
    void refreshArrived(const NewsListPager::Ticket &ticket, const QJsonObject &reply);
    void refreshFailed(const NewsListPager::Ticket &ticket, const ServiceResult &result);
    void moreArrived(const NewsListPager::Ticket &ticket, const QJsonObject &reply);
    void moreFailed(const NewsListPager::Ticket &ticket, const ServiceResult &result);
    void reload();

    QList<newsModel> m_newsArray;
    NewsListPager m_pager;
};
