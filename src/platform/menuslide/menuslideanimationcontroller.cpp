/*
 * Cross-fades the container's old screen into the new one: the new view starts at alpha 0 and
 * fades to the alpha it had before, the old view fades to 0, and on finish the old view's alpha
 * goes back to 1 before the context is told whether the animation ran to its end.
 */
#include "platform/menuslide/menuslideanimationcontroller.h"

#include "platform/menuslide/menuslidetransitioncontext.h"
#include "platform/ui/animation.h"
#include "platform/ui/viewcontroller.h"

#include <QPointer>

#include <cmath>

void MenuSlideAnimationController::animateTransition(MenuSlideTransitionContext *context)
{
    ViewController *from = context->viewControllerForKey(QStringLiteral("from"));
    ViewController *to = context->viewControllerForKey(QStringLiteral("to"));
    // Seconds to milliseconds, e.g. 0.25 s gives 250 ms.
    const int ms = int(std::lround(m_duration * 1000));
    QWidget *toView = to && to->isViewLoaded() ? to->view() : nullptr;
    QWidget *fromView = from && from->isViewLoaded() ? from->view() : nullptr;
    ViewAnimation animation(AnimationOptions{ms, 0, AnimationCurve::EaseOut});
    qreal target = 1;
    if (toView) {
        target = ViewProps::alpha(toView);
        ViewProps::setAlpha(toView, 0);
        animation.alpha(toView, target);
    }
    if (fromView)
        animation.alpha(fromView, 0);
    QPointer<QWidget> fromGuard(fromView);
    animation.start([context, fromGuard](bool finished) {
        // The old view is put back to full alpha so it is not invisible when shown again; the
        // guard skips this if it was destroyed meanwhile.
        if (fromGuard)
            ViewProps::setAlpha(fromGuard, 1);
        context->completeTransition(finished);
    });
}
