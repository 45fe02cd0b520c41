/*
 * Shows a saved online business item. loadRecord calls search, which asks the online-item query
 * for the saved number and keeps only the first record of the reply. The table draws one row per
 * online-item caption, and each value is read from that record, with a blank shown as the unknown
 * text. An empty-state label reports when the reply had no record.
 */
#include "wssxxqviewcontroller.h"

#include "progressapi.h"
#include "progresslog.h"
#include "progressqueries.h"
#include "progressrows.h"

#include "core/nshelper.h"
#include "widgets/captioncolumncell.h"
#include "widgets/emptystatelabel.h"

#include <QPointer>

WSSXXQViewController::WSSXXQViewController(QObject *parent)
    : SavedBusinessViewController(parent)
{
    // The page name the violation details report too.
    setAnalyticsPageName(QStringLiteral("wzDetailsView"));
}

QString WSSXXQViewController::valueForRow(int row) const
{
    // The values are rebuilt from the whole record on each call, so a row's cell and height read
    // the same value; a row past the list gets an empty string and so the unknown text.
    const QStringList values
        = ProgressQueries::rowValues(m_resultData, ProgressQueries::onlineItemRows());
    return ProgressQueries::orWhenBlank(values.value(row), ProgressQueries::unknownText());
}

void WSSXXQViewController::search()
{
    // The label is made only once, so a later search reuses it.
    if (!m_empty)
        m_empty = new EmptyStateLabel(QStringLiteral("抱歉，未查到该事项的相关信息。"), view());
    QPointer<WSSXXQViewController> self(this);
    ProgressApi::query(
        view(),
        ProgressApi::Query::OnlineItem,
        ProgressApi::Asker::SavedDetails,
        data().bussId,
        [self](const QList<QJsonObject> &records) {
            if (!self)
                return;
            // records.value(0) gives an empty object when the reply had none, and that empty
            // object sets the label to its empty state.
            self->m_resultData = records.value(0);
            self->m_empty->setEmpty(self->m_resultData.isEmpty());
            self->tableView()->reloadData();
        },
        [self](const ServiceResult &result) {
            // Every failure is logged, but only a refusal shows an alert, and only while the
            // controller still exists.
            qCInfo(lcProgress) << "saved item not answered; errCode" << result.errCode;
            if (self && result.kind == ServiceResult::Refused)
                NSHelper::showAlertTitle(QStringLiteral("未查到该事项的相关信息。"), self->view());
        });
}

int WSSXXQViewController::numberOfRows(TableView *, int)
{
    // The row count does not wait for the reply, so before it arrives every row shows the unknown
    // text.
    return ProgressQueries::onlineItemRows().count();
}

TableViewCell *WSSXXQViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    TableViewCell *cell
        = ProgressRows::valueRow(table,
                                 ProgressQueries::onlineItemRows().captions.value(indexPath.row),
                                 valueForRow(indexPath.row),
                                 true);
    // Rows cannot be selected.
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    return cell;
}

qreal WSSXXQViewController::heightForRow(TableView *table, const IndexPath &indexPath)
{
    return ProgressRows::valueRowHeight(valueForRow(indexPath.row), table->width());
}
