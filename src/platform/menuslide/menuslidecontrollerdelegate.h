/*
 * Declares the container's delegate interface: notices before, during and after the front screen
 * moves, vetoes for the pan and tap gestures, pan progress reports, notices when a screen is
 * added, and a source of replacement animations. Every virtual has an empty or neutral default, so
 * a subclass overrides only what it uses. Each four-argument pan report drops overProgress and
 * forwards to its three-argument overload, so a delegate may override either form.
 */
#pragma once

#include "platform/menuslide/menuslidetypes.h"

#include <QtGlobal>

class GestureRecognizer;
class MenuSlideAnimatedTransitioning;
class MenuSlideController;
class ViewController;

// The container's optional notifications. Every operation has a default that changes
// nothing; the three-argument pan forms are reached only through the default of the
// four-argument forms, so a delegate answers one or the other.
class MenuSlideControllerDelegate
{
public:
    // Virtual, so deleting a delegate through this base runs the subclass's destructor.
    virtual ~MenuSlideControllerDelegate() = default;
    virtual void revealControllerWillMoveToPosition(MenuSlideController *, FrontViewPosition) {}
    virtual void revealControllerDidMoveToPosition(MenuSlideController *, FrontViewPosition) {}
    virtual void revealControllerAnimateToPosition(MenuSlideController *, FrontViewPosition) {}
    // Returning false keeps a pan from starting; by default every pan may begin.
    virtual bool revealControllerPanGestureShouldBegin(MenuSlideController *) { return true; }
    virtual bool revealControllerTapGestureShouldBegin(MenuSlideController *) { return true; }
    // By default the container's pan recognizer does not run alongside the other recognizer.
    virtual bool
    revealControllerPanGestureRecognizerShouldRecognizeSimultaneously(MenuSlideController *,
                                                                      GestureRecognizer *)
    {
        return false;
    }
    virtual bool
    revealControllerTapGestureRecognizerShouldRecognizeSimultaneously(MenuSlideController *,
                                                                      GestureRecognizer *)
    {
        return false;
    }
    virtual void revealControllerPanGestureBegan(MenuSlideController *) {}
    virtual void revealControllerPanGestureEnded(MenuSlideController *) {}
    // Overriding this form ends the forwarding, so the three-argument overload then runs only if
    // the override calls it.
    virtual void revealControllerPanGestureBeganFromLocation(MenuSlideController *c,
                                                             qreal location,
                                                             qreal progress,
                                                             qreal overProgress)
    {
        // The three-argument form has no overProgress parameter, so the value is discarded.
        Q_UNUSED(overProgress)
        revealControllerPanGestureBeganFromLocation(c, location, progress);
    }
    virtual void revealControllerPanGestureMovedToLocation(MenuSlideController *c,
                                                           qreal location,
                                                           qreal progress,
                                                           qreal overProgress)
    {
        Q_UNUSED(overProgress)
        revealControllerPanGestureMovedToLocation(c, location, progress);
    }
    virtual void revealControllerPanGestureEndedToLocation(MenuSlideController *c,
                                                           qreal location,
                                                           qreal progress,
                                                           qreal overProgress)
    {
        Q_UNUSED(overProgress)
        revealControllerPanGestureEndedToLocation(c, location, progress);
    }
    virtual void revealControllerWillAddViewController(MenuSlideController *,
                                                       ViewController *,
                                                       MenuSlideOperation,
                                                       bool)
    {}
    virtual void revealControllerDidAddViewController(MenuSlideController *,
                                                      ViewController *,
                                                      MenuSlideOperation,
                                                      bool)
    {}
    // An animation for a replacement, or null for the container's own cross-fade.
    virtual MenuSlideAnimatedTransitioning *revealControllerAnimationControllerForOperation(
        MenuSlideController *, MenuSlideOperation, ViewController *from, ViewController *to)
    {
        Q_UNUSED(from)
        Q_UNUSED(to)
        return nullptr;
    }
    // Reached through the default of the four-argument form above; empty unless overridden.
    virtual void revealControllerPanGestureBeganFromLocation(MenuSlideController *, qreal, qreal) {}
    virtual void revealControllerPanGestureMovedToLocation(MenuSlideController *, qreal, qreal) {}
    virtual void revealControllerPanGestureEndedToLocation(MenuSlideController *, qreal, qreal) {}
};
