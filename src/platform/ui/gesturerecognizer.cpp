/*
 * Turns left-button mouse events into touch calls for gesture recognizers and runs their state
 * machines. Attaching registers a recognizer with a per-environment dispatcher that filters all
 * application events. On a press the dispatcher picks the enabled, visible recognizers whose view
 * holds the pressed widget and that accept the touch, then feeds them moves and the release in
 * their own view's coordinates. Subclasses change state through transition, which checks the
 * delegate, shouldBegin and gestures already under way before Began, then emits stateChanged and
 * runs the actions. Once a touch-cancelling recognizer has recognized, the dispatcher consumes the
 * rest of the touch.
 */
#include "platform/ui/gesturerecognizer.h"

#include "platform/system/environment.h"
#include "platform/system/scheduler.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>

#include <algorithm>

namespace {
qint64 gestureClockMs()
{
    // Sample times for pan velocity come from the environment's clock, in milliseconds.
    return Environment::current().clock().now().toMSecsSinceEpoch();
}
} // namespace

// One application-wide filter routes mouse events to the recognizers of the view they land
// in and of its parents, as touches reach every recognizer up the view chain. A kit of the
// environment, so recognizers of one test never see another's touches.
class GestureDispatcher final : public QObject
{
public:
    static GestureDispatcher &instance() { return Environment::current().kit<GestureDispatcher>(); }
    // For recognizers that go after their environment.
    static GestureDispatcher *existing() { return Environment::existingKit<GestureDispatcher>(); }
    void add(GestureRecognizer *r)
    {
        // A repeated add is ignored, so one recognizer never gets each touch call twice.
        if (!m_all.contains(r))
            m_all.append(r);
        // The application filter is installed once, on the first add made while a QApplication
        // exists; a recognizer added earlier is still listed and a later add installs the filter.
        if (!m_installed && qApp) {
            qApp->installEventFilter(this);
            m_installed = true;
        }
    }
    bool hasRecognizerOn(const QWidget *view) const
    {
        // Only recognizers attached to the view itself count, not those on its ancestors, and
        // disabled ones are ignored.
        return std::any_of(m_all.cbegin(), m_all.cend(), [view](const GestureRecognizer *r) {
            return r->view() == view && r->isEnabled();
        });
    }
    void remove(GestureRecognizer *r)
    {
        m_all.removeAll(r);
        // Also dropped from the current touch, so no further moves or release reach it.
        m_tracking.removeAll(r);
    }
    QList<GestureRecognizer *> active() const
    {
        QList<GestureRecognizer *> list;
        // m_tracking holds QPointers, so a recognizer deleted mid-touch comes back null and is
        // skipped.
        for (const auto &r : m_tracking) {
            if (r && (r->state() == GestureRecognizer::Began
                      || r->state() == GestureRecognizer::Changed))
                list.append(r);
        }
        return list;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove
            && type != QEvent::MouseButtonRelease)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        // m_delivering is set only while the dispatcher sends its own release, which must reach
        // the widget without being routed to recognizers again.
        if (!widget || m_delivering)
            return false;
        auto *me = static_cast<QMouseEvent *>(event);
        // Presses and releases of other buttons pass through; moves pass this check whatever the
        // button, and handle drops moves made without the left button held.
        if (me->button() != Qt::LeftButton && type != QEvent::MouseMove)
            return false;
        const QPointF global = me->globalPosition();
        // An event a child ignored travels on to its parents: take it once.
        if (type == m_lastType && global == m_lastGlobal && m_lastReceiver
            && widget->isAncestorOf(m_lastReceiver))
            return m_lastResult;
        // Remembered so a propagated copy reaching an ancestor gets the first answer; the same
        // point arriving on a widget that is not an ancestor is handled afresh.
        m_lastType = type;
        m_lastGlobal = global;
        m_lastReceiver = widget;
        m_lastResult = handle(widget, me, type, global);
        return m_lastResult;
    }

    bool handle(QWidget *widget, QMouseEvent *me, QEvent::Type type, QPointF global)
    {
        if (type == QEvent::MouseButtonPress) {
            // A press starts a new touch: the previous tracking list and the decision to consume
            // are dropped.
            m_tracking.clear();
            m_swallow = false;
            for (GestureRecognizer *r : std::as_const(m_all)) {
                QWidget *view = r->view();
                if (!view || !r->isEnabled() || !view->isVisible())
                    continue;
                // A recognizer sees touches on its own view or anything inside it, e.g. a pan on a
                // scroll area receives a press on a label within that area.
                if (view != widget && !view->isAncestorOf(widget))
                    continue;
                const QPointF pos = view->mapFromGlobal(global);
                // The delegate is asked before the shouldReceiveTouch callback; either refusal
                // leaves the recognizer out of this whole touch.
                if (r->m_delegate && !r->m_delegate->gestureShouldReceiveTouch(r, widget, pos))
                    continue;
                if (r->shouldReceiveTouch && !r->shouldReceiveTouch(widget, pos))
                    continue;
                m_tracking.append(r);
            }
            m_target = widget;
            // touchBegan runs only after the list is complete, so one recognizer's reaction cannot
            // change which others take part.
            for (const auto &r : std::as_const(m_tracking)) {
                if (r && r->view())
                    r->touchBegan(r->view()->mapFromGlobal(global));
            }
            // The press always reaches the widget, so a button shows as pressed until some gesture
            // claims the touch.
            return false;
        }
        if (m_tracking.isEmpty())
            return false;
        // A move with the left button up is hover, not part of a touch.
        if (type == QEvent::MouseMove && !(me->buttons() & Qt::LeftButton))
            return false;
        // Iterates a copy because a touch call or action may attach, detach or delete recognizers,
        // which edits m_tracking.
        const auto tracking = m_tracking;
        for (const auto &r : tracking) {
            if (!r || !r->view())
                continue;
            const QPointF pos = r->view()->mapFromGlobal(global);
            if (type == QEvent::MouseMove)
                r->touchMoved(pos);
            else
                r->touchEnded(pos);
            // r is checked again since the touch call may have deleted it. A recognizer that began
            // or changed claims the touch; Ended claims it too, except for a tap, so the view
            // under a tap still gets its own click.
            if (r && r->cancelsTouchesInView()
                && (r->state() == GestureRecognizer::Began
                    || r->state() == GestureRecognizer::Changed
                    || (r->state() == GestureRecognizer::Ended
                        && !qobject_cast<TapGestureRecognizer *>(r))))
                m_swallow = true;
        }
        // The touch is over on release; m_swallow keeps its value until the next press.
        if (type == QEvent::MouseButtonRelease)
            m_tracking.clear();
        if (!m_swallow)
            return false;
        // At release of a claimed touch the pressed widget gets a release far outside it, and the
        // real release is consumed.
        if (type == QEvent::MouseButtonRelease && m_target) {
            // Let the view under the touch see the touch end far away, so it lets go
            // without taking it as a click.
            const QPointF away(-100000, -100000);
            QMouseEvent release(QEvent::MouseButtonRelease, away, away, Qt::LeftButton,
                                Qt::NoButton, me->modifiers());
            m_delivering = true;
            // With m_delivering set, eventFilter lets this synthetic release straight through.
            QApplication::sendEvent(m_target, &release);
            m_delivering = false;
        }
        // Returning true consumes the event, so the pressed widget sees no more of a claimed
        // touch.
        return true;
    }

