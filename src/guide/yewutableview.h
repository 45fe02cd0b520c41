#pragma once

#include "core/db/referencerecords.h"
#include "platform/ui/table/tableview.h"
#include "platform/ui/viewcontroller.h"

#include <QPointer>

class BorderedButton;
class EmptyStateLabel;

// The guide items of one police type: first the reference database's, then, each time the
// session's switchcity changes to another city while the list exists, the service's list for
// that city. A tap opens the item's details from the service; for most types the button
// "业务办理地点" above the list opens the type's service addresses. The empty text shows over
// a list that the database's rows of the type, or the service, left empty; with no such row,
// or no database, the list is just empty.
class YeWuTableView : public ViewController, public TableViewDataSource, public TableViewDelegate
{
    Q_OBJECT
public:
    explicit YeWuTableView(QObject *parent = nullptr);

    QString policeType() const { return m_policeType; }
    void setPoliceType(const QString &code) { m_policeType = code; }

    QList<znModel> newsArray() const { return m_newsArray; }
    TableView *tableView() const { return m_tableView; }
    BorderedButton *addressButton() const { return m_addressButton; }
    EmptyStateLabel *emptyLabel() const { return m_emptyLabel; }

    // Follows the session's switchcity from now on: a change to another city refreshes the
    // list from the service.
    void observeSwitchcity();
    // The session's switchcity went from `oldValue` to `newValue`.
    void switchcityChanged(const QString &oldValue, const QString &newValue);
    // The service's list of this type for the session's switchcity.
    void headerRefresh();
    // The button: the service addresses of this type.
    void selectAddress();

    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForHeader(TableView *table, int section) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void searchZNlist(const QString &policeType);
    void showRows(const QList<znModel> &rows, bool emptyText);

    QString m_policeType;
    QList<znModel> m_newsArray;
    TableView *m_tableView = nullptr;
    BorderedButton *m_addressButton = nullptr;
    EmptyStateLabel *m_emptyLabel = nullptr;
    // Each refresh's number: only the last one's reply may change the list.
    quint64 m_refresh = 0;
};
