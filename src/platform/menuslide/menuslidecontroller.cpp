/*
 * Container that lays a front screen over a rear screen on the left and a right screen, moves the
 * front view between positions by calls, a pan or a tap, and replaces any of the three screens,
 * with or without animation. Once the view is loaded, each position change and replacement runs as
 * a block on m_animationQueue: a block starts only when it reaches the head, and must end in
 * dequeue, directly or through a completion, for the next one to run. A move first computes
 * deployment completions that place appearing views and update the stored positions, animates
 * MenuSlideView layouts, then runs those completions. Before the view loads, setters act at once.
 * Settings and screens can be saved into and restored from a QVariantMap.
 */
#include "platform/menuslide/menuslidecontroller.h"

#include "platform/menuslide/menuslidelog.h"
#include "platform/system/application.h"
#include "platform/system/environment.h"
#include "platform/system/scheduler.h"
#include "platform/ui/animation.h"
#include "platform/ui/controls/textview.h"

#include <QApplication>

#include <cmath>

namespace {

// Blends each of x, y, width and height and rounds, e.g. x from 0 to 100 at t = 0.25 gives 25; t
// outside 0..1 goes past the ends.
QRect lerp(const QRect &a, const QRect &b, qreal t)
{
    auto mix = [t](int x, int y) {
        return int(std::lround(x + (y - x) * t));
    };
    return QRect(mix(a.x(), b.x()),
                 mix(a.y(), b.y()),
                 mix(a.width(), b.width()),
                 mix(a.height(), b.height()));
}

// Clears focus only when the focused widget is the view or inside it, so focus elsewhere is left
// alone.
void endEditing(QWidget *view)
{
    QWidget *focus = QApplication::focusWidget();
    if (view && focus && (focus == view || view->isAncestorOf(focus)))
        focus->clearFocus();
}

} // namespace

MenuSlideController::MenuSlideController(ViewController *rearViewController,
                                         ViewController *frontViewController,
                                         QObject *parent)
    : ViewController(parent)
{
    // Positions must be Left before the replacements below, which read them.
    initDefaultProperties();
    // No content view exists yet, so the slot view is null: the screens become children without
    // their views being placed, and the final dequeue finds the queue empty and does nothing.
    performTransitionOperation(MenuSlideOperationReplaceRearController, rearViewController, false);
    performTransitionOperation(
        MenuSlideOperationReplaceFrontController, frontViewController, false);
}

MenuSlideController::MenuSlideController()
    : MenuSlideController(nullptr, nullptr)
{}

MenuSlideController *MenuSlideController::initWithStoryboard(const MenuSlideStoryboard &storyboard)
{
    // The controller keeps the registered copy looked up by name, not the argument passed in.
    MenuSlideStoryboard::registerStoryboard(storyboard);
    auto *controller = new MenuSlideController;
    controller->m_storyboard = MenuSlideStoryboard::named(storyboard.name);
    return controller;
}

MenuSlideController::~MenuSlideController() = default;

void MenuSlideController::initDefaultProperties()
{
    m_frontViewPosition = FrontViewPositionLeft;
    m_rearViewPosition = FrontViewPositionLeft;
    m_rightViewPosition = FrontViewPositionLeft;
    m_animationQueue.clear();
    m_userInteractionStore = true;
}

// Runs the rear, front and right segues in that order; a rear screen already present counts as
// loaded and stops a second load.
void MenuSlideController::loadStoryboardControllers()
{
    if (!m_storyboard || m_rearViewController)
        return;
    for (const QString &identifier : {MenuSlideSegueRearIdentifier,
                                      MenuSlideSegueFrontIdentifier,
                                      MenuSlideSegueRightIdentifier})
        performSegue(identifier);
}

void MenuSlideController::performSegue(const QString &identifier)
{
    if (!m_storyboard)
        return;
    // An identifier without a scene gives an empty factory, and that side stays without a screen.
    const auto factory = m_storyboard->scenes.value(identifier);
    if (!factory)
        return;
    MenuSlideControllerSegueSetController segue(identifier, this, factory());
    segue.perform();
}

void MenuSlideController::loadView()
{
    loadStoryboardControllers();
    // The content view takes the full screen size from Application's constants.
    m_contentView
        = new MenuSlideView(QRect(0, 0, Application::ScreenWidth, Application::ScreenHeight), this);
    // Reapplies the stored clip flag to the new view.
    setClipsViewsToBounds(m_clipsViewsToBounds);
    setView(m_contentView);
    // Passing through "none" makes the first layout count as a change.
    const FrontViewPosition initial = m_frontViewPosition;
    m_frontViewPosition = FrontViewPositionNone;
    m_rearViewPosition = FrontViewPositionNone;
    m_rightViewPosition = FrontViewPositionNone;
    // Duration 0 lays the views out at once and runs every deployment completion before loadView
    // returns.
    setFrontViewPositionWithDuration(initial, 0);
}

void MenuSlideController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Records whether the content view takes input once shown, so restoreUserInteraction after a
    // pan returns to this value rather than to true.
    m_userInteractionStore = m_contentView->isUserInteractionEnabled();
}

// Only screens whose views sit in their slot right now are listed, in rear, right, front order; an
// unloaded screen or one whose view is elsewhere is left out.
QList<ViewController *> MenuSlideController::childrenForAppearance() const
{
    QList<ViewController *> list;
    if (!m_contentView)
        return list;
    const std::pair<ViewController *, QWidget *> slots[] = {
        {m_rearViewController, m_contentView->rearView()},
        {m_rightViewController, m_contentView->rightView()},
        {m_frontViewController, m_contentView->frontView()},
    };
    for (const auto &[controller, slot] : slots) {
        if (controller && slot && controller->isViewLoaded()
            && controller->view()->parentWidget() == slot)
            list.append(controller);
    }
    return list;
}

bool MenuSlideController::isShowing() const
{
    // Appearing counts as showing, so screens deployed while the container appears still get their
    // appearance calls.
    return appearState() == AppearState::Appeared || appearState() == AppearState::Appearing;
}

ViewController *MenuSlideController::childViewControllerForStatusBarStyle() const
{
    // Front moved right shows the rear screen and moved left shows the right screen, so that
    // screen sets the status bar; None is excluded from the greater-than test explicitly.
    if (m_frontViewPosition > FrontViewPositionLeft && m_frontViewPosition != FrontViewPositionNone)
        return m_rearViewController;
    if (m_frontViewPosition < FrontViewPositionLeft)
        return m_rightViewController;
    return m_frontViewController;
}

// -- replacing screens

