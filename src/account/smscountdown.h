#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QWidget;

// The get-code button of the registration, password-recovery and mobile-change screens:
// after a code request it shows "59" down to "1", one a second on the scheduler, ignoring
// taps, and is "获取验证码" again 59 seconds after the tap. Nothing but the end of the count
// stops it. Owned by the screen: a closed screen's countdown goes with it.
class SmsCountdown final : public QObject
{
    Q_OBJECT
public:
    static constexpr int Seconds = 59;
    static QString idleTitle() { return QStringLiteral("获取验证码"); }

    explicit SmsCountdown(QAbstractButton *button);
    ~SmsCountdown() override;

    // Starts counting at once; ignored while counting.
    void start();
    bool isCounting() const { return m_timer != 0; }
    QAbstractButton *button() const { return m_button; }

    // Asks for a code to `mobile` (AccountApi::requestCode, overlay "正在获取中..." on `view`),
    // then "短信已发送您手机", the server's message or the server-error toast.
    static void getcode(QWidget *view, const QString &mobile);

private:
    void tick();
    void setReady(bool ready);

    QPointer<QAbstractButton> m_button;
    quint64 m_timer = 0;
    int m_counter = 0;
};
