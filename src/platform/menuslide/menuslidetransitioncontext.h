/*
 * Declares the context object handed to a replacement animation. Beyond the completion, the key
 * lookup and the frames, it answers the rest of the context interface with fixed values. It is
 * always animated, never interactive or cancelled, and has presentation style -1. No view is
 * returned for any key, and the interactive-transition calls do nothing.
 */
#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

class MenuSlideController;
class ViewController;

// The context of a screen replacement handed to its animation.
class MenuSlideTransitionContext
{
public:
    MenuSlideTransitionContext(MenuSlideController *revealController,
                               QWidget *containerView,
                               ViewController *fromVC,
                               ViewController *toVC,
                               std::function<void()> completion);

    QWidget *containerView() const { return m_containerView; }
    bool isAnimated() const { return true; }
    bool isInteractive() const { return false; }
    bool transitionWasCancelled() const { return false; }
    int presentationStyle() const { return -1; }
    void updateInteractiveTransition(qreal) {}
    void finishInteractiveTransition() {}
    void cancelInteractiveTransition() {}
    // Runs the completion (once).
    void completeTransition(bool didComplete);
    // "from" and "to".
    ViewController *viewControllerForKey(const QString &key) const;
    QWidget *viewForKey(const QString &) const { return nullptr; }
    QRect initialFrameForViewController(ViewController *) const;
    QRect finalFrameForViewController(ViewController *) const;

private:
    // Each guarded pointer reads null once its object is destroyed, so no accessor can return a
    // dangling pointer.
    QPointer<MenuSlideController> m_revealController;
    QPointer<QWidget> m_containerView;
    QPointer<ViewController> m_from;
    QPointer<ViewController> m_to;
    std::function<void()> m_completion;
};
