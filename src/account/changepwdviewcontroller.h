#pragma once

#include "platform/ui/viewcontroller.h"

#include <functional>
#include <optional>

class BorderedButton;
class FilledButton;
class QJsonObject;
class SmsCodeRow;
class SmsCountdown;
class TextField;

// One screen, two forms, chosen by the title its opener sets before it loads: "忘记密码"
// (a new password for a mobile number proved by an SMS code, "app/user_retrieve_password")
// and "修改密码" (the logged-in user's old and new password, "app/user_modifyPassword",
// then a new login). Any other title leaves the screen empty.
class ChangePWDViewController final : public ViewController
{
    Q_OBJECT
public:
    static QString forgottenTitle() { return QStringLiteral("忘记密码"); }
    static QString changeTitle() { return QStringLiteral("修改密码"); }
    // Tags of the change form's fields.
    enum Tag { OldPasswordTag = 99, NewPasswordTag = 100, ConfirmTag = 101 };
    static constexpr int LeaveDelayMs = 2000;

    explicit ChangePWDViewController(QObject *parent = nullptr);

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
    // Sends either form: on success `onChanged`, the reply's message, and LeaveDelayMs later
    // `leave`.
    void sendPassword(const QString &path,
                      const QJsonObject &info,
                      const QString &overlayText,
                      std::function<void()> onChanged,
                      void (ChangePWDViewController::*leave)());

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
    bool m_leaving = false;
};