private:
    QList<GestureRecognizer *> m_all;
    QList<QPointer<GestureRecognizer>> m_tracking;
    QPointer<QWidget> m_target;
    bool m_installed = false;
    bool m_swallow = false;
    bool m_delivering = false;
    QEvent::Type m_lastType = QEvent::None;
    QPointF m_lastGlobal;
    QPointer<QWidget> m_lastReceiver;
    bool m_lastResult = false;
};

GestureRecognizer::GestureRecognizer(QObject *parent)
    : QObject(parent)
{
}

GestureRecognizer::~GestureRecognizer()
{
    // Uses existing(), so destroying a recognizer never creates a dispatcher.
    if (GestureDispatcher *dispatcher = GestureDispatcher::existing())
        dispatcher->remove(this);
}

void GestureRecognizer::attach(QWidget *view)
{
    // Any gesture in progress drops back to Possible without a stateChanged signal.
    reset();
    m_view = view;
    if (view)
        GestureDispatcher::instance().add(this);
    else if (GestureDispatcher *dispatcher = GestureDispatcher::existing())
        dispatcher->remove(this);
}

void GestureRecognizer::detach()
{
    attach(nullptr);
}

bool GestureRecognizer::isAttachedTo(const QWidget *view)
{
    const GestureDispatcher *dispatcher = GestureDispatcher::existing();
    // False for a null view, and false while no dispatcher exists in this environment.
    return view && dispatcher && dispatcher->hasRecognizerOn(view);
}

