#pragma once

#include "platform/ui/controls/pickerview.h"
#include "platform/ui/viewcontroller.h"

#include <QPointer>

// A picker screen that no other screen opens: three wheels of ten rows that slide up from
// below the window when the screen loads. The screen answers its picker's questions.
class selectCityViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int PickerTag = 101;

    using ViewController::ViewController;

    PickerView *picker() const { return m_picker; }

    // Slides the picker up into view.
    void popView(QObject *sender = nullptr);

    // The picker's questions and its report of a choice.
    int numberOfComponents(PickerView *pickerView) const;
    int numberOfRows(PickerView *pickerView, int component) const;
    QString titleForRow(PickerView *pickerView, int row, int component) const;
    void didSelectRow(PickerView *pickerView, int row, int component);

    // Asks the picker's questions again and fills its wheels with the answers.
    void reloadAllComponents();

protected:
    void viewDidLoad() override;
    void didReceiveMemoryWarning() override;

private:
    QPointer<PickerView> m_picker;
};
