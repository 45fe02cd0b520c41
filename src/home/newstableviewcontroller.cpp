/*
 * Builds the shared base of the news list screens. On load it paints the view white, creates a
 * plain table of fixed row height, makes this controller the table's data source and delegate, and
 * watches the view for resizes. layoutTable() keeps the table filling the view and centres the
 * optional empty-state label in a 320 by 30 box. Subclasses call viewDidLoad() before installing
 * the refresh controls, since these are attached to the table it creates.
 */
#include "newstableviewcontroller.h"

#include "platform/ui/refreshcontrol.h"
#include "platform/ui/table/tableview.h"

#include <QEvent>
#include <QLabel>

NewsTableViewController::NewsTableViewController(int rowHeight, int headerHeight, QObject *parent)
    : ViewController(parent)
    , m_rowHeight(rowHeight)
    , m_headerHeight(headerHeight)
{}

void NewsTableViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    QWidget *v = view();
    v->setAutoFillBackground(true);
    QPalette palette = v->palette();
    palette.setColor(QPalette::Window, Qt::white);
    v->setPalette(palette);

    m_tableView = new TableView(TableView::Style::Plain, v);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setBackgroundColor(Qt::white);
    m_tableView->setRowHeight(m_rowHeight);
    // A negative header height, the constructor's default, leaves the table's own section header
    // height as it is.
    if (m_headerHeight >= 0)
        m_tableView->setSectionHeaderHeight(m_headerHeight);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();
    // The filter sits on the view, not the table, so eventFilter() sees the view's own resizes and
    // relays them to layoutTable().
    v->installEventFilter(this);
    layoutTable();
}

bool NewsTableViewController::eventFilter(QObject *watched, QEvent *event)
{
    // isViewLoaded() is checked first so view() is not asked for before it exists; every event
    // still goes on to the base filter.
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize)
        layoutTable();
    return ViewController::eventFilter(watched, event);
}

void NewsTableViewController::layoutTable()
{
    const QRect area = view()->rect();
    m_tableView->setGeometry(area);
    if (m_emptyLabel)
        m_emptyLabel->setGeometry((area.width() - 320) / 2, (area.height() - 30) / 2, 320, 30);
}

void NewsTableViewController::installRefreshHeader(std::function<void()> action)
{
    m_header = new RefreshHeader(m_tableView, std::move(action));
}

void NewsTableViewController::installRefreshFooter(std::function<void()> action)
{
    m_footer = new RefreshFooter(m_tableView, std::move(action));
}

void NewsTableViewController::setEmptyText(const QString &text)
{
    if (!m_emptyLabel) {
        m_emptyLabel = new QLabel(view());
        m_emptyLabel->setObjectName(QStringLiteral("emptyLabel"));
        m_emptyLabel->setTextFormat(Qt::PlainText);
        m_emptyLabel->setAlignment(Qt::AlignCenter);
        // The list under it still takes the pull that refreshes it.
        m_emptyLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_emptyLabel->hide();
        // The new label is placed at once, so it is already centred when first shown; later
        // resizes reach it through eventFilter().
        layoutTable();
    }
    m_emptyLabel->setText(text);
}

void NewsTableViewController::showEmptyState(bool empty)
{
    // Until setEmptyText() has made a label, this does nothing.
    if (!m_emptyLabel)
        return;
    m_emptyLabel->setVisible(empty);
    // Raised so the label stays above the table, a sibling created before it.
    if (empty)
        m_emptyLabel->raise();
}
