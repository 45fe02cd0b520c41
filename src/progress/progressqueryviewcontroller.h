#pragma once

#include "progressapi.h"
#include "progressqueries.h"

#include "platform/ui/table/tableview.h"
#include "platform/ui/viewcontroller.h"
#include "widgets/savefooter.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>

#include <functional>

class QLabel;
class SearchBar;

// A tab of the progress hub: a number typed into the search bar, the progress call, the first
// record of the reply in captioned rows under the bar, and a footer that keeps the record's
// number among the user's business. The three tabs differ only in their Setup.
class ProgressQueryViewController :
    public ViewController,
    public TableViewDataSource,
    public TableViewDelegate
{
    Q_OBJECT
public:
    struct Setup
    {
        QString placeholder;
        bool boldPlaceholder = false;
        QString helpText;
        ProgressQueries::RecordRows rows;
        // The query sent for the typed text (in upper case).
        ProgressApi::Query query = ProgressApi::Query::OnlineItem;
        // What stops a search before anything is sent (ProgressQueries).
        std::function<QString(bool networking, const QString &text)> check;
        int maxLength = 0; // 0: as long as the user likes
        bool warnWhileTyping = true;
        QString searchEvent; // analytics event of a search that passed the checks
        // A refusal shows `refusalText` whatever its code when set (the query's call then
        // shows none); otherwise what the call shows.
        QString refusalText;
        // The save: the kind kept, the record's key of the number, whether it needs a login.
        QString saveType;
        QString saveKey;
        bool saveNeedsLogin = false;
    };

    SearchBar *searchBar() const { return m_searchBar; }
    QLabel *helpLabel() const { return m_help; }
    TableView *tableview() const { return m_tableview; }
    // The save footer, once the table has asked for it.
    SaveFooter *footerview() const { return m_footer; }
    // The records of the last successful reply.
    QList<QJsonObject> resultData() const { return m_resultData; }
    const Setup &setup() const { return m_setup; }

    void search();
    void saveToMyZor();

    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForHeader(TableView *table, int section) override;
    qreal heightForFooter(TableView *table, int section) override;
    QWidget *viewForFooter(TableView *table, int section) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    ProgressQueryViewController(Setup setup, QObject *parent);
    void loadView() override;
    void viewDidLoad() override;

private:
    void textFiledEditChanged(const QString &text);
    void showResult(const QList<QJsonObject> &records);
    void arrange(const QSize &size);
    QString valueForRow(int row) const;

    Setup m_setup;
    SearchBar *m_searchBar = nullptr;
    QLabel *m_help = nullptr;
    TableView *m_tableview = nullptr;
    QPointer<SaveFooter> m_footer;
    QList<QJsonObject> m_resultData;
};
