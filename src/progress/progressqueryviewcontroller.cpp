/*
 * Runs one tab of the progress hub from its Setup. viewDidLoad builds the search bar, the help
 * label and a hidden table, and installs a layout block on the ProgressPage. search() checks the
 * typed text, sends the query and puts the reply through showResult(), which keeps the records and
 * shows or hides the table. The table's data source shows only the first record, one row per Setup
 * caption, and its footer saves that record's number through BusinessRecords. Both reply callbacks
 * hold the controller through a QPointer, because the view can close before the reply arrives.
 */
#include "progressqueryviewcontroller.h"

#include "businessrecords.h"
#include "progresslog.h"
#include "progresspage.h"
#include "progressrows.h"

#include "core/analyticsservice.h"
#include "core/nshelper.h"
#include "core/sharemodel.h"
#include "core/stringhelpers.h"
#include "platform/ui/controls/textfield.h"
#include "widgets/accountform.h"
#include "widgets/captioncolumncell.h"
#include "widgets/searchbar.h"

#include <QLabel>
#include <QPointer>

namespace {
// This is the least height of a result row; valueRowHeight only raises it when a value wraps.
constexpr qreal QueryRowHeight = 40;
} // namespace

ProgressQueryViewController::ProgressQueryViewController(Setup setup, QObject *parent)
    : ViewController(parent)
    , m_setup(std::move(setup))
{}

void ProgressQueryViewController::loadView()
{
    setView(new ProgressPage(true));
}

void ProgressQueryViewController::viewDidLoad()
{
    // The cast depends on loadView having set a ProgressPage as the view.
    auto *root = static_cast<ProgressPage *>(view());
    m_searchBar = new SearchBar(m_setup.placeholder, root);
    m_searchBar->setUpperCase(true);
    if (m_setup.boldPlaceholder)
        ProgressPage::setBoldPlaceholder(m_searchBar->field());
    // A maxLength of 0 or less leaves the field without a limit.
    if (m_setup.maxLength > 0)
        m_searchBar->field()->setMaximumLength(m_setup.maxLength);
    connect(m_searchBar,
            &SearchBar::textEdited,
            this,
            &ProgressQueryViewController::textFiledEditChanged);
    connect(m_searchBar, &SearchBar::searchClicked, this, &ProgressQueryViewController::search);

    m_help = new QLabel(root);
    m_help->setObjectName(QStringLiteral("helpLabel"));
    m_help->setTextFormat(Qt::PlainText);
    m_help->setWordWrap(true);
    m_help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_help->setText(m_setup.helpText);

    // Over the help text; shown once a search has found a record.
    m_tableview = new TableView(TableView::Style::Grouped, root);
    m_tableview->setObjectName(QStringLiteral("tableview"));
    m_tableview->setBackgroundColor(QColor(246, 246, 246));
    m_tableview->setTableFooterView(new QWidget);
    m_tableview->setDataSource(this);
    m_tableview->setDelegate(this);
    m_tableview->hide();
    AccountForm::endEditingOnTap(root);
    root->setLayoutBlock([this](const QSize &size) { arrange(size); });
}

void ProgressQueryViewController::arrange(const QSize &size)
{
    const int w = size.width();
    m_searchBar->setGeometry(0, 0, w, SearchBar::Height);
    // The help label sits 30 pixels under the bar with a 10-pixel inset on each side, and it is
    // only as tall as its wrapped text at that width.
    m_help->setGeometry(
        10, SearchBar::Height + 30, w - 20, qMax(0, m_help->heightForWidth(w - 20)));
    // The table takes all the space under the bar, so once it is shown it covers the help label.
    m_tableview->setGeometry(0, SearchBar::Height, w, qMax(0, size.height() - SearchBar::Height));
}

void ProgressQueryViewController::textFiledEditChanged(const QString &text)
{
    // The characters stay as typed; the search refuses them.
    if (m_setup.warnWhileTyping && ProgressQueries::warnWhileTyping(text))
        NSHelper::showAlertTitle(ProgressQueries::invalidCharactersText(), view());
}

