/*
 * Builds the police-alert centre as a tab page holding three PolicePromptViewController lists,
 * created when the view loads and kept in m_views in tab order. Two analytics events are logged
 * each time the view loads.
 */
#include "jingqingviewcontroller.h"

#include "policepromptviewcontroller.h"

#include "core/analyticsservice.h"

JingqingViewController::JingqingViewController(QObject *parent)
    : TabPageController(parent)
{
    setTitle(QStringLiteral("警情中心"));
    setAnalyticsPageName(QStringLiteral("JingqingView"));
}

void JingqingViewController::viewDidLoad()
{
    TabPageController::viewDidLoad();
    AnalyticsService::event(QStringLiteral("police_trend"));
    AnalyticsService::event(QStringLiteral("jingqing_zhongxin"));

    // The second tab's label and its list's title differ; the list's title picks the kind.
    m_titles = {QStringLiteral("警方提示"), QStringLiteral("警方通告"), QStringLiteral("请民协助")};
    const QStringList listTitles{
        QStringLiteral("警方提示"), QStringLiteral("警情通告"), QStringLiteral("请民协助")};
    QList<ViewController *> pages;
    for (const QString &title : listTitles) {
        auto *list = new PolicePromptViewController;
        list->setTitle(title);
        m_views.append(list);
        pages.append(list);
    }
    // The tab labels are matched to the pages by index, so both lists must keep the same order and
    // length.
    setViewControllers(pages, m_titles);
}
