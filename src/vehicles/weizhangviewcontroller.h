#pragma once

#include "core/servicecall.h"
#include "platform/ui/viewcontroller.h"

#include <QJsonObject>

class QLabel;
class TableView;

// The fields of the violation call "app/trafficInfo_selectJDCWZXX" (first page only).
struct ViolationQuery
{
    QString CLSBDH;
    QString FDJH;
    QString FZJG;
    QString HPHM;
    QString HPZL;

    QJsonObject info() const;
};

// The unprocessed violations of a vehicle, one row each; a tap opens the violation's details.
class WeiZhangViewController final : public ViewController
{
    Q_OBJECT
public:
    explicit WeiZhangViewController(QObject *parent = nullptr);

    // Sends the violation call from `from` and, on success, pushes the list with the whole
    // reply onto `from`'s navigation controller (its back button then shows the arrow only).
    static bool queryAndOpen(ViewController *from,
                             const ViolationQuery &query,
                             const ServiceCall::Options &options,
                             ServiceCall::Failure onFailure = {});

    // The whole reply of the violation call; before the view loads.
    void setWzDict(const QJsonObject &reply);
    QJsonObject wzDict() const { return m_wzDict; }

    TableView *tableView() const { return m_table; }
    QLabel *emptyLabel() const { return m_emptyLabel; }
    void openRow(int row);

protected:
    void viewDidLoad() override;

private:
    QJsonObject item(int row) const;

    QJsonObject m_wzDict;
    TableView *m_table = nullptr;
    QLabel *m_emptyLabel = nullptr;
};
