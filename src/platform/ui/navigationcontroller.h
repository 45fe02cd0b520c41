#pragma once

#include "platform/ui/gesturerecognizer.h"
#include "platform/ui/viewcontroller.h"

#include <QColor>
#include <QPixmap>

class QLabel;
class QToolButton;

// The bar at the top of a navigation controller: background image stretched with 10-point
// caps, white title, back arrow without text, left and right items.
class NavigationBar final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Height = 64;
    static constexpr int StatusHeight = 20;
    static constexpr int SideMargin = 16;

    explicit NavigationBar(QWidget *parent = nullptr);

    // The look every new bar starts with (the application sets it once at launch).
    static void setDefaultBackgroundImage(const QPixmap &image);
    static QPixmap defaultBackgroundImage();

    void setBackgroundImage(const QPixmap &image);
    QPixmap backgroundImage() const { return m_background; }
    void setBarTintColor(const QColor &color);
    QColor barTintColor() const { return m_barTint; }
    // The colour of the items' text and of the back arrow.
    void setTintColor(const QColor &color);
    QColor tintColor() const { return m_tint; }
    void setTitleColor(const QColor &color);

    // Shows `item`; the back arrow when `showBack`.
    void setItem(NavigationItem *item, bool showBack);
    NavigationItem *item() const { return m_item; }
    QWidget *backButton() const;
    QLabel *titleLabel() const { return m_titleLabel; }
    // The widgets of the items as laid out (for tests).
    QWidget *widgetForItem(BarButtonItem *item) const;

Q_SIGNALS:
    void backPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void relayout();
    QWidget *makeItemWidget(BarButtonItem *item);

    QPixmap m_background;
    QColor m_barTint = QColor(0x1e, 0x6f, 0xd9);
    QColor m_tint = Qt::white;
    QColor m_titleColor = Qt::white;
    QPointer<NavigationItem> m_item;
    bool m_showBack = false;
    QLabel *m_titleLabel = nullptr;
    QToolButton *m_back = nullptr;
    QList<QPair<BarButtonItem *, QWidget *>> m_left;
    QList<QPair<BarButtonItem *, QWidget *>> m_right;
    QMetaObject::Connection m_itemConnection;
};

// A stack of screens with a bar; pushes slide in from the right, pops slide back.
class NavigationController : public ViewController, private GestureRecognizerDelegate
{
    Q_OBJECT
public:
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

    QList<QPointer<ViewController>> m_stack;
    NavigationBar *m_bar = nullptr;
    QWidget *m_content = nullptr;
    bool m_barHidden = false;
    bool m_interactivePop = true;
    PanGestureRecognizer *m_edgePan = nullptr;
    quint64 m_transition = 0;
    // Interactive pop under way.
    QPointer<ViewController> m_popFrom;
    QPointer<ViewController> m_popTo;
};
