#pragma once

#include <QtGlobal>

#include <optional>

// The page counter of a news list and which replies may still change the list. A refresh
// starts a new round: a load-more sent before it no longer applies when its reply comes, so
// an old page never lands after a newer first page and no page is skipped.
class NewsListPager
{
public:
    struct Ticket
    {
        quint64 round = 0;
        int page = 1;
    };

    // The page the next load-more asks for: 2 once the first page is shown.
    int page() const { return m_page; }
    bool isRefreshing() const { return m_refreshing; }
    bool isLoadingMore() const { return m_loadingMore; }

    // Whether the outcome of the call sent with `ticket` would still apply.
    bool isCurrentRefresh(const Ticket &ticket) const
    {
        return m_refreshing && ticket.round == m_round;
    }

    // A refresh asks for page 1 and drops any load-more on its way.
    Ticket beginRefresh();
    // Whether the refresh's outcome still applies (no newer refresh was sent). When it does
    // and the list now shows a first page (the live one, or the cached one after a failure),
    // the counter starts again at 2.
    bool finishRefresh(const Ticket &ticket, bool showsFirstPage);

    // None while a refresh or another load-more is on its way: nothing is to be sent.
    std::optional<Ticket> beginLoadMore();
    // Whether the load-more's reply still applies. A page that came moves the counter on,
    // also one without items; a failure leaves it where it was.
    bool finishLoadMore(const Ticket &ticket, bool succeeded);

private:
    quint64 m_round = 0;
    int m_page = 2;
    bool m_refreshing = false;
    bool m_loadingMore = false;
};
