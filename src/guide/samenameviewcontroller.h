#pragma once

#include "core/db/referencerecords.h"
#include "shell/baseviewcontroller.h"
#include "widgets/filledkvbtn.h"

#include "platform/ui/table/tableview.h"

#include <QPointer>

#include <optional>

class TapGestureRecognizer;
class TextField;

// "查同名": how many people of a region bear the name the user types. The region is the whole
// province until the user picks another with the department picker; the service's count
// comes back in an alert.
class SameNameViewController :
    public BaseViewController,
    public TableViewDataSource,
    public TableViewDelegate
{
    Q_OBJECT
public:
    explicit SameNameViewController(QObject *parent = nullptr);

    // The region to search; none after the picker handed back none.
    std::optional<GAModel> TMP() const { return m_TMP; }
    TextField *textField();
    TableView *tableview() const { return m_tableview; }
    FilledKvBtn *queryButton() const { return m_button; }
    // The region row's name: one line, ending in "…" where it is too long.
    QLabel *regionLabel() const;

    void searchDouble();
    void buttonClick();
    void hideKeyBoard();
    // The region row: presents the department picker in its own navigation controller.
    void chooseRegion();

    int numberOfSections(TableView *table) override;
    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void initView();
    TableViewCell *nameCell();
    TableViewCell *regionCell();
    TableViewCell *buttonCell();

    std::optional<GAModel> m_TMP;
    QPointer<TextField> m_textField;
    TableView *m_tableview = nullptr;
    QPointer<QLabel> m_regionLabel;
    QPointer<FilledKvBtn> m_button;
    TapGestureRecognizer *m_tap = nullptr;
};
