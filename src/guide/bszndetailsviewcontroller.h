#pragma once

#include "platform/ui/table/tableview.h"
#include "platform/ui/viewcontroller.h"

#include <QJsonObject>
#include <QPointer>

#include <optional>

class QLabel;

// "业务详情" of one guide item as the service gives it: the item's name over its nature,
// legal basis, materials, time limits and flow chart, which a tap opens in "业务流程" when it
// is a web address. Every detail reads "未知" until the service has answered.
class BSZNDetailsViewController :
    public ViewController,
    public TableViewDataSource,
    public TableViewDelegate
{
    Q_OBJECT
public:
    explicit BSZNDetailsViewController(QObject *parent = nullptr);

    QString guid() const { return m_guid; }
    void setGuid(const QString &guid) { m_guid = guid; }

    QStringList allKeys() const { return m_allKeys; }
    std::optional<QJsonObject> resultDict() const { return m_resultDict; }
    TableView *tableview() const { return m_tableview; }
    QLabel *userName() const { return m_userName; }
    QWidget *Headerview();

    // Asks the service for the item's details.
    void loadDataSource();

    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForHeader(TableView *table, int section) override;
    QWidget *viewForHeader(TableView *table, int section) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void initTableView();

    QString m_guid;
    QStringList m_allKeys;
    std::optional<QJsonObject> m_resultDict;
    TableView *m_tableview = nullptr;
    QPointer<QWidget> m_header;
    QPointer<QLabel> m_userName;
};
