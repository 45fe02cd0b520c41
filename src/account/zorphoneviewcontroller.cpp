/*
 * Builds the mobile-change form at fixed positions: the new number, the old number, a code row
 * around the get-code button, and a confirm button. SmsCodeRow supplies the new-number and code
 * fields and the countdown, and its check hands both numbers to AccountForm::phoneCodeError before
 * a code is requested. submitInformation validates both numbers with phoneChangeError, then sends
 * them with the typed code through AccountApi::changeMobile. On success it shows an alert; a
 * failure is only logged here.
 */
#include "zorphoneviewcontroller.h"

#include "accountapi.h"
#include "accountlog.h"
#include "smscoderow.h"
#include "smscountdown.h"
#include "widgets/accountform.h"
#include "widgets/borderedbutton.h"

#include "core/analyticsservice.h"
#include "core/nshelper.h"
#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "platform/ui/controls/textfield.h"

#include <QPointer>

ZORPhoneViewController::ZORPhoneViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("ZORPhoneView"));
}

void ZORPhoneViewController::viewDidLoad()
{
    setTitle(QStringLiteral("手机号码修改"));
    initView();
}

void ZORPhoneViewController::initView()
{
    QWidget *root = view();
    // Widths come from the root's width at this moment, and the fields are placed once, at y 16,
    // 66, 116 and 176.
    const int w = root->width();
    AccountForm::endEditingOnTap(root);

    m_btnGetCode = new FilledButton(SmsCountdown::idleTitle(), root);
    // The code goes to the new number; the old one must be another.
    m_codeRow = new SmsCodeRow(root,
                               m_btnGetCode,
                               {.mobilePlaceholder = QStringLiteral("请输入新手机号"),
                                .codePlaceholder = QStringLiteral("请输入验证码")},
                               [this](bool networking, const QString &mobile) {
                                   // m_oldMobile is created a few lines below; the check reads it
                                   // only when it runs, not while the row is being built.
                                   return AccountForm::phoneCodeError(
                                       networking, mobile, m_oldMobile->text());
                               });
    m_countdown = m_codeRow->countdown();
    m_newMobile = m_codeRow->mobile();
    m_newMobile->setObjectName(QStringLiteral("newMobile"));
    m_newMobile->setGeometry(10, 16, w - 20, 40);

    m_oldMobile = AccountForm::borderedField(root, QStringLiteral("请输入旧手机号"));
    m_oldMobile->setObjectName(QStringLiteral("oldMobile"));
    AccountForm::makeMobileField(m_oldMobile);
    m_oldMobile->setGeometry(10, 66, w - 20, 40);

    m_vCode = m_codeRow->code();
    m_vCode->setObjectName(QStringLiteral("VCode"));
    m_codeRow->placeCodeRow(10, 116, w - 20);
    // The keyboard goes through the fields as they stand on the screen.
    QWidget::setTabOrder(m_newMobile, m_oldMobile);
    QWidget::setTabOrder(m_oldMobile, m_vCode);

    m_submit = new BorderedButton(QStringLiteral("确定修改"), root);
    m_submit->setGeometry(10, 176, w - 20, 40);
    connect(m_submit, &QPushButton::clicked, this, &ZORPhoneViewController::submitInformation);
}

void ZORPhoneViewController::getVerificationcode()
{
    // Does nothing before initView has made the code row.
    if (m_codeRow)
        m_codeRow->getCode();
}

void ZORPhoneViewController::submitInformation()
{
    AccountForm::endEditing(view());
    // A second tap while the change is on its way counts nothing either.
    if (ServiceCall::inFlight(view(), AccountApi::call(AccountApi::Call::ChangeMobile).path))
        return;
    const QString oldMobile = m_oldMobile->text();
    const QString newMobile = m_newMobile->text();
    // The typed code takes no part in this check; it goes to the server as it stands.
    const QString error = AccountForm::phoneChangeError(
        ShareModel::shareInstance()->NetWorking(), oldMobile, newMobile);
    if (!error.isEmpty()) {
        NSHelper::showAlertTitle(error, view());
        return;
    }
    AnalyticsService::event(QStringLiteral("change_phone"));
    QPointer<ZORPhoneViewController> self(this);
    AccountApi::changeMobile(
        view(),
        {.oldMobile = oldMobile, .newMobile = newMobile, .captcha = m_vCode->text()},
        [self] {
            // The success callback holds a QPointer, so nothing is shown once the controller is
            // gone.
            if (self)
                NSHelper::showAlertTitle(QStringLiteral("修改成功"), self->view());
        },
        [](const ServiceResult &result) {
            qCInfo(lcAccount) << "mobile change refused or failed; errCode" << result.errCode;
        });
}
