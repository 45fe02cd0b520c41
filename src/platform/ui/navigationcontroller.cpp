/*
 * Keeps a stack of child view controllers and shows the top one below a NavigationBar inside a
 * container view. push, pop, popTo and setViewControllers change m_stack first, then update the
 * bar, then call transition. transition slides the views, and its done callback later resets
 * geometry, ends the appearance calls and removes and deletes the dropped controllers. Each stack
 * change first calls finishTransition on any running transition, and m_transition is cleared in
 * the callbacks. A pan starting near the left edge gives an interactive pop in onEdgePan, using
 * the same 30 % offset for the screen underneath.
 */
#include "platform/ui/navigationcontroller.h"

#include "platform/system/application.h"
#include "platform/ui/animation.h"

#include <QEvent>

NavigationController::NavigationController(ViewController *root, QObject *parent)
    : ViewController(parent)
{
    // pushViewController calls view(), so a root given here loads this controller's view during
    // construction.
    if (root)
        pushViewController(root, false);
}

NavigationController::~NavigationController()
{
    // Stops a running transition whose callbacks refer to this controller.
    if (m_transition)
        Animator::cancel(m_transition);
}

void NavigationController::loadView()
{
    auto *container = new QWidget;
    container->setObjectName(QStringLiteral("navigationView"));
    container->resize(Application::ScreenWidth, Application::ScreenHeight);
    container->setAutoFillBackground(true);
    // The bar and the content are positioned by layoutContent, not here.
    m_content = new QWidget(container);
    m_content->setObjectName(QStringLiteral("navigationContent"));
    m_bar = new NavigationBar(container);
    connect(m_bar, &NavigationBar::backPressed, this, [this] {
        // Back taps are ignored while a transition runs.
        if (!m_transition)
            popViewController(true);
    });
    m_edgePan = new PanGestureRecognizer(this);
    m_edgePan->setDelegate(this);
    m_edgePan->shouldReceiveTouch = [this](QWidget *, QPointF pos) {
        // Only touches within 20 points of the left edge start the gesture, and only when it is
        // enabled, no transition runs and the stack has at least two entries.
        return m_interactivePop && !m_transition && m_stack.size() > 1 && pos.x() <= 20;
    };
    m_edgePan->addAction([this](GestureRecognizer *r) { onEdgePan(r); });
    m_edgePan->attach(container);
    // Resizes of the container reach eventFilter, which lays out again.
    container->installEventFilter(this);
    setView(container);
    layoutContent();
}

NavigationBar *NavigationController::navigationBar()
{
    // Loads the view first, so that the bar exists.
    view();
    return m_bar;
}

QRect NavigationController::contentRect() const
{
    if (!m_content)
        return {};
    return m_content->geometry();
}

void NavigationController::layoutContent()
{
    QWidget *container = view();
    const int w = container->width();
    const int h = container->height();
    // A hidden bar is moved above the container, to y −64, rather than hidden; the content then
    // takes the full height.
    const int barBottom = m_barHidden ? 0 : NavigationBar::Height;
    m_bar->setGeometry(0, m_barHidden ? -NavigationBar::Height : 0, w, NavigationBar::Height);
    m_content->setGeometry(0, barBottom, w, h - barBottom);
    if (ViewController *top = topViewController())
        top->view()->setGeometry(m_content->rect());
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    view();
    // Loads the view first, so m_bar and m_content exist before they are used.
    if (hidden == m_barHidden)
        return;
    m_barHidden = hidden;
    if (!animated) {
        layoutContent();
        return;
    }
    QWidget *container = view();
    const int w = container->width();
    const int barBottom = hidden ? 0 : NavigationBar::Height;
    m_bar->show();
    QPointer<NavigationController> self(this);
    ViewAnimation anim(AnimationOptions{250, 0, AnimationCurve::EaseInOut});
    anim.frame(m_bar, QRect(0, hidden ? -NavigationBar::Height : 0, w, NavigationBar::Height))
        .frame(m_content, QRect(0, barBottom, w, container->height() - barBottom));
    if (ViewController *top = topViewController())
        anim.frame(top->view(), QRect(0, 0, w, container->height() - barBottom));
    anim.start([self](bool) {
        // The final layout snaps everything to place; the guard covers a controller destroyed
        // during the animation.
        if (self)
            self->layoutContent();
    });
}

