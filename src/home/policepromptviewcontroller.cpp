/*
 * Shows one kind of police announcement for the current city, chosen by the screen's title through
 * kindForTitle(). On load a refresh header is installed and started, and its action
 * headerRefresh() asks the service for the city's notices. refreshEnded() stops the spinner and,
 * given a reply, replaces the rows with the records whose type matches the kind. Selecting a row
 * opens that record's detail page.
 */
#include "policepromptviewcontroller.h"

#include "homeapi.h"
#include "jqcentercell.h"
#include "newscells.h"
#include "newsdetailsviewcontroller.h"
#include "newslog.h"

#include "core/sharemodel.h"
#include "platform/ui/refreshcontrol.h"
#include "platform/ui/table/tableview.h"

PolicePromptViewController::PolicePromptViewController(QObject *parent)
    : NewsTableViewController(RowHeight, 1, parent)
{
    setAnalyticsPageName(QStringLiteral("PolicePromptView"));
}

QString PolicePromptViewController::kindForTitle(const QString &title)
{
    // Only exact matches count: "警情通告" gives "1", and any other title, including an empty one,
    // gives an empty kind.
    if (title == QStringLiteral("警方提示"))
        return QStringLiteral("2");
    if (title == QStringLiteral("警情通告"))
        return QStringLiteral("1");
    if (title == QStringLiteral("请民协助"))
        return QStringLiteral("3");
    return {};
}

QList<newsModel> PolicePromptViewController::keptRecords(const QJsonObject &reply,
                                                         const QString &title)
{
    const QString kind = kindForTitle(title);
    QList<newsModel> kept;
    // An unknown title keeps nothing, so the list empties without the reply being parsed.
    if (kind.isEmpty())
        return kept;
    const QList<newsModel> all = NewsRecords::newsList(reply.value(QStringLiteral("resultData")));
    for (const newsModel &record : all) {
        // Records are compared by the text of their type. With kind "2", a record whose type reads
        // "1" is dropped, and the kept ones stay in reply order.
        if (NewsRecords::text(record.type) == kind)
            kept.append(record);
    }
    return kept;
}

void PolicePromptViewController::viewDidLoad()
{
    NewsTableViewController::viewDidLoad();
    installRefreshHeader([this] { headerRefresh(); });
    // Starting the header runs the installed action, which makes the first load.
    refreshHeader()->beginRefreshing();
}

void PolicePromptViewController::headerRefresh()
{
    qCDebug(lcNews) << "下拉刷新";
    // Both callbacks go through a guarded pointer, since either may run after the screen has
    // closed.
    QPointer<PolicePromptViewController> self(this);
    HomeApi::policeNotices(
        view(),
        ShareModel::shareInstance()->city(),
        [self](const QJsonObject &reply) {
            if (self)
                self->refreshEnded(&reply);
        },
        [self](const ServiceResult &) {
            if (self)
                self->refreshEnded(nullptr);
        });
}

void PolicePromptViewController::refreshEnded(const QJsonObject *reply)
{
    refreshHeader()->endRefreshing();
    // Only a good reply changes the rows; on any other outcome the rows shown stay.
    if (reply) {
        m_newsArray = keptRecords(*reply, title());
        tableView()->reloadData();
    }
}

int PolicePromptViewController::numberOfRows(TableView *, int)
{
    return int(m_newsArray.size());
}

TableViewCell *PolicePromptViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    auto *cell = NewsCells::dequeue<JQcenterCell>(table);
    // at() relies on the row being inside m_newsArray, whose size numberOfRows() reports.
    cell->setData(m_newsArray.at(indexPath.row));
    return cell;
}

void PolicePromptViewController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    table->deselectRow(indexPath, true);
    // A row outside the list is only deselected.
    if (indexPath.row >= 0 && indexPath.row < m_newsArray.size())
        NewsDetailsViewController::open(this, m_newsArray.at(indexPath.row));
}