void MenuSlideController::setFrontViewController(ViewController *controller, bool animated)
{
    dispatchTransitionOperation(MenuSlideOperationReplaceFrontController, controller, animated);
}

void MenuSlideController::setRearViewController(ViewController *controller, bool animated)
{
    dispatchTransitionOperation(MenuSlideOperationReplaceRearController, controller, animated);
}

void MenuSlideController::setRightViewController(ViewController *controller, bool animated)
{
    dispatchTransitionOperation(MenuSlideOperationReplaceRightController, controller, animated);
}

// Before the view loads, the screen is replaced at once without animation; after, the replacement
// waits its turn on the queue.
void MenuSlideController::dispatchTransitionOperation(MenuSlideOperation operation,
                                                      ViewController *controller,
                                                      bool animated)
{
    if (!isViewLoaded()) {
        performTransitionOperation(operation, controller, false);
        return;
    }
    QPointer<MenuSlideController> self(this);
    QPointer<ViewController> target(controller);
    // A QPointer reads null both when nothing was asked for and when the screen was destroyed, so
    // the request for null is remembered separately and still runs.
    const bool none = controller == nullptr;
    // A skipped block must still dequeue, or the queue would stop at it for good.
    enqueue([self, target, none, operation, animated] {
        // A screen that went before its turn is not installed in its place.
        if (self && (none || target))
            self->performTransitionOperation(operation, target, animated);
        else if (self)
            self->dequeue();
    });
}

void MenuSlideController::pushFrontViewController(ViewController *controller, bool animated)
{
    if (!isViewLoaded()) {
        performTransitionOperation(MenuSlideOperationReplaceFrontController, controller, false);
        return;
    }
    dispatchPushFrontViewController(controller, animated);
}

// Queues three blocks: slide the front view out to pre, replace the screen, slide back to Left.
// pre is RightOverdraw when the front is to the right of Left, LeftOverdraw when to the left, and
// Left when already closed.
void MenuSlideController::dispatchPushFrontViewController(ViewController *controller, bool animated)
{
    const FrontViewPosition position = m_frontViewPosition;
    FrontViewPosition pre = FrontViewPositionLeft;
    if (position > FrontViewPositionLeft)
        pre = FrontViewPositionRightOverdraw;
    else if (position < FrontViewPositionLeft)
        pre = FrontViewPositionLeftOverdraw;
    const double duration = animated ? toggleAnimationDuration : 0.0;
    double firstDuration = duration;
    // The first slide is shortened by its distance in enum steps: one step takes 80% of the time,
    // e.g. 0.25 s becomes 0.2 s, and no step takes none.
    const int difference = std::abs(int(position) - int(pre));
    if (difference == 1)
        firstDuration = duration * 0.8;
    else if (difference == 0)
        firstDuration = 0;

    QPointer<MenuSlideController> self(this);
    QPointer<ViewController> target(controller);
    // Unlike setFrontViewController, pushing null installs nothing: a null or destroyed target
    // only dequeues.
    auto replace = [self, target] {
        if (!self)
            return;
        if (target)
            self->performTransitionOperation(
                MenuSlideOperationReplaceFrontController, target, false);
        else
            self->dequeue();
    };
    // Without animation only the replacement is queued, with no slide out or back.
    if (!animated) {
        enqueue(replace);
        return;
    }
    // Each position block ends in the dequeue of setFrontViewPositionWithDuration's completion,
    // which starts the next block.
    enqueue([self, pre, firstDuration] {
        if (self)
            self->setFrontViewPositionWithDuration(pre, firstDuration);
    });
    enqueue(replace);
    enqueue([self, duration] {
        if (self)
            self->setFrontViewPositionWithDuration(FrontViewPositionLeft, duration);
    });
}

// -- moving the front view

void MenuSlideController::setFrontViewPosition(FrontViewPosition position, bool animated)
{
    // Before the view loads, all three positions are stored directly; loadView then lays out from
    // the front position.
    if (!isViewLoaded()) {
        m_frontViewPosition = position;
        m_rearViewPosition = position;
        m_rightViewPosition = position;
        return;
    }
    dispatchSetFrontViewPosition(position, animated);
}

void MenuSlideController::dispatchSetFrontViewPosition(FrontViewPosition position, bool animated)
{
    // Duration 0 means an immediate layout when the block runs.
    const double duration = animated ? toggleAnimationDuration : 0.0;
    QPointer<MenuSlideController> self(this);
    enqueue([self, position, duration] {
        if (self)
            self->setFrontViewPositionWithDuration(position, duration);
    });
}

void MenuSlideController::revealToggleAnimated(bool animated)
{
    qCDebug(lcMenuSlide, "%ld", long(FrontViewPositionLeft));
    FrontViewPosition to = FrontViewPositionLeft;
    // Closed or showing the right screen both toggle to Right, so from LeftReveal a toggle goes
    // straight to the rear screen rather than closing.
    if (m_frontViewPosition <= FrontViewPositionLeft)
        to = FrontViewPositionRight;
    setFrontViewPosition(to, animated);
}

void MenuSlideController::rightRevealToggleAnimated(bool animated)
{
    FrontViewPosition to = FrontViewPositionLeft;
    // Closed or showing the rear screen both toggle to LeftReveal; only a position left of Left
    // closes.
    if (m_frontViewPosition >= FrontViewPositionLeft)
        to = FrontViewPositionLeftReveal;
    setFrontViewPosition(to, animated);
}

void MenuSlideController::revealToggle()
{
    revealToggleAnimated(true);
    // The flag flips on every call whatever the position was, and the back view is added at once,
    // even if the queued move runs later.
    m_openSide = !m_openSide;
    if (m_openSide && m_contentView) {
        endEditing(m_contentView->frontView());
        QWidget *back = backView();
        // setParent hides a widget, so show is needed; raise puts the cover above the front
        // screen's own widgets so its recognizers get the touches.
        back->setParent(m_contentView->frontView());
        back->setGeometry(view()->rect());
        back->show();
        back->raise();
    }
}

void MenuSlideController::rightRevealToggle()
{
    rightRevealToggleAnimated(true);
}

// -- appearance of the front view

void MenuSlideController::setFrontViewShadowRadius(qreal radius)
{
    m_shadowRadius = radius;
    // Stored values are picked up by reloadShadow; before the content view exists they are only
    // stored.
    if (m_contentView)
        m_contentView->reloadShadow();
}

void MenuSlideController::setFrontViewShadowOffset(const QSizeF &offset)
{
    m_shadowOffset = offset;
    if (m_contentView)
        m_contentView->reloadShadow();
}

