/*
 * Declares a container screen that keeps an ordered stack of child controllers and shows the top
 * one in a content area under a NavigationBar, which can be hidden. Pushes, pops and wholesale
 * replacement of the stack may animate, and m_transition marks when one is under way. A left-edge
 * pan recognizer can pop interactively, with the two screens involved held in m_popFrom and
 * m_popTo. The delegate base is inherited privately, so its callback is not part of the public
 * interface.
 */
#pragma once

#include "platform/ui/gesturerecognizer.h"
#include "platform/ui/navigationbar.h"
#include "platform/ui/viewcontroller.h"

// A stack of screens with a bar; pushes slide in from the right, pops slide back.
class NavigationController : public ViewController, private GestureRecognizerDelegate
{
    Q_OBJECT
public:
    // Length of an animated push or pop, in milliseconds.
    static constexpr int TransitionMs = 350;

    explicit NavigationController(ViewController *root = nullptr, QObject *parent = nullptr);
    ~NavigationController() override;

    void pushViewController(ViewController *controller, bool animated = true);
    ViewController *popViewController(bool animated = true);
    QList<ViewController *> popToViewController(ViewController *controller, bool animated = true);
    QList<ViewController *> popToRootViewController(bool animated = true);
    void setViewControllers(const QList<ViewController *> &controllers, bool animated = false);

    QList<ViewController *> viewControllers() const;
    ViewController *topViewController() const;
    ViewController *visibleViewController() const;
    bool isTransitioning() const { return m_transition != 0; }

    NavigationBar *navigationBar();
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    // The swipe from the left edge that pops the top screen.
    PanGestureRecognizer *interactivePopGestureRecognizer() const { return m_edgePan; }
    void setInteractivePopEnabled(bool enabled);
    bool isInteractivePopEnabled() const { return m_interactivePop; }

    // The content area below the bar.
    QRect contentRect() const;

protected:
    void loadView() override;
    QList<ViewController *> childrenForAppearance() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool gestureShouldBegin(GestureRecognizer *recognizer) override;
    void finishTransition();
    void transition(ViewController *from, ViewController *to, bool push, bool animated,
                    const QList<ViewController *> &removed);
    void updateBar();
    void layoutContent();
    void onEdgePan(GestureRecognizer *recognizer);
    bool isShowing() const;

    // Entries are QPointers, so one reads as null once its controller is destroyed elsewhere
    // instead of dangling.
    QList<QPointer<ViewController>> m_stack;
    NavigationBar *m_bar = nullptr;
    QWidget *m_content = nullptr;
    bool m_barHidden = false;
    bool m_interactivePop = true;
    PanGestureRecognizer *m_edgePan = nullptr;
    // Zero means no transition; isTransitioning tests only this, so any nonzero value counts as
    // one under way.
    quint64 m_transition = 0;
    // Interactive pop under way.
    QPointer<ViewController> m_popFrom;
    QPointer<ViewController> m_popTo;
};
