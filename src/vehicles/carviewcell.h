#pragma once

#include "vehiclerecords.h"

#include "platform/ui/controls/truncatinglabel.h"
#include "platform/ui/table/tableviewcell.h"

class QLabel;

// A row of the violation list: time, place and handling state, each after its caption.
class CarViewCell final : public TableViewCell
{
    Q_OBJECT
public:
    explicit CarViewCell(const QString &reuseIdentifier);

    // Shows the record's three texts; the cell keeps no reference to it.
    void setModel(const wzModel &model);

    TruncatingLabel *label04() const { return m_values[0]; }
    TruncatingLabel *label05() const { return m_values[1]; }
    TruncatingLabel *label06() const { return m_values[2]; }

protected:
    void layoutSubviews() override;

private:
    void loadView();
    QLabel *m_captions[3] = {};
    TruncatingLabel *m_values[3] = {};
};