void MenuSlideController::setFrontViewShadowOpacity(qreal opacity)
{
    m_shadowOpacity = opacity;
    if (m_contentView)
        m_contentView->reloadShadow();
}

void MenuSlideController::setFrontViewShadowColor(const QColor &color)
{
    m_shadowColor = color;
    if (m_contentView)
        m_contentView->reloadShadow();
}

void MenuSlideController::setClipsViewsToBounds(bool clips)
{
    m_clipsViewsToBounds = clips;
    // Child widgets are always clipped to their parent here; the flag is kept for callers.
}

// -- back view

QWidget *MenuSlideController::backView()
{
    // Created on first use as a translucent cover with no parent; the caller places it. It starts
    // with the view's geometry, or the screen size before the view loads.
    if (!m_backView) {
        auto *back = new QWidget;
        back->setObjectName(QStringLiteral("menuSlideBackView"));
        back->setAttribute(Qt::WA_StyledBackground);
        back->setStyleSheet(
            QStringLiteral("#menuSlideBackView { background: rgba(0, 0, 0, 26); }"));
        back->setGeometry(isViewLoaded()
                              ? view()->geometry()
                              : QRect(0, 0, Application::ScreenWidth, Application::ScreenHeight));
        m_backView = back;
        // Fetching the recognizers creates them if needed, which also loads the container's view.
        panGestureRecognizer()->attach(back);
        tapGestureRecognizer()->attach(back);
    }
    qCDebug(lcMenuSlide) << "back view with" << m_panGestureRecognizer;
    return m_backView;
}

void MenuSlideController::setBackView(QWidget *view)
{
    // Setting the same view again keeps it; a different or null view drops the old one.
    if (m_backView && m_backView != view) {
        m_backView->hide();
        m_backView->setParent(nullptr);
        // Deferred: the view may be the one a touch is being delivered to right now.
        m_backView->deleteLater();
    }
    m_backView = view;
}

// -- gestures

PanGestureRecognizer *MenuSlideController::panGestureRecognizer()
{
    // Created on first use; view() forces loadView so m_contentView exists before the recognizer
    // is attached to the front view.
    if (!m_panGestureRecognizer) {
        m_panGestureRecognizer = new MenuSlidePanGestureRecognizer(this);
        m_panGestureRecognizer->setDelegate(this);
        m_panGestureRecognizer->addAction(
            [this](GestureRecognizer *recognizer) { handleRevealGesture(recognizer); });
        view();
        m_panGestureRecognizer->attach(m_contentView->frontView());
    }
    return m_panGestureRecognizer;
}

TapGestureRecognizer *MenuSlideController::tapGestureRecognizer()
{
    // Same lazy creation as the pan recognizer, ending attached to the front view.
    if (!m_tapGestureRecognizer) {
        m_tapGestureRecognizer = new TapGestureRecognizer(this);
        m_tapGestureRecognizer->setDelegate(this);
        m_tapGestureRecognizer->addAction([this](GestureRecognizer *) { handleTapGesture(); });
        view();
        m_tapGestureRecognizer->attach(m_contentView->frontView());
    }
    return m_tapGestureRecognizer;
}

bool MenuSlideController::gestureShouldReceiveTouch(GestureRecognizer *recognizer,
                                                    QWidget *target,
                                                    QPointF)
{
    qCDebug(lcMenuSlide) << "[touch view]-----"
                         << (target ? target->metaObject()->className() : "none");
    // A drag in a text view selects its text, whichever way it goes.
    if (recognizer == m_panGestureRecognizer) {
        // The touched widget and every ancestor are checked, so a touch anywhere inside a text
        // view is refused to the pan.
        for (const QWidget *w = target; w; w = w->parentWidget()) {
            if (qobject_cast<const TextView *>(w))
                return false;
        }
    }
    // Map pins, their callout buttons and the map surface keep their touches.
    static const char *const mapClasses[] = {"MapAnnotationView", "MapCalloutButton", "MapView"};
    // Matched by class name through the meta-object, so subclasses are refused too; unlike the
    // text-view test, only the touched widget itself is checked, not its ancestors.
    for (const char *name : mapClasses) {
        if (target && target->inherits(name))
            return false;
    }
    return true;
}

bool MenuSlideController::gestureShouldBegin(GestureRecognizer *recognizer)
{
    // No gesture starts while any block is queued or running, including the hold a pan puts on the
    // queue.
    if (!m_animationQueue.isEmpty())
        return false;
    if (recognizer == m_panGestureRecognizer)
        return panGestureShouldBegin();
    if (recognizer == m_tapGestureRecognizer)
        return tapGestureShouldBegin();
    return false;
}

bool MenuSlideController::gestureShouldRecognizeSimultaneously(GestureRecognizer *recognizer,
                                                               GestureRecognizer *other)
{
    // Without a delegate, neither recognizer ever runs alongside another.
    if (!m_delegate)
        return false;
    if (recognizer == m_panGestureRecognizer)
        return m_delegate->revealControllerPanGestureRecognizerShouldRecognizeSimultaneously(this,
                                                                                             other);
    if (recognizer == m_tapGestureRecognizer)
        return m_delegate->revealControllerTapGestureRecognizerShouldRecognizeSimultaneously(this,
                                                                                             other);
    return false;
}

bool MenuSlideController::tapGestureShouldBegin()
{
    // A tap only closes a visible reveal: not when already closed, and not when the front view is
    // fully offscreen.
    if (m_frontViewPosition == FrontViewPositionLeft
        || m_frontViewPosition == FrontViewPositionRightOffscreen
        || m_frontViewPosition == FrontViewPositionLeftOffscreen)
        return false;
    if (m_delegate && !m_delegate->revealControllerTapGestureShouldBegin(this))
        return false;
    return true;
}

bool MenuSlideController::panGestureShouldBegin()
{
    const QPointF translation = m_panGestureRecognizer->translation();
    if (m_delegate && !m_delegate->revealControllerPanGestureShouldBegin(this))
        return false;
    QWidget *recognizerView = m_panGestureRecognizer->view();
    const qreal x = m_panGestureRecognizer->startLocation().x();
    // A border width of 0 lets a pan start anywhere. Otherwise, e.g. border 20 on a 320 wide view,
    // it must start at x ≤ 20 with a rear screen or x ≥ 300 with a right screen.
    bool draggableBorderAllowing = draggableBorderWidth == 0;
    if (!draggableBorderAllowing && recognizerView) {
        draggableBorderAllowing
            = (m_rearViewController && x <= draggableBorderWidth)
              || (m_rightViewController && x >= recognizerView->width() - draggableBorderWidth);
    }
    bool validDirection = true;
    // Direction is checked only when closed: dragging right needs a rear screen, left needs a
    // right screen, and zero translation passes.
    if (m_frontViewPosition == FrontViewPositionLeft) {
        if (translation.x() > 0 && !m_rearViewController)
            validDirection = false;
        else if (translation.x() < 0 && !m_rightViewController)
            validDirection = false;
    }
    return draggableBorderAllowing && validDirection;
}

