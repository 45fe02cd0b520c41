#pragma once

#include "vehiclerecords.h"
#include "vehiclesapi.h"

#include "platform/ui/viewcontroller.h"

#include <QList>

class QLabel;
class TableView;

// The unprocessed violations of a vehicle, one row each; a tap opens the violation's details.
class WeiZhangViewController final : public ViewController
{
    Q_OBJECT
public:
    explicit WeiZhangViewController(QObject *parent = nullptr);

    // Sends the violation query from `from` and, on success, pushes the list of its
    // violations onto `from`'s navigation controller (its back button then shows the arrow
    // only).
    static bool queryAndOpen(ViewController *from,
                             const VehiclesApi::ViolationQuery &query,
                             ServiceCall::Failure onFailure = {},
                             const ServiceCall::Options &shownAs
                             = VehiclesApi::call(VehiclesApi::Call::Violations).options);

    // The violations to list; before the view loads.
    void setViolations(const QList<wzModel> &violations) { m_violations = violations; }
    QList<wzModel> violations() const { return m_violations; }

    TableView *tableView() const { return m_table; }
    QLabel *emptyLabel() const { return m_emptyLabel; }
    void openRow(int row);

protected:
    void viewDidLoad() override;

private:
    QList<wzModel> m_violations;
    TableView *m_table = nullptr;
    QLabel *m_emptyLabel = nullptr;
};
