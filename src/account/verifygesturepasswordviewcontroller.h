#pragma once

#include "gesturepasswordview.h"

#include "platform/system/scheduler.h"
#include "platform/ui/viewcontroller.h"

// Asks for the stored pattern before a protected screen. Five wrong patterns lock the pad for
// 180 seconds (the session's lock-out); a correct one clears the pending check and closes the
// screen, but gives no tries back. The pad comes back as the countdown shows "0".
class VerifyGesturePasswordViewController final : public ViewController,
                                                  public VerificationDelegate,
                                                  public GesturePasswordDelegate
{
    Q_OBJECT
    // The protected screen's title ("我的众安行", "我的车辆"): then there is no back control.
    Q_PROPERTY(QString type READ type WRITE setType)
public:
    explicit VerifyGesturePasswordViewController(QObject *parent = nullptr);

    QString type() const { return m_type; }
    void setType(const QString &type) { m_type = type; }
    // Whether `type` names a protected screen that must not be left without the pattern.
    static bool isProtectedType(const QString &type);

    GesturePasswordView *gesturePasswordView() const { return m_gesturePasswordView; }

    bool verification(const QString &pattern) override;
    // Opens the login on this screen's navigation controller.
    void forget() override;
    void backMain();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void timerIntervalChanged(const QString &oldValue, const QString &newValue);
    void lockPad();
    void unlockPad();
    void watchLockout();

    QString m_type;
    GesturePasswordView *m_gesturePasswordView = nullptr;
    QMetaObject::Connection m_observer;
    Scheduler::TimerId m_watch = 0;
};