void MenuSlideController::handleTapGesture()
{
    // Runs outside the queue; a tap only begins with the queue empty, so the completion's dequeue
    // normally finds nothing to remove.
    setFrontViewPositionWithDuration(FrontViewPositionLeft, toggleAnimationDuration);
}

void MenuSlideController::handleRevealGesture(GestureRecognizer *recognizer)
{
    // Only the pan recognizer's action calls this, so the cast holds.
    auto *pan = static_cast<PanGestureRecognizer *>(recognizer);
    // Focus is cleared on every pan step, so editing in the front screen ends as the menu moves.
    if (m_contentView)
        endEditing(m_contentView->frontView());
    switch (recognizer->state()) {
    case GestureRecognizer::Began:
        handleRevealGestureStateBegan(pan);
        break;
    case GestureRecognizer::Changed:
        handleRevealGestureStateChanged(pan);
        break;
    case GestureRecognizer::Ended:
        handleRevealGestureStateEnded(pan);
        break;
    case GestureRecognizer::Cancelled:
        handleRevealGestureStateCancelled(pan);
        break;
    default:
        break;
    }
}

// Goes through global coordinates because the recognizer's view moves with the drag, and its own
// coordinates would move with it.
QPointF MenuSlideController::panLocationInContent(PanGestureRecognizer *recognizer) const
{
    QWidget *view = recognizer->view();
    if (!view || !m_contentView)
        return recognizer->locationInView();
    return m_contentView->mapFromGlobal(view->mapToGlobal(recognizer->locationInView()));
}

void MenuSlideController::recordPanSample(PanGestureRecognizer *recognizer)
{
    const qint64 now = Environment::current().clock().now().toMSecsSinceEpoch();
    // Samples are (milliseconds, x in content coordinates); only the newest 20 are kept.
    m_panSamples.append({now, panLocationInContent(recognizer).x()});
    while (m_panSamples.size() > 20)
        m_panSamples.removeFirst();
}

qreal MenuSlideController::panVelocityX() const
{
    // Points per second over the last 100 ms of movement.
    if (m_panSamples.size() < 2)
        return 0;
    const auto &last = m_panSamples.last();
    const QPair<qint64, qreal> *first = &m_panSamples.at(m_panSamples.size() - 2);
    // Takes the oldest sample within 100 ms of the last, or the one before the last when all are
    // older. E.g. samples (0, 0), (50, 10), (150, 40): (50, 10) is within 100 ms, so (40 − 10) ×
    // 1000 / 100 = 300 points per second. Equal times give 0.
    for (const auto &sample : m_panSamples) {
        if (last.first - sample.first <= 100 && &sample != &last) {
            first = &sample;
            break;
        }
    }
    const qint64 dt = last.first - first->first;
    return dt > 0 ? (last.second - first->second) * 1000.0 / qreal(dt) : 0;
}

void MenuSlideController::handleRevealGestureStateBegan(PanGestureRecognizer *recognizer)
{
    m_panSamples.clear();
    // Where the touch went down, in the content view (the front view has not moved yet).
    m_panStart = m_contentView->mapFromGlobal(
        recognizer->view() ? recognizer->view()->mapToGlobal(recognizer->startLocation())
                           : recognizer->startLocation().toPoint());
    recordPanSample(recognizer);
    // Holds the queue until the pan's final position change releases it.
    enqueue([] {});
    // Changed events measure from this position's location, not from where the front view was last
    // dragged.
    m_panInitialFrontPosition = m_frontViewPosition;
    // Input is turned off and the content view's own layout stopped while the drag sets the front
    // frame directly; restoreUserInteraction undoes both.
    disableUserInteraction();
    if (m_delegate) {
        m_delegate->revealControllerPanGestureBegan(this);
        qreal location = 0;
        qreal progress = 0;
        qreal overProgress = 0;
        // The delegate gets the location before any movement.
        getDragLocation(&location, &progress, &overProgress);
        m_delegate->revealControllerPanGestureBeganFromLocation(
            this, location, progress, overProgress);
    }
}

void MenuSlideController::handleRevealGestureStateChanged(PanGestureRecognizer *recognizer)
{
    recordPanSample(recognizer);
    const qreal translation = panLocationInContent(recognizer).x() - m_panStart.x();
    // The front's x at the starting position plus the drag distance, e.g. starting at 260 and
    // dragging 40 to the left gives 220.
    qreal x = m_contentView->frontLocationForPosition(m_panInitialFrontPosition) + translation;
    qCDebug(lcMenuSlide, "GestureStateChanged-----%f", x);
    // A drag past closed with no screen on that side is held at 0.
    if (x < 0) {
        if (!m_rightViewController)
            x = 0;
        // These deployments run at once (the trailing calls), so the screen being uncovered is
        // installed during the drag and the other side's screen is removed.
        rightViewDeploymentForNewFrontViewPosition(FrontViewPositionLeftReveal)();
        rearViewDeploymentForNewFrontViewPosition(FrontViewPositionLeftReveal)();
    }
    if (x > 0) {
        if (!m_rearViewController)
            x = 0;
        rightViewDeploymentForNewFrontViewPosition(FrontViewPositionRight)();
        rearViewDeploymentForNewFrontViewPosition(FrontViewPositionRight)();
    }
    m_contentView->dragFrontViewToXLocation(x);
    if (m_delegate) {
        qreal location = 0;
        qreal progress = 0;
        qreal overProgress = 0;
        getDragLocation(&location, &progress, &overProgress);
        m_delegate->revealControllerPanGestureMovedToLocation(
            this, location, progress, overProgress);
    }
}

