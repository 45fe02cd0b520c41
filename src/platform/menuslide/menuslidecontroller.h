#pragma once

#include "platform/ui/gesturerecognizer.h"
#include "platform/ui/viewcontroller.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QSizeF>
#include <QVariantMap>

#include <functional>

class MenuSlideController;
class MenuSlideTransitionContext;

// Where the front screen stands: 3 closed, 4 menu shown, 5 menu shown with overdraw; below 3
// the same for the right screen.
enum FrontViewPosition : int {
    FrontViewPositionLeftOffscreen = 0,
    FrontViewPositionLeftOverdraw = 1,
    FrontViewPositionLeftReveal = 2,
    FrontViewPositionLeft = 3,
    FrontViewPositionRight = 4,
    FrontViewPositionRightOverdraw = 5,
    FrontViewPositionRightOffscreen = 6,
    FrontViewPositionNone = 0xff,
};

enum MenuSlideOperation : int {
    MenuSlideOperationNone = 0,
    MenuSlideOperationReplaceRearController = 1,
    MenuSlideOperationReplaceFrontController = 2,
    MenuSlideOperationReplaceRightController = 3,
};

enum MenuSlideToggleAnimationType : int {
    MenuSlideToggleAnimationTypeSpring = 0,
    MenuSlideToggleAnimationTypeEaseOut = 1,
};

// An object that animates the replacement of one of the container's screens.
class MenuSlideAnimatedTransitioning
{
public:
    virtual ~MenuSlideAnimatedTransitioning() = default;
    virtual double transitionDuration(MenuSlideTransitionContext *context) = 0;
    virtual void animateTransition(MenuSlideTransitionContext *context) = 0;
};

// The container's optional notifications. Every operation has a default that changes
// nothing; the three-argument pan forms are reached only through the default of the
// four-argument forms, so a delegate answers one or the other.
class MenuSlideControllerDelegate
{
public:
    virtual ~MenuSlideControllerDelegate() = default;
    virtual void revealControllerWillMoveToPosition(MenuSlideController *, FrontViewPosition) {}
    virtual void revealControllerDidMoveToPosition(MenuSlideController *, FrontViewPosition) {}
    virtual void revealControllerAnimateToPosition(MenuSlideController *, FrontViewPosition) {}
    virtual bool revealControllerPanGestureShouldBegin(MenuSlideController *) { return true; }
    virtual bool revealControllerTapGestureShouldBegin(MenuSlideController *) { return true; }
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
    virtual void revealControllerPanGestureBeganFromLocation(MenuSlideController *c,
                                                             qreal location,
                                                             qreal progress,
                                                             qreal overProgress)
    {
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
    virtual void revealControllerPanGestureBeganFromLocation(MenuSlideController *, qreal, qreal) {}
    virtual void revealControllerPanGestureMovedToLocation(MenuSlideController *, qreal, qreal) {}
    virtual void revealControllerPanGestureEndedToLocation(MenuSlideController *, qreal, qreal) {}
};

// The container's view: a front view, and the rear and right views that slide in behind it.
class MenuSlideView final : public QWidget
{
    Q_OBJECT
public:
    MenuSlideView(const QRect &frame, MenuSlideController *controller);

    QWidget *frontView() const { return m_frontView; }
    QWidget *rearView() const { return m_rearView; }
    QWidget *rightView() const { return m_rightView; }
    bool disableLayout() const { return m_disableLayout; }
    void setDisableLayout(bool disable) { m_disableLayout = disable; }

    void reloadShadow();
    // The front view's shadow outline (empty when it casts none).
    QRectF shadowPath() const { return m_shadowPath; }

    qreal frontLocationForPosition(FrontViewPosition position) const;
    void prepareRearViewForPosition(FrontViewPosition position);
    void prepareRightViewForPosition(FrontViewPosition position);
    void dragFrontViewToXLocation(qreal location);
    void layoutSubviews();
    QRect hierarchycalFrameAdjustment(const QRect &frame) const;
    bool pointInside(const QPoint &point) const;
    bool pointInsideD(const QPoint &point) const { return pointInside(point); }

    // Where the three views lie for a front location (the front view at `location`).
    struct Layout
    {
        QRect front;
        QRect rear;
        QRect right;
    };
    Layout layoutForLocation(qreal location) const;
    void applyLayout(const Layout &layout);
    Layout currentLayout() const;

