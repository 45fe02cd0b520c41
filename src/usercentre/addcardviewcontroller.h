#pragma once

#include "core/coreapi.h"
#include "platform/ui/viewcontroller.h"

#include <QPointer>

#include <functional>

class BorderedButton;
class RadioButton;
class RadioButtonGroup;
class TapLabel;
class TextField;

// The modal form that adds an ID card or a driving licence to the logged-in user's documents.
// After the server has taken it, the form closes and runs `reload`, also when the user closed
// the form while the request was on its way.
class addCardViewController final : public ViewController
{
    Q_OBJECT
public:
    explicit addCardViewController(QObject *parent = nullptr);

    // Presents the form from `presenter` in a navigation controller of its own (white bar
    // items), animated.
    static void presentFrom(ViewController *presenter, addCardViewController *form);

    // "身份证" or "驾驶证" (any other builds no form); before the view loads.
    QString cardType() const { return m_cardType; }
    void setCardType(const QString &type) { m_cardType = type; }
    // Runs after a successful add; may be unset.
    void setReload(std::function<void()> reload) { m_reload = std::move(reload); }
    // The sex sent with an ID card: "男" until a sex button is tapped, then the title of the
    // button chosen ("先生" or "女士"), as the department's service expects.
    QString sex() const { return m_sex; }

    void selectInformation();
    void addMyZheng();
    void cancelBtn();

    TextField *nameField() const { return m_name; }
    TextField *idNumberField() const { return m_idNumber; }
    TextField *licenceField() const { return m_licence; }
    TextField *fileNumberField() const { return m_fileNumber; }
    RadioButtonGroup *sexGroup() const { return m_sexGroup; }
    TapLabel *hintLink() const { return m_hint; }
    BorderedButton *confirmButton() const { return m_confirm; }
    BorderedButton *cancelButton() const { return m_cancel; }

protected:
    void viewDidLoad() override;

private:
    void initSFZ();
    void initJiaShi();
    void addButtons(int top, void (addCardViewController::*submit)());
    void logSelectedButton();
    void textFiledEditChanged(TextField *field);
    // Sends the document's call on behalf of `host`: its message on acceptance, else the
    // failure. False when nothing was sent.
    using Sender = std::function<bool(QObject *host, CoreApi::Said, ServiceCall::Failure)>;
    void submit(const Sender &send);

    QString m_cardType;
    std::function<void()> m_reload;
    QString m_sex;
    TextField *m_name = nullptr;
    TextField *m_idNumber = nullptr;
    TextField *m_licence = nullptr;
    TextField *m_fileNumber = nullptr;
    RadioButtonGroup *m_sexGroup = nullptr;
    TapLabel *m_hint = nullptr;
    BorderedButton *m_cancel = nullptr;
    BorderedButton *m_confirm = nullptr;
    bool m_submitting = false;
    bool m_closing = false;
};
