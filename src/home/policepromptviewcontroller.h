#pragma once

#include "newsrecords.h"
#include "newstableviewcontroller.h"

struct ServiceResult;

// One tab of the police-alert centre: the current city's announcements of one kind. Its
// title says which kind it keeps.
class PolicePromptViewController : public NewsTableViewController
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 60;

    explicit PolicePromptViewController(QObject *parent = nullptr);

    // The `type` of the announcements a list of this title keeps: "2" for "警方提示", "1"
    // for "警情通告", "3" for "请民协助"; none for any other title.
    static QString kindForTitle(const QString &title);
    // The records of a reply that a list of this title keeps, in reply order.
    static QList<newsModel> keptRecords(const QJsonObject &reply, const QString &title);

    const QList<newsModel> &newsArray() const { return m_newsArray; }

    // The pull-to-refresh action.
    void headerRefresh();

    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void refreshEnded(const QJsonObject *reply);

    QList<newsModel> m_newsArray;
};
