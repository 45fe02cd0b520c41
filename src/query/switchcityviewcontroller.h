#pragma once

#include "core/db/referencerecords.h"
#include "platform/ui/viewcontroller.h"

#include <functional>
#include <optional>

class DeptPickList;
class PickerView;
class TextField;

// The department picker "选择范围": the whole province, a city bureau or one of its units,
// picked level by level from the service and confirmed with "确定". The chosen organisation
// (none when the first level never arrived) goes back through returnCity, then the picker
// closes: dismissed when it was presented, popped when it was pushed.
class switchCityViewController : public ViewController
{
    Q_OBJECT
public:
    using ReturnCity = std::function<void(const std::optional<GAModel> &chosen)>;

    explicit switchCityViewController(QObject *parent = nullptr);

    void setReturnCity(ReturnCity block) { m_returnCity = std::move(block); }

    QList<GAModel> Items1() const;
    QList<GAModel> Items2() const;
    QList<GAModel> Items3() const;
    std::optional<GAModel> tmpGAmodel() const;
    TextField *textFieldGAJ() const;
    TextField *textFieldPCS() const;
    TextField *textFidld3() const;
    PickerView *picker() const;
    PickerView *picker0() const;
    PickerView *picker3() const;
    DeptPickList *pickList() const { return m_pickList; }

    // "确定".
    void selectInformation();
    // The arrow buttons: the first field's picker, the second field's picker.
    void getGAJFirstResponder();
    void getPCSFirstResponder();
    // The province's city bureaus from the reference database, after the first level's rows.
    void searchCarType();

protected:
    void viewDidLoad() override;

private:
    void initView();
    void layoutFields();

    ReturnCity m_returnCity;
    DeptPickList *m_pickList = nullptr;
};
