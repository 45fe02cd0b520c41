/*
 * Implements the pattern-entry screens. GestureCreationScreen builds a pad in creation or
 * verification mode, checks each entry against GesturePasswordStore and hands success to the
 * patternSaved() or patternVerified() hooks. Creation needs two matching entries of at least
 * MinimumLength, and m_firstEntry holds the first between the two lifts. GesturePasswordController
 * returns to the navigation root and tells its delegate; EnableUserGesturePasswordController runs
 * its block and dismisses itself.
 */
#include "gesturepasswordcontroller.h"

#include "accountlog.h"
#include "core/gesturepasswordstore.h"

#include "core/nshelper.h"
#include "platform/ui/navigationcontroller.h"

#include <QLabel>
#include <QPushButton>

GestureCreationScreen::GestureCreationScreen(QObject *parent)
    : ViewController(parent)
{
}

void GestureCreationScreen::viewDidLoad()
{
    setTitle(QStringLiteral("创建手势密码"));
    // A reloaded view starts without a half-finished first entry.
    m_firstEntry.clear();
    if (opensInCreationMode())
        reset();
    else
        verify();
}

GesturePasswordView *GestureCreationScreen::makePad()
{
    // Deletes any previous pad, so reset() and verify() can switch modes without stacking pads.
    delete m_gesturePasswordView;
    m_gesturePasswordView = new GesturePasswordView(view()->rect(), view());
    m_gesturePasswordView->show();
    return m_gesturePasswordView;
}

bool GestureCreationScreen::opensInCreationMode() const
{
    return !GesturePasswordStore::hasPattern();
}

void GestureCreationScreen::reset()
{
    m_creationMode = true;
    GesturePasswordView *pad = makePad();
    pad->tentacleView()->setResetDelegate(this);
    pad->tentacleView()->setStyle(TentacleView::CreationStyle);
    // A fresh pad shows the forget button. Creation mode hides it and sets no pad delegate, so
    // forget() never fires here.
    pad->forgetButton()->hide();
}

void GestureCreationScreen::verify()
{
    m_creationMode = false;
    GesturePasswordView *pad = makePad();
    pad->tentacleView()->setRerificationDelegate(this);
    pad->tentacleView()->setStyle(TentacleView::VerificationStyle);
    pad->setGesturePasswordDelegate(this);
}

bool GestureCreationScreen::resetPassword(const QString &pattern)
{
    GesturePasswordView *pad = m_gesturePasswordView;
    // The length is counted in characters, one per dot. For example, a three-dot pattern "012" is
    // refused before it can become the first entry.
    if (pattern.size() < GesturePasswordStore::MinimumLength) {
        qCDebug(lcGesture) << "gesture entry too short";
        NSHelper::showAlertTitle(QStringLiteral("请连接至少4个点作为密码"), view());
        return false;
    }
    // On the first lift the entry is stored and the pad is cleared for the second drawing. It
    // returns true, so no dots are coloured red.
    if (m_firstEntry.isEmpty()) {
        m_firstEntry = pattern;
        pad->tentacleView()->enterArgin();
        pad->setStateText(firstEntryPrompt(), GestureColors::blue());
        return true;
    }
    if (pattern != m_firstEntry) {
        // A mismatch discards the first entry, so the user starts over with two new drawings.
        m_firstEntry.clear();
        pad->setStateText(QStringLiteral("两次密码不一致，请重新输入"), GestureColors::alarm());
        return false;
    }
    // Cleared before saving, so both success and failure leave the screen ready for a fresh first
    // entry.
    m_firstEntry.clear();
    if (!GesturePasswordStore::enableWithPattern(pattern)) {
        // Nothing was stored, so the lock stays off; the user may try again.
        pad->setStateText(QStringLiteral("手势密码保存失败，请重试"), GestureColors::alarm());
        return false;
    }
    pad->setStateText(QStringLiteral("已保存手势密码"), GestureColors::blue());
    // The subclass may pop or dismiss the screen here. TentacleView checks through a QPointer that
    // it still exists before it colours the dots.
    patternSaved();
    return true;
}

bool GestureCreationScreen::verification(const QString &pattern)
{
    if (!GesturePasswordStore::verify(pattern)) {
        m_gesturePasswordView->setStateText(QStringLiteral("手势密码错误"), GestureColors::alarm());
        return false;
    }
    m_gesturePasswordView->setStateText(QStringLiteral("输入正确"), GestureColors::blue());
    patternVerified();
    return true;
}

GesturePasswordController::GesturePasswordController(QObject *parent)
    : GestureCreationScreen(parent)
{
}

void GesturePasswordController::setGesturePwdDelegate(GesturePwdDelegate *delegate)
{
    m_delegate = delegate;
    // A QObject delegate is watched through a QPointer, so a destroyed one is skipped. A delegate
    // that is not a QObject cannot be watched and is always called.
    m_delegateGuard = dynamic_cast<QObject *>(delegate);
    m_delegateGuarded = m_delegateGuard != nullptr;
}

QString GesturePasswordController::firstEntryPrompt() const
{
    return QStringLiteral("请再次输入密码");
}

void GesturePasswordController::patternSaved()
{
    if (NavigationController *nav = navigationController()) {
        // Hides the bar without animation, then pops to the root with animation.
        nav->setNavigationBarHidden(true, false);
        nav->popToRootViewController(true);
    }
    if (m_delegate && (!m_delegateGuarded || m_delegateGuard))
        m_delegate->gesturePassword();
}

void GesturePasswordController::patternVerified()
{
    if (NavigationController *nav = navigationController())
        nav->popToRootViewController(false);
}

EnableUserGesturePasswordController::EnableUserGesturePasswordController(QObject *parent)
    : GestureCreationScreen(parent)
{
    setAnalyticsPageName(QStringLiteral("EnableUserGesturePassword"));
}

void EnableUserGesturePasswordController::viewDidLoad()
{
    GestureCreationScreen::viewDidLoad();
    // No way back: the screen closes once a pattern is saved.
    navigationItem()->setLeftBarButtonItem(new BarButtonItem(QString(), {}, navigationItem()));
}

QString EnableUserGesturePasswordController::firstEntryPrompt() const
{
    return QStringLiteral("请验证输入密码");
}

void EnableUserGesturePasswordController::clear()
{
    GesturePasswordStore::erase();
    GesturePasswordStore::clearFlags();
}

void EnableUserGesturePasswordController::patternSaved()
{
    if (m_block)
        m_block();
    dismiss(false);
}
