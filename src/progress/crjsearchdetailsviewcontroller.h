#pragma once

#include "platform/ui/table/tableview.h"
#include "platform/ui/viewcontroller.h"

#include <QJsonObject>

class FilledKvBtn;

// "业务详情" of an exit-entry application the document query found: the record's five rows,
// and "保存", which keeps its acceptance number among a logged-in user's business.
class CRJSearchDetailsViewController final :
    public ViewController,
    public TableViewDataSource,
    public TableViewDelegate
{
    Q_OBJECT
public:
    explicit CRJSearchDetailsViewController(QObject *parent = nullptr);

    // The record to show; set by the opener before the screen is pushed.
    void setResultDict(const QJsonObject &record) { m_resultDict = record; }
    QJsonObject resultDict() const { return m_resultDict; }
    TableView *tableView() const { return m_tableView; }
    FilledKvBtn *saveButton() const { return m_save; }

    void saveToMyZor();

    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForHeader(TableView *table, int section) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    QJsonObject m_resultDict;
    TableView *m_tableView = nullptr;
    FilledKvBtn *m_save = nullptr;
};
