#pragma once

#include "platecodes.h"

#include <QObject>
#include <QPointer>

#include <functional>

class PickerView;
class TextField;
class QWidget;

// The plate-type and prefix fields of a vehicle form. Each field takes no typing: its input
// view is a picker of the code tables, opened by the field or by the arrow at its right, and
// it opens on the row the field shows. The plate type shown and the code sent are always
// the same row.
class PlatePickers final : public QObject
{
    Q_OBJECT
public:
    static constexpr int TypePickerTag = 100;
    static constexpr int PrefixPickerTag = 101;

    // `typeNext` / `prefixDone`: the titles and actions of the two pickers' bar buttons.
    PlatePickers(const PlateCodes &codes,
                 QWidget *parent,
                 const QString &typeNextTitle,
                 std::function<void()> typeNext,
                 const QString &prefixDoneTitle,
                 std::function<void()> prefixDone);

    TextField *typeField() const { return m_typeField; }
    TextField *prefixField() const { return m_prefixField; }
    PickerView *typePicker() const { return m_typePicker; }
    PickerView *prefixPicker() const { return m_prefixPicker; }

    // The chosen plate type; none while the code table is empty.
    std::optional<CarType> vehicleType() const;
    // Chooses the row and shows its name (nothing for a row out of range).
    void chooseType(int row);
    // Chooses the row of that name; the first row when no row has it.
    void chooseTypeNamed(const QString &name);
    void setPrefix(const QString &prefix);
    QString prefix() const;
    // The prefix of the row the picker shows goes into the field.
    void takePickedPrefix();

private:
    void openOnCurrentRows();

    const PlateCodes &m_codes;
    TextField *m_typeField = nullptr;
    TextField *m_prefixField = nullptr;
    PickerView *m_typePicker = nullptr;
    PickerView *m_prefixPicker = nullptr;
    int m_typeRow = -1;
};
