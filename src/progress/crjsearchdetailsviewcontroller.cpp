/*
 * Details screen for one exit-entry record: a grouped table with a save button pinned to the
 * bottom. Its rows pair ProgressQueries' fixed exit-entry captions with the values read from the
 * record the opener set. Saving sends the record's SLBH as an exit-entry business and requires a
 * login.
 */
#include "crjsearchdetailsviewcontroller.h"

#include "businessrecords.h"
#include "progresspage.h"
#include "progressqueries.h"
#include "progressrows.h"

#include "core/stringhelpers.h"
#include "widgets/accountform.h"
#include "widgets/captiondetailcell.h"
#include "widgets/filledkvbtn.h"

CRJSearchDetailsViewController::CRJSearchDetailsViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("YWCRJDetailsView"));
}

void CRJSearchDetailsViewController::loadView()
{
    setView(new ProgressPage(false));
}

void CRJSearchDetailsViewController::viewDidLoad()
{
    setTitle(QStringLiteral("业务详情"));
    auto *root = static_cast<ProgressPage *>(view());
    m_tableView = new TableView(TableView::Style::Grouped, root);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setTableFooterView(new QWidget);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();
    m_save = new FilledKvBtn(QStringLiteral("保存"), FilledKvBtn::amber(), root);
    m_save->setObjectName(QStringLiteral("saveButton"));
    connect(m_save, &QPushButton::clicked, this, &CRJSearchDetailsViewController::saveToMyZor);
    root->setLayoutBlock([this](const QSize &size) {
        // The button sits 10 from the bottom and the sides, and the table fills the space above
        // it. A height of 600 gives a button at y 550 and a table 550 high.
        m_save->setGeometry(10, size.height() - 10 - 40, size.width() - 20, 40);
        m_tableView->setGeometry(0, 0, size.width(), m_save->y());
    });
}

void CRJSearchDetailsViewController::saveToMyZor()
{
    AccountForm::endEditing(view());
    // The number is read from the record's SLBH field at tap time. save itself checks only the
    // network and the login.
    BusinessRecords::save(view(),
                          YwModel::ExitEntry,
                          NSDictionaryExtend::stringForKey(m_resultDict, QStringLiteral("SLBH")),
                          true);
}

int CRJSearchDetailsViewController::numberOfRows(TableView *, int)
{
    return ProgressQueries::exitEntryRows().count();
}

TableViewCell *CRJSearchDetailsViewController::cellForRow(TableView *table,
                                                          const IndexPath &indexPath)
{
    // The values are rebuilt for every cell. value() gives an empty string for a row past the end
    // of the list.
    const QStringList values
        = ProgressQueries::exitEntryValues(m_resultDict, ProgressQueries::noMailText());
    return ProgressRows::stackedRow(table,
                                    ProgressQueries::exitEntryRows().captions.value(indexPath.row),
                                    values.value(indexPath.row));
}

qreal CRJSearchDetailsViewController::heightForRow(TableView *, const IndexPath &)
{
    return 60;
}

qreal CRJSearchDetailsViewController::heightForHeader(TableView *, int)
{
    return 1;
}
