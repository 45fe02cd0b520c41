/*
 * Builds the shared mobile and code fields and connects the given button to getCode. getCode runs
 * the screen's check, sends the code request and starts the SmsCountdown that lives on the button.
 */
#include "smscoderow.h"

#include "smscountdown.h"

#include "core/nshelper.h"
#include "core/sharemodel.h"
#include "platform/ui/controls/textfield.h"
#include "widgets/accountform.h"

#include <QAbstractButton>

// Parented to the view, so the row lives as long as the screen's view.
SmsCodeRow::SmsCodeRow(QWidget *view, QAbstractButton *button, const Texts &texts, Check check)
    : QObject(view)
    , m_view(view)
    , m_button(button)
    , m_check(std::move(check))
{
    m_mobile = AccountForm::borderedField(view, texts.mobilePlaceholder, texts.mobileLabel);
    AccountForm::makeMobileField(m_mobile);
    m_code = AccountForm::borderedField(view, texts.codePlaceholder, texts.codeLabel);
    m_code->setKeyboardType(TextField::Keyboard::NumberPad);
    // The countdown is a child of the button and is destroyed with it.
    m_countdown = new SmsCountdown(m_button);
    connect(m_button, &QAbstractButton::clicked, this, &SmsCodeRow::getCode);
}

void SmsCodeRow::placeCodeRow(int x, int y, int width)
{
    m_button->setGeometry(x + width - ButtonWidth, y, ButtonWidth, Height);
    // The code field ends 10 points before the button: with x 20 and width 335, the field is 205
    // wide and the button starts at x 235.
    m_code->setGeometry(x, y, width - ButtonWidth - 10, Height);
}

void SmsCodeRow::getCode()
{
    // A tap while counting, or after the view is gone, does nothing.
    if (m_countdown->isCounting() || !m_view)
        return;
    const QString mobile = m_mobile->text();
    const QString error
        = m_check ? m_check(ShareModel::shareInstance()->NetWorking(), mobile) : QString();
    if (!error.isEmpty()) {
        NSHelper::showAlertTitle(error, m_view);
        return;
    }
    SmsCountdown::getcode(m_view, mobile);
    m_countdown->start();
}
