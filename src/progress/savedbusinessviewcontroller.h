#pragma once

#include "query/queryrecords.h"

#include "platform/ui/table/tableview.h"
#include "platform/ui/viewcontroller.h"

// The details of a saved business record, "业务详情": a plain table over the whole screen
// that shows what the progress call answers for the record's number, asked once as the view
// loads. The kinds differ in the call and the rows.
class SavedBusinessViewController :
    public ViewController,
    public TableViewDataSource,
    public TableViewDelegate
{
    Q_OBJECT
public:
    // The details of a record of that kind (the online items for any unknown kind).
    static SavedBusinessViewController *create(const QString &type);

    // The record to show; set by the opener before the view loads.
    void setData(const YwModel &record) { m_data = record; }
    YwModel data() const { return m_data; }
    TableView *tableView() const { return m_tableView; }

    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    explicit SavedBusinessViewController(QObject *parent = nullptr);
    void loadView() override;
    void viewDidLoad() override;
    // Sends the query for the record's number; run once as the view loads.
    virtual void loadRecord() = 0;

private:
    YwModel m_data;
    TableView *m_tableView = nullptr;
};