void MenuSlideController::handleRevealGestureStateEnded(PanGestureRecognizer *recognizer)
{
    recordPanSample(recognizer);
    // The front view's x at release decides the result; symmetry is −1 when the right screen is
    // showing, 1 otherwise.
    qreal x = m_contentView->frontView()->x();
    const qreal velocity = panVelocityX();
    const int symmetry = x < 0 ? -1 : 1;
    qreal width = 0;
    qreal overdraw = 0;
    bool bounceBack = false;
    bool stableDrag = false;
    getRevealWidth(&width, &overdraw, symmetry);
    getBounceBack(&bounceBack, &stableDrag, symmetry);
    // Mirrored to a positive distance so one set of rules serves both sides;
    // getAdjustedFrontViewPosition mirrors the result back.
    x = x * symmetry;

    FrontViewPosition position = FrontViewPositionLeft;
    double duration = toggleAnimationDuration;
    // A fast flick toward the open side opens, and past the width opens to overdraw when the drag
    // is stable and does not bounce back; any other flick closes. The time is the distance left
    // over the speed, e.g. width 260, x 200, 1200 points per second: 60 / 1200 = 0.05 s.
    if (std::abs(velocity) > quickFlickVelocity) {
        qreal journey = x;
        if (velocity * symmetry > 0) {
            position = FrontViewPositionRight;
            journey = width - x;
            if (x > width && !bounceBack && stableDrag) {
                position = FrontViewPositionRightOverdraw;
                journey = width + overdraw - x;
            }
        }
        duration = std::abs(journey / velocity);
    } else if (x > width * 0.5) {
        position = FrontViewPositionRight;
        if (x > width) {
            if (bounceBack)
                position = FrontViewPositionLeft;
            else if (stableDrag && x > width + overdraw * 0.5)
                position = FrontViewPositionRightOverdraw;
        }
    }
    position = getAdjustedFrontViewPosition(position, symmetry);
    // Input comes back before the delegate calls and the final move; that move's completion
    // dequeues the hold block put on by Began.
    restoreUserInteraction();
    if (m_delegate) {
        qreal location = 0;
        qreal progress = 0;
        qreal overProgress = 0;
        getDragLocation(&location, &progress, &overProgress);
        m_delegate->revealControllerPanGestureEndedToLocation(
            this, location, progress, overProgress);
        m_delegate->revealControllerPanGestureEnded(this);
    }
    setFrontViewPositionWithDuration(position, duration);
}

void MenuSlideController::handleRevealGestureStateCancelled(PanGestureRecognizer *recognizer)
{
    handleRevealGestureStateEnded(recognizer);
    dequeue();
}

void MenuSlideController::disableUserInteraction()
{
    m_contentView->setUserInteractionEnabled(false);
    m_contentView->setDisableLayout(true);
}

void MenuSlideController::restoreUserInteraction()
{
    m_contentView->setUserInteractionEnabled(m_userInteractionStore);
    m_contentView->setDisableLayout(false);
}

// -- symmetry helpers

void MenuSlideController::getRevealWidth(qreal *width, qreal *overdraw, int symmetry) const
{
    // A negative width counts from the full width: −60 on a 320 wide view gives 260.
    if (symmetry < 0) {
        *width = rightViewRevealWidth;
        *overdraw = rightViewRevealOverdraw;
    } else {
        *width = rearViewRevealWidth;
        *overdraw = rearViewRevealOverdraw;
    }
    if (*width < 0)
        *width = (m_contentView ? m_contentView->width() : Application::ScreenWidth) + *width;
}

void MenuSlideController::getBounceBack(bool *bounceBack, bool *stableDrag, int symmetry) const
{
    if (symmetry < 0) {
        *bounceBack = bounceBackOnLeftOverdraw;
        *stableDrag = stableDragOnLeftOverdraw;
    } else {
        *bounceBack = bounceBackOnOverdraw;
        *stableDrag = stableDragOnOverdraw;
    }
}

FrontViewPosition MenuSlideController::getAdjustedFrontViewPosition(FrontViewPosition position,
                                                                    int symmetry)
{
    // Mirrors around Left: a position k steps above Left becomes k steps below it, and Left stays
    // Left.
    if (symmetry < 0)
        return FrontViewPosition(FrontViewPositionLeft + FrontViewPositionLeft - position);
    return position;
}

void MenuSlideController::getDragLocation(qreal *location,
                                          qreal *progress,
                                          qreal *overProgress) const
{
    // The side is chosen from the front view's sign, as in the release handling.
    const qreal x = m_contentView ? m_contentView->frontView()->x() : 0;
    const int symmetry = x < 0 ? -1 : 1;
    qreal width = 0;
    qreal overdraw = 0;
    // progress is the fraction of the reveal width and overProgress the fraction of overdraw
    // beyond it, e.g. width 260, overdraw 60, x 290: progress ≈ 1.12, overProgress 0.5. A zero
    // width or overdraw gives 0.
    getRevealWidth(&width, &overdraw, symmetry);
    *location = x;
    *progress = width != 0 ? x * symmetry / width : 0;
    *overProgress = overdraw != 0 ? (x * symmetry - width) / overdraw : 0;
}

void MenuSlideController::getDragLocationx(qreal *location, qreal *progress) const
{
    qreal overProgress = 0;
    getDragLocation(location, progress, &overProgress);
}

// -- the queue

void MenuSlideController::enqueue(std::function<void()> block)
{
    // The block runs at once only when it is the sole entry, meaning the queue was idle; otherwise
    // it waits for dequeue.
    m_animationQueue.append(std::move(block));
    if (m_animationQueue.size() == 1) {
        // Called through a copy because the block may dequeue itself and so destroy the stored
        // function while it runs.
        const auto head = m_animationQueue.first();
        head();
    }
}

void MenuSlideController::dequeue()
{
    // Dequeue on an empty queue does nothing, which callers outside the queue rely on.
    if (m_animationQueue.isEmpty())
        return;
    // Removes the finished head and starts the next block, if any.
    m_animationQueue.removeFirst();
    if (!m_animationQueue.isEmpty()) {
        const auto head = m_animationQueue.first();
        head();
    }
}

// -- position changes

