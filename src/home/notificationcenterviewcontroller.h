#pragma once

#include "newstableviewcontroller.h"

#include "core/db/cachedatabase.h"

// The message centre behind the user centre's row "消息中心": a list of messages, and the
// cache database with its message table made ready when the screen opens.
class NotificationCenterViewController : public NewsTableViewController
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 50;

    explicit NotificationCenterViewController(QObject *parent = nullptr);

    const QList<PushInfoMessage> &msgs() const { return m_msgs; }
    const CacheDatabase &db() const { return m_db; }

    // The rows of the message table, in the order stored (each is logged at debug level).
    QList<PushInfoMessage> query();
    // Asks the service for the plain notices of the traffic channel and shows its message.
    void loadDataSource();

    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    QList<PushInfoMessage> m_msgs;
    CacheDatabase m_db;
};
