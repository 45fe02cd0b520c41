/*
 * Drives one screen that lays out either the forgotten-password form or the change-password form,
 * by the mode fixed at construction, and sends it through AccountApi. Both submit paths share the
 * steps: ignore taps while leaving or while the same call is in flight, validate through
 * AccountForm, cipher the new password, then hand a sender to sendPassword. On success the reply's
 * message is shown, m_leaving is set, and after LeaveDelayMs the screen leaves through popView2 (a
 * plain pop) or popView (a pop plus a login prompt).
 */
#include "changepwdviewcontroller.h"

#include "accountapi.h"
#include "accountlog.h"
#include "gesturegate.h"
#include "logingate.h"
#include "smscoderow.h"
#include "smscountdown.h"
#include "widgets/accountform.h"
#include "widgets/borderedbutton.h"

#include "core/aesforzor.h"
#include "core/analyticsservice.h"
#include "core/nshelper.h"
#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "platform/system/environment.h"
#include "platform/system/scheduler.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/navigationcontroller.h"

#include <QPointer>

ChangePWDViewController::ChangePWDViewController(Mode mode, QObject *parent)
    : ViewController(parent)
    , m_mode(mode)
{
    setAnalyticsPageName(QStringLiteral("ChangePWDView"));
    setTitle(mode == Mode::Forgotten ? forgottenTitle() : changeTitle());
}

// Only the change form sets these fields, so in Forgotten mode every tag, and any unknown tag,
// gives null.
TextField *ChangePWDViewController::fieldWithTag(int tag) const
{
    switch (tag) {
    case OldPasswordTag:
        return m_old;
    case NewPasswordTag:
        return m_new;
    case ConfirmTag:
        return m_confirm;
    }
    return nullptr;
}

void ChangePWDViewController::viewDidLoad()
{
    // Only one form is built, so the other form's members stay null for the screen's life.
    switch (m_mode) {
    case Mode::Forgotten:
        initView();
        break;
    case Mode::Change:
        xiuGai();
        break;
    }
}

void ChangePWDViewController::initView()
{
    QWidget *root = view();
    const int w = root->width();

    m_loginBtn = new FilledButton(SmsCountdown::idleTitle(), root);
    // The code row creates the mobile and code fields and drives the countdown on m_loginBtn; its
    // pointers are copied out for the accessors. Rows sit 50 pixels apart, at y 16, 66 and 116,
    // with the button at 176.
    m_codeRow = new SmsCodeRow(root,
                               m_loginBtn,
                               {.mobilePlaceholder = QStringLiteral("请输入手机号"),
                                .codePlaceholder = QStringLiteral("请输入验证码"),
                                .mobileLabel = QStringLiteral(" 用户名 :"),
                                .codeLabel = QStringLiteral(" 验证码:")},
                               &AccountForm::retrieveCodeError);
    m_countdown = m_codeRow->countdown();
    m_mobile = m_codeRow->mobile();
    m_mobile->setObjectName(QStringLiteral("Mobile"));
    m_mobile->setGeometry(10, 16, w - 20, 40);
    m_yzm = m_codeRow->code();
    m_yzm->setObjectName(QStringLiteral("YZM"));
    m_codeRow->placeCodeRow(10, 66, w - 20);

    m_password02 = AccountForm::borderedField(
        root, QStringLiteral("请输入新密码"), QStringLiteral(" 新密码:"));
    m_password02->setObjectName(QStringLiteral("Password02"));
    m_password02->setSecureTextEntry(true);
    m_password02->setGeometry(10, 116, w - 20, 40);

    m_submit = new BorderedButton(QStringLiteral("提   交"), root);
    m_submit->setGeometry(10, 176, w - 20, 40);
    connect(m_submit, &QPushButton::clicked, this, &ChangePWDViewController::submitInformation);
}

void ChangePWDViewController::xiuGai()
{
    QWidget *root = view();
    const int w = root->width();
    // Each field is masked and carries its tag in the dynamic "tag" property.
    auto field = [&](const QString &label, const QString &placeholder, int tag, int y) {
        TextField *f = AccountForm::borderedField(root, placeholder, label, 100);
        f->setSecureTextEntry(true);
        f->setProperty("tag", tag);
        f->setGeometry(10, y, w - 20, 40);
        return f;
    };
    m_old = field(QStringLiteral("请输入旧密码:"), QStringLiteral("旧密码"), OldPasswordTag, 16);
    m_new = field(QStringLiteral("请输入新密码:"), QStringLiteral(" 新密码"), NewPasswordTag, 66);
    m_confirm = field(
        QStringLiteral("再次输入新密码:"), QStringLiteral(" 再次输入新密码"), ConfirmTag, 116);
    m_submit = new BorderedButton(QStringLiteral("确定修改"), root);
    m_submit->setGeometry(10, 176, w - 20, 40);
    connect(m_submit, &QPushButton::clicked, this, &ChangePWDViewController::modifyPassword);
}

