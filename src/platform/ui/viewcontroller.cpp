/*
 * Gives every screen its lifecycle. view() loads the root view lazily and runs the create hooks in
 * a fixed order. Appearance transitions move a four-state machine and pass on to
 * childrenForAppearance. Child screens are kept in m_children and also made QObject children.
 * present and dismiss stack screens modally over the window with vertical slides. teardown runs
 * once, whether from release, a deferred delete or a parent's teardown; it tears down the children
 * and the presented screen, then destroys events, views and fields.
 */
#include "platform/ui/viewcontroller.h"

#include "platform/kits/analytics.h"
#include "platform/system/application.h"
#include "platform/system/environment.h"
#include "platform/system/notificationcenter.h"
#include "platform/ui/animation.h"
#include "platform/ui/feedback/modalstack.h"
#include "platform/ui/navigationcontroller.h"

#include <QEvent>

// The observer is removed both in teardown and in the destructor.
ViewController::ViewController(QObject *parent)
    : QObject(parent)
{
    // A memory warning reaches every live screen; the screen decides what it may drop.
    NotificationCenter::defaultCenter().addObserver(
        this, Application::DidReceiveMemoryWarningNotification,
        [this](const Notification &) { receiveMemoryWarning(); });
}

ViewController::~ViewController()
{
    // A screen may outlive its environment (deleted late): its centre has gone with it.
    if (NotificationCenter *center = NotificationCenter::existing())
        center->removeObserver(this);
    // Children are still whole objects here: give them their teardown before they go.
    const auto children = m_children;
    // A copy is iterated, so the loop does not depend on m_children staying unchanged while
    // children are torn down and deleted.
    for (const auto &child : children) {
        if (child)
            release(child);
    }
    if (m_presented)
        release(m_presented);
    // The root view is not a QObject child of the screen, so it is deleted here; the QPointer is
    // null if the view has already gone.
    delete m_view.data();
}

void ViewController::release(ViewController *controller)
{
    if (!controller)
        return;
    // teardown runs before delete, so overridden destroy hooks are reached while the object is
    // still whole; inside a destructor they would not be.
    controller->teardown();
    delete controller;
}

bool ViewController::event(QEvent *event)
{
    // deleteLater() arrives here while the object is still whole, so the subclass's
    // teardown hooks can run.
    if (event->type() == QEvent::DeferredDelete)
        teardown();
    return QObject::event(event);
}

void ViewController::teardown()
{
    // A screen can be reached by a parent's teardown, by release and by its deferred delete; only
    // the first call does the work.
    if (m_tornDown)
        return;
    m_tornDown = true;
    if (NotificationCenter *center = NotificationCenter::existing())
        center->removeObserver(this);
    const auto children = m_children;
    for (const auto &child : children) {
        if (child)
            child->teardown();
    }
    if (m_presented)
        m_presented->teardown();
    // The destroy hooks run in reverse of creation: view() creates fields, then views, then
    // events.
    destroyEvents();
    destroyViews();
    destroyFields();
    // The screen is going: what it held is given back once the run is quiet.
    Application::returnFreedBlocksWhenIdle();
}

QWidget *ViewController::view()
{
    // m_loading returns the current view (possibly null) to a loadView that calls view(), instead
    // of loading again.
    if (m_view || m_loading)
        return m_view;
    m_loading = true;
    loadView();
    // If loadView sets no view, the screen gets a blank screen-sized one.
    if (!m_view) {
        auto *v = new QWidget;
        v->resize(Application::ScreenWidth, Application::ScreenHeight);
        m_view = v;
    }
    createFields();
    createViews();
    auto &center = NotificationCenter::defaultCenter();
    center.addObserver(this, Application::DidEnterBackgroundNotification,
                       [this](const Notification &) { enterBackground(); });
    center.addObserver(this, Application::WillEnterForegroundNotification,
                       [this](const Notification &) { enterForeground(); });
    createEvents();
    // Cleared before viewDidLoad, so view() called from there returns the view at once.
    m_loading = false;
    runViewDidLoad();
    return m_view;
}

void ViewController::runViewDidLoad()
{
    loadData();
    viewDidLoad();
}

