#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTransform>

#include <functional>
#include <optional>
#include <vector>

class QPainter;
class QWidget;

enum class AnimationCurve { Linear, EaseInOut, EaseIn, EaseOut, Spring };

struct AnimationOptions
{
    int durationMs = 250;
    int delayMs = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    // For the spring curve: 1.0 settles without overshoot, lower values overshoot.
    qreal damping = 0.7;
    // For the spring curve: the speed it starts with, in whole distances per second.
    qreal initialVelocity = 0;
};

// Runs animations frame by frame on the environment's scheduler, so a manual clock in tests
// moves them exactly. In instant mode every animation jumps to its end at once and its
// completion is queued on the scheduler (delay 0), as a finished animation's would be.
class Animator
{
public:
    using Step = std::function<void(qreal progress)>;
    using Completion = std::function<void(bool finished)>;
    using Id = quint64;

    static constexpr int FrameMs = 16;

    // `step` receives the curved progress (0 to 1; a spring may overshoot) each frame and 1 at
    // the end. Nothing runs once `context` is destroyed.
    static Id animate(const QObject *context, const AnimationOptions &options, Step step,
                      Completion completion = {});
    // Stops an animation where it stands; its completion runs with finished = false.
    static void cancel(Id id);
    // Runs a running animation to its end now (its completion runs with finished = true).
    static void finish(Id id);
    static bool isRunning(Id id);
    // How many animations are running now.
    static int runningCount();

    // The mode belongs to the installed environment (off in a new one).
    static void setInstant(bool instant);
    static bool isInstant();

    // `velocity`: the spring's starting speed in whole distances per duration.
    static qreal curveValue(AnimationCurve curve, qreal t, qreal damping = 0.7, qreal velocity = 0);
    // The curved progress of an animation with these options at `t` (0 to 1).
    static qreal progress(const AnimationOptions &options, qreal t);
};

// What a view animation may change: a view's frame, its alpha, a transform and its border.
struct ViewBorder
{
    QColor color;
    qreal width = 0;
};

// Alpha, transform and border are kept on the view (the opacity through a graphics effect,
// the transform for views that paint themselves, the border as a thin overlay).
namespace ViewProps {
void setAlpha(QWidget *view, qreal alpha);
qreal alpha(const QWidget *view);
void setTransform(QWidget *view, const QTransform &transform);
QTransform transform(const QWidget *view);
// A turn about the view's centre, in radians, that a view painting itself draws with (a spin).
void setRotation(QWidget *view, qreal radians);
qreal rotation(const QWidget *view);
// Turns `painter` by the view's rotation about the view's centre.
void applyRotation(QPainter &painter, const QWidget *view);
void setBorder(QWidget *view, const QColor &color, qreal width);
ViewBorder border(const QWidget *view);
} // namespace ViewProps

// Collects the changes of one animation block and runs them together:
//     ViewAnimation({300}).frame(box, target).alpha(box, 0).start([](bool) { ... });
class ViewAnimation
{
public:
    explicit ViewAnimation(const AnimationOptions &options = {});

    ViewAnimation &frame(QWidget *view, const QRect &to);
    ViewAnimation &alpha(QWidget *view, qreal to);
    ViewAnimation &transform(QWidget *view, const QTransform &to);
    ViewAnimation &border(QWidget *view, const QColor &color, qreal width);
    // Any other value: `apply` receives the value between `from` and `to` each frame.
    ViewAnimation &value(QWidget *view, qreal from, qreal to, std::function<void(qreal)> apply);

    Animator::Id start(Animator::Completion completion = {});

private:
    struct Change
    {
        QPointer<QWidget> view;
        std::function<void(QWidget *, qreal)> apply;
    };
    AnimationOptions m_options;
    std::vector<Change> m_changes;
};
