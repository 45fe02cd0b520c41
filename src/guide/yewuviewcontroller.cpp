#include "yewuviewcontroller.h"

#include "guideitems.h"
#include "guidelog.h"
#include "yewutableview.h"
#include "zhinanviewcontroller.h"

#include "core/analyticsservice.h"
#include "core/sharemodel.h"
#include "platform/ui/navigationcontroller.h"
#include "query/switchcityviewcontroller.h"
#include "query/tabpages.h"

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
    setDataSource(this);
    setDelegate(this);
    reloadData();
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

int YewuViewController::numberOfTabs(TabPageController *)
{
    return int(m_titles.size());
}

QWidget *YewuViewController::viewForTab(TabPageController *, int index)
{
    return TabPages::tabLabel(m_titles.value(index), 16);
}

ViewController *YewuViewController::contentViewControllerForTab(TabPageController *, int index)
{
    return m_views.value(index);
}

qreal YewuViewController::valueForOption(TabPageController *, Option option, qreal value)
{
    return TabPages::optionValue(option, value, 3);
}

QColor
YewuViewController::colorForComponent(TabPageController *, Component component, const QColor &color)
{
    return TabPages::componentColor(component, color);
}