void MenuSlideController::setFrontViewPositionWithDuration(FrontViewPosition position,
                                                           double duration)
{
    // Rear, right and front deployments are computed before any movement: they store the new
    // positions, place appearing views and return what to run once the move ends. Front comes last
    // and stores m_frontViewPosition, which is used below, possibly clamped.
    const Completion rearCompletion = rearViewDeploymentForNewFrontViewPosition(position);
    const Completion rightCompletion = rightViewDeploymentForNewFrontViewPosition(position);
    const Completion frontCompletion = frontViewDeploymentForNewFrontViewPosition(position);

    QPointer<MenuSlideController> self(this);
    auto completion = [self, rearCompletion, rightCompletion, frontCompletion] {
        // Checked again after the deployment callbacks, which can reach the delegate.
        if (!self)
            return;
        rearCompletion();
        rightCompletion();
        frontCompletion();
        if (self)
            self->dequeue();
    };

    MenuSlideView *content = m_contentView;
    // The target layout is for the front position just stored by the front deployment.
    const MenuSlideView::Layout target
        = content->layoutForLocation(content->frontLocationForPosition(m_frontViewPosition));
    if (m_delegate)
        m_delegate->revealControllerAnimateToPosition(this, m_frontViewPosition);
    // Zero or negative duration: immediate layout and a synchronous completion.
    if (duration <= 0) {
        content->layoutSubviews();
        completion();
        return;
    }
    AnimationOptions options;
    if (toggleAnimationType == MenuSlideToggleAnimationTypeEaseOut) {
        options.durationMs = int(std::lround(duration * 1000));
        options.curve = AnimationCurve::EaseOut;
    } else {
        options.durationMs = int(std::lround(toggleAnimationDuration * 1000));
        options.curve = AnimationCurve::Spring;
        options.damping = springDampingRatio;
        // The spring always lasts toggleAnimationDuration; the given duration sets only the
        // speed it starts with: one whole distance per that many seconds.
        options.initialVelocity = 1.0 / duration;
    }
    const MenuSlideView::Layout start = content->currentLayout();
    QPointer<MenuSlideView> guard(content);
    Animator::animate(
        content,
        options,
        [guard, start, target](qreal t) {
            if (!guard)
                return;
            MenuSlideView::Layout step;
            step.front = lerp(start.front, target.front, t);
            // A null starting rect means that slot had no layout yet, so it takes the target rect
            // at once instead of blending from nothing.
            step.rear = start.rear.isNull() ? target.rear : lerp(start.rear, target.rear, t);
            step.right = start.right.isNull() ? target.right : lerp(start.right, target.right, t);
            guard->applyLayout(step);
        },
        [guard, completion](bool) {
            // The last layout snaps to the exact target after the rounded steps, then the
            // completion dequeues.
            if (guard)
                guard->layoutSubviews();
            completion();
        });
}

MenuSlideController::Completion
MenuSlideController::frontViewDeploymentForNewFrontViewPosition(FrontViewPosition position)
{
    // A side without a screen cannot be shown, so asking for Right without a rear screen gives
    // Left.
    if ((!m_rightViewController && position < FrontViewPositionLeft)
        || (!m_rearViewController && position > FrontViewPositionLeft))
        position = FrontViewPositionLeft;
    const FrontViewPosition old = m_frontViewPosition;
    const bool positionIsChanging = old != position;
    const bool appear = !insideOneToFive(old) && insideOneToFive(position);
    const bool disappear = insideOneToFive(old) && !insideOneToFive(position);
    // The delegate hears of the move before the position is stored.
    if (positionIsChanging && m_delegate)
        m_delegate->revealControllerWillMoveToPosition(this, position);
    m_frontViewPosition = position;
    const Completion deployment = deploymentForViewController(
        m_frontViewController, m_contentView->frontView(), appear, disappear);
    QPointer<MenuSlideController> self(this);
    return [self, deployment, positionIsChanging, position] {
        deployment();
        if (!self || !positionIsChanging)
            return;
        if (position == FrontViewPositionLeft)
            qCDebug(lcMenuSlide) << "FrontViewPositionLeft";
        // Opening to Right sets the open flag and lays the back view over the front screen, so a
        // pan or tap on it acts on the menu.
        if (position == FrontViewPositionRight) {
            qCDebug(lcMenuSlide) << "FrontViewPositionRight";
            self->m_openSide = true;
            QWidget *back = self->backView();
            back->setParent(self->m_contentView->frontView());
            back->setGeometry(self->view()->rect());
            back->show();
            back->raise();
        }
        qCDebug(lcMenuSlide, "%ld", long(position));
        if (self->m_delegate)
            self->m_delegate->revealControllerDidMoveToPosition(self, position);
    };
}

MenuSlideController::Completion
MenuSlideController::rearViewDeploymentForNewFrontViewPosition(FrontViewPosition position)
{
    // With hierarchical presentation the rear screen is always treated as shown.
    if (presentFrontViewHierarchically)
        position = FrontViewPositionRight;
    if (!m_rearViewController && position > FrontViewPositionLeft)
        position = FrontViewPositionLeft;
    // The rear appears when it was at or left of Left, or None, and the new position is right of
    // Left; it disappears on the opposite change, with None never counting as shown.
    const bool appear = (m_rearViewPosition <= FrontViewPositionLeft
                         || m_rearViewPosition == FrontViewPositionNone)
                        && position > FrontViewPositionLeft;
    const bool disappear = position <= FrontViewPositionLeft
                           && m_rearViewPosition > FrontViewPositionLeft
                           && m_rearViewPosition != FrontViewPositionNone;
    // Prepared before the move so the rear view starts in place for the animation.
    if (appear)
        m_contentView->prepareRearViewForPosition(position);
    m_rearViewPosition = position;
    return deploymentForViewController(
        m_rearViewController, m_contentView->rearView(), appear, disappear);
}

MenuSlideController::Completion
MenuSlideController::rightViewDeploymentForNewFrontViewPosition(FrontViewPosition position)
{
    if (!m_rightViewController && position < FrontViewPositionLeft)
        position = FrontViewPositionLeft;
    // Mirror of the rear rules: the right screen shows only left of Left, and None counts as not
    // shown.
    const bool appear = (m_rightViewPosition >= FrontViewPositionLeft
                         || m_rightViewPosition == FrontViewPositionNone)
                        && position < FrontViewPositionLeft;
    const bool disappear
        = position >= FrontViewPositionLeft && m_rightViewPosition < FrontViewPositionLeft;
    if (appear)
        m_contentView->prepareRightViewForPosition(position);
    m_rightViewPosition = position;
    return deploymentForViewController(
        m_rightViewController, m_contentView->rightView(), appear, disappear);
}

MenuSlideController::Completion MenuSlideController::deploymentForViewController(
    ViewController *controller, QWidget *view, bool appear, bool disappear)
{
    if (appear)
        return deployForViewController(controller, view);
    if (disappear)
        return undeployForViewController(controller);
    // Neither appearing nor disappearing: nothing to do afterwards.
    return [] {
    };
}

MenuSlideController::Completion
MenuSlideController::deployForViewController(ViewController *controller, QWidget *view)
{
    if (!controller || !view)
        return [] {
        };
    // The screen's view fills its slot at once, before any animation, so it is seen moving in.
    QWidget *controllerView = controller->view();
    controllerView->setParent(view);
    controllerView->setGeometry(view->rect());
    controllerView->show();
    // The screens inside get their appearance calls as the phone gives them when a
    // contained screen's view enters the window.
    if (!isShowing())
        return [] {
        };
    controller->beginAppearanceTransition(true, false);
    QPointer<ViewController> guard(controller);
    return [guard] {
        if (guard)
            guard->endAppearanceTransition();
    };
}

