/*
 * Runs animations as entries in a table kept per environment and keyed by id. `animate` stores a
 * Running entry and schedules a delay timer; when the delay ends, that timer records the start
 * time and replaces itself with a repeating timer that calls `frame` every FrameMs. `frame` turns
 * elapsed time into progress and passes the curved value to the step, and `complete` removes the
 * entry, cancels its timer and runs the final step and the completion. The same file keeps alpha,
 * transform, rotation and border on a widget, and ViewAnimation folds its collected changes into
 * one step.
 */
#include "platform/ui/animation.h"

#include "platform/system/environment.h"
#include "platform/system/scheduler.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QPainter>
#include <QStyle>
#include <QWidget>
#include <QtMath>

namespace {

struct Running
{
    // `hasContext` separates "no context given" from "context destroyed", since a QPointer to a
    // deleted object reads null just like one never set.
    QPointer<const QObject> context;
    bool hasContext = false;
    AnimationOptions options;
    Animator::Step step;
    Animator::Completion completion;
    // Holds the delay timer first and the repeating frame timer afterwards; `complete` cancels
    // whichever is current.
    Scheduler::TimerId timer = 0;
    // Stays -1 until the delay ends.
    qint64 startedAt = -1;
};

// The animation mode and the animations under way, a kit of the environment: frames belong
// to the scheduler of the environment they started in, and a test's mode ends with it.
struct Animations
{
    bool instant = false;
    QHash<Animator::Id, Running> running;
};

QHash<Animator::Id, Running> &running()
{
    // Uses `kit`, which creates the Animations kit when needed; the read-only queries below use
    // `existingKit` and create nothing.
    return Environment::current().kit<Animations>().running;
}
// Shared by every environment and only ever incremented, so an id left over from an ended
// environment never names a newer animation.
Animator::Id g_nextId = 1;

qint64 nowMs()
{
    return Environment::current().clock().now().toMSecsSinceEpoch();
}

void complete(Animator::Id id, bool finished)
{
    // Views cancel their animations when they go, which may be after the environment.
    Animations *animations = Environment::existingKit<Animations>();
    if (!animations)
        return;
    auto it = animations->running.find(id);
    if (it == animations->running.end())
        return;
    // The entry is moved out and erased before any callback runs, so a completion that starts,
    // finishes or cancels animations (even this id) finds a consistent table, and this animation
    // cannot complete twice.
    Running r = std::move(it.value());
    animations->running.erase(it);
    Environment::current().scheduler().cancel(r.timer);
    const bool alive = !r.hasContext || r.context;
    // Only a finished animation is stepped to its end; a cancelled one stays at its last frame. A
    // destroyed context gets neither the step nor the completion.
    if (finished && alive && r.step)
        r.step(Animator::progress(r.options, 1.0));
    if (alive && r.completion)
        r.completion(finished);
}

void frame(Animator::Id id)
{
    auto it = running().find(id);
    if (it == running().end())
        return;
    Running &r = it.value();
    // The context is gone: the entry is dropped quietly, with no completion.
    if (r.hasContext && !r.context) {
        Environment::current().scheduler().cancel(r.timer);
        running().erase(it);
        return;
    }
    const qint64 now = nowMs();
    if (r.startedAt < 0)
        r.startedAt = now - Animator::FrameMs;
    const qreal t = r.options.durationMs <= 0
                        ? 1.0
                        : qreal(now - r.startedAt) / qreal(r.options.durationMs);
    // Past the end, `complete` steps with exactly 1.0 rather than the overshooting t: 260 ms into
    // a 250 ms animation t is 1.04, yet the last step gets progress(1.0).
    if (t >= 1.0) {
        complete(id, true);
        return;
    }
    if (r.step)
        r.step(Animator::progress(r.options, t));
}

class BorderOverlay final : public QWidget
{
public:
    explicit BorderOverlay(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("zorBorderOverlay"));
        setGeometry(parent->rect());
        // The filter keeps the overlay the size of its parent through resizes; returning false
        // lets the parent handle every event as usual.
        parent->installEventFilter(this);
    }
    ViewBorder border;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
    void paintEvent(QPaintEvent *) override
    {
        if (border.width <= 0)
            return;
        QPainter p(this);
        // A border thinner than a pixel is drawn as a fainter line, not a full pixel.
        p.setRenderHint(QPainter::Antialiasing, border.width != qRound(border.width));
        QPen pen(border.color, border.width);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        // A pen is centred on its path, so the rectangle is inset by half the width to keep the
        // stroke inside: a 2 px border is inset by 1 and covers pixels 0 to 2 on each edge.
        const qreal half = border.width / 2;
        p.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
    }
};

BorderOverlay *borderOverlay(const QWidget *view)
{
    // Direct children only, so the overlay of a nested view is never taken for this view's.
    return view->findChild<BorderOverlay *>(QStringLiteral("zorBorderOverlay"),
                                            Qt::FindDirectChildrenOnly);
}

QColor mix(const QColor &a, const QColor &b, qreal t)
{
    // A straight blend of each channel, alpha included: halfway from opaque black to transparent
    // white gives mid grey at half alpha.
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
                            a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t,
                            a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

} // namespace

