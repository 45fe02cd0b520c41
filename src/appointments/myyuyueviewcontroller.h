#pragma once

#include "query/queryrecords.h"

#include "platform/ui/viewcontroller.h"

#include <QList>

class RefreshHeader;
class SearchBar;
class TableView;
class TextField;

// "我的预约": the user's household-registration appointments as the server keeps them, loaded
// when the screen opens and on every pull, and a search by appointment number above them. A
// tapped row, or an appointment found, opens its details.
class MyYuYueViewController final : public ViewController
{
    Q_OBJECT
public:
    explicit MyYuYueViewController(QObject *parent = nullptr);

    // The pull-to-refresh action: the list call.
    void headerRefresh();
    // The button "搜索".
    void searchYuYue();
    // Every edit of the search field, with its upper-cased text.
    void textFiledEditChanged(const QString &text);
    // Opens the details of the appointment listed at `row`, as a tap on it does.
    void openRow(int row);

    QList<YuYueModel> YuYueArray() const { return m_YuYueArray; }
    SearchBar *searchBar() const { return m_searchBar; }
    TextField *searchText() const;
    TableView *tableview() const { return m_tableview; }
    RefreshHeader *refreshHeader() const { return m_refresh; }

protected:
    void viewDidLoad() override;

private:
    void showList(const QList<YuYueModel> &appointments);
    void openDetails(const YuYueModel &record);

    SearchBar *m_searchBar = nullptr;
    TableView *m_tableview = nullptr;
    RefreshHeader *m_refresh = nullptr;
    QList<YuYueModel> m_YuYueArray;
};
