#pragma once

#include "platform/ui/tabpagecontroller.h"

#include <QStringList>

// "趣查" as tabs: "同名" and "同生日", each page a same-name query.
class FunnySearchesViewController :
    public TabPageController,
    public TabPageDataSource,
    public TabPageDelegate
{
    Q_OBJECT
public:
    explicit FunnySearchesViewController(QObject *parent = nullptr);

    QStringList titles() const { return m_titles; }
    QList<ViewController *> Views() const { return m_views; }

    int numberOfTabs(TabPageController *page) override;
    QWidget *viewForTab(TabPageController *page, int index) override;
    ViewController *contentViewControllerForTab(TabPageController *page, int index) override;
    qreal valueForOption(TabPageController *page, Option option, qreal value) override;
    QColor
    colorForComponent(TabPageController *page, Component component, const QColor &color) override;

protected:
    void viewDidLoad() override;

private:
    QStringList m_titles;
    QList<ViewController *> m_views;
};
