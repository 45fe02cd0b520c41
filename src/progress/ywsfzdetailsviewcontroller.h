#pragma once

#include "savedbusinessviewcontroller.h"

#include <QJsonObject>
#include <QList>

class EmptyStateLabel;

// A saved ID-card business: the application's progress now, in the four rows of the ID-card
// query, asked with the saved number as it was kept.
class YWSFZDetailsViewController final : public SavedBusinessViewController
{
    Q_OBJECT
public:
    explicit YWSFZDetailsViewController(QObject *parent = nullptr);

    QList<QJsonObject> tresultData() const { return m_tresultData; }
    EmptyStateLabel *emptyLabel() const { return m_empty; }

    void search();

    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void loadRecord() override { search(); }

private:
    QList<QJsonObject> m_tresultData;
    EmptyStateLabel *m_empty = nullptr;
};
