#pragma once

#include "platform/ui/tabpagecontroller.h"

#include <QList>
#include <QStringList>

// The tabbed hubs of the progress queries and of my business: three tabs a third of the
// screen wide on top, 13-point titles, the first tab first, the red indicator. The hub itself
// answers its container; its pages live as long as it does, so a tab keeps what it showed.
class ProgressTabsController :
    public TabPageController,
    public TabPageDataSource,
    public TabPageDelegate
{
    Q_OBJECT
public:
    QStringList titles() const { return m_titles; }
    QList<ViewController *> Views() const { return m_views; }

    int numberOfTabs(TabPageController *page) override;
    QWidget *viewForTab(TabPageController *page, int index) override;
    ViewController *contentViewControllerForTab(TabPageController *page, int index) override;
    qreal valueForOption(TabPageController *page, Option option, qreal value) override;
    QColor
    colorForComponent(TabPageController *page, Component component, const QColor &color) override;

protected:
    using TabPageController::TabPageController;

    // The titles and their pages, in tab order; the hub becomes its own data source.
    void setPages(const QStringList &titles, const QList<ViewController *> &views);

private:
    QStringList m_titles;
    QList<ViewController *> m_views;
};
