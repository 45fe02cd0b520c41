#pragma once

#include "core/db/referencerecords.h"
#include "platform/ui/table/tableview.h"
#include "platform/ui/viewcontroller.h"

class BorderedButton;

// The traffic police's business categories from the reference database (JGYETYPE): a tap
// opens the category's guide, "业务办理地点" the traffic police's offices in the current city.
// Needs no network.
class zhiNanViewController :
    public ViewController,
    public TableViewDataSource,
    public TableViewDelegate
{
    Q_OBJECT
public:
    explicit zhiNanViewController(QObject *parent = nullptr);

    QString policeType() const { return m_policeType; }
    void setPoliceType(const QString &code) { m_policeType = code; }

    QList<bsznModel> newsArray() const { return m_newsArray; }
    TableView *tableview() const { return m_tableview; }
    BorderedButton *addressButton() const { return m_addressButton; }

    // Reads the categories.
    void searchCarCity();
    // The button: the service addresses of this screen's police type.
    void selectAddress();

    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForHeader(TableView *table, int section) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    QString m_policeType;
    QList<bsznModel> m_newsArray;
    TableView *m_tableview = nullptr;
    BorderedButton *m_addressButton = nullptr;
};