void ProgressQueryViewController::search()
{
    AccountForm::endEditing(view());
    // While a query of this kind from this view is in flight, a second tap sends nothing.
    if (ProgressApi::inFlight(view(), m_setup.query))
        return;
    const QString text = m_searchBar->text();
    // The check returns an empty text when the search may go. Otherwise its text is shown and
    // nothing is sent.
    const QString error = m_setup.check(ShareModel::shareInstance()->NetWorking(), text);
    if (!error.isEmpty()) {
        NSHelper::showAlertTitle(error, view());
        return;
    }
    if (!m_setup.searchEvent.isEmpty())
        AnalyticsService::event(m_setup.searchEvent);
    QPointer<ProgressQueryViewController> self(this);
    ProgressApi::query(
        view(),
        m_setup.query,
        ProgressApi::Asker::SearchTab,
        text.toUpper(),
        [self](const QList<QJsonObject> &records) {
            if (self)
                self->showResult(records);
        },
        [self](const ServiceResult &result) {
            qCInfo(lcProgress) << "progress query not answered; errCode" << result.errCode;
            // A refusal leaves the earlier result on screen.
            if (self && result.kind == ServiceResult::Refused
                && !self->m_setup.refusalText.isEmpty())
                NSHelper::showAlertTitle(self->m_setup.refusalText, self->view());
        });
}

void ProgressQueryViewController::showResult(const QList<QJsonObject> &records)
{
    qCInfo(lcProgress) << "progress records:" << records.size();
    // An empty reply replaces the earlier records as well, so after it the save has nothing to
    // keep.
    m_resultData = records;
    if (records.isEmpty())
        NSHelper::showAlertTitle(ProgressQueries::noProgressText(), view());
    m_tableview->setVisible(!records.isEmpty());
    m_tableview->reloadData();
}

void ProgressQueryViewController::saveToMyZor()
{
    AccountForm::endEditing(view());
    // The footer stands only under a shown record, so there is one to save.
    if (m_resultData.isEmpty())
        return;
    // Only the first record is saved, under the Setup key; the rows show that same record.
    const QString number = NSDictionaryExtend::stringForKey(m_resultData.first(), m_setup.saveKey);
    BusinessRecords::save(view(), m_setup.saveType, number, m_setup.saveNeedsLogin);
}

int ProgressQueryViewController::numberOfRows(TableView *, int)
{
    // The row count depends only on Setup; the table is hidden when there is no record, so rows
    // with no data are never seen.
    return m_setup.rows.count();
}

QString ProgressQueryViewController::valueForRow(int row) const
{
    if (m_resultData.isEmpty())
        return {};
    // value(row) gives an empty text when the row lies past the values.
    return ProgressQueries::rowValues(m_resultData.first(), m_setup.rows).value(row);
}

TableViewCell *ProgressQueryViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    // A long item name wraps and its row grows, rather than being cut.
    return ProgressRows::valueRow(
        table, m_setup.rows.captions.value(indexPath.row), valueForRow(indexPath.row), true);
}

qreal ProgressQueryViewController::heightForRow(TableView *table, const IndexPath &indexPath)
{
    return ProgressRows::valueRowHeight(valueForRow(indexPath.row), table->width(), QueryRowHeight);
}

qreal ProgressQueryViewController::heightForHeader(TableView *, int)
{
    // A 1-pixel header keeps the grouped table from adding its own gap above the first row.
    return 1;
}

qreal ProgressQueryViewController::heightForFooter(TableView *, int)
{
    return SaveFooter::Height;
}

QWidget *ProgressQueryViewController::viewForFooter(TableView *table, int)
{
    // The table drops its section views on each reload; the footer is made again then.
    auto *footer = new SaveFooter;
    footer->resize(table->width(), SaveFooter::Height);
    connect(footer, &SaveFooter::saveClicked, this, &ProgressQueryViewController::saveToMyZor);
    // m_footer is a QPointer, so it becomes null once the table deletes the footer at a reload.
    m_footer = footer;
    return footer;
}

void ProgressQueryViewController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    // A tap only flashes the row; selecting a row does nothing.
    table->deselectRow(indexPath, true);
}
