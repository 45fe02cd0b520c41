/*
 * Shows a saved ID-card business. loadRecord calls search, which asks the ID-card query for the
 * saved number and keeps the records of the reply. The table shows the ID-card rows of the first
 * record only, or no rows when the reply had none; the empty-state label reports that case.
 */
#include "ywsfzdetailsviewcontroller.h"

#include "progressapi.h"
#include "progresslog.h"
#include "progressqueries.h"
#include "progressrows.h"

#include "widgets/captioncolumncell.h"
#include "widgets/emptystatelabel.h"

#include <QPointer>

YWSFZDetailsViewController::YWSFZDetailsViewController(QObject *parent)
    : SavedBusinessViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("YWSFZDetailsView"));
}

void YWSFZDetailsViewController::search()
{
    // The label is made only once, so later searches reuse it.
    if (!m_empty)
        m_empty = new EmptyStateLabel(QStringLiteral("抱歉，没有查到相应信息。"), view());
    QPointer<YWSFZDetailsViewController> self(this);
    ProgressApi::query(
        view(),
        ProgressApi::Query::IdCard,
        ProgressApi::Asker::SavedDetails,
        data().bussId,
        [self](const QList<QJsonObject> &records) {
            if (!self)
                return;
            self->m_tresultData = records;
            // The label reflects the whole reply: it is empty exactly when no record came back.
            self->m_empty->setEmpty(self->m_tresultData.isEmpty());
            self->tableView()->reloadData();
        },
        [](const ServiceResult &result) {
            qCInfo(lcProgress) << "saved ID card not answered; errCode" << result.errCode;
        });
}

int YWSFZDetailsViewController::numberOfRows(TableView *, int)
{
    // Zero rows until a reply with records arrives, so nothing shows before it.
    return m_tresultData.isEmpty() ? 0 : ProgressQueries::idCardRows().count();
}

TableViewCell *YWSFZDetailsViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    const ProgressQueries::RecordRows rows = ProgressQueries::idCardRows();
    // Only the first record is read, even when the reply holds more.
    const QStringList values = ProgressQueries::rowValues(m_tresultData.value(0), rows);
    return ProgressRows::valueRow(
        table, rows.captions.value(indexPath.row), values.value(indexPath.row));
}

qreal YWSFZDetailsViewController::heightForRow(TableView *, const IndexPath &)
{
    // One fixed height for every row; the online-item details instead size each row to its value.
    return 40;
}
