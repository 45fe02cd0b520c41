#include "yewuviewcontroller.h"

#include "guideitems.h"
#include "guidelog.h"
#include "yewutableview.h"
#include "zhinanviewcontroller.h"

#include "core/analyticsservice.h"
#include "core/sharemodel.h"
#include "platform/ui/navigationcontroller.h"
#include "query/switchcityviewcontroller.h"

#include <QPointer>

YewuViewController::YewuViewController(QObject *parent)
    : TabPageController(parent)
{
    setAnalyticsPageName(QStringLiteral("YewuView"));
}

void YewuViewController::viewDidLoad()
{
    TabPageController::viewDidLoad();
    setTitle(QStringLiteral("业务指南"));
    AnalyticsService::event(QStringLiteral("bussiness_guid"));
    // Without a way to change the guide's city its lists could never ask the service.
    navigationItem()->setRightBarButtonItem(new BarButtonItem(
        QStringLiteral("切换城市"), [this] { switchCity(); }, navigationItem()));

    const QStringList codes = GuideItems::tabCodes();
    m_titles = GuideItems::tabTitles();
    ShareModel *session = ShareModel::shareInstance();
    // Set before the lists follow it, so opening the guide refreshes nothing.
    session->setSwitchcity(session->city());

    auto *categories = new zhiNanViewController(this);
    categories->setPoliceType(codes.at(0));
    m_views.append(categories);
    for (int i = 1; i < codes.size(); ++i) {
        auto *list = new YeWuTableView(this);
        list->setTitle(m_titles.at(i));
        list->setPoliceType(codes.at(i));
        m_views.append(list);
        list->observeSwitchcity();
    }
    // The guide's tab titles are larger than the other tabbed screens'.
    setViewControllers(m_views, m_titles, 16);
}

void YewuViewController::switchCity()
{
    reloadData();
    auto *picker = new switchCityViewController;
    picker->setReturnCity([](const std::optional<GAModel> &chosen) {
        // Nothing chosen (the first level never came): the guide keeps its city.
        if (!chosen)
            return;
        qCInfo(lcGuide) << "guide city chosen";
        ShareModel::shareInstance()->setSwitchcity(chosen->ORGNAME);
    });
    if (NavigationController *navigation = navigationController())
        navigation->pushViewController(picker, true);
    else
        picker->deleteLater();
}
