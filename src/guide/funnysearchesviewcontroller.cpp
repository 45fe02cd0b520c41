#include "funnysearchesviewcontroller.h"

#include "samenameviewcontroller.h"

#include "core/analyticsservice.h"
#include "query/tabpages.h"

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
    setDataSource(this);
    setDelegate(this);
    reloadData();
}

int FunnySearchesViewController::numberOfTabs(TabPageController *)
{
    return int(m_titles.size());
}

QWidget *FunnySearchesViewController::viewForTab(TabPageController *, int index)
{
    return TabPages::tabLabel(m_titles.value(index), 13);
}

ViewController *FunnySearchesViewController::contentViewControllerForTab(TabPageController *,
                                                                         int index)
{
    return m_views.value(index);
}

qreal FunnySearchesViewController::valueForOption(TabPageController *, Option option, qreal value)
{
    return TabPages::optionValue(option, value, 2);
}

QColor FunnySearchesViewController::colorForComponent(TabPageController *,
                                                      Component component,
                                                      const QColor &color)
{
    return TabPages::componentColor(component, color);
}
