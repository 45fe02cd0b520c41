/*
 * Declares the side-menu container controller, which holds up to three child screens (rear, right
 * and front), a content view, a pan and a tap recognizer, and a queue of deferred blocks. Public
 * setters and toggles have private dispatch twins, and the private deployment and transition
 * helpers return Completion closures to be run later. Most tuning is plain public fields with
 * defaults, while the shadow and clipping values sit behind setters. The controller also acts as
 * its own gesture delegate and can save and restore its state through a QVariantMap.
 */
#pragma once

#include "platform/menuslide/menuslideanimationcontroller.h"
#include "platform/menuslide/menuslidecontrollerdelegate.h"
#include "platform/menuslide/menuslidepangesturerecognizer.h"
#include "platform/menuslide/menuslidestoryboard.h"
#include "platform/menuslide/menuslidetransitioncontext.h"
#include "platform/menuslide/menuslidetypes.h"
#include "platform/menuslide/menuslideview.h"
#include "platform/ui/gesturerecognizer.h"
#include "platform/ui/viewcontroller.h"

#include <QColor>
#include <QPointer>
#include <QSizeF>
#include <QVariantMap>

#include <functional>

// The side-menu container: a rear screen (the menu) behind a front screen that slides
// right to show it; position changes and screen replacements run one at a time through a
// queue.
class MenuSlideController : public ViewController, public GestureRecognizerDelegate
{
    Q_OBJECT
public:
    // The right screen is not a parameter here; it can be set later through
    // setRightViewController.
    MenuSlideController(ViewController *rearViewController,
                        ViewController *frontViewController,
                        QObject *parent = nullptr);
    MenuSlideController();
    // As made from a storyboard: initial values only; the screens come from its segues
    // when the view loads.
    static MenuSlideController *initWithStoryboard(const MenuSlideStoryboard &storyboard);
    ~MenuSlideController() override;

    // The children are held by QPointer, so these getters return null once a child object has been
    // destroyed, not a dangling pointer.
    ViewController *rearViewController() const { return m_rearViewController; }
    ViewController *rightViewController() const { return m_rightViewController; }
    ViewController *frontViewController() const { return m_frontViewController; }
    // Every setter defaults to not animating, but the push variant makes the caller choose.
    void setFrontViewController(ViewController *controller, bool animated = false);
    void setRearViewController(ViewController *controller, bool animated = false);
    void setRightViewController(ViewController *controller, bool animated = false);
    void pushFrontViewController(ViewController *controller, bool animated);

    // Starts at FrontViewPositionLeft, the initial value of m_frontViewPosition.
    FrontViewPosition frontViewPosition() const { return m_frontViewPosition; }
    void setFrontViewPosition(FrontViewPosition position, bool animated = false);
    void revealToggleAnimated(bool animated);
    void rightRevealToggleAnimated(bool animated);
    // The menu button's action.
    void revealToggle();
    void rightRevealToggle();

    // Each rear value has a right twin with the same default (260, 60, 40, true, false), so both
    // sides behave alike until one of them is changed.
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

    // The shadow and clip values live in private members, so changes must go through these setters
    // rather than being assigned like the public fields above.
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
    // Unlike backView(), this only tests the pointer and never creates the view; m_backView is a
    // QPointer, so it also reads false once the view is destroyed.
    bool hasBackView() const { return m_backView != nullptr; }
    // Reads m_openSide, which starts false.
    bool openSide() const { return m_openSide; }

    MenuSlideControllerDelegate *delegate() const { return m_delegate; }
    // The delegate is not owned; it clears itself before it goes.
    void setDelegate(MenuSlideControllerDelegate *delegate) { m_delegate = delegate; }

    // The returned type is the base PanGestureRecognizer, while the member is kept as the more
    // specific MenuSlidePanGestureRecognizer; both members start null.
    PanGestureRecognizer *panGestureRecognizer();
    TapGestureRecognizer *tapGestureRecognizer();

    MenuSlideView *contentView() const { return m_contentView; }
    // Entries waiting in (or running at the head of) the animation queue.
    int pendingAnimations() const { return int(m_animationQueue.size()); }

    ViewController *childViewControllerForStatusBarStyle() const;
    // Forwards to the style query, so the same child answers both questions.
    ViewController *childViewControllerForStatusBarHidden() const
    {
        return childViewControllerForStatusBarStyle();
    }

    // State restoration into a plain map of values.
    void encodeRestorableState(QVariantMap &coder) const;
    void decodeRestorableState(const QVariantMap &coder);
    // Static, so restoration can build a controller from the identifier path and map without an
    // existing instance.
    static MenuSlideController *
    viewControllerWithRestorationIdentifierPath(const QStringList &identifierPath,
                                                const QVariantMap &coder);
    QString restorationIdentifier() const { return m_restorationIdentifier; }
    QString restorationClass() const { return m_restorationClass; }
    void performSegue(const QString &identifier);

