#pragma once

#include "platform/ui/tabpagecontroller.h"

#include <QList>
#include <QStringList>

// The tabbed hubs of the progress queries and of my business: three tabs a third of the
// screen wide on top, in the container's look. The pages live as long as the hub does, so a
// tab keeps what it showed.
class ProgressTabsController : public TabPageController
{
    Q_OBJECT
public:
    QStringList titles() const { return m_titles; }
    QList<ViewController *> Views() const { return m_views; }

protected:
    using TabPageController::TabPageController;

    // The titles and their pages, in tab order.
    void setPages(const QStringList &titles, const QList<ViewController *> &views);

private:
    QStringList m_titles;
    QList<ViewController *> m_views;
};
