#pragma once

#include "core/coreapi.h"
#include "platform/ui/viewcontroller.h"

#include <functional>
#include <optional>

class BorderedButton;
class FilledButton;
class SmsCodeRow;
class SmsCountdown;
class TextField;

// One screen, two forms, chosen by the mode its opener creates it in: Forgotten, titled
// "忘记密码" (a new password for a mobile number proved by an SMS code,
// AccountApi::resetPassword), and Change, titled "修改密码" (the logged-in user's old and new
// password, AccountApi::changePassword, then a new login). The screen registered by its class
// name is the change form, as the user centre opens it.
class ChangePWDViewController final : public ViewController
{
    Q_OBJECT
public:
    enum class Mode { Forgotten, Change };
    static QString forgottenTitle() { return QStringLiteral("忘记密码"); }
    static QString changeTitle() { return QStringLiteral("修改密码"); }
    // Tags of the change form's fields.
    enum Tag { OldPasswordTag = 99, NewPasswordTag = 100, ConfirmTag = 101 };
    static constexpr int LeaveDelayMs = 2000;

    explicit ChangePWDViewController(Mode mode, QObject *parent = nullptr);

    Mode mode() const { return m_mode; }

    // The forgotten-password form.
    void getVerificationcode();
    void submitInformation();
    void popView2();
    // The change form.
    void modifyPassword();
    void popView();

    // Forgotten form: Mobile, YZM, Password02, LoginBtn and the submit button; change form:
    // the fields by tag and the confirm button. Null in the other form.
    TextField *mobile() const { return m_mobile; }
    TextField *yzm() const { return m_yzm; }
    TextField *password02() const { return m_password02; }
    FilledButton *loginBtn() const { return m_loginBtn; }
    TextField *fieldWithTag(int tag) const;
    BorderedButton *submitButton() const { return m_submit; }
    SmsCountdown *countdown() const { return m_countdown; }

protected:
    void viewDidLoad() override;

private:
    void initView();
    void xiuGai();
    // Counts the change and ciphers the new password; null (after the toast) when it fails.
    std::optional<QString> passwordCipher(const QString &password);
    // Either form's call, sent from `host`: on success the reply's message, else the failure.
    using Sender = std::function<void(
        QObject *host, CoreApi::Said onChanged, ServiceCall::Failure onFailure)>;
    // Sends either form through `send`: on success the reply's message, and LeaveDelayMs
    // later `leave` (the api keeps the new password).
    void
    sendPassword(const Sender &send, const QString &what, void (ChangePWDViewController::*leave)());

    TextField *m_mobile = nullptr;
    TextField *m_yzm = nullptr;
    TextField *m_password02 = nullptr;
    FilledButton *m_loginBtn = nullptr;
    BorderedButton *m_submit = nullptr;
    TextField *m_old = nullptr;
    TextField *m_new = nullptr;
    TextField *m_confirm = nullptr;
    SmsCountdown *m_countdown = nullptr;
    SmsCodeRow *m_codeRow = nullptr;
    const Mode m_mode;
    bool m_leaving = false;
};