    // Values a screen reads of the container's geometry (for tests and the base screens).
    void getRevealWidth(qreal *width, qreal *overdraw, int symmetry) const;
    void getBounceBack(bool *bounceBack, bool *stableDrag, int symmetry) const;
    // Static, so the result depends only on the position and symmetry passed in, not on any
    // instance state.
    static FrontViewPosition getAdjustedFrontViewPosition(FrontViewPosition position, int symmetry);
    void getDragLocation(qreal *location, qreal *progress, qreal *overProgress) const;
    // Same as getDragLocation but without the over-progress output.
    void getDragLocationx(qreal *location, qreal *progress) const;

    // Gesture delegate answers.
    bool
    gestureShouldReceiveTouch(GestureRecognizer *recognizer, QWidget *target, QPointF pos) override;
    bool gestureShouldBegin(GestureRecognizer *recognizer) override;
    bool gestureShouldRecognizeSimultaneously(GestureRecognizer *recognizer,
                                              GestureRecognizer *other) override;

protected:
    // m_contentView starts null, and contentView() returns it unchanged, so it stays null until
    // the view is set up.
    void loadView() override;
    void viewDidAppear(bool animated) override;
    QList<ViewController *> childrenForAppearance() const override;

private:
    // These two classes can reach the private members, including the queue and the child pointers.
    friend class MenuSlideView;
    friend class MenuSlideControllerSegueSetController;
    using Completion = std::function<void()>;

    void initDefaultProperties();
    void loadStoryboardControllers();

    // Both work on m_animationQueue, the same list whose size pendingAnimations() reports.
    void enqueue(std::function<void()> block);
    void dequeue();

    // Private twins of the public position, push and replace calls.
    void dispatchSetFrontViewPosition(FrontViewPosition position, bool animated);
    void dispatchPushFrontViewController(ViewController *controller, bool animated);
    void dispatchTransitionOperation(MenuSlideOperation operation,
                                     ViewController *controller,
                                     bool animated);

    // Each of these returns a Completion rather than running all of its work at once, so a caller
    // can order the steps.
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

    // Private checks and handlers for the pan and tap recognizers, separate from the public
    // delegate overrides above.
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
    // Adds to m_panSamples, a list of pairs of a qint64 and a qreal.
    void recordPanSample(PanGestureRecognizer *recognizer);
    qreal panVelocityX() const;
    // The pair shares m_userInteractionStore, which starts true.
    void disableUserInteraction();
    void restoreUserInteraction();
    bool isShowing() const;

    // Held by QPointer, so a destroyed child reads as null here.
    QPointer<ViewController> m_rearViewController;
    QPointer<ViewController> m_rightViewController;
    QPointer<ViewController> m_frontViewController;
    // All four positions start at FrontViewPositionLeft; the pan keeps the front position it
    // started from in its own member.
    FrontViewPosition m_frontViewPosition = FrontViewPositionLeft;
    FrontViewPosition m_rearViewPosition = FrontViewPositionLeft;
    FrontViewPosition m_rightViewPosition = FrontViewPositionLeft;
    FrontViewPosition m_panInitialFrontPosition = FrontViewPositionLeft;
    QPointF m_panStart;
    QList<QPair<qint64, qreal>> m_panSamples;
    // Shadow defaults: radius 2.5, offset 2.5 down, full opacity, black.
    qreal m_shadowRadius = 2.5;
    QSizeF m_shadowOffset = QSizeF(0, 2.5);
    qreal m_shadowOpacity = 1.0;
    QColor m_shadowColor = Qt::black;
    bool m_clipsViewsToBounds = false;
    bool m_userInteractionStore = true;
    bool m_openSide = false;
    QPointer<QWidget> m_backView;
    // Raw pointers that start null.
    MenuSlideView *m_contentView = nullptr;
    MenuSlidePanGestureRecognizer *m_panGestureRecognizer = nullptr;
    TapGestureRecognizer *m_tapGestureRecognizer = nullptr;
    QList<std::function<void()>> m_animationQueue;
    // Not owned; setDelegate stores the pointer as given.
    MenuSlideControllerDelegate *m_delegate = nullptr;
    // Held through a pointer to const, so the controller can read the storyboard but not change it
    // through this member.
    const MenuSlideStoryboard *m_storyboard = nullptr;
    QString m_restorationIdentifier;
    QString m_restorationClass;
};

// The enclosing side-menu container of a screen (its parents, not itself), or null.
MenuSlideController *menuSlideController(const ViewController *controller);
