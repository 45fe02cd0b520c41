#pragma once

#include "platform/ui/navigationitem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class NavigationController;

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
