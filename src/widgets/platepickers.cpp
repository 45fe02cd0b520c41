/*
 * Builds the plate rows of a vehicle form on a parent widget and wires them together. Two
 * PickerViews filled from the PlateCodes lists serve as the input views of the type and prefix
 * fields. A picker selection writes the chosen row's text into its field, and focusing either
 * field moves both pickers to the rows the fields show. The type is kept as a row index into the
 * code table, so the shown name and the returned type come from the same row. The PlateCodes
 * object is held by reference and has to outlive this object.
 */
#include "platepickers.h"

#include "vehicleforms.h"
#include "vehicleviews.h"

#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/pickerview.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/textlimit.h"
#include "platform/ui/controls/toolbar.h"
#include "platform/ui/viewhelpers.h"

namespace {

// The arrow at the right of a picker field; it opens the picker.
KvBtn *dropDownButton(TextField *field)
{
    auto *button = new KvBtn;
    button->setObjectName(QStringLiteral("downMore"));
    button->setFixedSize(30, 30);
    button->setIcon(QIcon(ImageUtil::pixmapNamed(QStringLiteral("down_more"))));
    button->setIconSize(QSize(20, 20));
    // Making the field first responder brings up its picker as the input view.
    QObject::connect(button, &KvBtn::clicked, field, [field] { field->becomeFirstResponder(); });
    return button;
}

TextField *pickerField(QWidget *parent, PickerView *picker, QWidget *bar)
{
    TextField *field = VehicleViews::formField(parent);
    field->setInputView(picker);
    field->setInputAccessoryView(bar);
    field->setRightView(dropDownButton(field));
    return field;
}

} // namespace

PlatePickers::PlatePickers(const PlateCodes &codes, QWidget *parent, int top)
    : QObject(parent)
    , m_codes(codes)
{
    m_typePicker = new PickerView;
    m_typePicker->setObjectName(QStringLiteral("typePicker"));
    m_typePicker->setProperty("tag", TypePickerTag);
    // Each picker has one component in list order, so picker rows equal the code-table indexes
    // used below.
    m_typePicker->setComponents({codes.typeNames()});
    m_prefixPicker = new PickerView;
    m_prefixPicker->setObjectName(QStringLiteral("picker0"));
    m_prefixPicker->setProperty("tag", PrefixPickerTag);
    m_prefixPicker->setComponents({codes.prefixTexts()});

    m_typeField = pickerField(
        parent, m_typePicker, VehicleViews::accessoryBar(QStringLiteral("下一项"), [this] {
            m_prefixField->becomeFirstResponder();
        }));
    m_typeField->setObjectName(QStringLiteral("CheType"));
    m_prefixField = pickerField(
        parent, m_prefixPicker, VehicleViews::accessoryBar(QStringLiteral("确定"), [this] {
            // Copies the row the picker shows even if no selection was reported, then moves on to
            // the plate number.
            takePickedPrefix();
            m_numberField->becomeFirstResponder();
        }));
    m_prefixField->setObjectName(QStringLiteral("FZJG"));
    m_numberField = VehicleViews::formField(parent, QStringLiteral("输入车牌号码"));
    m_numberField->setObjectName(QStringLiteral("HPHM"));
    // Every user edit is rewritten through plateNumberEdited.
    connect(m_numberField, &TextField::textEdited, this, &PlatePickers::plateNumberEdited);

    // The prefix takes a third of its row, the plate number the rest.
    const int w = parent->width();
    // Three 10-point gaps (left, between, right) are taken off before dividing. Width 320 gives a
    // prefix 96 wide and a plate number 194 wide starting at 116.
    const int prefixWidth = (w - 30) / 3;
    m_typeField->setGeometry(10, top, w - 20, 40);
    m_prefixField->setGeometry(10, top + 50, prefixWidth, 40);
    m_numberField->setGeometry(20 + prefixWidth, top + 50, w - 30 - prefixWidth, 40);

    connect(
        m_typePicker, &PickerView::didSelectRow, this, [this](int row, int) { chooseType(row); });
    connect(m_prefixPicker, &PickerView::didSelectRow, this, [this](int row, int) {
        // Rows outside the city table are ignored.
        if (row >= 0 && row < m_codes.carCitys().size())
            setPrefix(m_codes.carCitys().at(row).prefixText());
    });
    connect(m_typeField, &TextField::editingDidBegin, this, &PlatePickers::openOnCurrentRows);
    connect(m_prefixField, &TextField::editingDidBegin, this, &PlatePickers::openOnCurrentRows);
}

void PlatePickers::plateNumberEdited()
{
    // Upper-cases the text, cuts it to PlateNumberLength, and puts the result back through
    // TextLimit.
    TextLimit::replaceText(
        m_numberField,
        VehicleForms::typedText(m_numberField->text(), VehicleForms::PlateNumberLength));
}

void PlatePickers::openOnCurrentRows()
{
    // A type row of -1 means nothing is chosen, and the type picker stays where it was.
    if (m_typeRow >= 0)
        m_typePicker->selectRow(m_typeRow, 0);
    // The prefix row is found by the field's text, so a prefix put in by setPrefix is found too.
    // An unknown text leaves the picker as it is.
    const int prefixRow = m_codes.prefixRow(prefix());
    if (prefixRow >= 0)
        m_prefixPicker->selectRow(prefixRow, 0);
}

std::optional<CarType> PlatePickers::vehicleType() const
{
    // A copy of the row is returned only while the stored index lies within the table.
    if (m_typeRow < 0 || m_typeRow >= m_codes.carTypes().size())
        return std::nullopt;
    return m_codes.carTypes().at(m_typeRow);
}

void PlatePickers::chooseType(int row)
{
    // An out-of-range row leaves both the stored row and the field unchanged.
    if (row < 0 || row >= m_codes.carTypes().size())
        return;
    m_typeRow = row;
    m_typeField->setText(m_codes.carTypes().at(row).dm_name);
}

void PlatePickers::chooseTypeNamed(const QString &name)
{
    if (m_codes.carTypes().isEmpty()) {
        // No table to choose from: the name shows, and no type counts as chosen.
        m_typeRow = -1;
        m_typeField->setText(name);
        return;
    }
    const int row = m_codes.typeRowNamed(name);
    // An unknown name falls back to row 0 instead of keeping the previous choice.
    chooseType(row >= 0 ? row : 0);
}

void PlatePickers::setPrefix(const QString &prefix)
{
    m_prefixField->setText(prefix);
}

QString PlatePickers::prefix() const
{
    return m_prefixField->text();
}

void PlatePickers::takePickedPrefix()
{
    const int row = m_prefixPicker->selectedRow(0);
    // Uses the same bounds check as the prefix picker's selection handler.
    if (row >= 0 && row < m_codes.carCitys().size())
        setPrefix(m_codes.carCitys().at(row).prefixText());
}
