/*
 * Keeps a hub's tab titles and pages and hands both, in tab order, to the tab container.
 */
#include "progresstabscontroller.h"

void ProgressTabsController::setPages(const QStringList &titles,
                                      const QList<ViewController *> &views)
{
    m_titles = titles;
    m_views = views;
    setViewControllers(views, titles);
}
