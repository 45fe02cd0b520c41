#include "progresstabscontroller.h"

#include "query/tabpages.h"

#include <QLabel>

namespace {
constexpr int TabsAcross = 3;
constexpr int TitlePointSize = 13;
} // namespace

void ProgressTabsController::setPages(const QStringList &titles,
                                      const QList<ViewController *> &views)
{
    m_titles = titles;
    m_views = views;
    setDataSource(this);
    setDelegate(this);
    reloadData();
}

int ProgressTabsController::numberOfTabs(TabPageController *)
{
    return int(m_titles.size());
}

QWidget *ProgressTabsController::viewForTab(TabPageController *, int index)
{
    return TabPages::tabLabel(m_titles.value(index), TitlePointSize);
}

ViewController *ProgressTabsController::contentViewControllerForTab(TabPageController *, int index)
{
    return m_views.value(index);
}

qreal ProgressTabsController::valueForOption(TabPageController *, Option option, qreal value)
{
    return TabPages::optionValue(option, value, TabsAcross);
}

QColor ProgressTabsController::colorForComponent(TabPageController *,
                                                 Component component,
                                                 const QColor &color)
{
    return TabPages::componentColor(component, color);
}
