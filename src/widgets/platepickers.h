#pragma once

#include "platecodes.h"

#include <QObject>
#include <QPointer>

class PickerView;
class TextField;
class QWidget;

// The plate rows of a vehicle form: the plate type, then the prefix and the plate number side
// by side. The two picker fields take no typing: the input view of each is a picker of the
// code tables, opened by the field or by the arrow at its right, and it opens on the row the
// field shows. The plate type shown and the code sent are always the same row. The bars
// above the pickers lead on: "下一项" to the prefix, "确定" takes the prefix the picker shows
// and moves to the plate number, which is upper-cased and kept to five characters as typed.
class PlatePickers final : public QObject
{
    Q_OBJECT
public:
    static constexpr int TypePickerTag = 100;
    static constexpr int PrefixPickerTag = 101;

    // The rows take 90 points from `top`: 10 in from both sides of `parent`.
    PlatePickers(const PlateCodes &codes, QWidget *parent, int top);

    TextField *typeField() const { return m_typeField; }
    TextField *prefixField() const { return m_prefixField; }
    TextField *plateNumberField() const { return m_numberField; }
    PickerView *typePicker() const { return m_typePicker; }
    PickerView *prefixPicker() const { return m_prefixPicker; }

    // The chosen plate type; none while the code table is empty.
    std::optional<CarType> vehicleType() const;
    // Chooses the row and shows its name (nothing for a row out of range).
    void chooseType(int row);
    // Chooses the row of that name; the first row when no row has it. Without a code table
    // the field shows the name and nothing is chosen.
    void chooseTypeNamed(const QString &name);
    void setPrefix(const QString &prefix);
    QString prefix() const;
    // The prefix of the row the picker shows goes into the field.
    void takePickedPrefix();

private:
    void openOnCurrentRows();
    void plateNumberEdited();

    const PlateCodes &m_codes;
    TextField *m_typeField = nullptr;
    TextField *m_prefixField = nullptr;
    TextField *m_numberField = nullptr;
    PickerView *m_typePicker = nullptr;
    PickerView *m_prefixPicker = nullptr;
    int m_typeRow = -1;
};
