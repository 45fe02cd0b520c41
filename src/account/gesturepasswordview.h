#pragma once

#include "platform/ui/touchview.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// Answers a pattern drawn in verification style; true colours it blue, false red.
class VerificationDelegate
{
public:
    virtual ~VerificationDelegate() = default;
    virtual bool verification(const QString &pattern) = 0;
};

// Answers a pattern drawn in creation style; true colours it blue, false red.
class ResetDelegate
{
public:
    virtual ~ResetDelegate() = default;
    virtual bool resetPassword(const QString &pattern) = 0;
};

class TouchBeginDelegate
{
public:
    virtual ~TouchBeginDelegate() = default;
    virtual void gestureTouchBegin() = 0;
};

// The pad's own actions; the pad sends only forget().
class GesturePasswordDelegate
{
public:
    virtual ~GesturePasswordDelegate() = default;
    virtual void forget() {}
    virtual void change() {}
    virtual void gestureNewPassWord() {}
};

// One dot of the pad: an amber ring, lit blue (or red after a refused pattern).
class GesturePasswordButton final : public QWidget
{
    Q_OBJECT
public:
    explicit GesturePasswordButton(QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }
    bool success() const { return m_success; }
    void setSuccess(bool success) { m_success = success; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected = false;
    bool m_success = true;
};

// The transparent layer over the grid: takes the touches, lights the dots the finger enters
// (each once), draws the lines and hands the pattern ("0" to "8" in visiting order) to its
// delegate when the finger lifts.
class TentacleView final : public TouchView
{
    Q_OBJECT
public:
    static constexpr int VerificationStyle = 1;
    static constexpr int CreationStyle = 2;

    explicit TentacleView(QWidget *parent = nullptr);

    void setButtonArray(const QList<GesturePasswordButton *> &buttons) { m_buttons = buttons; }
    QList<GesturePasswordButton *> buttonArray() const { return m_buttons; }
    // 1: the pattern goes to the verification delegate; anything else: to the reset delegate.
    void setStyle(int style) { m_style = style; }
    int style() const { return m_style; }
    // Delegates are not owned; one that is a QObject is dropped when it is destroyed.
    void setRerificationDelegate(VerificationDelegate *delegate);
    void setResetDelegate(ResetDelegate *delegate);
    void setTouchBeginDelegate(TouchBeginDelegate *delegate);

    // Clears the drawing for a new entry.
    void enterArgin();

    // The dots visited in the current (or last) gesture, as the pattern text.
    QString pattern() const;
    bool success() const { return m_success; }
    QPointF lineEndPoint() const { return m_lineEnd; }

    // Off while the pad is locked: touches pass by without effect.
    void setUserInteractionEnabled(bool enabled);
    bool isUserInteractionEnabled() const { return m_interaction; }

protected:
    void touchesBegan(QPointF pos) override;
    void touchesMoved(QPointF pos) override;
    void touchesEnded(QPointF pos) override;
    void paintEvent(QPaintEvent *event) override;

private:
    template<class T>
    struct Delegate
    {
        T *target = nullptr;
        QPointer<QObject> guard;
        bool guarded = false;
        void set(T *d)
        {
            target = d;
            guard = dynamic_cast<QObject *>(d);
            guarded = guard != nullptr;
        }
        T *get() const { return guarded && !guard ? nullptr : target; }
    };

    QList<GesturePasswordButton *> m_buttons;
    int m_style = 0;
    Delegate<VerificationDelegate> m_verification;
    Delegate<ResetDelegate> m_reset;
    Delegate<TouchBeginDelegate> m_touchBegin;
    QList<int> m_visited;
    QPointF m_lineEnd;
    bool m_success = true;
    bool m_interaction = true;
    bool m_tracking = false;
};

// The whole pad: the 3 × 3 grid laid out for the screen width, the touch layer over it, the
// state line above and the "forget" button below.
class GesturePasswordView final : public QWidget, public TouchBeginDelegate
{
    Q_OBJECT
public:
    static constexpr int ScreenWidth = 320;

    explicit GesturePasswordView(const QRect &frame, QWidget *parent = nullptr);

    TentacleView *tentacleView() const { return m_tentacleView; }
    QLabel *state() const { return m_state; }
    QPushButton *forgetButton() const { return m_forgetButton; }
    QWidget *gridView() const { return m_grid; }
    QList<GesturePasswordButton *> buttons() const { return m_buttons; }
    void setGesturePasswordDelegate(GesturePasswordDelegate *delegate);

    // Shows `text` on the state line in `color`.
    void setStateText(const QString &text, const QColor &color);

    void gestureTouchBegin() override;
    void forget();

private:
    QWidget *m_grid = nullptr;
    TentacleView *m_tentacleView = nullptr;
    QLabel *m_state = nullptr;
    QPushButton *m_forgetButton = nullptr;
    QList<GesturePasswordButton *> m_buttons;
    GesturePasswordDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateGuard;
    bool m_delegateGuarded = false;
};

// Colours of the pad and its screens.
namespace GestureColors {
QColor blue();   // lit dots, lines and the good news on the state line
QColor red();    // a refused pattern's dots and lines
QColor alarm();  // wrong-pattern messages on the state line
QColor amber();  // idle rings and button borders
// The plain prompt and the "forget" link: dark, so they read on the white screen behind the
// pad (the phone drew them white, where they could not be seen).
QColor prompt();
QColor link();
} // namespace GestureColors
