#pragma once

#include "vehiclerecords.h"

#include "platform/ui/viewcontroller.h"

#include <QJsonObject>
#include <QStringList>

#include <optional>

class QLabel;
class TableView;

// One driving licence in eight rows, as the licence query answered (the query form and the
// user's documents open it so); without a licence, a line that none was found.
class JiaShiDetailsViewController final : public ViewController
{
    Q_OBJECT
public:
    explicit JiaShiDetailsViewController(QObject *parent = nullptr);

    // The licence to show, none when the query found none; before the view loads.
    void setLicence(const std::optional<JZModel> &licence) { m_licence = licence; }
    // The same from a whole reply of the licence query.
    void setJZDict(const QJsonObject &reply);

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
    std::optional<JZModel> m_licence;
    QStringList m_allKeys;
    JZModel m_model;
    TableView *m_table = nullptr;
    QLabel *m_notFound = nullptr;
};