void NavigationController::setInteractivePopEnabled(bool enabled)
{
    m_interactivePop = enabled;
}

QList<ViewController *> NavigationController::viewControllers() const
{
    QList<ViewController *> list;
    // Null entries in the stack are skipped.
    for (const auto &c : m_stack) {
        if (c)
            list.append(c);
    }
    return list;
}

ViewController *NavigationController::topViewController() const
{
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}

ViewController *NavigationController::visibleViewController() const
{
    ViewController *top = topViewController();
    // A controller presented on top counts as visible before the stack's top.
    if (presentedViewController())
        return presentedViewController();
    return top;
}

QList<ViewController *> NavigationController::childrenForAppearance() const
{
    // Only the top child takes part in appearance forwarding.
    if (ViewController *top = topViewController())
        return {top};
    return {};
}

bool NavigationController::isShowing() const
{
    return appearState() == AppearState::Appeared || appearState() == AppearState::Appearing;
}

void NavigationController::finishTransition()
{
    // Runs before each stack change, so a new transition does not start over a running one.
    if (m_transition)
        Animator::finish(m_transition);
}

void NavigationController::updateBar()
{
    ViewController *top = topViewController();
    // The back arrow shows whenever the stack has more than one entry, null entries included.
    m_bar->setItem(top ? top->navigationItem() : nullptr, m_stack.size() > 1);
}

void NavigationController::pushViewController(ViewController *controller, bool animated)
{
    // A null controller or one already in the stack is ignored.
    if (!controller || m_stack.contains(controller))
        return;
    view();
    finishTransition();
    ViewController *from = topViewController();
    addChildViewController(controller);
    m_stack.append(controller);
    QWidget *v = controller->view();
    v->setParent(m_content);
    v->setGeometry(m_content->rect());
    updateBar();
    // The very first push, with no previous top, is never animated.
    transition(from, controller, true, animated && from, {});
}

ViewController *NavigationController::popViewController(bool animated)
{
    // The root is never popped. The returned controller is deleted later, in the transition's done
    // callback.
    if (m_stack.size() <= 1)
        return nullptr;
    finishTransition();
    ViewController *from = m_stack.takeLast();
    ViewController *to = topViewController();
    updateBar();
    // The popped controller goes in as removed, so done detaches and deletes it.
    transition(from, to, false, animated, {from});
    return from;
}

QList<ViewController *> NavigationController::popToViewController(ViewController *controller,
                                                                 bool animated)
{
    const int index = m_stack.indexOf(controller);
    // Nothing happens for a controller not in the stack or already on top.
    if (index < 0 || index == m_stack.size() - 1)
        return {};
    finishTransition();
    ViewController *from = topViewController();
    QList<ViewController *> removed;
    // Example: with [A, B, C, D] and B at index 1, D and then C are taken, giving removed [C, D].
    // Null entries are dropped without being returned.
    while (m_stack.size() > index + 1) {
        if (ViewController *c = m_stack.takeLast())
            removed.prepend(c);
    }
    updateBar();
    transition(from, controller, false, animated, removed);
    return removed;
}

QList<ViewController *> NavigationController::popToRootViewController(bool animated)
{
    if (m_stack.isEmpty())
        return {};
    return popToViewController(m_stack.first(), animated);
}