    // Touches pass through the three views while off (during a pan).
    bool isUserInteractionEnabled() const { return m_userInteraction; }
    void setUserInteractionEnabled(bool enabled);

    static qreal scaledValue(qreal v, qreal min2, qreal max2, qreal min, qreal max);
    static qreal statusBarAdjustment(const QWidget *view);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qreal adjustedDragLocationForLocation(qreal x) const;
    void prepareForNewPosition(FrontViewPosition position);
    void updateShadowPath();
    QWidget *newSideView();

    QPointer<MenuSlideController> m_c;
    QWidget *m_frontView = nullptr;
    QWidget *m_rearView = nullptr;
    QWidget *m_rightView = nullptr;
    QWidget *m_shadow = nullptr;
    QRectF m_shadowPath;
    bool m_disableLayout = false;
    bool m_userInteraction = true;
};

// A pan that becomes a menu drag only when it first moves sideways: 5 points across makes
// it a drag, 5 points up or down first makes it fail.
class MenuSlidePanGestureRecognizer final : public PanGestureRecognizer
{
    Q_OBJECT
public:
    using PanGestureRecognizer::PanGestureRecognizer;

    void touchBegan(QPointF pos) override;
    void touchMoved(QPointF pos) override;
    bool isDragging() const { return m_dragging; }

private:
    bool m_dragging = false;
    QPointF m_beginPoint;
};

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
    QPointer<MenuSlideController> m_revealController;
    QPointer<QWidget> m_containerView;
    QPointer<ViewController> m_from;
    QPointer<ViewController> m_to;
    std::function<void()> m_completion;
};

// The container's own replacement animation: a cross-fade (or a fade-in without an old
// screen) over its duration.
class MenuSlideAnimationController final : public MenuSlideAnimatedTransitioning
{
public:
    explicit MenuSlideAnimationController(double duration)
        : m_duration(duration)
    {}
    double transitionDuration(MenuSlideTransitionContext *) override { return m_duration; }
    void animateTransition(MenuSlideTransitionContext *context) override;

private:
    double m_duration;
};

// The least of a storyboard the container needs: screens made by segue identifier.
struct MenuSlideStoryboard
{
    QString name;
    QHash<QString, std::function<ViewController *()>> scenes;

    static void registerStoryboard(const MenuSlideStoryboard &storyboard);
    static const MenuSlideStoryboard *named(const QString &name);
};

// A segue of the storyboard: from a source screen to a destination screen.
class MenuSlideControllerSegue
{
public:
    MenuSlideControllerSegue(const QString &identifier,
                             ViewController *source,
                             ViewController *destination)
        : m_identifier(identifier)
        , m_source(source)
        , m_destination(destination)
    {}
    virtual ~MenuSlideControllerSegue() = default;
    virtual void perform() = 0;
    QString identifier() const { return m_identifier; }
    ViewController *sourceViewController() const { return m_source; }
    ViewController *destinationViewController() const { return m_destination; }

protected:
    QString m_identifier;
    QPointer<ViewController> m_source;
    QPointer<ViewController> m_destination;
};

// Installs the destination as the source container's front, rear or right screen.
class MenuSlideControllerSegueSetController final : public MenuSlideControllerSegue
{
public:
    using MenuSlideControllerSegue::MenuSlideControllerSegue;
    void perform() override;
};

// Pushes the destination as the front screen of the source's container.
class MenuSlideControllerSeguePushController final : public MenuSlideControllerSegue
{
public:
    using MenuSlideControllerSegue::MenuSlideControllerSegue;
    void perform() override;
};

extern const QString MenuSlideSegueRearIdentifier;  // "sw_rear"
extern const QString MenuSlideSegueFrontIdentifier; // "sw_front"
extern const QString MenuSlideSegueRightIdentifier; // "sw_right"

// The side-menu container: a rear screen (the menu) behind a front screen that slides
// right to show it; position changes and screen replacements run one at a time through a
// queue.
class MenuSlideController : public ViewController, public GestureRecognizerDelegate
{
    Q_OBJECT
public:
    MenuSlideController(ViewController *rearViewController,
                        ViewController *frontViewController,
                        QObject *parent = nullptr);
    MenuSlideController();
    // As made from a storyboard: initial values only; the screens come from its segues
    // when the view loads.
    static MenuSlideController *initWithStoryboard(const MenuSlideStoryboard &storyboard);
    ~MenuSlideController() override;