MenuSlideController::Completion
MenuSlideController::undeployForViewController(ViewController *controller)
{
    if (!controller)
        return [] {
        };
    // Appearance is forwarded only for a loaded screen not already gone while the container shows.
    const bool forward = isShowing() && controller->isViewLoaded()
                         && controller->appearState() != AppearState::Disappeared;
    if (forward)
        controller->beginAppearanceTransition(false, false);
    QPointer<ViewController> guard(controller);
    QPointer<MenuSlideController> self(this);
    return [guard, self, forward] {
        // The view stays in place until the move ends, then is hidden and detached.
        if (guard && guard->isViewLoaded()) {
            QWidget *v = guard->view();
            v->hide();
            v->setParent(nullptr);
        }
        if (guard && forward)
            guard->endAppearanceTransition();
        if (!self)
            return;
        // Any undeploy closes the open state, drops the back view and puts the pan back on the
        // front view.
        self->m_openSide = false;
        self->setBackView(nullptr);
        if (self->m_panGestureRecognizer && self->m_contentView)
            self->m_panGestureRecognizer->attach(self->m_contentView->frontView());
    };
}

void MenuSlideController::performTransitionOperation(MenuSlideOperation operation,
                                                     ViewController *controller,
                                                     bool animated)
{
    if (m_delegate)
        m_delegate->revealControllerWillAddViewController(this, controller, operation, animated);
    ViewController *old = nullptr;
    QWidget *targetView = nullptr;
    switch (operation) {
    case MenuSlideOperationReplaceRearController:
        old = m_rearViewController;
        // The stored screen changes at once, before any animation, so later calls already see the
        // new one.
        m_rearViewController = controller;
        targetView = m_contentView ? m_contentView->rearView() : nullptr;
        break;
    case MenuSlideOperationReplaceFrontController:
        old = m_frontViewController;
        m_frontViewController = controller;
        targetView = m_contentView ? m_contentView->frontView() : nullptr;
        break;
    case MenuSlideOperationReplaceRightController:
        old = m_rightViewController;
        m_rightViewController = controller;
        targetView = m_contentView ? m_contentView->rightView() : nullptr;
        break;
    default:
        return;
    }
    const Completion transition = transitionFromViewController(old, controller, targetView);
    QPointer<MenuSlideController> self(this);
    QPointer<ViewController> added(controller);
    auto finish = [self, transition, added, operation, animated] {
        transition();
        if (!self)
            return;
        if (self->m_delegate)
            self->m_delegate->revealControllerDidAddViewController(
                self, added, operation, animated);
        // This dequeue releases the queue for a queued replacement.
        self->dequeue();
    };
    // Without animation the whole replacement finishes before this returns.
    if (!animated) {
        finish();
        return;
    }
    MenuSlideAnimatedTransitioning *animator = nullptr;
    if (m_delegate)
        animator = m_delegate->revealControllerAnimationControllerForOperation(
            this, operation, old, controller);
    std::shared_ptr<MenuSlideAnimatedTransitioning> own;
    // Without an animator from the delegate, the container's own cross-fade is used with
    // replaceViewAnimationDuration.
    if (!animator) {
        own = std::make_shared<MenuSlideAnimationController>(replaceViewAnimationDuration);
        animator = own.get();
    }
    // Built first without a completion so the completion can capture this shared pointer, then
    // overwritten with the one that runs finish.
    auto context
        = std::make_shared<MenuSlideTransitionContext>(this, targetView, old, controller, nullptr);
    // The context and the container's own animator live until the replacement completes.
    *context = MenuSlideTransitionContext(
        this, targetView, old, controller, [finish, context, own]() mutable {
            finish();
            context.reset();
            own.reset();
        });
    // A zero duration skips the animation and completes at once.
    if (animator->transitionDuration(context.get()) > 0)
        animator->animateTransition(context.get());
    else
        context->completeTransition(true);
}

MenuSlideController::Completion MenuSlideController::transitionFromViewController(
    ViewController *from, ViewController *to, QWidget *view)
{
    // Replacing a screen with itself, or null with null, does nothing.
    if (from == to)
        return [] {
        };
    Completion deployCompletion = [] {
    };
    if (to) {
        addChildViewController(to);
        // The new screen becomes a child and its view is placed now, so both views share the slot
        // during the transition.
        deployCompletion = deployForViewController(to, view);
    }
    const Completion undeployCompletion
        = from && from->isViewLoaded() ? undeployForViewController(from) : Completion([] {});
    QPointer<ViewController> old(from);
    QPointer<MenuSlideController> self(this);
    return [undeployCompletion, deployCompletion, old, self] {
        undeployCompletion();
        // Only a screen still childed here is removed, so one that moved to another container
        // meanwhile is left to it.
        if (old && self && old->parentViewController() == self) {
            old->removeFromParentViewController();
            // Nobody else owns a replaced screen: it goes, as it would on the phone.
            if (!old->parent())
                old->deleteLater();
        }
        deployCompletion();
    };
}

// -- state restoration

