#pragma once

#include "savedbusinessviewcontroller.h"

#include <QJsonObject>

class EmptyStateLabel;

// A saved online business item: the item's progress now, in five rows; "未知" stands for
// what the record does not say.
class WSSXXQViewController final : public SavedBusinessViewController
{
    Q_OBJECT
public:
    explicit WSSXXQViewController(QObject *parent = nullptr);

    // The first record of the reply; empty before it and when it had none.
    QJsonObject resultData() const { return m_resultData; }
    EmptyStateLabel *emptyLabel() const { return m_empty; }
    QString valueForRow(int row) const;

    void search();

    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void loadRecord() override { search(); }

private:
    QJsonObject m_resultData;
    EmptyStateLabel *m_empty = nullptr;
};
