#pragma once

#include "vehiclerecords.h"

#include "platform/ui/viewcontroller.h"
#include "widgets/platecodes.h"

#include <QStringList>

class TableView;

// All nine facts of one violation, the plate type by its name.
class wzDetailsViewController final : public ViewController
{
    Q_OBJECT
public:
    explicit wzDetailsViewController(QObject *parent = nullptr);

    // The violation to show; before the view loads.
    void setModel(const wzModel &model) { m_model = model; }
    const wzModel &model() const { return m_model; }

    static QStringList allKeys();
    // The value row `row` shows.
    QString valueForRow(int row) const;
    // Row heights: the offence's row grows with its text (bold 18 on lines of 200 points, at
    // most 2000 high), the others are 40.
    static qreal heightForRow(int row, const wzModel &model);
    TableView *tableView() const { return m_table; }

protected:
    void viewDidLoad() override;

private:
    wzModel m_model;
    PlateCodes m_codes;
    TableView *m_table = nullptr;
};