    ViewController *rearViewController() const { return m_rearViewController; }
    ViewController *rightViewController() const { return m_rightViewController; }
    ViewController *frontViewController() const { return m_frontViewController; }
    void setFrontViewController(ViewController *controller, bool animated = false);
    void setRearViewController(ViewController *controller, bool animated = false);
    void setRightViewController(ViewController *controller, bool animated = false);
    void pushFrontViewController(ViewController *controller, bool animated);

    FrontViewPosition frontViewPosition() const { return m_frontViewPosition; }
    void setFrontViewPosition(FrontViewPosition position, bool animated = false);
    void revealToggleAnimated(bool animated);
    void rightRevealToggleAnimated(bool animated);
    // The menu button's action.
    void revealToggle();
    void rightRevealToggle();

    qreal rearViewRevealWidth = 260;
    qreal rightViewRevealWidth = 260;
    qreal rearViewRevealOverdraw = 60;
    qreal rightViewRevealOverdraw = 60;
    qreal rearViewRevealDisplacement = 40;
    qreal rightViewRevealDisplacement = 40;
    qreal draggableBorderWidth = 0;
    bool bounceBackOnOverdraw = true;
    bool bounceBackOnLeftOverdraw = true;
    bool stableDragOnOverdraw = false;
    bool stableDragOnLeftOverdraw = false;
    bool presentFrontViewHierarchically = false;
    qreal quickFlickVelocity = 250;
    double toggleAnimationDuration = 0.3;
    MenuSlideToggleAnimationType toggleAnimationType = MenuSlideToggleAnimationTypeSpring;
    qreal springDampingRatio = 1.0;
    double replaceViewAnimationDuration = 0.25;
    bool extendsPointInsideHit = false;

    qreal frontViewShadowRadius() const { return m_shadowRadius; }
    void setFrontViewShadowRadius(qreal radius);
    QSizeF frontViewShadowOffset() const { return m_shadowOffset; }
    void setFrontViewShadowOffset(const QSizeF &offset);
    qreal frontViewShadowOpacity() const { return m_shadowOpacity; }
    void setFrontViewShadowOpacity(qreal opacity);
    QColor frontViewShadowColor() const { return m_shadowColor; }
    void setFrontViewShadowColor(const QColor &color);
    bool clipsViewsToBounds() const { return m_clipsViewsToBounds; }
    void setClipsViewsToBounds(bool clips);

    // The translucent cover of the front screen while the menu is open; made on first read.
    QWidget *backView();
    void setBackView(QWidget *view);
    bool hasBackView() const { return m_backView != nullptr; }
    bool openSide() const { return m_openSide; }

    MenuSlideControllerDelegate *delegate() const { return m_delegate; }
    // The delegate is not owned; it clears itself before it goes.
    void setDelegate(MenuSlideControllerDelegate *delegate) { m_delegate = delegate; }

    PanGestureRecognizer *panGestureRecognizer();
    TapGestureRecognizer *tapGestureRecognizer();

    MenuSlideView *contentView() const { return m_contentView; }
    // Entries waiting in (or running at the head of) the animation queue.
    int pendingAnimations() const { return int(m_animationQueue.size()); }

    ViewController *childViewControllerForStatusBarStyle() const;
    ViewController *childViewControllerForStatusBarHidden() const
    {
        return childViewControllerForStatusBarStyle();
    }

    // State restoration into a plain map of values.
    void encodeRestorableState(QVariantMap &coder) const;
    void decodeRestorableState(const QVariantMap &coder);
    static MenuSlideController *
    viewControllerWithRestorationIdentifierPath(const QStringList &identifierPath,
                                                const QVariantMap &coder);
    QString restorationIdentifier() const { return m_restorationIdentifier; }
    QString restorationClass() const { return m_restorationClass; }
    void performSegue(const QString &identifier);

    // Values a screen reads of the container's geometry (for tests and the base screens).
    void getRevealWidth(qreal *width, qreal *overdraw, int symmetry) const;
    void getBounceBack(bool *bounceBack, bool *stableDrag, int symmetry) const;
    static FrontViewPosition getAdjustedFrontViewPosition(FrontViewPosition position, int symmetry);
    void getDragLocation(qreal *location, qreal *progress, qreal *overProgress) const;
    void getDragLocationx(qreal *location, qreal *progress) const;

