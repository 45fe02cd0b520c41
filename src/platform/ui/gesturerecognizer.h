#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>

class GestureRecognizer;

// The answers a recognizer's delegate may give (all optional).
class GestureRecognizerDelegate
{
public:
    virtual ~GestureRecognizerDelegate() = default;
    // Whether the recognizer sees a touch that starts on `target` at `pos` (view coordinates).
    virtual bool gestureShouldReceiveTouch(GestureRecognizer *, QWidget *target, QPointF pos)
    {
        Q_UNUSED(target) Q_UNUSED(pos) return true;
    }
    virtual bool gestureShouldBegin(GestureRecognizer *) { return true; }
    virtual bool gestureShouldRecognizeSimultaneously(GestureRecognizer *, GestureRecognizer *)
    {
        return false;
    }
};

// Recognizes a gesture from the mouse (the desktop's touch) on a view and everything inside
// it. Attach it with attach(view); attaching to another view moves it there.
class GestureRecognizer : public QObject
{
    Q_OBJECT
public:
    enum State { Possible, Began, Changed, Ended, Cancelled, Failed };
    Q_ENUM(State)
    using Action = std::function<void(GestureRecognizer *)>;

    explicit GestureRecognizer(QObject *parent = nullptr);
    ~GestureRecognizer() override;

    void attach(QWidget *view);
    void detach();
    QWidget *view() const { return m_view; }
    // Whether an enabled recognizer is attached to `view` itself: the view takes the touches
    // that begin on it, as a phone's view with user interaction does.
    static bool isAttachedTo(const QWidget *view);
    // Whether `view` is a control that answers its own taps (a button, a switch, a view that
    // takes the focus on a click): a recognizer of a view around it leaves them to it. Buttons
    // take no focus, so their focus policy does not tell.
    static bool isControl(const QWidget *view);

    void addAction(Action action) { m_actions.push_back(std::move(action)); }
    void setDelegate(GestureRecognizerDelegate *delegate) { m_delegate = delegate; }
    GestureRecognizerDelegate *delegate() const { return m_delegate; }
    // Quick answers without a delegate class; a delegate, when set, is asked first.
    std::function<bool(QWidget *, QPointF)> shouldReceiveTouch;
    std::function<bool()> shouldBegin;

    State state() const { return m_state; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // When the gesture is recognized, the view under the touch no longer gets it (a button
    // under a pan does not click).
    bool cancelsTouchesInView() const { return m_cancelsTouches; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouches = cancels; }

    QPointF locationInView(QWidget *view = nullptr) const;

    // Touch input, normally fed by the dispatcher from mouse events (positions in view()
    // coordinates); tests may call them directly.
    virtual void touchBegan(QPointF pos) = 0;
    virtual void touchMoved(QPointF pos) = 0;
    virtual void touchEnded(QPointF pos) = 0;
    virtual void touchCancelled();
    virtual void reset();

Q_SIGNALS:
    void stateChanged(GestureRecognizer::State state);

protected:
    // Moves to `state`, asking the delegate and settling conflicts on Began/Ended-at-once.
    bool transition(State state);
    void setLocation(QPointF pos) { m_location = pos; }
    State m_state = Possible;

private:
    friend class GestureDispatcher;
    bool canBegin();
    QPointer<QWidget> m_view;
    GestureRecognizerDelegate *m_delegate = nullptr;
    QList<Action> m_actions;
    QPointF m_location;
    bool m_enabled = true;
    bool m_cancelsTouches = true;
    bool m_tracking = false;
};

class TapGestureRecognizer : public GestureRecognizer
{
    Q_OBJECT
public:
    using GestureRecognizer::GestureRecognizer;
    int numberOfTapsRequired = 1;

    void touchBegan(QPointF pos) override;
    void touchMoved(QPointF pos) override;
    void touchEnded(QPointF pos) override;
    void reset() override;

private:
    QPointF m_start;
    int m_taps = 0;
    quint64 m_timer = 0;
};

class PanGestureRecognizer : public GestureRecognizer
{
    Q_OBJECT
public:
    using GestureRecognizer::GestureRecognizer;
    // Movement before the pan begins, in points.
    qreal minimumDistance = 10;

    // Movement since the touch went down (or since setTranslation), in the given view's axes.
    QPointF translation() const { return m_location - m_origin; }
    void setTranslation(QPointF t) { m_origin = m_location - t; }
    // Points per second over the last 100 ms of movement.
    QPointF velocity() const;
    QPointF startLocation() const { return m_start; }

    void touchBegan(QPointF pos) override;
    void touchMoved(QPointF pos) override;
    void touchEnded(QPointF pos) override;
    void reset() override;

private:
    struct Sample
    {
        qint64 ms;
        QPointF pos;
    };
    QPointF m_start;
    QPointF m_origin;
    QPointF m_location;
    QList<Sample> m_samples;
};

class LongPressGestureRecognizer : public GestureRecognizer
{
    Q_OBJECT
public:
    using GestureRecognizer::GestureRecognizer;
    int minimumPressDurationMs = 500;
    qreal allowableMovement = 10;

    void touchBegan(QPointF pos) override;
    void touchMoved(QPointF pos) override;
    void touchEnded(QPointF pos) override;
    void touchCancelled() override;
    void reset() override;

private:
    QPointF m_start;
    quint64 m_timer = 0;
};
