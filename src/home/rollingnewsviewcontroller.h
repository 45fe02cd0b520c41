#pragma once

#include "newsrecords.h"
#include "newstableviewcontroller.h"

// The rolling notices behind the home screen's headline strip: exactly the records it is
// given, one row each; a row opens the notice's page. Presented in a navigation controller
// of its own; "取消" closes it.
class RollingNewsViewController : public NewsTableViewController
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 60;

    explicit RollingNewsViewController(QObject *parent = nullptr);

    // Set before the list is shown.
    void setNews(const QList<newsModel> &news);
    const QList<newsModel> &news() const { return m_news; }

    void cancel();

    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    QList<newsModel> m_news;
};
