/*
 * Opens the details screen of one saved business record and sets up its plain table. create()
 * picks the subclass from the record's type. loadView gives it a ProgressPage without a picture.
 * viewDidLoad sets the title and fills the view with the table, then calls loadRecord once the
 * table has its data source.
 */
#include "savedbusinessviewcontroller.h"

#include "progresspage.h"
#include "wssxxqviewcontroller.h"
#include "ywcrjdetailsviewcontroller.h"
#include "ywsfzdetailsviewcontroller.h"

// An ID-card type gives the ID-card details and an exit-entry type the exit-entry details. Any
// other type, empty included, gives the online-item details.
SavedBusinessViewController *SavedBusinessViewController::create(const QString &type)
{
    if (type == YwModel::IdCard)
        return new YWSFZDetailsViewController;
    if (type == YwModel::ExitEntry)
        return new YWCRJDetailsViewController;
    return new WSSXXQViewController;
}

SavedBusinessViewController::SavedBusinessViewController(QObject *parent)
    : ViewController(parent)
{}

void SavedBusinessViewController::loadView()
{
    setView(new ProgressPage(false));
}

void SavedBusinessViewController::viewDidLoad()
{
    setTitle(QStringLiteral("业务详情"));
    auto *root = static_cast<ProgressPage *>(view());
    m_tableView = new TableView(TableView::Style::Plain, root);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    // No empty rows drawn under the last one.
    m_tableView->setTableFooterView(new QWidget);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // The table always fills the whole page.
    root->setLayoutBlock([this](const QSize &size) { m_tableView->setGeometry(QRect({}, size)); });
    m_tableView->show();
    // loadRecord runs last, once the table exists and has its data source and delegate.
    loadRecord();
}

void SavedBusinessViewController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    // Rows only flash when tapped, without animation; selecting one does nothing.
    table->deselectRow(indexPath, false);
}