void ChangePWDViewController::getVerificationcode()
{
    // In Change mode there is no code row, so this does nothing.
    if (m_codeRow)
        m_codeRow->getCode();
}

void ChangePWDViewController::submitInformation()
{
    // A second tap while the reset request for this view is in flight, or after a success has
    // started the exit, is ignored.
    if (m_leaving
        || ServiceCall::inFlight(view(), AccountApi::call(AccountApi::Call::RetrievePassword).path))
        return;
    const QString mobile = m_mobile->text();
    const QString password = m_password02->text();
    const QString error = AccountForm::retrieveError(
        ShareModel::shareInstance()->NetWorking(), mobile, m_yzm->text(), password);
    // An empty error means the fields passed; otherwise the alert shows it and nothing is sent.
    if (!error.isEmpty()) {
        NSHelper::showAlertTitle(error, view());
        return;
    }
    const auto cipher = passwordCipher(password);
    // passwordCipher has already shown the alert.
    if (!cipher)
        return;
    const AccountApi::PasswordReset reset{
        .mobile = mobile, .newPassword = password, .cipher = *cipher, .captcha = m_yzm->text()};
    // The reset form leaves with popView2, a plain pop.
    sendPassword(
        [reset](QObject *host, CoreApi::Said onChanged, ServiceCall::Failure onFailure) {
            AccountApi::resetPassword(host, reset, std::move(onChanged), std::move(onFailure));
        },
        QStringLiteral("password reset"),
        &ChangePWDViewController::popView2);
}

void ChangePWDViewController::popView2()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void ChangePWDViewController::modifyPassword()
{
    if (m_leaving
        || ServiceCall::inFlight(view(), AccountApi::call(AccountApi::Call::ModifyPassword).path))
        return;
    const QString password = m_new->text();
    const QString error = AccountForm::modifyPasswordError(
        ShareModel::shareInstance()->NetWorking(), password, m_confirm->text());
    if (!error.isEmpty()) {
        NSHelper::showAlertTitle(error, view());
        return;
    }
    const auto cipher = passwordCipher(password);
    if (!cipher)
        return;
    // The old password is the server's to check.
    const AccountApi::PasswordChange change{.mobile = ShareModel::shareInstance()->mobile(),
                                            .oldPassword = m_old->text(),
                                            .newPassword = password,
                                            .cipher = *cipher};
    // The change form leaves through popView, which also asks for a new login.
    sendPassword(
        [change](QObject *host, CoreApi::Said onChanged, ServiceCall::Failure onFailure) {
            AccountApi::changePassword(host, change, std::move(onChanged), std::move(onFailure));
        },
        QStringLiteral("password change"),
        &ChangePWDViewController::popView);
}

std::optional<QString> ChangePWDViewController::passwordCipher(const QString &password)
{
    // The analytics event fires for both forms, before the cipher is attempted.
    AnalyticsService::event(QStringLiteral("change_password"));
    auto cipher = AESForZOR::aes256Encrypt(password, AESForZOR::configuredKey());
    if (!cipher) {
        qCWarning(lcAccount) << "the password cipher failed: nothing sent";
        NSHelper::showAlertTitle(ServiceCall::serverErrorText(), view());
    }
    return cipher;
}

void ChangePWDViewController::sendPassword(const Sender &send,
                                           const QString &what,
                                           void (ChangePWDViewController::*leave)())
{
    // The success handler and the delayed leave may run after the screen is gone; the QPointer
    // turns them into no-ops then.
    QPointer<ChangePWDViewController> self(this);
    send(
        view(),
        [self, leave](const QString &msg) {
            if (!self)
                return;
            // Nothing more is sent from here: the screen is on its way out.
            self->m_leaving = true;
            NSHelper::showAlertTitle(msg, self->view());
            // The alert stays up for LeaveDelayMs (2000 ms) before `leave` runs through the member
            // pointer.
            Environment::current().scheduler().after(LeaveDelayMs, self, [self, leave] {
                if (self)
                    (self->*leave)();
            });
        },
        [what](const ServiceResult &result) {
            // A failure is only logged here with its error code; `what` tells the two forms apart
            // in the log.
            qCInfo(lcAccount) << what << "refused or failed; errCode" << result.errCode;
        });
}

void ChangePWDViewController::popView()
{
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    // The new login is presented from the navigation controller, which outlives this screen.
    LoginGate::presentLogin(nav, [](bool online) {
        // Only a login that ends online goes on to the gesture invitation.
        if (online)
            GestureGate::pushInvitation();
    });
    nav->popViewController(true);
}
