#pragma once

#include "savedbusinessviewcontroller.h"

#include <QJsonObject>
#include <QList>

// A saved exit-entry business: every application the saved number finds now, one section of
// five rows each under a dark-blue bar, in the order of the reply.
class YWCRJDetailsViewController final : public SavedBusinessViewController
{
    Q_OBJECT
public:
    explicit YWCRJDetailsViewController(QObject *parent = nullptr);

    QList<QJsonObject> resultData() const { return m_resultData; }

    void headerRefresh();

    int numberOfSections(TableView *table) override;
    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForHeader(TableView *table, int section) override;
    QWidget *viewForHeader(TableView *table, int section) override;

protected:
    void loadRecord() override { headerRefresh(); }

private:
    QList<QJsonObject> m_resultData;
};
