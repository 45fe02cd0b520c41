/*
 * Builds the "趣查" tab page. After the base setup it sends an analytics event and makes one
 * SameNameViewController per title, each named with that title. It then hands the pages and titles
 * to setViewControllers in matching order.
 */
#include "funnysearchesviewcontroller.h"

#include "samenameviewcontroller.h"

#include "core/analyticsservice.h"

FunnySearchesViewController::FunnySearchesViewController(QObject *parent)
    : TabPageController(parent)
{
    setAnalyticsPageName(QStringLiteral("YewuView"));
}

void FunnySearchesViewController::viewDidLoad()
{
    TabPageController::viewDidLoad();
    setTitle(QStringLiteral("趣查"));
    AnalyticsService::event(QStringLiteral("bussiness_guid"));
    m_titles = {QStringLiteral("同名"), QStringLiteral("同生日")};
    for (const QString &title : std::as_const(m_titles)) {
        auto *page = new SameNameViewController;
        page->setTitle(title);
        m_views.append(page);
    }
    setViewControllers(m_views, m_titles);
}
