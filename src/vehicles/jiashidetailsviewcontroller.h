#pragma once

#include "vehiclerecords.h"

#include "platform/ui/viewcontroller.h"

#include <QJsonObject>
#include <QStringList>

class QLabel;
class TableView;

// One driving licence in eight rows, from a whole reply of the licence query (the query form
// and the user's documents open it so).
class JiaShiDetailsViewController final : public ViewController
{
    Q_OBJECT
public:
    explicit JiaShiDetailsViewController(QObject *parent = nullptr);

    // Whether a reply of the licence query holds a licence (resultData an object).
    static bool hasLicence(const QJsonObject &reply);

    // The whole reply; before the view loads.
    void setJZDict(const QJsonObject &reply) { m_JZDict = reply; }
    QJsonObject JZDict() const { return m_JZDict; }

    static QStringList captions();
    // The rows' captions (none without a licence) and the value of each row.
    QStringList allKeys() const { return m_allKeys; }
    QString valueForRow(int row) const;
    const JZModel &model() const { return m_model; }
    TableView *tableView() const { return m_table; }
    QLabel *notFoundLabel() const { return m_notFound; }

protected:
    void viewDidLoad() override;

private:
    QJsonObject m_JZDict;
    QStringList m_allKeys;
    JZModel m_model;
    TableView *m_table = nullptr;
    QLabel *m_notFound = nullptr;
};