void NavigationController::setViewControllers(const QList<ViewController *> &controllers,
                                              bool animated)
{
    view();
    finishTransition();
    ViewController *from = topViewController();
    QList<ViewController *> removed;
    // removed holds the old entries that are missing from the new list; kept entries simply join
    // the new stack again.
    for (const auto &c : std::as_const(m_stack)) {
        if (c && !controllers.contains(c))
            removed.append(c);
    }
    m_stack.clear();
    for (ViewController *c : controllers) {
        if (!c)
            continue;
        addChildViewController(c);
        m_stack.append(c);
        c->view()->setParent(m_content);
        c->view()->setGeometry(m_content->rect());
        // Every entry is hidden; the transition shows the new top.
        c->view()->hide();
    }
    ViewController *to = topViewController();
    updateBar();
    // The old top was hidden above if it stays, so it is shown again for the slide.
    if (from && from->isViewLoaded())
        from->view()->show();
    if (to != from) {
        // A changed top always slides in from the right, as a push, even when it was lower in the
        // old stack.
        transition(from, to, true, animated && from, removed);
    } else {
        if (to)
            to->view()->show();
        for (ViewController *c : removed)
            c->deleteLater();
    }
}

void NavigationController::transition(ViewController *from, ViewController *to, bool push,
                                      bool animated, const QList<ViewController *> &removed)
{
    // Appearance calls are made only while this controller is itself appearing or appeared.
    const bool showing = isShowing();
    const int w = m_content->width();
    const QRect full = m_content->rect();
    for (ViewController *c : removed) {
        // Removed controllers other than the outgoing one disappear at once.
        if (c != from && c->isViewLoaded())
            c->view()->hide();
    }
    if (showing) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        if (to)
            to->beginAppearanceTransition(true, animated);
    }
    QWidget *toView = to ? to->view() : nullptr;
    QWidget *fromView = from && from->isViewLoaded() ? from->view() : nullptr;
    if (toView) {
        // Example with w 320: a pushed view starts at x 320, and a view revealed by a pop starts
        // at x −96.
        toView->setGeometry(animated ? full.translated(push ? w : -w * 3 / 10, 0) : full);
        toView->show();
    }
    // The view that moves across the other is raised: the pushed one sliding in, or the popped one
    // sliding off.
    if (push && toView)
        toView->raise();
    else if (fromView)
        fromView->raise();

    QPointer<NavigationController> self(this);
    QPointer<ViewController> f(from);
    QPointer<ViewController> t(to);
    QList<QPointer<ViewController>> gone;
    for (ViewController *c : removed)
        gone.append(c);
    // QPointers let the callback cope with this controller or its children being destroyed before
    // it runs.
    auto done = [self, f, t, gone, showing, push](bool) {
        if (!self)
            return;
        self->m_transition = 0;
        // The content may have been resized meanwhile (a bar hidden before the queued end of
        // a transition): lay out for the size it has now.
        self->layoutContent();
        const QRect full = self->m_content->rect();
        // The outgoing view is hidden and reset, unless it is also the incoming one.
        if (f && f->isViewLoaded() && f != t) {
            f->view()->hide();
            f->view()->setGeometry(full);
        }
        if (t && t->isViewLoaded())
            t->view()->setGeometry(full);
        if (showing) {
            if (f)
                f->endAppearanceTransition();
            if (t)
                t->endAppearanceTransition();
        }
        // didMoveToParentViewController is called only on a push, for the new top.
        if (push && t)
            t->didMoveToParentViewController(self);
        for (const auto &c : gone) {
            if (!c)
                continue;
            c->removeFromParentViewController();
            c->deleteLater();
        }
    };
    // Without animation the duration is 0, but the same done callback still does the cleanup.
    ViewAnimation anim(AnimationOptions{animated ? TransitionMs : 0, 0, AnimationCurve::EaseOut});
    if (animated) {
        if (toView)
            anim.frame(toView, full);
        if (fromView)
            anim.frame(fromView, full.translated(push ? -w * 3 / 10 : w, 0));
    }
    m_transition = anim.start(done);
}

bool NavigationController::eventFilter(QObject *watched, QEvent *event)
{
    // Layout is skipped during a transition; done lays out when it ends.
    if (watched == view() && event->type() == QEvent::Resize && !m_transition)
        layoutContent();
    return ViewController::eventFilter(watched, event);
}

