#pragma once

#include "platform/ui/tabpagecontroller.h"

class PolicePromptViewController;

// The police-alert centre: the current city's police tips, police notices and requests for
// the public's help, one tab each. Pushed with nothing to set.
class JingqingViewController : public TabPageController
{
    Q_OBJECT
public:
    explicit JingqingViewController(QObject *parent = nullptr);

    QList<PolicePromptViewController *> Views() const { return m_views; }
    QStringList titles() const { return m_titles; }

protected:
    void viewDidLoad() override;

private:
    QList<PolicePromptViewController *> m_views;
    QStringList m_titles;
};
