#pragma once

#include "core/db/referencerecords.h"
#include "platform/ui/table/tableview.h"
#include "platform/ui/viewcontroller.h"

class EmptyStateLabel;

// "办事指南查询": the exit-entry items of the guide from the reference database, whatever the
// city; a tap opens an item's details from the service. The list is not refreshed.
class BanshizhinanViewController :
    public ViewController,
    public TableViewDataSource,
    public TableViewDelegate
{
    Q_OBJECT
public:
    explicit BanshizhinanViewController(QObject *parent = nullptr);

    QList<znModel> data() const { return m_data; }
    TableView *tableView() const { return m_tableView; }
    EmptyStateLabel *emptyLabel() const { return m_emptyLabel; }

    // Reads the exit-entry items.
    void searchCarCity();

    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    QList<znModel> m_data;
    TableView *m_tableView = nullptr;
    EmptyStateLabel *m_emptyLabel = nullptr;
};
