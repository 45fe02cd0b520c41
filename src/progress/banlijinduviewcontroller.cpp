/*
 * Builds the progress hub as three tabs: after the base load it sets the title and logs two
 * analytics events. It then gives setPages the tab captions and one new query screen per tab,
 * matched by position.
 */
#include "banlijinduviewcontroller.h"

#include "onlinebljdviewcontroller.h"
#include "searchbljdviewcontroller.h"
#include "sfzbljdviewcontroller.h"

#include "core/analyticsservice.h"

BanlijinduViewController::BanlijinduViewController(QObject *parent)
    : ProgressTabsController(parent)
{
    setAnalyticsPageName(QStringLiteral("BanlijinduView"));
}

void BanlijinduViewController::viewDidLoad()
{
    TabPageController::viewDidLoad();
    setTitle(QStringLiteral("业务办理进度查询"));
    AnalyticsService::event(QStringLiteral("query_prograss"));
    AnalyticsService::event(QStringLiteral("gongan_cx"));
    // The exit-entry tab reads "出入境查询", unlike the exit-entry hub and my business.
    setPages(
        {QStringLiteral("网上事项"), QStringLiteral("身份证业务"), QStringLiteral("出入境查询")},
        {new OnlineBLJDViewController, new SFZBLJDViewController, new SearchBLJDViewController});
}
