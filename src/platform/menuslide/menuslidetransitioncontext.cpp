/*
 * Implements the context handed to a replacement animation. It holds guarded pointers to the
 * container view and to both screens, and answers the "from" and "to" lookups. Both frames it
 * reports are the container view's whole rect.
 */
#include "platform/menuslide/menuslidetransitioncontext.h"

#include "platform/menuslide/menuslidecontroller.h"

MenuSlideTransitionContext::MenuSlideTransitionContext(MenuSlideController *revealController,
                                                       QWidget *containerView,
                                                       ViewController *fromVC,
                                                       ViewController *toVC,
                                                       std::function<void()> completion)
    : m_revealController(revealController)
    , m_containerView(containerView)
    , m_from(fromVC)
    , m_to(toVC)
    , m_completion(std::move(completion))
{}

void MenuSlideTransitionContext::completeTransition(bool didComplete)
{
    // The completion runs whether or not the transition completed.
    Q_UNUSED(didComplete)
    auto completion = std::move(m_completion);
    // Moved out and explicitly nulled before the call, so a completion that calls
    // completeTransition again finds nothing to run.
    m_completion = nullptr;
    if (completion)
        completion();
}

ViewController *MenuSlideTransitionContext::viewControllerForKey(const QString &key) const
{
    if (key == QLatin1String("from"))
        return m_from;
    if (key == QLatin1String("to"))
        return m_to;
    return nullptr;
}

QRect MenuSlideTransitionContext::initialFrameForViewController(ViewController *) const
{
    // The screens start and end on the container's full rect, neither moving nor resizing; the
    // rect is empty once the container view is gone.
    return m_containerView ? m_containerView->rect() : QRect();
}

QRect MenuSlideTransitionContext::finalFrameForViewController(ViewController *) const
{
    return m_containerView ? m_containerView->rect() : QRect();
}
