#pragma once

#include "carmovedmodel.h"

#include "platform/ui/controls/boundedtextlabel.h"
#include "platform/ui/controls/truncatinglabel.h"
#include "platform/ui/table/tableviewcell.h"

class ImageView;

// A move-my-car request of the history: its photo, then the other vehicle's plate, the time
// and the place in three equal lines.
class CarMovedCell final : public TableViewCell
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 80;

    explicit CarMovedCell(const QString &reuseIdentifier);

    // The province character of the plates the service lists without it.
    static QString plateText(const QString &vehicleNum);

    void setModel(const CarMovedModel &model);
    CarMovedModel model() const { return m_model; }

    ImageView *imageview() const { return m_imageview; }
    BoundedTextLabel *storeName() const { return m_storeName; }
    TruncatingLabel *address() const { return m_address; }
    TruncatingLabel *apart() const { return m_apart; }

protected:
    void layoutSubviews() override;

private:
    void loadView();

    CarMovedModel m_model;
    ImageView *m_imageview = nullptr;
    BoundedTextLabel *m_storeName = nullptr;
    TruncatingLabel *m_address = nullptr;
    TruncatingLabel *m_apart = nullptr;
};
