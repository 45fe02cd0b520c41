#pragma once

#include "vehiclerecords.h"

#include "platform/ui/table/tableviewcell.h"

#include <memory>

class LongPressGestureRecognizer;
class QLabel;

// Handles the long press on a vehicle of the list.
class VehicleDelegate
{
public:
    virtual ~VehicleDelegate() = default;
    virtual void deleteCar(const std::shared_ptr<VehicleModel> &car) = 0;
};

// A vehicle of the list: its plate and whether it is subscribed. A press of 1.0 s asks the
// delegate to delete it, while the finger is still down.
class VehicleCell final : public TableViewCell
{
    Q_OBJECT
public:
    static constexpr int LongPressMs = 1000;

    explicit VehicleCell(const QString &reuseIdentifier);

    void setData(const std::shared_ptr<VehicleModel> &car);
    std::shared_ptr<VehicleModel> data() const { return m_data; }
    void setDelegete(VehicleDelegate *delegate) { m_delegete = delegate; }

    QLabel *titleLab() const { return m_titleLab; }
    QLabel *detailLab() const { return m_detailLab; }
    LongPressGestureRecognizer *longPress() const { return m_longPress; }

protected:
    void layoutSubviews() override;

private:
    void loadView();
    void handleLongPress();

    QLabel *m_titleLab = nullptr;
    QLabel *m_detailLab = nullptr;
    std::shared_ptr<VehicleModel> m_data;
    VehicleDelegate *m_delegete = nullptr;
    LongPressGestureRecognizer *m_longPress = nullptr;
};