void ViewController::loadView()
{
    auto *v = new QWidget;
    v->setAttribute(Qt::WA_StyledBackground);
    v->setAutoFillBackground(true);
    QPalette pal = v->palette();
    pal.setColor(QPalette::Window, Qt::white);
    v->setPalette(pal);
    v->resize(Application::ScreenWidth, Application::ScreenHeight);
    setView(v);
}

void ViewController::setView(QWidget *view)
{
    if (m_view == view)
        return;
    // Any previous root view is deleted. The default name joins the class name and "View", so a
    // TabPageController's view gets "TabPageControllerView".
    delete m_view.data();
    m_view = view;
    if (view && view->objectName().isEmpty())
        view->setObjectName(metaObject()->className() + QStringLiteral("View"));
}

bool ViewController::isViewInWindow() const
{
    return m_view && m_view->isVisible();
}

void ViewController::setTitle(const QString &title)
{
    m_title = title;
    navigationItem()->setTitle(title);
    Q_EMIT titleChanged(title);
}

NavigationItem *ViewController::navigationItem()
{
    // Created on first use, taking the title set so far.
    if (!m_navigationItem) {
        m_navigationItem = new NavigationItem(this);
        m_navigationItem->setTitle(m_title);
    }
    return m_navigationItem;
}

void ViewController::addChildViewController(ViewController *child)
{
    // Null, the screen itself and a child it already has are ignored; a child of another screen is
    // taken from that screen first.
    if (!child || child == this || child->m_parent == this)
        return;
    if (child->m_parent)
        child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    child->setParent(this);
    child->m_parent = this;
    m_children.append(child);
}

void ViewController::removeFromParentViewController()
{
    if (!m_parent)
        return;
    m_parent->m_children.removeAll(this);
    m_parent = nullptr;
    setParent(nullptr);
    didMoveToParentViewController(nullptr);
}

QList<ViewController *> ViewController::childViewControllers() const
{
    QList<ViewController *> list;
    for (const auto &c : m_children) {
        if (c)
            list.append(c);
    }
    return list;
}