bool GestureRecognizer::isControl(const QWidget *view)
{
    // A QAbstractButton counts whatever its focus policy; any other widget counts when its policy
    // includes click focus.
    return view
           && (qobject_cast<const QAbstractButton *>(view)
               || (view->focusPolicy() & Qt::ClickFocus));
}

void GestureRecognizer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // Disabling mid-gesture first reports Cancelled to listeners and actions, then returns to
    // Possible; enabling changes only the flag.
    if (!enabled && (m_state == Began || m_state == Changed))
        transition(Cancelled);
    if (!enabled)
        reset();
}

QPointF GestureRecognizer::locationInView(QWidget *view) const
{
    // With no view given, no attached view or the attached view itself, the stored location is
    // returned unconverted.
    if (!view || !m_view || view == m_view)
        return m_location;
    return view->mapFrom(m_view.data(), m_location);
}

void GestureRecognizer::touchCancelled()
{
    if (m_state == Began || m_state == Changed)
        transition(Cancelled);
    reset();
}

void GestureRecognizer::reset()
{
    m_state = Possible;
}

bool GestureRecognizer::canBegin()
{
    // Checked in order: delegate, then the shouldBegin callback, then gestures already under way;
    // the first refusal stops it.
    if (m_delegate && !m_delegate->gestureShouldBegin(this))
        return false;
    if (shouldBegin && !shouldBegin())
        return false;
    // Another gesture already under way keeps the touch unless either side agrees to share.
    const auto others = GestureDispatcher::instance().active();
    // E.g. a pan already in Began stops a long press from beginning unless a delegate of either
    // allows both; the recognizer itself is skipped.
    for (GestureRecognizer *other : others) {
        if (other == this)
            continue;
        const bool together
            = (m_delegate && m_delegate->gestureShouldRecognizeSimultaneously(this, other))
              || (other->m_delegate
                  && other->m_delegate->gestureShouldRecognizeSimultaneously(other, this));
        if (!together)
            return false;
    }
    return true;
}

bool GestureRecognizer::transition(State state)
{
    // Only Began, and Ended straight from Possible as a tap does, need permission; a refusal sets
    // Failed, emits it and runs no actions.
    if ((state == Began || (state == Ended && m_state == Possible)) && !canBegin()) {
        m_state = Failed;
        Q_EMIT stateChanged(m_state);
        return false;
    }
    m_state = state;
    // A stateChanged listener or an action may delete the recognizer; the QPointer lets the method
    // stop without touching freed members.
    QPointer<GestureRecognizer> self(this);
    Q_EMIT stateChanged(state);
    if (!self)
        return true;
    // Actions run on Began, Changed, Ended and Cancelled, never on Failed or Possible.
    if (state != Failed && state != Possible) {
        // Iterates a copy, so an action that adds another action does not disturb the loop.
        const auto actions = m_actions;
        for (const Action &a : actions) {
            a(this);
            if (!self)
                return true;
        }
    }
    return true;
}

void TapGestureRecognizer::touchBegan(QPointF pos)
{
    // A tap that failed by moving too far is cleared at the next press so it can be recognized
    // again.
    if (m_state == Failed)
        reset();
    m_start = pos;
    setLocation(pos);
}

void TapGestureRecognizer::touchMoved(QPointF pos)
{
    // Manhattan distance: a move of 6 right and 5 down totals 11, over 10, so the tap fails and
    // the tap count restarts.
    if ((pos - m_start).manhattanLength() > 10 && m_state == Possible) {
        m_state = Failed;
        m_taps = 0;
    }
}

void TapGestureRecognizer::touchEnded(QPointF pos)
{
    // The release of a failed touch only clears the failure and counts no tap.
    if (m_state == Failed) {
        reset();
        return;
    }
    setLocation(pos);
    ++m_taps;
    // Each release cancels the pending expiry of the tap count.
    Environment::current().scheduler().cancel(m_timer);
    // E.g. with two taps required, the first release leaves m_taps at 1 and starts the timer; a
    // second release before it fires reaches 2 and ends.
    if (m_taps >= numberOfTapsRequired) {
        m_taps = 0;
        transition(Ended);
        reset();
        return;
    }
    // The next tap must follow within a short while.
    m_timer = Environment::current().scheduler().after(350, this, [this] { m_taps = 0; });
}

