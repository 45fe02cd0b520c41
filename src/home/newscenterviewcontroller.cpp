#include "newscenterviewcontroller.h"

#include "newslistviewcontroller.h"

#include "core/analyticsservice.h"
#include "core/sharemodel.h"

NewsCenterViewController::NewsCenterViewController(QObject *parent)
    : BaseViewController(parent)
{
    setTitle(QStringLiteral("新闻中心"));
}

void NewsCenterViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("新闻中心"));
    AnalyticsService::event(QStringLiteral("NewsCenter"));
    AnalyticsService::event(QStringLiteral("news_center"));

    m_titles = {NewslistViewController::provincialTitle(), QStringLiteral("地市新闻")};
    // The city list shows the city that is current now, whatever it showed before.
    ShareModel *session = ShareModel::shareInstance();
    session->setSwitchcity(session->city());

    QList<ViewController *> pages;
    for (const QString &title : std::as_const(m_titles)) {
        auto *list = new NewslistViewController;
        list->setTitle(title);
        m_views.append(list);
        pages.append(list);
    }
    // Each list loads when its tab is first shown.
    setViewControllers(pages, m_titles);
}
