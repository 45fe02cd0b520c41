#pragma once

#include "platform/ui/table/tableview.h"
#include "platform/ui/viewcontroller.h"

#include <QJsonObject>
#include <QPointer>

#include <optional>

class QLabel;

// "业务详情" of one traffic-police category from the reference database (JGBusincess): the
// category's name, then its office hours, legal basis, materials, procedure and remarks.
// Needs no network.
class ZNDetailsController :
    public ViewController,
    public TableViewDataSource,
    public TableViewDelegate
{
    Q_OBJECT
public:
    explicit ZNDetailsController(QObject *parent = nullptr);

    // The category's code (its value in JGYETYPE).
    QString guid() const { return m_guid; }
    void setGuid(const QString &guid) { m_guid = guid; }

    std::optional<QJsonObject> resultDict() const { return m_resultDict; }
    QStringList allKeys() const { return m_allKeys; }
    TableView *tableView() const { return m_tableView; }
    QLabel *Headerview();

    // Reads the category's guide into resultDict.
    void loadDataSource();

    // The row captions and the casedata key each shows.
    static QStringList captions();
    static QStringList keys();
    // The header's text for a guide (or none).
    static QString headerText(const std::optional<QJsonObject> &guide);
    // The height of row `row` showing `detail`.
    static qreal rowHeight(int row, const QString &detail);

    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForHeader(TableView *table, int section) override;
    QWidget *viewForHeader(TableView *table, int section) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    QString detail(int row) const;

    QString m_guid;
    QStringList m_allKeys;
    std::optional<QJsonObject> m_resultDict;
    TableView *m_tableView = nullptr;
    QPointer<QLabel> m_header;
};
