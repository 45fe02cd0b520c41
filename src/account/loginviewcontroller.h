#pragma once

#include "core/coreapi.h"
#include "platform/ui/viewcontroller.h"

#include <QJsonObject>
#include <QStringList>

#include <QSet>

#include <functional>

class BorderedButton;
class QLabel;
class QToolButton;
class TapLabel;
class TextField;

// The login with a mobile number and a password (CoreApi::login). A successful login logs
// the session in, keeps the login for the next start (StoredLogin), switches the gesture lock
// off, registers the push tags and alias, closes the screen and calls the Online block with
// true. Leaving with back calls nothing, and a reply that arrives afterwards is ignored.
class LoginViewController final : public ViewController
{
    Q_OBJECT
public:
    using Completion = std::function<void(bool)>;
    explicit LoginViewController(QObject *parent = nullptr);

    Completion Online() const { return m_online; }
    void setOnline(Completion block) { m_online = std::move(block); }

    void loginBtnClickEvent();
    void backMain();
    void regBtnClickEvent();
    void changepassword();
    void endEditing();
    static void tagsAliasCallback(int code, const QSet<QString> &tags, const QString &alias);

    TextField *account() const { return m_account; }
    TextField *password() const { return m_password; }
    BorderedButton *loginButton() const { return m_loginButton; }
    BorderedButton *registerButton() const { return m_registerButton; }
    TapLabel *forgotLabel() const { return m_forgot; }
    QToolButton *backButton() const { return m_back; }

protected:
    void viewDidLoad() override;

private:
    void loggedIn(const CoreApi::LoginUser &user, const QString &mobile, const QString &digest);

    Completion m_online;
    TextField *m_account = nullptr;
    TextField *m_password = nullptr;
    BorderedButton *m_loginButton = nullptr;
    BorderedButton *m_registerButton = nullptr;
    TapLabel *m_forgot = nullptr;
    QToolButton *m_back = nullptr;
    bool m_left = false;
};
