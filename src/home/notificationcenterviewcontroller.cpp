/*
 * Runs the message centre list. The constructor opens the cache database at its default path. On
 * load the base table is built, the page view is recorded, the message table is made ready and the
 * table reloads. The row count comes from m_msgs. query() reads and logs the stored push messages.
 * loadDataSource() is a separate request whose reply text is shown as an alert.
 */
#include "notificationcenterviewcontroller.h"

#include "homeapi.h"
#include "newslog.h"

#include "core/analyticsservice.h"
#include "core/nshelper.h"
#include "core/stringhelpers.h"
#include "platform/ui/controls/imageview.h"
#include "platform/ui/table/tableview.h"
#include "platform/ui/viewhelpers.h"

namespace {
const QString kCellIdentifier = QStringLiteral("Cell");
} // namespace

NotificationCenterViewController::NotificationCenterViewController(QObject *parent)
    : NewsTableViewController(RowHeight, -1, parent)
    , m_db(CacheDatabase::defaultPath())
{
    setTitle(QStringLiteral("消息中心"));
    setAnalyticsPageName(QStringLiteral("NotificationCenterView"));
}

void NotificationCenterViewController::viewDidLoad()
{
    NewsTableViewController::viewDidLoad();
    AnalyticsService::event(QStringLiteral("my_message"));
    qCDebug(lcNews) << "message table in" << m_db.path();
    // Whatever made the file before, it has the message table from now on.
    const DbError ready = m_db.ensureTables();
    // A failure is only logged; the table still reloads with whatever m_msgs holds.
    if (ready.ok())
        qCDebug(lcNews) << "创表成功";
    else
        qCWarning(lcNews) << "创表失败" << ready.detail;

    tableView()->reloadData();
}

QList<PushInfoMessage> NotificationCenterViewController::query()
{
    // Reads all stored push messages; the per-row debug log below does not change the list
    // returned.
    const QList<PushInfoMessage> rows = m_db.pushMessages().value();
    for (const PushInfoMessage &m : rows) {
        qCDebug(lcNews) << m.id << m.title << m.type << m.trafficId << m.msg << m.wzjlId << m.billId
                        << m.idea << m.userId << m.notifactionId;
    }
    return rows;
}

void NotificationCenterViewController::loadDataSource()
{
    // The pointer is guarded because the reply may come after this screen is gone; the alert is
    // then skipped.
    QPointer<NotificationCenterViewController> self(this);
    HomeApi::plainInfo(view(), [self](const QJsonObject &reply) {
        const QString msg = NSDictionaryExtend::stringForKey(reply, QStringLiteral("msg"));
        if (self)
            NSHelper::showAlertTitle(msg, self->view());
    });
}

int NotificationCenterViewController::numberOfRows(TableView *, int)
{
    return int(m_msgs.size());
}

TableViewCell *NotificationCenterViewController::cellForRow(TableView *table, const IndexPath &)
{
    // Cells are reused under one identifier. Only a new cell gets the disclosure accessory and the
    // orange arrow image, and no row data is set on either.
    TableViewCell *cell = table->dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        cell = new TableViewCell(TableViewCell::Style::Default, kCellIdentifier);
        cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
        auto *arrow = new ImageView(ImageUtil::pixmapNamed(QStringLiteral("orange_toright")));
        cell->setAccessoryView(arrow);
    }
    return cell;
}

void NotificationCenterViewController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    // Selecting a row only clears its highlight, with animation.
    table->deselectRow(indexPath, true);
}
