#pragma once

#include "platform/ui/viewcontroller.h"

class BorderedButton;
class FilledButton;
class SmsCodeRow;
class SmsCountdown;
class TextField;

// Moves the logged-in user's account to a new mobile number proved by an SMS code
// (AccountApi::changeMobile). After the change the session and the stored login carry the new
// number.
class ZORPhoneViewController final : public ViewController
{
    Q_OBJECT
public:
    explicit ZORPhoneViewController(QObject *parent = nullptr);

    void getVerificationcode();
    void submitInformation();

    TextField *newMobile() const { return m_newMobile; }
    TextField *oldMobile() const { return m_oldMobile; }
    TextField *vCode() const { return m_vCode; }
    FilledButton *btnGetCode() const { return m_btnGetCode; }
    BorderedButton *submitButton() const { return m_submit; }
    SmsCountdown *countdown() const { return m_countdown; }

protected:
    void viewDidLoad() override;

private:
    void initView();

    TextField *m_newMobile = nullptr;
    TextField *m_oldMobile = nullptr;
    TextField *m_vCode = nullptr;
    FilledButton *m_btnGetCode = nullptr;
    BorderedButton *m_submit = nullptr;
    SmsCountdown *m_countdown = nullptr;
    SmsCodeRow *m_codeRow = nullptr;
};