Animator::Id Animator::animate(const QObject *context, const AnimationOptions &options, Step step,
                               Completion completion)
{
    const Id id = g_nextId++;
    Running r;
    r.context = context;
    r.hasContext = context != nullptr;
    r.options = options;
    r.step = std::move(step);
    r.completion = std::move(completion);
    Scheduler &scheduler = Environment::current().scheduler();
    if (isInstant()) {
        // Jump to the end now; the completion still comes later, as it would after frames.
        if (r.step)
            r.step(progress(options, 1.0));
        // Nulled so that `complete` does not step to the end a second time.
        r.step = nullptr;
        running().insert(id, std::move(r));
        // Looked up again because `r` has been moved into the table.
        running()[id].timer = scheduler.after(0, nullptr, [id] { complete(id, true); });
        return id;
    }
    running().insert(id, std::move(r));
    const int delay = qMax(0, options.delayMs);
    running()[id].timer = scheduler.after(delay, nullptr, [id] {
        // The animation may have been cancelled or finished during its delay.
        auto it = running().find(id);
        if (it == running().end())
            return;
        it->startedAt = nowMs();
        // A zero or negative duration completes right after the delay, with no frames.
        if (it->options.durationMs <= 0) {
            complete(id, true);
            return;
        }
        // Replaces the delay timer's id in the entry, so cancelling now stops the frames.
        it->timer = Environment::current().scheduler().every(FrameMs, nullptr,
                                                              [id] { frame(id); });
    });
    return id;
}

void Animator::cancel(Id id)
{
    complete(id, false);
}

void Animator::finish(Id id)
{
    complete(id, true);
}

bool Animator::isRunning(Id id)
{
    const Animations *animations = Environment::existingKit<Animations>();
    return animations && animations->running.contains(id);
}

int Animator::runningCount()
{
    const Animations *animations = Environment::existingKit<Animations>();
    return animations ? int(animations->running.size()) : 0;
}

void Animator::setInstant(bool instant)
{
    Environment::current().kit<Animations>().instant = instant;
}

bool Animator::isInstant()
{
    const Animations *animations = Environment::existingKit<Animations>();
    return animations && animations->instant;
}

qreal Animator::progress(const AnimationOptions &options, qreal t)
{
    // The spring's velocity is converted from distances per second to distances per duration: 2
    // per second over 250 ms gives 0.5.
    return curveValue(
        options.curve, t, options.damping, options.initialVelocity * options.durationMs / 1000.0);
}

qreal Animator::curveValue(AnimationCurve curve, qreal t, qreal damping, qreal velocity)
{
    // Clamped, so every curve starts at its value for 0 and ends at its value for 1.
    t = qBound<qreal>(0.0, t, 1.0);
    switch (curve) {
    case AnimationCurve::Linear:
        return t;
    case AnimationCurve::EaseIn:
        return t * t * t;
    case AnimationCurve::EaseOut:
        return 1.0 - qPow(1.0 - t, 3);
    case AnimationCurve::EaseInOut:
        // Cubic on each half, meeting at 0.5: t = 0.25 gives 0.0625, and t = 0.75 gives 0.9375.
        return t < 0.5 ? 4 * t * t * t : 1.0 - qPow(-2 * t + 2, 3) / 2;
    case AnimationCurve::Spring: {
        if (t >= 1.0)
            return 1.0;
        // A damped oscillation that starts at `velocity` and settles on 1 at the end of the
        // duration.
        const qreal zeta = qBound<qreal>(0.05, damping, 1.0);
        const qreal omega = 12.0;
        const qreal decay = qExp(-zeta * omega * t);
        // At full damping there is no oscillation; the (1 - t) factor brings the value to 1 at t =
        // 1.
        if (zeta >= 1.0)
            return 1.0 - decay * (1 + (omega - velocity) * t) * (1.0 - t);
        const qreal wd = omega * qSqrt(1 - zeta * zeta);
        const qreal x
            = 1.0 - decay * (qCos(wd * t) + (zeta * omega - velocity) / wd * qSin(wd * t));
        return x + (1.0 - x) * t * t; // lands exactly on 1
    }
    }
    return t;
}

void ViewProps::setAlpha(QWidget *view, qreal alpha)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    if (alpha >= 1.0) {
        // A full-opacity effect costs an offscreen pass per paint: drop it.
        if (effect)
            view->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
    }
    // Negative alphas are clamped to 0; 1 and above take the branch above, which removes the
    // effect.
    effect->setOpacity(qMax<qreal>(0.0, alpha));
}

qreal ViewProps::alpha(const QWidget *view)
{
    if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect()))
        return effect->opacity();
    return 1.0;
}

void ViewProps::setTransform(QWidget *view, const QTransform &transform)
{
    // Only stored on the view: a view that paints itself reads it back; `update` schedules that
    // repaint.
    view->setProperty("zorTransform", QVariant::fromValue(transform));
    view->update();
}

QTransform ViewProps::transform(const QWidget *view)
{
    const QVariant v = view->property("zorTransform");
    return v.isValid() ? v.value<QTransform>() : QTransform();
}

