#pragma once

#include "query/queryrecords.h"

#include "platform/ui/viewcontroller.h"

#include <QList>

#include <optional>

class EmptyStateLabel;
class TableView;

// "业务预约": the appointment items an organisation (normally a police station) offers, asked
// of the service once when the screen opens. A tapped item opens its form.
class HuZhengDetailsViewController final : public ViewController
{
    Q_OBJECT
public:
    explicit HuZhengDetailsViewController(QObject *parent = nullptr);

    // The organisation's id, set before the view loads; none sends the call without it.
    void setPcs(const std::optional<QString> &pcs) { m_pcs = pcs; }
    std::optional<QString> pcs() const { return m_pcs; }

    // The item query.
    void searchInformation();
    // Opens the form of the item listed at `row`, as a tap on it does.
    void openRow(int row);

    QList<HZModel> resultArry() const { return m_resultArry; }
    TableView *tableview() const { return m_tableview; }
    EmptyStateLabel *emptyLabel() const { return m_emptyLabel; }

protected:
    void viewDidLoad() override;

private:
    void initTableView();
    void showItems(const QList<HZModel> &items);

    std::optional<QString> m_pcs;
    QList<HZModel> m_resultArry;
    TableView *m_tableview = nullptr;
    EmptyStateLabel *m_emptyLabel = nullptr;
};
