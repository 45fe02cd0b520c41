#pragma once

#include "core/db/referencerecords.h"
#include "platform/ui/table/tableview.h"
#include "platform/ui/viewcontroller.h"

// "业务办理地址": the offices of the session's city where one police type's business is
// handled, each with its address, working hours and telephone, from the reference database.
// The police type and the city are those at the moment the view loads.
class addressDetailsController :
    public ViewController,
    public TableViewDataSource,
    public TableViewDelegate
{
    Q_OBJECT
public:
    explicit addressDetailsController(QObject *parent = nullptr);

    QString policeType() const { return m_policeType; }
    void setPoliceType(const QString &code) { m_policeType = code; }

    QList<bldzModel> newsArray() const { return m_newsArray; }
    QStringList allKeys() const { return m_allKeys; }
    TableView *tableView() const { return m_tableView; }

    // The office's text on row `row`: its address, hours, telephone.
    static QString detail(const bldzModel &office, int row);
    static qreal rowHeight(int row, const QString &detail);
    // The name the section header shows for an office.
    static QString headerName(const bldzModel &office);

    int numberOfSections(TableView *table) override;
    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForHeader(TableView *table, int section) override;
    QWidget *viewForHeader(TableView *table, int section) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void selectAddress();

    QString m_policeType;
    QList<bldzModel> m_newsArray;
    QStringList m_allKeys;
    TableView *m_tableView = nullptr;
};
