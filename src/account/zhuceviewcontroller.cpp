/*
 * The registration screen. SmsCodeRow provides the mobile and code fields;
 * AccountForm::registerCodeError decides whether a code request may go out. The register button
 * checks all four inputs with AccountForm::registerError. It then AES-256-encrypts the password
 * with the configured key and sends both the password and the cipher through
 * AccountApi::registerUser. On success it logs, records an analytics event, shows the server's
 * message on the navigation controller's view and pops back.
 */
#include "zhuceviewcontroller.h"

#include "accountapi.h"
#include "accountlog.h"
#include "smscoderow.h"
#include "smscountdown.h"

#include "core/aesforzor.h"
#include "core/analyticsservice.h"
#include "core/nshelper.h"
#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "core/stringhelpers.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/textview.h"
#include "platform/ui/navigationcontroller.h"
#include "widgets/accountform.h"
#include "widgets/borderedbutton.h"

#include <QPointer>

ZhuCeViewController::ZhuCeViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("zhuCeView"));
}

QString ZhuCeViewController::tipText()
{
    // The tip paragraphs are joined with newlines into one text.
    return QStringList{
        QStringLiteral("温馨提示:"),
        QStringLiteral(
            " 澜禾众安行与澜禾公安  互联网＋便民服务平台共享帐户，无论注册那一平台均可在另一"
            "平台登录。"),
        QStringLiteral(
            "    目前澜禾众安行的短信验证码有效期为一个小时。如果出现120秒内没有收到短信请稍"
            "等，延迟一般在10分钟以内。如果1个小时内收到验证码，请按以下步骤完成注册:"),
        QStringLiteral("1.通过登录界面点击注册按钮进入本注册页面。"),
        QStringLiteral("2.填写注册信息并填写短信验证码(注意:此时无需再次点击获取验证码)。"),
    }
        .join(QLatin1Char('\n'));
}

void ZhuCeViewController::viewDidLoad()
{
    setTitle(QStringLiteral("注册"));
    initView();
}

void ZhuCeViewController::initView()
{
    QWidget *root = view();
    const int w = root->width();
    AccountForm::endEditingOnTap(root);

    // The button is created before the row, because the row connects its tap and hangs the
    // countdown on it.
    m_getCodeBtn = new BorderedButton(SmsCountdown::idleTitle(), root);
    m_codeRow = new SmsCodeRow(root,
                               m_getCodeBtn,
                               {.mobilePlaceholder = QStringLiteral(" 请输入手机号"),
                                .codePlaceholder = QStringLiteral("请填写验证码")},
                               &AccountForm::registerCodeError);
    // The countdown and fields are kept so the rest of the screen can use them directly.
    m_countdown = m_codeRow->countdown();
    m_mobile = m_codeRow->mobile();
    m_mobile->setObjectName(QStringLiteral("Mobile"));
    // The rows are stacked 50 points apart from y 16, each w - 40 wide.
    m_mobile->setGeometry(20, 16, w - 40, 40);

    m_password01 = AccountForm::borderedField(root, QStringLiteral("请输入密码"));
    m_password01->setObjectName(QStringLiteral("Password01"));
    m_password01->setSecureTextEntry(true);
    m_password01->setGeometry(20, 66, w - 40, 40);

    m_password02 = AccountForm::borderedField(root, QStringLiteral("请再次确认密码"));
    m_password02->setObjectName(QStringLiteral("Password02"));
    m_password02->setSecureTextEntry(true);
    m_password02->setGeometry(20, 116, w - 40, 40);

    m_captcha = m_codeRow->code();
    m_captcha->setObjectName(QStringLiteral("captcha"));
    // The code row goes at y 166. Its field is w - 40 - 130 wide, and the button fills the last
    // 120 points.
    m_codeRow->placeCodeRow(20, 166, w - 40);
    // The keyboard goes through the fields as they stand on the screen.
    QWidget::setTabOrder(m_mobile, m_password01);
    QWidget::setTabOrder(m_password01, m_password02);
    QWidget::setTabOrder(m_password02, m_captcha);

    m_registerButton = new BorderedButton(QStringLiteral("注   册"), root);
    m_registerButton->setGeometry(20, 226, w - 40, 40);
    connect(
        m_registerButton, &QPushButton::clicked, this, &ZhuCeViewController::zhuceBtnClickEvent);

    auto *tip = new TextView(root);
    tip->setObjectName(QStringLiteral("tip"));
    tip->setReadOnly(true);
    // Mouse events pass through the tip to the root view beneath it.
    tip->setAttribute(Qt::WA_TransparentForMouseEvents);
    tip->setFrameShape(QFrame::NoFrame);
    QFont font = tip->font();
    font.setPixelSize(14);
    tip->setFont(font);
    tip->setText(tipText());
    // Fills the remaining height below y 286.
    tip->setGeometry(20, 286, w - 40, root->height() - 286);
}

void ZhuCeViewController::endEditing()
{
    AccountForm::endEditing(view());
}

// Before viewDidLoad there is no row, and the call does nothing.
void ZhuCeViewController::getVerificationcode()
{
    if (m_codeRow)
        m_codeRow->getCode();
}

void ZhuCeViewController::zhuceBtnClickEvent()
{
    const QString mobile = m_mobile->text();
    const QString password = m_password01->text();
    // A non-empty text is the reason for refusing, shown as a toast; no request goes out.
    const QString error = AccountForm::registerError(ShareModel::shareInstance()->NetWorking(),
                                                     mobile,
                                                     password,
                                                     m_password02->text(),
                                                     m_captcha->text());
    if (!error.isEmpty()) {
        NSHelper::showAlertTitle(error, view());
        return;
    }
    const auto cipher = AESForZOR::aes256Encrypt(password, AESForZOR::configuredKey());
    // If encryption yields no cipher, the server-error toast is shown and nothing is sent.
    if (!cipher) {
        qCWarning(lcAccount) << "the password cipher failed: registration not sent";
        NSHelper::showAlertTitle(ServiceCall::serverErrorText(), view());
        return;
    }
    // A reply that arrives after the screen is destroyed is dropped.
    QPointer<ZhuCeViewController> self(this);
    AccountApi::registerUser(
        view(),
        {.mobile = mobile, .password = password, .cipher = *cipher, .captcha = m_captcha->text()},
        [self](const QString &msg) {
            if (!self)
                return;
            qCInfo(lcAccount) << "registered";
            AnalyticsService::event(QStringLiteral("household_registration"));
            // The toast goes to the login screen, which stays.
            QWidget *host = self->navigationController() ? self->navigationController()->view()
                                                         : self->view();
            NSHelper::showAlertTitle(msg, host);
            // Popping returns to the screen below, the login that pushed this one.
            if (NavigationController *nav = self->navigationController())
                nav->popViewController(true);
        },
        [](const ServiceResult &result) {
            // A failure is only logged, and the form stays filled in for another try.
            qCInfo(lcAccount) << "registration refused or failed; errCode" << result.errCode;
        });
}