void ViewProps::setRotation(QWidget *view, qreal radians)
{
    view->setProperty("zorRotation", radians);
    view->update();
}

qreal ViewProps::rotation(const QWidget *view)
{
    // An unset property gives 0, meaning no rotation.
    return view->property("zorRotation").toReal();
}

void ViewProps::applyRotation(QPainter &painter, const QWidget *view)
{
    const qreal radians = rotation(view);
    if (radians == 0)
        return;
    const QPointF centre = QRectF(view->rect()).center();
    // Translating to the centre, rotating, and translating back turns the drawing about the centre
    // rather than about the top-left corner.
    painter.translate(centre);
    painter.rotate(qRadiansToDegrees(radians));
    painter.translate(-centre);
}

void ViewProps::setBorder(QWidget *view, const QColor &color, qreal width)
{
    BorderOverlay *overlay = borderOverlay(view);
    if (!overlay) {
        // Created once per view and found again by its object name.
        overlay = new BorderOverlay(view);
        overlay->show();
    }
    overlay->border = {color, width};
    // Raised each time, so the overlay stays above children added since it was created.
    overlay->raise();
    overlay->update();
}

ViewBorder ViewProps::border(const QWidget *view)
{
    if (BorderOverlay *overlay = borderOverlay(view))
        return overlay->border;
    // No overlay: an invalid colour and width 0.
    return {};
}

ViewAnimation::ViewAnimation(const AnimationOptions &options)
    : m_options(options)
{
}

ViewAnimation &ViewAnimation::frame(QWidget *view, const QRect &to)
{
    m_changes.push_back({view, [to, from = QRect()](QWidget *v, qreal t) mutable {
                             // The starting frame is read on the first step, so it is the geometry
                             // the view has when the animation begins, after any delay.
                             if (from.isNull())
                                 from = v->geometry();
                             // Rounded to whole pixels: going from x 0 to 100, t = 0.505 gives 51.
                             auto lerp = [t](int a, int b) { return qRound(a + (b - a) * t); };
                             v->setGeometry(lerp(from.x(), to.x()), lerp(from.y(), to.y()),
                                            lerp(from.width(), to.width()),
                                            lerp(from.height(), to.height()));
                         }});
    return *this;
}

ViewAnimation &ViewAnimation::alpha(QWidget *view, qreal to)
{
    m_changes.push_back({view, [to, from = -1.0](QWidget *v, qreal t) mutable {
                             // -1 marks "not read yet"; an opacity is never negative.
                             if (from < 0)
                                 from = ViewProps::alpha(v);
                             ViewProps::setAlpha(v, from + (to - from) * t);
                         }});
    return *this;
}

ViewAnimation &ViewAnimation::transform(QWidget *view, const QTransform &to)
{
    m_changes.push_back({view, [to, from = std::optional<QTransform>()](QWidget *v,
                                                                         qreal t) mutable {
                             if (!from)
                                 from = ViewProps::transform(v);
                             const QTransform &f = *from;
                             // Only the six affine entries are interpolated; any perspective in
                             // either transform is lost.
                             auto l = [t](qreal a, qreal b) { return a + (b - a) * t; };
                             ViewProps::setTransform(
                                 v, QTransform(l(f.m11(), to.m11()), l(f.m12(), to.m12()),
                                               l(f.m21(), to.m21()), l(f.m22(), to.m22()),
                                               l(f.dx(), to.dx()), l(f.dy(), to.dy())));
                         }});
    return *this;
}

ViewAnimation &ViewAnimation::border(QWidget *view, const QColor &color, qreal width)
{
    m_changes.push_back(
        {view, [color, width, from = std::optional<ViewBorder>()](QWidget *v, qreal t) mutable {
             if (!from) {
                 from = ViewProps::border(v);
                 // A view with no border starts from the target colour, so a border appearing
                 // changes only its width.
                 if (!from->color.isValid())
                     from->color = color;
             }
             // The colour mix bounds t because a spring may overshoot. The width is not bounded:
             // going from 0 to 2, t = 1.1 gives 2.2.
             ViewProps::setBorder(v, mix(from->color, color, qBound<qreal>(0, t, 1)),
                                  from->width + (width - from->width) * t);
         }});
    return *this;
}

ViewAnimation &ViewAnimation::value(QWidget *view, qreal from, qreal to,
                                    std::function<void(qreal)> apply)
{
    m_changes.push_back({view, [from, to, apply = std::move(apply)](QWidget *, qreal t) {
                             apply(from + (to - from) * t);
                         }});
    return *this;
}

Animator::Id ViewAnimation::start(Animator::Completion completion)
{
    // The changes are copied, so the builder may go away or gain more changes without touching a
    // running animation. With no context, the animation runs even after a view dies; each dead
    // view's change is skipped, and the completion still runs.
    auto changes = m_changes;
    return Animator::animate(nullptr, m_options,
                             [changes](qreal t) mutable {
                                 for (auto &c : changes) {
                                     if (c.view)
                                         c.apply(c.view, t);
                                 }
                             },
                             std::move(completion));
}
