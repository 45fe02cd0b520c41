#pragma once

#include "shell/baseviewcontroller.h"

class NewslistViewController;

// The news centre: the provincial news and the news of the user's city, each in its own tab
// over a news list. The menu's row "新闻中心" makes it the front screen.
class NewsCenterViewController : public BaseViewController
{
    Q_OBJECT
public:
    explicit NewsCenterViewController(QObject *parent = nullptr);

    // The two lists and their tab titles, in tab order.
    QList<NewslistViewController *> Views() const { return m_views; }
    QStringList titles() const { return m_titles; }

protected:
    void viewDidLoad() override;

private:
    QList<NewslistViewController *> m_views;
    QStringList m_titles;
};
