#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class NavigationController;
class QAbstractButton;

// An item of a navigation bar: a text, an image, a custom view or a fixed space.
class BarButtonItem final : public QObject
{
    Q_OBJECT
public:
    using Action = std::function<void()>;

    BarButtonItem(const QString &title, Action action = {}, QObject *parent = nullptr);
    BarButtonItem(const QIcon &image, Action action = {}, QObject *parent = nullptr);
    // A custom view (a button, usually); the item does not own it until it is shown.
    explicit BarButtonItem(QWidget *customView, QObject *parent = nullptr);
    static BarButtonItem *fixedSpace(qreal width, QObject *parent = nullptr);
    // Takes whatever room is left in a toolbar.
    static BarButtonItem *flexibleSpace(QObject *parent = nullptr);
    bool isFlexibleSpace() const { return m_flexible; }

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QIcon image() const { return m_image; }
    QWidget *customView() const { return m_customView; }
    bool isFixedSpace() const { return m_fixedSpace; }
    qreal width() const { return m_width; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // Presses the item as the user would.
    void trigger();

Q_SIGNALS:
    void triggered();
    void changed();

private:
    BarButtonItem(QObject *parent);
    QString m_title;
    QIcon m_image;
    QPointer<QWidget> m_customView;
    Action m_action;
    bool m_fixedSpace = false;
    bool m_flexible = false;
    qreal m_width = 0;
    bool m_enabled = true;
};

// What a screen shows in the navigation bar while it is on top.
class NavigationItem final : public QObject
{
    Q_OBJECT
public:
    // Every left or right item stands behind a fixed spacer of this width.
    static constexpr qreal ItemMargin = -5;

    using QObject::QObject;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QWidget *titleView() const { return m_titleView; }
    void setTitleView(QWidget *view);

    // Sets the side's items to [spacer of -5, item], or [spacer] alone for null.
    void setLeftBarButtonItem(BarButtonItem *item);
    void setRightBarButtonItem(BarButtonItem *item);
    void setLeftBarButtonItems(const QList<BarButtonItem *> &items);
    void setRightBarButtonItems(const QList<BarButtonItem *> &items);
    // The item itself, without spacers.
    BarButtonItem *leftBarButtonItem() const;
    BarButtonItem *rightBarButtonItem() const;
    QList<BarButtonItem *> leftBarButtonItems() const { return m_left; }
    QList<BarButtonItem *> rightBarButtonItems() const { return m_right; }

    bool hidesBackButton() const { return m_hidesBack; }
    void setHidesBackButton(bool hides);
    // The back item this screen gives to the screen pushed over it (its arrow is shown alone).
    BarButtonItem *backBarButtonItem() const { return m_back; }
    void setBackBarButtonItem(BarButtonItem *item);

Q_SIGNALS:
    void changed();

private:
    QList<BarButtonItem *> withSpacer(BarButtonItem *item);
    void adopt(const QList<BarButtonItem *> &items);
    QString m_title;
    QPointer<QWidget> m_titleView;
    QList<BarButtonItem *> m_left;
    QList<BarButtonItem *> m_right;
    BarButtonItem *m_back = nullptr;
    bool m_hidesBack = false;
};

// A screen: owns a lazily loaded root view and goes through the phone's lifecycle.
//
// Loading the view runs: loadView, createFields, createViews, the background/foreground
// registrations, createEvents, then loadData and viewDidLoad. Teardown (deleteLater(), or
// release()) runs destroyEvents, destroyViews, destroyFields after every registration is gone.
class ViewController : public QObject
{
    Q_OBJECT
public:
    enum class AppearState { Disappeared, Appearing, Appeared, Disappearing };

    explicit ViewController(QObject *parent = nullptr);
    ~ViewController() override;

    // Runs the teardown hooks and deletes the screen now.
    static void release(ViewController *controller);

    QWidget *view();
    bool isViewLoaded() const { return m_view != nullptr; }
    void loadViewIfNeeded() { view(); }
    // Whether the view is on screen now (loaded and visible in a window).
    bool isViewInWindow() const;
    AppearState appearState() const { return m_appearState; }

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    NavigationItem *navigationItem();
    // The page name reported to the analytics kit: page begin as the screen is about to
    // appear, page end as it is about to disappear. Empty (the default) reports nothing.
    QString analyticsPageName() const { return m_analyticsPageName; }
    void setAnalyticsPageName(const QString &name) { m_analyticsPageName = name; }

    // Containment.
    void addChildViewController(ViewController *child);
    void removeFromParentViewController();
    ViewController *parentViewController() const { return m_parent; }
    QList<ViewController *> childViewControllers() const;
    NavigationController *navigationController() const;

    // Modal presentation over the whole window.
    void present(ViewController *controller, bool animated = true,
                 std::function<void()> completion = {});
    // Dismisses what this screen presented, or this screen (or its container) when it is
    // the presented one. The dismissed screen is released after its completion.
    void dismiss(bool animated = true, std::function<void()> completion = {});
    ViewController *presentedViewController() const { return m_presented; }
    ViewController *presentingViewController() const { return m_presenting; }

    // Appearance forwarding, used by containers.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // Memory warning as the application delivers it.
    void receiveMemoryWarning();

    // Lifecycle hooks of every screen; all optional.
    virtual void createFields() {}
    virtual void createViews() {}
    virtual void createEvents() {}
    virtual void loadData() {}
    virtual void enterBackground() {}
    virtual void enterForeground() {}
    virtual void cleanData() {}
    virtual void destroyEvents() {}
    virtual void destroyViews() {}
    virtual void destroyFields() {}

Q_SIGNALS:
    void titleChanged(const QString &title);

protected:
    // Creates the root view; the default is a plain white view of the window's size.
    virtual void loadView();
    void setView(QWidget *view);
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated) }
    virtual void didReceiveMemoryWarning() {}
    virtual void willMoveToParentViewController(ViewController *parent) { Q_UNUSED(parent) }
    virtual void didMoveToParentViewController(ViewController *parent) { Q_UNUSED(parent) }
    // Containers forward appearance to the children that are showing.
    virtual QList<ViewController *> childrenForAppearance() const { return {}; }

    bool event(QEvent *event) override;

private:
    friend class NavigationController;
    friend class Application;
    void teardown();
    void runViewDidLoad();
    ViewController *presentationRoot();

    QPointer<QWidget> m_view;
    QString m_title;
    QString m_analyticsPageName;
    NavigationItem *m_navigationItem = nullptr;
    QPointer<ViewController> m_parent;
    QList<QPointer<ViewController>> m_children;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    AppearState m_appearState = AppearState::Disappeared;
    bool m_loading = false;
    bool m_tornDown = false;
    bool m_appearAnimated = false;
};