void TapGestureRecognizer::reset()
{
    GestureRecognizer::reset();
}

QPointF PanGestureRecognizer::velocity() const
{
    // Fewer than two samples give no movement to measure, so the velocity is zero.
    if (m_samples.size() < 2)
        return {};
    const Sample &last = m_samples.last();
    const Sample *first = &m_samples.first();
    // Finds the earliest sample within 100 ms of the last: samples at 0, 50, 120 and 170 ms with x
    // 0, 10, 30, 50 pick 120 ms, giving (50 − 30) × 1000 / 50 = 400 points per second.
    for (const Sample &s : m_samples) {
        if (last.ms - s.ms <= 100) {
            first = &s;
            break;
        }
    }
    // When only the last sample lies in the window, the one before it is used so a slow final move
    // still yields a speed.
    if (first == &last) {
        first = &m_samples.at(m_samples.size() - 2);
    }
    const qint64 dt = last.ms - first->ms;
    // Two samples in the same millisecond give zero rather than a division by zero.
    if (dt <= 0)
        return {};
    return (last.pos - first->pos) * (1000.0 / qreal(dt));
}

void PanGestureRecognizer::touchBegan(QPointF pos)
{
    // Start, origin and location all sit at the press point, so translation starts at zero.
    reset();
    m_start = pos;
    m_origin = pos;
    m_location = pos;
    setLocation(pos);
    m_samples = {{gestureClockMs(), pos}};
}

void PanGestureRecognizer::touchMoved(QPointF pos)
{
    if (m_state == Failed)
        return;
    m_location = pos;
    setLocation(pos);
    m_samples.append({gestureClockMs(), pos});
    // Only the 20 latest samples are kept.
    while (m_samples.size() > 20)
        m_samples.removeFirst();
    if (m_state == Possible) {
        // With minimumDistance 10, a move of (4, 5) totals 9 and stays Possible; (6, 5) totals 11
        // and begins.
        if ((pos - m_start).manhattanLength() < minimumDistance)
            return;
        // Beginning may be refused in canBegin; the resulting Failed makes later moves return
        // early until the next press.
        transition(Began);
    } else if (m_state == Began || m_state == Changed) {
        transition(Changed);
    }
}

void PanGestureRecognizer::touchEnded(QPointF pos)
{
    if (m_state == Began || m_state == Changed) {
        m_location = pos;
        setLocation(pos);
        // The release adds a sample only when the finger moved since the last one.
        if (pos != m_samples.last().pos)
            m_samples.append({gestureClockMs(), pos});
        transition(Ended);
    }
    // Back to Possible without a signal; the samples stay, so velocity remains readable after
    // Ended.
    m_state = Possible;
}

void PanGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    m_samples.clear();
}

void LongPressGestureRecognizer::touchBegan(QPointF pos)
{
    reset();
    m_start = pos;
    setLocation(pos);
    // The press begins only if, when the timer fires, it is still Possible; canBegin may still
    // refuse it.
    m_timer = Environment::current().scheduler().after(minimumPressDurationMs, this, [this] {
        m_timer = 0;
        if (m_state == Possible)
            transition(Began);
    });
}

void LongPressGestureRecognizer::touchMoved(QPointF pos)
{
    setLocation(pos);
    if (m_state == Possible) {
        // Moving beyond allowableMovement before the timer fires fails the press and cancels the
        // timer.
        if ((pos - m_start).manhattanLength() > allowableMovement) {
            Environment::current().scheduler().cancel(m_timer);
            m_state = Failed;
        }
    } else if (m_state == Began || m_state == Changed) {
        transition(Changed);
    }
}

void LongPressGestureRecognizer::touchEnded(QPointF pos)
{
    // A release before the duration elapses cancels the timer, so nothing is reported.
    Environment::current().scheduler().cancel(m_timer);
    setLocation(pos);
    if (m_state == Began || m_state == Changed)
        transition(Ended);
    m_state = Possible;
}

void LongPressGestureRecognizer::touchCancelled()
{
    Environment::current().scheduler().cancel(m_timer);
    GestureRecognizer::touchCancelled();
}

void LongPressGestureRecognizer::reset()
{
    // Cancelling here keeps an older press from beginning after a reset.
    if (m_timer)
        Environment::current().scheduler().cancel(m_timer);
    m_timer = 0;
    GestureRecognizer::reset();
}
