/*
 * Tracks the page counter and the current round. Each begin returns a ticket that its finish
 * checks against the round before changing any state.
 */
#include "newslistpager.h"

NewsListPager::Ticket NewsListPager::beginRefresh()
{
    ++m_round;
    m_refreshing = true;
    m_loadingMore = false;
    return {m_round, 1};
}

bool NewsListPager::finishRefresh(const Ticket &ticket, bool showsFirstPage)
{
    if (!isCurrentRefresh(ticket))
        return false;
    m_refreshing = false;
    if (showsFirstPage)
        m_page = 2;
    return true;
}

std::optional<NewsListPager::Ticket> NewsListPager::beginLoadMore()
{
    if (m_refreshing || m_loadingMore)
        return std::nullopt;
    m_loadingMore = true;
    // The ticket carries the page asked for, so finishLoadMore sets the counter to the one after
    // it.
    return Ticket{m_round, m_page};
}

bool NewsListPager::finishLoadMore(const Ticket &ticket, bool succeeded)
{
    if (ticket.round != m_round || !m_loadingMore)
        return false;
    m_loadingMore = false;
    if (succeeded)
        m_page = ticket.page + 1;
    return true;
}