NavigationController *ViewController::navigationController() const
{
    // Returns the nearest NavigationController among the ancestors, or null.
    for (ViewController *p = m_parent; p; p = p->m_parent) {
        if (auto *nav = qobject_cast<NavigationController *>(p))
            return nav;
    }
    return nullptr;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    const AppearState target = appearing ? AppearState::Appearing : AppearState::Disappearing;
    // A transition is skipped when the screen is already in it or already at its end: appearing
    // while Appeared does nothing, but appearing while Disappearing goes ahead.
    if (m_appearState == target)
        return;
    if (appearing && m_appearState == AppearState::Appeared)
        return;
    if (!appearing && m_appearState == AppearState::Disappeared)
        return;
    // Loads the view before viewWillAppear or viewWillDisappear can touch it.
    view();
    m_appearState = target;
    m_appearAnimated = animated;
    if (!m_analyticsPageName.isEmpty()) {
        Analytics &analytics = Environment::current().kit<Analytics>();
        if (appearing)
            analytics.beginLogPageView(m_analyticsPageName);
        else
            analytics.endLogPageView(m_analyticsPageName);
    }
    if (appearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    // Children get their will-hooks after the screen's own.
    const auto children = childrenForAppearance();
    for (ViewController *c : children)
        c->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    // Only a transition in progress is ended; in any other state neither this screen nor its
    // children are told anything.
    if (m_appearState == AppearState::Appearing) {
        m_appearState = AppearState::Appeared;
        viewDidAppear(m_appearAnimated);
    } else if (m_appearState == AppearState::Disappearing) {
        m_appearState = AppearState::Disappeared;
        viewDidDisappear(m_appearAnimated);
    } else {
        return;
    }
    const auto children = childrenForAppearance();
    for (ViewController *c : children)
        c->endAppearanceTransition();
}

void ViewController::receiveMemoryWarning()
{
    // Data is dropped only for a loaded screen whose view is not visible.
    if (isViewLoaded() && !isViewInWindow())
        cleanData();
    didReceiveMemoryWarning();
}

ViewController *ViewController::presentationRoot()
{
    ViewController *root = this;
    while (root->m_parent)
        root = root->m_parent;
    // Already presenting: the new screen goes over the last one presented.
    while (root->m_presented)
        root = root->m_presented;
    return root;
}

void ViewController::present(ViewController *controller, bool animated,
                             std::function<void()> completion)
{
    if (!controller)
        return;
    ViewController *presenter = presentationRoot();
    if (presenter == controller)
        return;
    // The presented view goes into the presenter's window, or into the application window when the
    // presenter has none.
    QWidget *host = presenter->isViewLoaded() && presenter->view()->window()
                        ? presenter->view()->window()
                        : Application::shared().window();
    presenter->m_presented = controller;
    controller->m_presenting = presenter;
    controller->setParent(presenter);
    QWidget *v = controller->view();
    v->setParent(host);
    const QRect full = host->rect();
    // When animated, the view starts one host height below and slides up: in a host 667 high it
    // moves from y 667 to y 0.
    v->setGeometry(animated ? full.translated(0, full.height()) : full);
    // Over the window's screens from now on, beneath its open alerts and sheets: the one on
    // top of them takes the keys.
    ModalStack::enter(v, ModalStack::Layer::Screen);
    v->show();
    presenter->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    // The QPointers let the completion skip a screen that was deleted before the animation ended.
    QPointer<ViewController> p(presenter);
    QPointer<ViewController> c(controller);
    auto done = [p, c, completion](bool) {
        if (p) {
            p->endAppearanceTransition();
            // The covered screen leaves the window, unless it hosts the presented one.
            if (p->isViewLoaded() && c && !p->view()->isAncestorOf(c->view()))
                p->view()->hide();
        }
        if (c)
            c->endAppearanceTransition();
        if (completion && c)
            completion();
    };
    // 400 ms when animated; a duration of 0 otherwise.
    ViewAnimation(AnimationOptions{animated ? 400 : 0, 0, AnimationCurve::EaseOut})
        .frame(v, full)
        .start(done);
}

void ViewController::dismiss(bool animated, std::function<void()> completion)
{
    ViewController *presenter = nullptr;
    ViewController *presented = nullptr;
    // Called on the presenter itself, the result is its presented screen; otherwise the ancestors
    // are walked to find either the screen that presented one of them or one that is presenting.
    if (m_presented) {
        presenter = this;
    } else {
        for (ViewController *c = this; c; c = c->m_parent) {
            if (c->m_presenting) {
                presenter = c->m_presenting;
                break;
            }
            if (c->m_presented) {
                presenter = c;
                break;
            }
        }
    }
    if (!presenter || !presenter->m_presented)
        return;
    presented = presenter->m_presented;
    // Whatever the dismissed screen presented itself goes with it.
    if (presented->m_presented)
        presented->m_presented->dismiss(false);
    QWidget *v = presented->view();
    // It slides away where it lies: above the screen it covered, beneath any open alert.
    if (presenter->isViewLoaded())
        presenter->view()->show();
    // Sliding away, it counts no more: the focus goes back to where it was.
    ModalStack::leave(v);
    presented->beginAppearanceTransition(false, animated);
    presenter->beginAppearanceTransition(true, animated);
    QPointer<ViewController> p(presenter);
    QPointer<ViewController> c(presented);
    auto done = [p, c, completion](bool) {
        if (c) {
            // Once hidden, the screen is deleted later, and its deferred delete runs its teardown.
            c->view()->hide();
            c->endAppearanceTransition();
        }
        if (p) {
            p->endAppearanceTransition();
            // The link is cleared only if it still names this screen, so a screen presented in the
            // meantime stays linked.
            if (p->m_presented == c)
                p->m_presented = nullptr;
        }
        if (c) {
            c->m_presenting = nullptr;
            c->deleteLater();
        }
        if (completion)
            completion();
    };
    // The view slides down by its own height from where it lies.
    const QRect target = v->geometry().translated(0, v->height());
    ViewAnimation(AnimationOptions{animated ? 400 : 0, 0, AnimationCurve::EaseIn})
        .frame(v, target)
        .start(done);
}
