#include "ywsfzdetailsviewcontroller.h"

#include "progresslog.h"
#include "progressqueries.h"
#include "progressrows.h"

#include "core/servicecall.h"
#include "query/captioncolumncell.h"
#include "query/emptystatelabel.h"

#include <QPointer>

YWSFZDetailsViewController::YWSFZDetailsViewController(QObject *parent)
    : SavedBusinessViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("YWSFZDetailsView"));
}

void YWSFZDetailsViewController::search()
{
    if (!m_empty)
        m_empty = new EmptyStateLabel(QStringLiteral("抱歉，没有查到相应信息。"), view());
    ServiceCall::Options options;
    options.overlayText = QStringLiteral("查询中...");
    QPointer<YWSFZDetailsViewController> self(this);
    ServiceCall::get(
        view(),
        ProgressQueries::IdCardPath,
        ProgressQueries::idCardInfo(data().bussId),
        options,
        [self](const QJsonObject &reply) {
            if (!self)
                return;
            self->m_tresultData = ProgressQueries::records(reply);
            self->m_empty->setEmpty(self->m_tresultData.isEmpty());
            self->tableView()->reloadData();
        },
        [](const ServiceResult &result) {
            qCInfo(lcProgress) << "saved ID card not answered; errCode" << result.errCode;
        });
}

int YWSFZDetailsViewController::numberOfRows(TableView *, int)
{
    return m_tresultData.isEmpty() ? 0 : ProgressQueries::idCardRows().count();
}

TableViewCell *YWSFZDetailsViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    const ProgressQueries::RecordRows rows = ProgressQueries::idCardRows();
    const QStringList values = ProgressQueries::rowValues(m_tresultData.value(0), rows);
    return ProgressRows::valueRow(
        table, rows.captions.value(indexPath.row), values.value(indexPath.row));
}

qreal YWSFZDetailsViewController::heightForRow(TableView *, const IndexPath &)
{
    return 40;
}
