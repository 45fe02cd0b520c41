#pragma once

#include "platform/ui/viewcontroller.h"

class BorderedButton;
class SmsCodeRow;
class SmsCountdown;
class TextField;
class TextView;

// Registration with a mobile number, a password twice and an SMS code
// (AccountApi::registerUser). It logs nobody in and stores nothing; a successful
// registration returns to the login.
class ZhuCeViewController final : public ViewController
{
    Q_OBJECT
public:
    explicit ZhuCeViewController(QObject *parent = nullptr);

    static QString tipText();

    void getVerificationcode();
    void zhuceBtnClickEvent();
    void endEditing();

    TextField *mobile() const { return m_mobile; }
    TextField *password01() const { return m_password01; }
    TextField *password02() const { return m_password02; }
    TextField *captcha() const { return m_captcha; }
    BorderedButton *getCodeBtn() const { return m_getCodeBtn; }
    BorderedButton *registerButton() const { return m_registerButton; }
    SmsCountdown *countdown() const { return m_countdown; }

protected:
    void viewDidLoad() override;

private:
    void initView();

    TextField *m_mobile = nullptr;
    TextField *m_password01 = nullptr;
    TextField *m_password02 = nullptr;
    TextField *m_captcha = nullptr;
    BorderedButton *m_getCodeBtn = nullptr;
    BorderedButton *m_registerButton = nullptr;
    SmsCountdown *m_countdown = nullptr;
    SmsCodeRow *m_codeRow = nullptr;
};