void MenuSlideController::encodeRestorableState(QVariantMap &coder) const
{
    // Keys carry a leading underscore; decodeRestorableState reads the same keys.
    coder.insert(QStringLiteral("_rearViewRevealWidth"), double(rearViewRevealWidth));
    coder.insert(QStringLiteral("_rearViewRevealOverdraw"), double(rearViewRevealOverdraw));
    coder.insert(QStringLiteral("_rearViewRevealDisplacement"), double(rearViewRevealDisplacement));
    coder.insert(QStringLiteral("_rightViewRevealWidth"), double(rightViewRevealWidth));
    coder.insert(QStringLiteral("_rightViewRevealOverdraw"), double(rightViewRevealOverdraw));
    coder.insert(QStringLiteral("_rightViewRevealDisplacement"),
                 double(rightViewRevealDisplacement));
    coder.insert(QStringLiteral("_bounceBackOnOverdraw"), bounceBackOnOverdraw);
    coder.insert(QStringLiteral("_bounceBackOnLeftOverdraw"), bounceBackOnLeftOverdraw);
    coder.insert(QStringLiteral("_stableDragOnOverdraw"), stableDragOnOverdraw);
    coder.insert(QStringLiteral("_stableDragOnLeftOverdraw"), stableDragOnLeftOverdraw);
    coder.insert(QStringLiteral("_presentFrontViewHierarchically"), presentFrontViewHierarchically);
    coder.insert(QStringLiteral("_quickFlickVelocity"), double(quickFlickVelocity));
    coder.insert(QStringLiteral("_toggleAnimationDuration"), toggleAnimationDuration);
    coder.insert(QStringLiteral("_toggleAnimationType"), int(toggleAnimationType));
    coder.insert(QStringLiteral("_springDampingRatio"), double(springDampingRatio));
    coder.insert(QStringLiteral("_replaceViewAnimationDuration"), replaceViewAnimationDuration);
    coder.insert(QStringLiteral("_frontViewShadowRadius"), double(m_shadowRadius));
    coder.insert(QStringLiteral("_frontViewShadowOffset"), m_shadowOffset);
    coder.insert(QStringLiteral("_frontViewShadowOpacity"), double(m_shadowOpacity));
    coder.insert(QStringLiteral("_frontViewShadowColor"), m_shadowColor);
    coder.insert(QStringLiteral("_userInteractionStore"), m_userInteractionStore);
    coder.insert(QStringLiteral("_draggableBorderWidth"), double(draggableBorderWidth));
    coder.insert(QStringLiteral("_clipsViewsToBounds"), m_clipsViewsToBounds);
    coder.insert(QStringLiteral("_extendsPointInsideHit"), extendsPointInsideHit);
    // Screens are stored as live object pointers, so the map can restore them only while those
    // objects exist in the same run.
    coder.insert(QStringLiteral("_rearViewController"),
                 QVariant::fromValue<QObject *>(m_rearViewController.data()));
    coder.insert(QStringLiteral("_frontViewController"),
                 QVariant::fromValue<QObject *>(m_frontViewController.data()));
    coder.insert(QStringLiteral("_rightViewController"),
                 QVariant::fromValue<QObject *>(m_rightViewController.data()));
    coder.insert(QStringLiteral("_frontViewPosition"), int(m_frontViewPosition));
}

void MenuSlideController::decodeRestorableState(const QVariantMap &coder)
{
    // Each reader falls back to the current value when its key is missing.
    auto real = [&coder](const char *key, qreal fallback) {
        return coder.value(QLatin1String(key), fallback).toDouble();
    };
    auto flag = [&coder](const char *key, bool fallback) {
        return coder.value(QLatin1String(key), fallback).toBool();
    };
    auto screen = [&coder](const char *key) {
        return qobject_cast<ViewController *>(coder.value(QLatin1String(key)).value<QObject *>());
    };
    rearViewRevealWidth = real("_rearViewRevealWidth", rearViewRevealWidth);
    rearViewRevealOverdraw = real("_rearViewRevealOverdraw", rearViewRevealOverdraw);
    rearViewRevealDisplacement = real("_rearViewRevealDisplacement", rearViewRevealDisplacement);
    rightViewRevealWidth = real("_rightViewRevealWidth", rightViewRevealWidth);
    rightViewRevealOverdraw = real("_rightViewRevealOverdraw", rightViewRevealOverdraw);
    rightViewRevealDisplacement = real("_rightViewRevealDisplacement", rightViewRevealDisplacement);
    bounceBackOnOverdraw = flag("_bounceBackOnOverdraw", bounceBackOnOverdraw);
    bounceBackOnLeftOverdraw = flag("_bounceBackOnLeftOverdraw", bounceBackOnLeftOverdraw);
    stableDragOnOverdraw = flag("_stableDragOnOverdraw", stableDragOnOverdraw);
    stableDragOnLeftOverdraw = flag("_stableDragOnLeftOverdraw", stableDragOnLeftOverdraw);
    presentFrontViewHierarchically
        = flag("_presentFrontViewHierarchically", presentFrontViewHierarchically);
    quickFlickVelocity = real("_quickFlickVelocity", quickFlickVelocity);
    toggleAnimationDuration = real("_toggleAnimationDuration", toggleAnimationDuration);
    toggleAnimationType = MenuSlideToggleAnimationType(
        coder.value(QStringLiteral("_toggleAnimationType"), int(toggleAnimationType)).toInt());
    springDampingRatio = real("_springDampingRatio", springDampingRatio);
    replaceViewAnimationDuration
        = real("_replaceViewAnimationDuration", replaceViewAnimationDuration);
    m_shadowRadius = real("_frontViewShadowRadius", m_shadowRadius);
    m_shadowOffset
        = coder.value(QStringLiteral("_frontViewShadowOffset"), m_shadowOffset).toSizeF();
    m_shadowOpacity = real("_frontViewShadowOpacity", m_shadowOpacity);
    m_shadowColor
        = coder.value(QStringLiteral("_frontViewShadowColor"), m_shadowColor).value<QColor>();
    m_userInteractionStore = flag("_userInteractionStore", m_userInteractionStore);
    draggableBorderWidth = real("_draggableBorderWidth", draggableBorderWidth);
    setClipsViewsToBounds(flag("_clipsViewsToBounds", m_clipsViewsToBounds));
    extendsPointInsideHit = flag("_extendsPointInsideHit", extendsPointInsideHit);
    // Pending blocks are dropped so they cannot hold back the screens below; with the view loaded
    // each setter is queued, and the first runs at once.
    m_animationQueue.clear();
    // A missing or non-screen entry reads as null, so the matching screen is replaced by nothing.
    setRearViewController(screen("_rearViewController"));
    setFrontViewController(screen("_frontViewController"));
    setRightViewController(screen("_rightViewController"));
    setFrontViewPosition(FrontViewPosition(
        coder.value(QStringLiteral("_frontViewPosition"), int(m_frontViewPosition)).toInt()));
    if (m_contentView)
        m_contentView->reloadShadow();
}

MenuSlideController *
MenuSlideController::viewControllerWithRestorationIdentifierPath(const QStringList &identifierPath,
                                                                 const QVariantMap &coder)
{
    // The storyboard is found by the name under "storyboard"; an unknown name returns null.
    const MenuSlideStoryboard *storyboard
        = MenuSlideStoryboard::named(coder.value(QStringLiteral("storyboard")).toString());
    if (!storyboard)
        return nullptr;
    MenuSlideController *controller = initWithStoryboard(*storyboard);
    controller->m_restorationIdentifier
        = identifierPath.isEmpty() ? QString() : identifierPath.last();
    controller->m_restorationClass = QStringLiteral("MenuSlideController");
    return controller;
}

MenuSlideController *menuSlideController(const ViewController *controller)
{
    qCDebug(lcMenuSlide, "parent------%p", static_cast<const void *>(controller));
    if (!controller)
        return nullptr;
    // The search starts at the parent, so a container passed in is not returned for itself; the
    // nearest container above wins.
    for (ViewController *p = controller->parentViewController(); p; p = p->parentViewController()) {
        if (auto *container = qobject_cast<MenuSlideController *>(p))
            return container;
    }
    return nullptr;
}
