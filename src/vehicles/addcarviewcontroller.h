#pragma once

#include "vehiclerecords.h"

#include "platform/ui/viewcontroller.h"
#include "widgets/platecodes.h"

#include <optional>

class BorderedButton;
class PlatePickers;
class TapLabel;
class TextField;

// The modal form in which a logged-in user registers a vehicle (VehiclesApi::addVehicle):
// empty from the vehicle list, prefilled from the violation query. It closes itself 2.0 s
// after the server has taken the vehicle.
class AddCarViewController final : public ViewController
{
    Q_OBJECT
public:
    static constexpr int CloseDelayMs = 2000;

    explicit AddCarViewController(QObject *parent = nullptr);

    // Presents the form from `presenter` in a navigation controller of its own (white bar
    // buttons), animated.
    static void presentFrom(ViewController *presenter, AddCarViewController *form);

    // The vehicle to prefill from; before the view loads.
    void setTmpCar(const CarModel &car) { m_tmpCar = car; }
    std::optional<CarModel> tmpCar() const { return m_tmpCar; }

    void cancelBtn();
    void addToMyCar();

    TextField *HPHM() const { return m_HPHM; }
    TextField *CLSBDH() const { return m_CLSBDH; }
    TextField *FDJH() const { return m_FDJH; }
    TextField *CheType() const;
    TextField *FZJG() const;
    PlatePickers *pickers() const { return m_pickers; }
    BorderedButton *confirmButton() const { return m_confirm; }
    BorderedButton *cancelButton() const { return m_cancel; }
    TapLabel *hintLink() const { return m_hint; }

protected:
    void viewDidLoad() override;

private:
    void initView();
    void textFiledEditChanged(TextField *field);

    std::optional<CarModel> m_tmpCar;
    PlateCodes m_codes;
    PlatePickers *m_pickers = nullptr;
    TextField *m_HPHM = nullptr;
    TextField *m_CLSBDH = nullptr;
    TextField *m_FDJH = nullptr;
    BorderedButton *m_cancel = nullptr;
    BorderedButton *m_confirm = nullptr;
    TapLabel *m_hint = nullptr;
    bool m_closing = false;
    bool m_added = false; // taken by the server: the form only waits to close
};
