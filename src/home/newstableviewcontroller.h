#pragma once

#include "platform/ui/refreshcontrol.h"
#include "platform/ui/table/tableviewdatasource.h"
#include "platform/ui/table/tableviewdelegate.h"
#include "platform/ui/viewcontroller.h"

#include <QLabel>
#include <QPointer>

#include <functional>

class TableView;

// A screen of the news area that is one plain table filling a white view, with rows of one
// height, answering for the table itself: the news lists, the police alerts, the rolling
// notices and the message centre. Lists that load from the service add the pull-to-refresh
// and load-more controls, and the news lists an empty-state label.
class NewsTableViewController :
    public ViewController,
    public TableViewDataSource,
    public TableViewDelegate
{
    Q_OBJECT
public:
    // `headerHeight` below 0 keeps the table's own section header.
    explicit NewsTableViewController(int rowHeight,
                                     int headerHeight = -1,
                                     QObject *parent = nullptr);

    TableView *tableView() const { return m_tableView; }
    RefreshHeader *refreshHeader() const { return m_header; }
    RefreshFooter *refreshFooter() const { return m_footer; }
    // The label that says the list is empty; null until the screen has one.
    QLabel *emptyLabel() const { return m_emptyLabel; }

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    void installRefreshHeader(std::function<void()> action);
    void installRefreshFooter(std::function<void()> action);
    // The one empty-state label of the screen, with its text.
    void setEmptyText(const QString &text);
    // Shows the label exactly while the list is empty.
    void showEmptyState(bool empty);

private:
    void layoutTable();

    int m_rowHeight;
    int m_headerHeight;
    TableView *m_tableView = nullptr;
    QPointer<RefreshHeader> m_header;
    QPointer<RefreshFooter> m_footer;
    QPointer<QLabel> m_emptyLabel;
};
