#pragma once

#include "shell/baseviewcontroller.h"

class TableView;

// The user centre: the rows that lead to the user's own records and account changes.
class MyZORViewController : public BaseViewController
{
    Q_OBJECT
public:
    explicit MyZORViewController(QObject *parent = nullptr);

    TableView *tableview() const { return m_tableview; }
    // The row titles, in order.
    static QStringList rowTitles();
    // What a tap on row `row` does.
    void openRow(int row);

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TableView *m_tableview = nullptr;
};
