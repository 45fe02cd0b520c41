#pragma once

#include "platform/ui/tabpagecontroller.h"

#include <QStringList>

// "业务指南": the business guide as six police-type tabs, three across: the traffic police's
// categories, then the guide lists of exit-entry, household registration, science and
// technology, public order and fire service. Opening it makes the current city the guide's
// city (the session's switchcity); "切换城市" lets the user pick another organisation with the
// department picker, and every list then asks the service for that city's list.
class YewuViewController : public TabPageController
{
    Q_OBJECT
public:
    explicit YewuViewController(QObject *parent = nullptr);

    QStringList titles() const { return m_titles; }
    QList<ViewController *> Views() const { return m_views; }

    // Pushes the department picker; its choice becomes the guide's city.
    void switchCity();

protected:
    void viewDidLoad() override;

private:
    QStringList m_titles;
    QList<ViewController *> m_views;
};
