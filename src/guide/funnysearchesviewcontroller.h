#pragma once

#include "platform/ui/tabpagecontroller.h"

#include <QStringList>

// "趣查" as tabs: "同名" and "同生日", each page a same-name query.
class FunnySearchesViewController : public TabPageController
{
    Q_OBJECT
public:
    explicit FunnySearchesViewController(QObject *parent = nullptr);

    QStringList titles() const { return m_titles; }
    QList<ViewController *> Views() const { return m_views; }

protected:
    void viewDidLoad() override;

private:
    QStringList m_titles;
    QList<ViewController *> m_views;
};
