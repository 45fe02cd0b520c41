/*
 * Shows a saved exit-entry business. loadRecord calls headerRefresh, which asks the exit-entry
 * query for the saved number and keeps every record of the reply. Each record becomes its own
 * section of the exit-entry rows, under a coloured header bar. Before the reply, and when it has
 * no records, there are no sections and the table stays blank; a failure is only logged.
 */
#include "ywcrjdetailsviewcontroller.h"

#include "progressapi.h"
#include "progresslog.h"
#include "progressqueries.h"
#include "progressrows.h"

#include "widgets/captiondetailcell.h"

#include <QPointer>

YWCRJDetailsViewController::YWCRJDetailsViewController(QObject *parent)
    : SavedBusinessViewController(parent)
{
    // The page name of the exit-entry details too.
    setAnalyticsPageName(QStringLiteral("YWCRJDetailsView"));
}

void YWCRJDetailsViewController::headerRefresh()
{
    QPointer<YWCRJDetailsViewController> self(this);
    ProgressApi::query(
        view(),
        ProgressApi::Query::ExitEntry,
        ProgressApi::Asker::SavedDetails,
        data().bussId,
        [self](const QList<QJsonObject> &records) {
            if (!self)
                return;
            // The whole list replaces what was shown before, so a second call does not add to the
            // existing sections.
            self->m_resultData = records;
            qCInfo(lcProgress) << "saved exit-entry records:" << records.size();
            self->tableView()->reloadData();
        },
        [](const ServiceResult &result) {
            qCInfo(lcProgress) << "saved exit-entry not answered; errCode" << result.errCode;
        });
}

int YWCRJDetailsViewController::numberOfSections(TableView *)
{
    // One section per record; with zero records there are no sections at all.
    return int(m_resultData.size());
}

int YWCRJDetailsViewController::numberOfRows(TableView *, int)
{
    return ProgressQueries::exitEntryRows().count();
}

TableViewCell *YWCRJDetailsViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    // Each cell rebuilds the values of its own section's record, using the saved-details no-mail
    // text, and takes the value for its row.
    const QStringList values = ProgressQueries::exitEntryValues(
        m_resultData.value(indexPath.section), ProgressQueries::noMailTextSaved());
    return ProgressRows::stackedRow(table,
                                    ProgressQueries::exitEntryRows().captions.value(indexPath.row),
                                    values.value(indexPath.row));
}

qreal YWCRJDetailsViewController::heightForRow(TableView *, const IndexPath &)
{
    // A fixed height for every row, each showing its caption stacked over its value.
    return 60;
}

qreal YWCRJDetailsViewController::heightForHeader(TableView *, int)
{
    // The header is only a thin bar separating the records.
    return 3;
}

QWidget *YWCRJDetailsViewController::viewForHeader(TableView *, int)
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("recordBar"));
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, QColor(0, 40, 120));
    bar->setPalette(pal);
    return bar;
}
