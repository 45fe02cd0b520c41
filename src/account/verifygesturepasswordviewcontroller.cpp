#include "verifygesturepasswordviewcontroller.h"

#include "accountlog.h"
#include "core/gesturepasswordstore.h"
#include "gesturegate.h"
#include "widgets/accountform.h"

#include "core/sharemodel.h"
#include "platform/system/environment.h"
#include "platform/system/screenregistry.h"
#include "platform/ui/navigationcontroller.h"

#include <QLabel>
#include <QToolButton>

namespace {
// How often a locked pad looks whether the session's lock-out has ended.
constexpr int LockoutWatchMs = 200;
} // namespace

VerifyGesturePasswordViewController::VerifyGesturePasswordViewController(QObject *parent)
    : ViewController(parent)
{
}

bool VerifyGesturePasswordViewController::isProtectedType(const QString &type)
{
    return type == QStringLiteral("我的众安行") || type == QStringLiteral("我的车辆");
}

void VerifyGesturePasswordViewController::viewDidLoad()
{
    setTitle(QStringLiteral("验证手势密码"));
    if (!isProtectedType(m_type)) {
        QToolButton *back = AccountForm::backButton();
        connect(back, &QToolButton::clicked, this, &VerifyGesturePasswordViewController::backMain);
        navigationItem()->setLeftBarButtonItem(new BarButtonItem(back, navigationItem()));
    } else {
        navigationItem()->setHidesBackButton(true);
    }
    m_gesturePasswordView = new GesturePasswordView(view()->rect(), view());
    m_gesturePasswordView->tentacleView()->setRerificationDelegate(this);
    m_gesturePasswordView->tentacleView()->setStyle(TentacleView::VerificationStyle);
    m_gesturePasswordView->setGesturePasswordDelegate(this);
    m_gesturePasswordView->setStateText(QStringLiteral("输入手势密码"), GestureColors::prompt());
    m_gesturePasswordView->show();
}

void VerifyGesturePasswordViewController::viewDidAppear(bool)
{
    // Back in view after a check above it passed (one asked for on return to the
    // foreground): the pattern has been given, so this check has nothing left to ask.
    if (!GesturePasswordStore::isCheckDue()) {
        dismiss(true);
        return;
    }
    ShareModel *session = ShareModel::shareInstance();
    QObject::disconnect(m_observer);
    m_observer = connect(session, &ShareModel::timerIntervalChanged, this,
                         &VerifyGesturePasswordViewController::timerIntervalChanged);
    if (!session->timerEnd())
        lockPad();
}

void VerifyGesturePasswordViewController::viewDidDisappear(bool)
{
    QObject::disconnect(m_observer);
}

bool VerifyGesturePasswordViewController::verification(const QString &pattern)
{
    ShareModel *session = ShareModel::shareInstance();
    GesturePasswordView *pad = m_gesturePasswordView;
    if (GesturePasswordStore::verify(pattern)) {
        pad->setStateText(QStringLiteral("输入正确"), GestureColors::blue());
        GesturePasswordStore::setCheckPending(false);
        // The tries are not given back: only the end of a lock-out and a login restore them.
        qCInfo(lcGesture) << "gesture check passed";
        dismiss(true);
        return true;
    }
    const uint before = session->Num();
    const uint tries = before > 0 ? before - 1 : 0;
    session->setNum(tries);
    qCInfo(lcGesture) << "wrong gesture pattern;" << tries << "tries left";
    if (tries > 0) {
        pad->setStateText(QStringLiteral("还可以输入%1次").arg(tries), GestureColors::alarm());
    } else if (before > 0) {
        pad->setStateText(QStringLiteral("请在180秒后重试"), GestureColors::alarm());
        // The screen follows the countdown through timerIntervalChanged.
        session->startTimer({}, {});
        lockPad();
    } else {
        pad->setStateText(QStringLiteral("手势密码错误"), GestureColors::alarm());
    }
    return false;
}

void VerifyGesturePasswordViewController::timerIntervalChanged(const QString &,
                                                               const QString &newValue)
{
    const QString text = QStringLiteral("%1 秒后重试").arg(newValue);
    qCDebug(lcGesture) << text;
    m_gesturePasswordView->setStateText(text, GestureColors::alarm());
    // The pad comes back with the countdown's last value, a second before the lock-out ends.
    if (newValue == QLatin1String("0"))
        unlockPad();
    else
        lockPad();
}

void VerifyGesturePasswordViewController::unlockPad()
{
    if (m_watch) {
        Environment::current().scheduler().cancel(m_watch);
        m_watch = 0;
    }
    m_gesturePasswordView->setStateText(QStringLiteral("输入手势密码"), GestureColors::prompt());
    m_gesturePasswordView->tentacleView()->setUserInteractionEnabled(true);
}

void VerifyGesturePasswordViewController::lockPad()
{
    m_gesturePasswordView->tentacleView()->setUserInteractionEnabled(false);
    watchLockout();
}

void VerifyGesturePasswordViewController::watchLockout()
{
    Scheduler &scheduler = Environment::current().scheduler();
    if (m_watch && scheduler.isActive(m_watch))
        return;
    // A screen that opened after the countdown's last value hears no more of it: its pad
    // comes back when the session's lock-out has ended, rather than staying off for good.
    m_watch = scheduler.every(LockoutWatchMs, this, [this] {
        if (ShareModel::shareInstance()->timerEnd())
            unlockPad();
    });
}

void VerifyGesturePasswordViewController::forget()
{
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    ViewController *login = ScreenRegistry::create(QStringLiteral("LoginViewController"));
    if (!login)
        return;
    GestureGate::setLoginBlock(login, [](bool online) {
        if (online)
            GestureGate::pushInvitation();
    });
    nav->pushViewController(login, false);
}

void VerifyGesturePasswordViewController::backMain()
{
    dismiss(true);
}
