/*
 * Drives the get-code button's countdown through the environment scheduler. start schedules a tick
 * at once and then every second. Each tick writes the remaining seconds on the button and makes it
 * ignore the mouse. When the counter reaches zero, the tick cancels the timer, frees the button
 * and restores the idle title.
 */
#include "smscountdown.h"

#include "accountapi.h"
#include "accountlog.h"

#include "core/nshelper.h"
#include "platform/system/environment.h"
#include "platform/system/scheduler.h"

#include <QAbstractButton>

SmsCountdown::SmsCountdown(QAbstractButton *button)
    : QObject(button)
    , m_button(button)
{
    if (m_button)
        m_button->setText(idleTitle());
}

SmsCountdown::~SmsCountdown()
{
    // Cancels a timer that is still running, but only while an environment is installed to cancel
    // it with.
    if (m_timer && Environment::isInstalled())
        Environment::current().scheduler().cancel(m_timer);
}

void SmsCountdown::start()
{
    // A second start while counting would create another timer, so it is ignored.
    if (m_timer)
        return;
    m_counter = Seconds;
    // First tick at once, then one a second, on the main thread.
    m_timer = Environment::current().scheduler().start(0, 1000, this, [this] { tick(); });
}

void SmsCountdown::tick()
{
    // Starting at 59, the button shows 59 down to 1. The 60th tick, 59 seconds after the first,
    // ends the count.
    if (m_counter > 0) {
        setReady(false);
        if (m_button)
            m_button->setText(QString::number(m_counter));
        --m_counter;
        return;
    }
    Environment::current().scheduler().cancel(m_timer);
    // Zeroing the id makes isCounting false and lets start run again.
    m_timer = 0;
    setReady(true);
    if (m_button)
        m_button->setText(idleTitle());
}

void SmsCountdown::setReady(bool ready)
{
    // The button ignores taps while counting but is not drawn as disabled.
    if (m_button)
        m_button->setAttribute(Qt::WA_TransparentForMouseEvents, !ready);
}

void SmsCountdown::getcode(QWidget *view, const QString &mobile)
{
    qCDebug(lcAccount) << "code request sent";
    // The toast is shown on success only. The raw `view` pointer is captured.
    AccountApi::requestCode(view, mobile, [view] {
        NSHelper::showAlertTitle(QStringLiteral("短信已发送您手机"), view);
    });
}
