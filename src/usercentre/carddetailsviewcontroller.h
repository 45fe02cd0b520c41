#pragma once

#include "cardsmodel.h"

#include "platform/ui/viewcontroller.h"

#include <memory>

class BorderedButton;
class RadioButton;
class RadioButtonGroup;
class TextField;

// One of the user's documents. An ID card shows its holder's name, sex and number, which the
// user may change ("修改") unless the account is certified or being certified; a driving
// licence shows its numbers read-only and "查询详情" queries the licence and opens its details.
class CardDetailsViewController final : public ViewController
{
    Q_OBJECT
public:
    explicit CardDetailsViewController(QObject *parent = nullptr);

    // The document shown; before the view loads. A saved edit is written back into it.
    void setData(const std::shared_ptr<cardsModel> &card) { m_data = card; }
    std::shared_ptr<cardsModel> data() const { return m_data; }

    void RegBtnClickEvent();
    void selectInformation();

    TextField *nameField() const { return m_name; }
    TextField *idNumberField() const { return m_idNumber; }
    TextField *licenceField() const { return m_licence; }
    TextField *fileNumberField() const { return m_fileNumber; }
    RadioButtonGroup *sexGroup() const { return m_sexGroup; }
    BorderedButton *button() const { return m_button; }

protected:
    void viewDidLoad() override;

private:
    void initView();
    void initJiaShi();
    BorderedButton *addButton(const QString &title, int rows);
    QString chosenSex() const;

    std::shared_ptr<cardsModel> m_data;
    TextField *m_name = nullptr;
    TextField *m_idNumber = nullptr;
    TextField *m_licence = nullptr;
    TextField *m_fileNumber = nullptr;
    RadioButtonGroup *m_sexGroup = nullptr;
    BorderedButton *m_button = nullptr;
};