    // Gesture delegate answers.
    bool
    gestureShouldReceiveTouch(GestureRecognizer *recognizer, QWidget *target, QPointF pos) override;
    bool gestureShouldBegin(GestureRecognizer *recognizer) override;
    bool gestureShouldRecognizeSimultaneously(GestureRecognizer *recognizer,
                                              GestureRecognizer *other) override;

protected:
    void loadView() override;
    void viewDidAppear(bool animated) override;
    QList<ViewController *> childrenForAppearance() const override;

private:
    friend class MenuSlideView;
    friend class MenuSlideControllerSegueSetController;
    using Completion = std::function<void()>;

    void initDefaultProperties();
    void loadStoryboardControllers();

    void enqueue(std::function<void()> block);
    void dequeue();

    void dispatchSetFrontViewPosition(FrontViewPosition position, bool animated);
    void dispatchPushFrontViewController(ViewController *controller, bool animated);
    void dispatchTransitionOperation(MenuSlideOperation operation,
                                     ViewController *controller,
                                     bool animated);

    void setFrontViewPositionWithDuration(FrontViewPosition position, double duration);
    Completion frontViewDeploymentForNewFrontViewPosition(FrontViewPosition position);
    Completion rearViewDeploymentForNewFrontViewPosition(FrontViewPosition position);
    Completion rightViewDeploymentForNewFrontViewPosition(FrontViewPosition position);
    Completion deploymentForViewController(ViewController *controller,
                                           QWidget *view,
                                           bool appear,
                                           bool disappear);
    Completion deployForViewController(ViewController *controller, QWidget *view);
    Completion undeployForViewController(ViewController *controller);
    void performTransitionOperation(MenuSlideOperation operation,
                                    ViewController *controller,
                                    bool animated);
    Completion
    transitionFromViewController(ViewController *from, ViewController *to, QWidget *view);

    bool panGestureShouldBegin();
    bool tapGestureShouldBegin();
    void handleTapGesture();
    void handleRevealGesture(GestureRecognizer *recognizer);
    void handleRevealGestureStateBegan(PanGestureRecognizer *recognizer);
    void handleRevealGestureStateChanged(PanGestureRecognizer *recognizer);
    void handleRevealGestureStateEnded(PanGestureRecognizer *recognizer);
    void handleRevealGestureStateCancelled(PanGestureRecognizer *recognizer);
    // The pan's place in the content view (its own view moves with the drag).
    QPointF panLocationInContent(PanGestureRecognizer *recognizer) const;
    void recordPanSample(PanGestureRecognizer *recognizer);
    qreal panVelocityX() const;
    void disableUserInteraction();
    void restoreUserInteraction();
    bool isShowing() const;

    QPointer<ViewController> m_rearViewController;
    QPointer<ViewController> m_rightViewController;
    QPointer<ViewController> m_frontViewController;
    FrontViewPosition m_frontViewPosition = FrontViewPositionLeft;
    FrontViewPosition m_rearViewPosition = FrontViewPositionLeft;
    FrontViewPosition m_rightViewPosition = FrontViewPositionLeft;
    FrontViewPosition m_panInitialFrontPosition = FrontViewPositionLeft;
    QPointF m_panStart;
    QList<QPair<qint64, qreal>> m_panSamples;
    qreal m_shadowRadius = 2.5;
    QSizeF m_shadowOffset = QSizeF(0, 2.5);
    qreal m_shadowOpacity = 1.0;
    QColor m_shadowColor = Qt::black;
    bool m_clipsViewsToBounds = false;
    bool m_userInteractionStore = true;
    bool m_openSide = false;
    QPointer<QWidget> m_backView;
    MenuSlideView *m_contentView = nullptr;
    MenuSlidePanGestureRecognizer *m_panGestureRecognizer = nullptr;
    TapGestureRecognizer *m_tapGestureRecognizer = nullptr;
    QList<std::function<void()>> m_animationQueue;
    MenuSlideControllerDelegate *m_delegate = nullptr;
    const MenuSlideStoryboard *m_storyboard = nullptr;
    QString m_restorationIdentifier;
    QString m_restorationClass;
};

// The enclosing side-menu container of a screen (its parents, not itself), or null.
MenuSlideController *menuSlideController(const ViewController *controller);
