#pragma once

#include "query/queryrecords.h"

#include "platform/ui/viewcontroller.h"

#include <QList>

class RefreshHeader;
class TableView;

// One list of my business: the user's saved records of the kind its title names, as the
// server lists them; pull to refresh; a row opens the details of its kind. An empty list is
// just that: no text over it.
class YeWuListViewController final : public ViewController
{
    Q_OBJECT
public:
    explicit YeWuListViewController(QObject *parent = nullptr);

    QList<YwModel> newsArray() const { return m_newsArray; }
    TableView *tableview() const { return m_tableview; }
    RefreshHeader *refreshHeader() const { return m_refresh; }

    void headerRefresh();
    void openRow(int row);

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void showRecords(const QList<YwModel> &records);

    TableView *m_tableview = nullptr;
    RefreshHeader *m_refresh = nullptr;
    QList<YwModel> m_newsArray;
};