bool NavigationController::gestureShouldBegin(GestureRecognizer *recognizer)
{
    auto *pan = static_cast<PanGestureRecognizer *>(recognizer);
    const QPointF t = pan->translation();
    // Begins only for a pan that moves rightward more than vertically: (30, 10) begins, while (−5,
    // 0) and (10, 20) do not.
    return t.x() > 0 && qAbs(t.x()) > qAbs(t.y());
}

void NavigationController::onEdgePan(GestureRecognizer *recognizer)
{
    auto *pan = static_cast<PanGestureRecognizer *>(recognizer);
    const int w = m_content->width();
    const QRect full = m_content->rect();
    switch (pan->state()) {
    case GestureRecognizer::Began: {
        // Any running transition ends first, so the stack read below is settled.
        finishTransition();
        if (m_stack.size() < 2)
            return;
        m_popFrom = topViewController();
        m_popTo = m_stack.at(m_stack.size() - 2);
        if (isShowing()) {
            m_popFrom->beginAppearanceTransition(false, true);
            m_popTo->beginAppearanceTransition(true, true);
        }
        // The screen underneath starts 30 % to the left, as in an animated pop.
        m_popTo->view()->setGeometry(full.translated(-w * 3 / 10, 0));
        m_popTo->view()->show();
        m_popFrom->view()->raise();
        break;
    }
    case GestureRecognizer::Changed: {
        if (!m_popFrom || !m_popTo)
            return;
        // Example with w 320 and dx 160: the top view is at x 160, and the one underneath is at
        // −96 + 48 = −48.
        const qreal dx = qBound<qreal>(0, pan->translation().x(), w);
        m_popFrom->view()->setGeometry(full.translated(qRound(dx), 0));
        m_popTo->view()->setGeometry(full.translated(qRound(-w * 0.3 + dx * 0.3), 0));
        break;
    }
    case GestureRecognizer::Ended:
    case GestureRecognizer::Cancelled: {
        if (!m_popFrom || !m_popTo)
            return;
        const qreal dx = pan->translation().x();
        // The pop completes only on Ended, when the pan passed half the width or moved rightward
        // faster than 500.
        const bool complete = pan->state() == GestureRecognizer::Ended
                              && (dx > w / 2.0 || pan->velocity().x() > 500);
        QPointer<ViewController> from = m_popFrom;
        QPointer<ViewController> to = m_popTo;
        m_popFrom = nullptr;
        m_popTo = nullptr;
        const bool showing = isShowing();
        // Cancelling reverses the appearance begun at Began: the top view appears again and the
        // other one disappears.
        if (!complete && showing) {
            // Back where it was: the top screen appears again, the other goes.
            from->beginAppearanceTransition(true, true);
            to->beginAppearanceTransition(false, true);
        }
        if (complete) {
            // On completion the controller leaves the stack at once, so the bar already shows the
            // new top.
            m_stack.removeAll(from);
            updateBar();
        }
        QPointer<NavigationController> self(this);
        auto done = [self, from, to, complete, showing, full](bool) {
            if (self) {
                self->m_transition = 0;
                self->layoutContent();
            }
            // The view left behind is hidden; if this controller is gone, the captured rectangle
            // is used instead.
            QPointer<ViewController> hidden = complete ? from : to;
            if (hidden && hidden->isViewLoaded()) {
                hidden->view()->hide();
                hidden->view()->setGeometry(self ? self->m_content->rect() : full);
            }
            if (showing) {
                if (from)
                    from->endAppearanceTransition();
                if (to)
                    to->endAppearanceTransition();
            }
            if (complete && from) {
                // Only a completed pop detaches and deletes the popped controller.
                from->removeFromParentViewController();
                from->deleteLater();
            }
        };
        // The remaining distance is covered in 200 ms, either off to the right or back to where it
        // started.
        m_transition = ViewAnimation(AnimationOptions{200, 0, AnimationCurve::EaseOut})
                           .frame(from->view(), complete ? full.translated(w, 0) : full)
                           .frame(to->view(), complete ? full : full.translated(-w * 3 / 10, 0))
                           .start(done);
        break;
    }
    default:
        break;
    }
}
