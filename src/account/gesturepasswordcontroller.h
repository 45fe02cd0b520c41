#pragma once

#include "gesturepasswordview.h"

#include "platform/ui/viewcontroller.h"

#include <QPointer>

#include <functional>

// Told when the creation screen has saved a pattern.
class GesturePwdDelegate
{
public:
    virtual ~GesturePwdDelegate() = default;
    virtual void gesturePassword() {}
};

// What the two creation screens share: the pad in creation mode (draw the pattern twice) or,
// when a pattern is stored, in verification mode. The mode is chosen once, when the view
// loads.
class GestureCreationScreen : public ViewController,
                              public ResetDelegate,
                              public VerificationDelegate,
                              public GesturePasswordDelegate
{
    Q_OBJECT
public:
    explicit GestureCreationScreen(QObject *parent = nullptr);

    GesturePasswordView *gesturePasswordView() const { return m_gesturePasswordView; }
    bool isCreationMode() const { return m_creationMode; }
    bool holdsFirstEntry() const { return !m_firstEntry.isEmpty(); }

    void reset();
    void verify();
    bool resetPassword(const QString &pattern) override;
    bool verification(const QString &pattern) override;
    void forget() override {}
    void change() override {}

protected:
    void viewDidLoad() override;
    virtual QString firstEntryPrompt() const = 0;
    virtual bool opensInCreationMode() const;
    // Runs after a pattern was saved, while the pad still waits for the answer.
    virtual void patternSaved() = 0;
    virtual void patternVerified() {}

private:
    GesturePasswordView *makePad();

    QString m_firstEntry;
    GesturePasswordView *m_gesturePasswordView = nullptr;
    bool m_creationMode = true;
};

// The creation screen opened from the invitation after a login.
class GesturePasswordController final : public GestureCreationScreen
{
    Q_OBJECT
public:
    explicit GesturePasswordController(QObject *parent = nullptr);

    void setGesturePwdDelegate(GesturePwdDelegate *delegate);

protected:
    QString firstEntryPrompt() const override;
    void patternSaved() override;
    void patternVerified() override;

private:
    GesturePwdDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateGuard;
    bool m_delegateGuarded = false;
};

// The screen the settings switch presents to switch the lock on. It always asks for a new
// pattern and has no back control: it closes once the pattern is saved.
class EnableUserGesturePasswordController final : public GestureCreationScreen
{
    Q_OBJECT
public:
    explicit EnableUserGesturePasswordController(QObject *parent = nullptr);

    // Called when the pattern is saved (the lock is on), as the screen closes.
    void setBlock(std::function<void()> block) { m_block = std::move(block); }
    // Erases the stored pattern and both flags; the settings screen calls it before it
    // presents this screen and when the switch is turned off.
    void clear();

protected:
    void viewDidLoad() override;
    QString firstEntryPrompt() const override;
    bool opensInCreationMode() const override { return true; }
    void patternSaved() override;

private:
    std::function<void()> m_block;
};
