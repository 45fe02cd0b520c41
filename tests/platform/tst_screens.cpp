/*
 * Drives the screen framework through LogScreen, a ViewController that writes each lifecycle hook
 * as "name.hook" into the shared g_log. The tests check the order of those entries as screens are
 * loaded, pushed, popped, presented, switched in tabs, backgrounded and torn down. take drains the
 * log between steps, and only keeps the entries ending with given suffixes. Each test gets a fresh
 * TestEnvironment without a server and moves time with advance, so transitions can be caught
 * halfway; deferred deletions are flushed by hand to reach the teardown hooks. Further tests cover
 * the navigation bar, start-up work after the first frame, opening addresses and notifications.
 */
#include "testenvironment.h"
#include "testmain.h"

#include "platform/kits/analytics.h"
#include "platform/system/application.h"
#include "platform/system/notificationcenter.h"
#include "platform/system/screenregistry.h"
#include "platform/ui/animation.h"
#include "platform/ui/barbuttonitem.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/tabpagecontroller.h"
#include "platform/ui/viewcontroller.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {
// Shared by every LogScreen so the order across several screens can be compared; init clears it.
QStringList g_log;

class LogScreen : public ViewController
{
    Q_OBJECT
public:
    // The name prefixes every log entry and also becomes the screen's title, which the bar tests
    // read back.
    explicit LogScreen(const QString &name = QStringLiteral("s"))
        : m_name(name)
    {
        setTitle(name);
    }
    // Logged after the destroy hooks, so its presence shows that teardown finished.
    ~LogScreen() override { g_log << m_name + QStringLiteral(".dealloc"); }

    void createFields() override { log("createFields"); }
    void createViews() override { log("createViews"); }
    void createEvents() override { log("createEvents"); }
    void loadData() override { log("loadData"); }
    void enterBackground() override { log("enterBackground"); }
    void enterForeground() override { log("enterForeground"); }
    void cleanData() override { log("cleanData"); }
    void destroyEvents() override { log("destroyEvents"); }
    void destroyViews() override { log("destroyViews"); }
    void destroyFields() override { log("destroyFields"); }

protected:
    void loadView() override
    {
        // Logs before calling the base, so loadView stands ahead of anything logged during the
        // load.
        log("loadView");
        ViewController::loadView();
    }
    void viewDidLoad() override { log("viewDidLoad"); }
    void viewWillAppear(bool) override { log("willAppear"); }
    void viewDidAppear(bool) override { log("didAppear"); }
    void viewWillDisappear(bool) override { log("willDisappear"); }
    void viewDidDisappear(bool) override { log("didDisappear"); }
    void didReceiveMemoryWarning() override { log("memoryWarning"); }

private:
    void log(const char *what) { g_log << m_name + QLatin1Char('.') + QLatin1String(what); }
    QString m_name;
};

// Returns what was logged since the last call and empties the log, so each check sees only its own
// step.
QStringList take()
{
    QStringList l = g_log;
    g_log.clear();
    return l;
}

// Keeps the log's order; an entry that ends with several of the keys is added once per key.
QStringList only(const QStringList &log, const QStringList &keep)
{
    QStringList out;
    for (const QString &e : log) {
        for (const QString &k : keep) {
            if (e.endsWith(k))
                out << e;
        }
    }
    return out;
}
} // namespace

class TestScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void hooksRunInOrderOnLoadAndTeardown();
    void pushPopAppearanceOrder();
    void quickRepeatedPushesKeepTheStack();
    void popToRootReleasesTheMiddle();
    void presentAndDismissAppearanceOrder();
    void tabSwitchAppearance();
    void foregroundReachesCoveredScreensUntilDestroyed();
    void memoryWarningCleansOnlyOffscreenScreens();
    void barItemsStandBehindTheSpacer();
    void titleViewGoesWithItsScreen();
    void longTitlesEndInAnEllipsis();
    void customBarViewsGoWithTheirScreen();
    void backArrowPopsAndInteractivePopCanBeSwitchedOff();
    void interactivePopFollowsTheFinger();
    void hiddenBarGivesTheContentTheWholeHeight();
    void pageNamesReachTheAnalyticsKit();
    void registryCreatesScreensByName();
    void rootSwapAndWindowSize();
    void startUpWorkWaitsForTheFirstFrame();
    void aTapRunsTheWaitingStartUpWorkAtOnce();
    void onlyWebAddressesOpen_data();
    void onlyWebAddressesOpen();
    void notificationObserversGoWithTheirOwner();

private:
    std::unique_ptr<TestEnvironment> m_env;
    // Makes a navigation controller around the root, sets it as the window's root and shows the
    // window.
    NavigationController *showNavigation(ViewController *root);
};

void TestScreens::init()
{
    m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options{.startServer = false});
    // Transitions take their real duration, so a test can look between a transition's start and
    // its end.
    Animator::setInstant(false);
    g_log.clear();
}

void TestScreens::cleanup()
{
    m_env.reset();
    // Runs the deletions posted with deleteLater now, so one test's screens are gone before the
    // next test begins.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

NavigationController *TestScreens::showNavigation(ViewController *root)
{
    auto *nav = new NavigationController(root);
    Application::shared().setRootViewController(nav);
    Application::shared().showWindow();
    // Lets the work queued by showing the window run, so the root's appearance hooks are already
    // logged on return.
    m_env->advance(0);
    return nav;
}

void TestScreens::hooksRunInOrderOnLoadAndTeardown()
{
    auto *screen = new LogScreen(QStringLiteral("a"));
    QVERIFY(!screen->isViewLoaded());
    // The view loads on first access and runs the hooks in this order.
    screen->view();
    QCOMPARE(take(),
             QStringList({"a.loadView",
                          "a.createFields",
                          "a.createViews",
                          "a.createEvents",
                          "a.loadData",
                          "a.viewDidLoad"}));
    // A second access finds the view already loaded and runs nothing.
    screen->view();
    QVERIFY(take().isEmpty());
    screen->deleteLater();
    // Flushing only this object's deferred delete runs the destroy hooks, in reverse order of the
    // create ones, and then the destructor.
    QCoreApplication::sendPostedEvents(screen, QEvent::DeferredDelete);
    QCOMPARE(take(),
             QStringList({"a.destroyEvents", "a.destroyViews", "a.destroyFields", "a.dealloc"}));
}

void TestScreens::pushPopAppearanceOrder()
{
    auto *nav = showNavigation(new LogScreen(QStringLiteral("a")));
    const QStringList appear{".willAppear", ".didAppear", ".willDisappear", ".didDisappear"};
    QCOMPARE(only(take(), appear), QStringList({"a.willAppear", "a.didAppear"}));

    nav->pushViewController(new LogScreen(QStringLiteral("b")), true);
    // An animated push calls the will hooks at once and the did hooks when the slide ends.
    QCOMPARE(only(take(), appear), QStringList({"a.willDisappear", "b.willAppear"}));
    // 20 before the end of TransitionMs nothing more has happened; 20 past it, both did hooks have
    // run.
    m_env->advance(NavigationController::TransitionMs - 20);
    QVERIFY(take().isEmpty());
    m_env->advance(40);
    QCOMPARE(take(), QStringList({"a.didDisappear", "b.didAppear"}));
    QCOMPARE(nav->viewControllers().size(), 2);
    QVERIFY(nav->navigationBar()->backButton()->isVisible());
    QCOMPARE(nav->navigationBar()->titleLabel()->text(), QStringLiteral("b"));

    nav->popViewController(true);
    QCOMPARE(take(), QStringList({"b.willDisappear", "a.willAppear"}));
    m_env->advance(NavigationController::TransitionMs + 20);
    // The popped screen is deleted later, so its teardown appears only after this flush.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(take(),
             QStringList({"b.didDisappear",
                          "a.didAppear",
                          "b.destroyEvents",
                          "b.destroyViews",
                          "b.destroyFields",
                          "b.dealloc"}));
    QCOMPARE(nav->viewControllers().size(), 1);
    QVERIFY(!nav->navigationBar()->backButton()->isVisible());
}

void TestScreens::quickRepeatedPushesKeepTheStack()
{
    auto *nav = showNavigation(new LogScreen(QStringLiteral("r")));
    take();
    // Five animated pushes in a row, each faster than the slide, go on top of the root.
    for (int i = 0; i < 5; ++i)
        nav->pushViewController(new LogScreen(QString::number(i)), true);
    // A second push of the same screen is ignored.
    nav->pushViewController(nav->topViewController(), true);
    m_env->advance(1000);
    // The root plus screens 0 to 4 makes 6, since the repeated push added nothing.
    QCOMPARE(nav->viewControllers().size(), 6);
    QCOMPARE(nav->topViewController()->title(), QStringLiteral("4"));
    // Each earlier push finished before the next: every screen appeared and disappeared once.
    const QStringList log = take();
    QCOMPARE(log.count(QStringLiteral("0.didAppear")), 1);
    QCOMPARE(log.count(QStringLiteral("0.didDisappear")), 1);
    QCOMPARE(log.last(), QStringLiteral("4.didAppear"));
    // Only the top view shows.
    int visible = 0;
    for (ViewController *c : nav->viewControllers())
        visible += c->view()->isVisible() ? 1 : 0;
    QCOMPARE(visible, 1);
    // With the bar shown, contentRect is (0, 64, 320, 504), so the expected frame is (0, 0, 320,
    // 504).
    QCOMPARE(nav->topViewController()->view()->geometry(), nav->contentRect().translated(0, -64));

    // Pops in a row, faster than the slide.
    nav->popViewController(true);
    nav->popViewController(true);
    m_env->advance(1000);
    // Two pops from six controllers leave four, with screen 2 on top.
    QCOMPARE(nav->topViewController()->title(), QStringLiteral("2"));
    QVERIFY(nav->topViewController()->view()->isVisible());
}

void TestScreens::popToRootReleasesTheMiddle()
{
    auto *nav = showNavigation(new LogScreen(QStringLiteral("r")));
    nav->pushViewController(new LogScreen(QStringLiteral("m")), false);
    nav->pushViewController(new LogScreen(QStringLiteral("t")), false);
    m_env->advance(0);
    take();
    // The QPointer turns null once the middle screen is deleted.
    QPointer<ViewController> middle = nav->viewControllers().at(1);
    nav->popToRootViewController(true);
    m_env->advance(1000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QStringList log = take();
    QVERIFY(!middle);
    // On the way to the root, the middle screen is dropped without ever appearing.
    QVERIFY(!log.contains(QStringLiteral("m.willAppear")));
    QVERIFY(log.contains(QStringLiteral("m.destroyFields")));
    QVERIFY(log.contains(QStringLiteral("t.didDisappear")));
    QCOMPARE(nav->viewControllers().size(), 1);
}

void TestScreens::presentAndDismissAppearanceOrder()
{
    auto *nav = showNavigation(new LogScreen(QStringLiteral("a")));
    take();
    auto *modal = new NavigationController(new LogScreen(QStringLiteral("m")));
    bool presented = false;
    // The completion runs only when the presentation animation ends.
    nav->topViewController()->present(modal, true, [&] { presented = true; });
    // The modal's view loads before any appearance hook, and the covered screen's willDisappear
    // comes before the modal's willAppear.
    QCOMPARE(take(),
             QStringList({"m.loadView",
                          "m.createFields",
                          "m.createViews",
                          "m.createEvents",
                          "m.loadData",
                          "m.viewDidLoad",
                          "a.willDisappear",
                          "m.willAppear"}));
    QVERIFY(!presented);
    // 500 covers the presentation animation.
    m_env->advance(500);
    QVERIFY(presented);
    QCOMPARE(take(), QStringList({"a.didDisappear", "m.didAppear"}));
    QCOMPARE(nav->presentedViewController(), modal);
    QCOMPARE(Application::shared().topViewController(), modal);
    // The presented controller fills the whole window rect, bar area included.
    QCOMPARE(modal->view()->geometry(), Application::shared().window()->rect());

    bool dismissed = false;
    // Dismissing from inside the presented stack closes the whole presentation.
    modal->topViewController()->dismiss(true, [&] { dismissed = true; });
    QCOMPARE(take(), QStringList({"m.willDisappear", "a.willAppear"}));
    m_env->advance(500);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dismissed);
    // The presented stack is destroyed after the dismissal, as m.dealloc shows.
    QCOMPARE(only(take(), {".didDisappear", ".didAppear", ".dealloc"}),
             QStringList({"m.didDisappear", "a.didAppear", "m.dealloc"}));
    QVERIFY(!nav->presentedViewController());
}

void TestScreens::tabSwitchAppearance()
{
    auto *tabs = new TabPageController;
    auto *nav = showNavigation(tabs);
    Q_UNUSED(nav)
    tabs->setViewControllers(
        {new LogScreen(QStringLiteral("x")), new LogScreen(QStringLiteral("y"))},
        {QStringLiteral("新闻"), QStringLiteral("公告")});
    QCOMPARE(only(take(), {".willAppear", ".didAppear"}),
             QStringList({"x.willAppear", "x.didAppear"}));
    // All four hooks run within the click, with no time advanced: both will hooks first, then both
    // did hooks.
    QTest::mouseClick(tabs->tabButton(1), Qt::LeftButton);
    QCOMPARE(only(take(), {"Appear", "Disappear"}),
             QStringList({"x.willDisappear", "y.willAppear", "x.didDisappear", "y.didAppear"}));
    QCOMPARE(tabs->selectedIndex(), 1);
    QVERIFY(tabs->selectedViewController()->view()->isVisible());
}

void TestScreens::foregroundReachesCoveredScreensUntilDestroyed()
{
    auto *nav = showNavigation(new LogScreen(QStringLiteral("a")));
    nav->pushViewController(new LogScreen(QStringLiteral("b")), false);
    m_env->advance(0);
    take();
    // Background and foreground reach every screen in the stack, bottom first.
    Application::shared().enterBackground();
    Application::shared().enterForeground();
    // a is covered by b and still hears both.
    QCOMPARE(
        take(),
        QStringList(
            {"a.enterBackground", "b.enterBackground", "a.enterForeground", "b.enterForeground"}));
    // Once b is popped and deleted, it hears nothing more.
    nav->popViewController(false);
    m_env->advance(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    take();
    Application::shared().enterBackground();
    Application::shared().enterForeground();
    QCOMPARE(take(), QStringList({"a.enterBackground", "a.enterForeground"}));
    // A second foreground without a background in between is no return.
    Application::shared().enterForeground();
    QVERIFY(take().isEmpty());
}

void TestScreens::memoryWarningCleansOnlyOffscreenScreens()
{
    auto *nav = showNavigation(new LogScreen(QStringLiteral("a")));
    nav->pushViewController(new LogScreen(QStringLiteral("b")), false);
    m_env->advance(0);
    // Never loaded, so the warning runs none of its hooks.
    auto *unloaded = new LogScreen(QStringLiteral("u"));
    take();
    // The warning reaches the screens in the stack; only the one not on screen cleans its data,
    // before its own memoryWarning hook.
    Application::shared().receiveMemoryWarning();
    const QStringList log = take();
    QVERIFY(log.contains(QStringLiteral("a.cleanData")));
    QVERIFY(!log.contains(QStringLiteral("b.cleanData")));
    QVERIFY(!log.contains(QStringLiteral("u.cleanData")));
    QVERIFY(log.indexOf(QStringLiteral("a.cleanData"))
            < log.indexOf(QStringLiteral("a.memoryWarning")));
    QVERIFY(log.contains(QStringLiteral("b.memoryWarning")));
    // Frees the screen that was never placed in a stack.
    ViewController::release(unloaded);
}

void TestScreens::barItemsStandBehindTheSpacer()
{
    auto *screen = new LogScreen(QStringLiteral("a"));
    auto *nav = showNavigation(screen);
    NavigationItem *item = screen->navigationItem();
    int pressed = 0;
    auto *right = new BarButtonItem(QStringLiteral("保存"), [&] { ++pressed; });
    // Setting one right item gives two: first a fixed spacer of −5, then the item.
    item->setRightBarButtonItem(right);
    QCOMPARE(item->rightBarButtonItems().size(), 2);
    QVERIFY(item->rightBarButtonItems().first()->isFixedSpace());
    QCOMPARE(item->rightBarButtonItems().first()->width(), -5.0);
    QCOMPARE(item->rightBarButtonItem(), right);
    // Clearing the left item still leaves its spacer.
    item->setLeftBarButtonItem(nullptr);
    QCOMPARE(item->leftBarButtonItems().size(), 1);
    QVERIFY(item->leftBarButtonItems().first()->isFixedSpace());

    QWidget *button = nav->navigationBar()->widgetForItem(right);
    QVERIFY(button);
    // 16 points of margin less the 5-point spacer.
    QCOMPARE(nav->navigationBar()->width() - (button->x() + button->width()), 11);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(pressed, 1);

    // A view of fixed size keeps it and sits centred on the bar, like the title.
    auto *back = new QToolButton;
    back->setFixedSize(44, 44);
    // The item wraps a custom view, and the bar keeps that view's fixed 44 × 44 size.
    item->setLeftBarButtonItem(new BarButtonItem(back, item));
    NavigationBar *bar = nav->navigationBar();
    QCOMPARE(back->size(), QSize(44, 44));
    QCOMPARE(back->geometry().center().y(), bar->titleLabel()->geometry().center().y());
}

void TestScreens::titleViewGoesWithItsScreen()
{
    auto *screen = new LogScreen(QStringLiteral("a"));
    auto *nav = showNavigation(screen);
    auto *titleView = new QLabel(QStringLiteral("a long title"));
    screen->navigationItem()->setTitleView(titleView);
    // While its screen is on top, the title view takes the place of the text label.
    QVERIFY(titleView->isVisible());
    QVERIFY(!nav->navigationBar()->titleLabel()->isVisible());

    // Pushed without animation, so advance(0) is enough for b's plain title to take over.
    nav->pushViewController(new LogScreen(QStringLiteral("b")), false);
    m_env->advance(0);
    QVERIFY(!titleView->isVisible());
    QVERIFY(nav->navigationBar()->titleLabel()->isVisible());
    QCOMPARE(nav->navigationBar()->titleLabel()->text(), QStringLiteral("b"));

    nav->popViewController(false);
    // After the pop, a's title view comes back and the label hides again.
    m_env->advance(1000);
    QVERIFY(titleView->isVisible());
    QVERIFY(!nav->navigationBar()->titleLabel()->isVisible());
}

void TestScreens::customBarViewsGoWithTheirScreen()
{
    // Pushed and popped again and again, a screen with its own bar buttons leaves nothing
    // behind in the bar.
    auto *nav = showNavigation(new LogScreen(QStringLiteral("a")));
    auto *screen = new LogScreen(QStringLiteral("b"));
    // The QPointer tells whether the button was deleted once its screen went away.
    QPointer<QPushButton> button = new QPushButton(QStringLiteral("b"));
    screen->navigationItem()->setRightBarButtonItem(
        new BarButtonItem(button, screen->navigationItem()));
    nav->pushViewController(screen, false);
    m_env->advance(0);
    QVERIFY(button && button->isVisible());
    nav->popViewController(false);
    m_env->advance(1000);
    // The button is expected to be gone only after the popped screen's deferred deletions are
    // flushed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!button);
}

void TestScreens::backArrowPopsAndInteractivePopCanBeSwitchedOff()
{
    auto *nav = showNavigation(new LogScreen(QStringLiteral("a")));
    nav->pushViewController(new LogScreen(QStringLiteral("b")), false);
    m_env->advance(0);
    auto *back = qobject_cast<QToolButton *>(nav->navigationBar()->backButton());
    // The back button carries no text.
    QVERIFY(back->text().isEmpty());
    QTest::mouseClick(back, Qt::LeftButton);
    m_env->advance(1000);
    QCOMPARE(nav->viewControllers().size(), 1);

    nav->pushViewController(new LogScreen(QStringLiteral("c")), false);
    m_env->advance(0);
    // With interactive pop off, a drag from the left edge across the screen must not pop.
    nav->setInteractivePopEnabled(false);
    QWidget *v = nav->topViewController()->view();
    // Pressed 5 from the left edge, then moved in steps of 40 up to 300, with time advanced by 16
    // between moves.
    QTest::mousePress(v, Qt::LeftButton, {}, QPoint(5, 200));
    for (int x = 20; x <= 300; x += 40) {
        m_env->advance(16);
        QTest::mouseMove(v, QPoint(x, 200));
    }
    QTest::mouseRelease(v, Qt::LeftButton, {}, QPoint(300, 200));
    m_env->advance(1000);
    QCOMPARE(nav->viewControllers().size(), 2);
}

void TestScreens::interactivePopFollowsTheFinger()
{
    auto *nav = showNavigation(new LogScreen(QStringLiteral("a")));
    nav->pushViewController(new LogScreen(QStringLiteral("b")), false);
    m_env->advance(0);
    take();
    QWidget *v = nav->topViewController()->view();
    QWidget *container = nav->view();
    // A short drag goes back where it was.
    QTest::mousePress(container, Qt::LeftButton, {}, QPoint(5, 300));
    m_env->advance(100);
    QTest::mouseMove(container, QPoint(60, 300));
    m_env->advance(100);
    QTest::mouseMove(container, QPoint(80, 300));
    // The top view trails the finger: moved from 5 to 80, it sits at 80 − 5 = 75.
    QCOMPARE(v->x(), 75);
    m_env->advance(200);
    // Released at 80, short of the middle of the 320-wide window, the view slides back to 0 and
    // nothing is popped.
    QTest::mouseRelease(container, Qt::LeftButton, {}, QPoint(80, 300));
    m_env->advance(500);
    QCOMPARE(nav->viewControllers().size(), 2);
    QCOMPARE(v->x(), 0);
    // The aborted drag starts the pop's will hooks, then reverses them, and ends with b shown
    // again.
    QCOMPARE(take(),
             QStringList({"b.willDisappear",
                          "a.willAppear",
                          "b.willAppear",
                          "a.willDisappear",
                          "b.didAppear",
                          "a.didDisappear"}));
    // Past the middle it pops.
    QTest::mousePress(container, Qt::LeftButton, {}, QPoint(5, 300));
    // Steps of 40 up to 240 pass 160, the middle of 320.
    for (int x = 40; x <= 240; x += 40) {
        m_env->advance(100);
        QTest::mouseMove(container, QPoint(x, 300));
    }
    QTest::mouseRelease(container, Qt::LeftButton, {}, QPoint(240, 300));
    m_env->advance(500);
    QCOMPARE(nav->viewControllers().size(), 1);
}

void TestScreens::hiddenBarGivesTheContentTheWholeHeight()
{
    auto *nav = showNavigation(new LogScreen(QStringLiteral("a")));
    // The 64-high bar sits above a 504-high content area in the 320 × 568 window.
    QCOMPARE(nav->contentRect(), QRect(0, 64, 320, 504));
    // An animated hide, which 500 covers; after it the content has all 568 and the bar sits above
    // the top edge.
    nav->setNavigationBarHidden(true, true);
    m_env->advance(500);
    QCOMPARE(nav->contentRect(), QRect(0, 0, 320, 568));
    QCOMPARE(nav->topViewController()->view()->height(), 568);
    QVERIFY(nav->navigationBar()->geometry().bottom() < 0);

    // Hidden at once, before the root's queued appearance has finished: the root still gets
    // the whole height.
    auto *quick = new NavigationController(new LogScreen(QStringLiteral("b")));
    // Hidden without animation, on a controller whose root has not appeared yet.
    quick->setNavigationBarHidden(true);
    m_env->advance(0);
    QCOMPARE(quick->topViewController()->view()->height(), 568);
    delete quick;
}

void TestScreens::pageNamesReachTheAnalyticsKit()
{
    auto kit = std::make_unique<MemoryAnalytics>();
    MemoryAnalytics *analytics = kit.get();
    // Installs a MemoryAnalytics, which records the names of pages begun and ended.
    m_env->env().setKit<Analytics>(std::move(kit));
    auto *root = new LogScreen(QStringLiteral("root"));
    root->setAnalyticsPageName(QStringLiteral("RootView"));
    auto *nav = showNavigation(root);
    auto *next = new LogScreen(QStringLiteral("next"));
    next->setAnalyticsPageName(QStringLiteral("NextView"));
    nav->pushViewController(next, true);
    m_env->advance(1000);
    nav->popViewController(true);
    m_env->advance(1000);
    // Each appearance begins a page and each disappearance ends one, so RootView has begun again
    // but not yet ended.
    QCOMPARE(analytics->pagesBegun(),
             (QStringList{QStringLiteral("RootView"),
                          QStringLiteral("NextView"),
                          QStringLiteral("RootView")}));
    QCOMPARE(analytics->pagesEnded(),
             (QStringList{QStringLiteral("RootView"), QStringLiteral("NextView")}));
}

void TestScreens::registryCreatesScreensByName()
{
    // Registers LogScreen under a name; create builds one from that name and returns null for a
    // name never registered.
    ScreenRegistry::registerScreen<LogScreen>(QStringLiteral("LogViewController"));
    ViewController *s = ScreenRegistry::create(QStringLiteral("LogViewController"));
    QVERIFY(qobject_cast<LogScreen *>(s));
    QVERIFY(!ScreenRegistry::create(QStringLiteral("NoSuchViewController")));
    QVERIFY(ScreenRegistry::names().contains(QStringLiteral("LogViewController")));
    ViewController::release(s);
}

void TestScreens::longTitlesEndInAnEllipsis()
{
    auto *nav = showNavigation(new LogScreen(QStringLiteral("a")));
    const QString title = QStringLiteral("关于进一步加强全省道路交通安全管理工作的通知和实施细则");
    auto *b = new LogScreen(QStringLiteral("b"));
    nav->pushViewController(b, false);
    // The title is set after the push, so the bar must pick up a change on the screen already on
    // top.
    b->setTitle(title);
    QLabel *label = nav->navigationBar()->titleLabel();
    const QString shown = label->text();
    // The shown text is the title cut short with an ellipsis (U+2026): a prefix of the title that
    // fits the label's width.
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
    QVERIFY(title.startsWith(shown.chopped(1)));
    QVERIFY(label->fontMetrics().horizontalAdvance(shown) <= label->width());
    // A title that fits stays whole.
    b->setTitle(QStringLiteral("新闻详情"));
    QCOMPARE(label->text(), QStringLiteral("新闻详情"));
}

void TestScreens::rootSwapAndWindowSize()
{
    // The window is titled with the name the application gave itself.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("众安行"));
    showNavigation(new LogScreen(QStringLiteral("a")));
    QCOMPARE(Application::shared().window()->size(), QSize(320, 568));
    QCOMPARE(Application::shared().window()->windowTitle(), QStringLiteral("众安行"));
    take();
    auto *b = new LogScreen(QStringLiteral("b"));
    // Swapping the root makes the old root disappear and the new one appear, and the old root is
    // deleted later.
    Application::shared().setRootViewController(b);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(
        only(take(), {"Appear", "Disappear", "dealloc"}),
        QStringList(
            {"a.willDisappear", "b.willAppear", "a.didDisappear", "b.didAppear", "a.dealloc"}));
    QCOMPARE(Application::shared().rootViewController(), b);
    int badge = -1;
    // badgeNumberChanged reports the new count.
    connect(
        &Application::shared(), &Application::badgeNumberChanged, this, [&](int n) { badge = n; });
    Application::shared().setBadgeNumber(3);
    QCOMPARE(badge, 3);
}

// Records the first paint that reaches the application's window.
class FirstPaintLog final : public QObject
{
public:
    explicit FirstPaintLog(QStringList *log)
        : m_log(log)
    {}
    // Records the paint only once, and returns false so every event still reaches its widget.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == Application::shared().window()
            && !m_log->contains(QStringLiteral("paint")))
            m_log->append(QStringLiteral("paint"));
        return false;
    }

private:
    QStringList *m_log;
};

void TestScreens::startUpWorkWaitsForTheFirstFrame()
{
    QStringList log;
    // With the window hidden the work runs on the next turn of the event loop.
    Application::shared().afterFirstFrame(this, [&log] { log << QStringLiteral("hidden"); });
    QVERIFY(log.isEmpty());
    // The work does not run at once: the log is still empty, and QTRY waits for the next turn.
    QTRY_COMPARE(log, QStringList({"hidden"}));
    log.clear();

    FirstPaintLog paints(&log);
    // Watches every object in the application for the first paint of the window.
    qApp->installEventFilter(&paints);
    // Handed in while the application launches, before its window is shown: it waits for
    // the frame all the same, and keeps its place in the order.
    Application::shared().afterFirstFrame(this, [&log] { log << QStringLiteral("first"); });
    auto *nav = new NavigationController(new LogScreen(QStringLiteral("a")));
    Application::shared().setRootViewController(nav);
    Application::shared().showWindow();
    Application::shared().afterFirstFrame(this, [&log] { log << QStringLiteral("work"); });
    // Work whose context is destroyed before the frame is dropped.
    auto *gone = new QObject;
    Application::shared().afterFirstFrame(gone, [&log] { log << QStringLiteral("gone"); });
    delete gone;
    QVERIFY(log.isEmpty());
    // The work waits for the paint, then runs in the order it was handed in, without the gone
    // entry.
    QTRY_COMPARE(log, QStringList({"paint", "first", "work"}));
    // Once the frame is up, later work only waits for the next turn.
    Application::shared().afterFirstFrame(this, [&log] { log << QStringLiteral("later"); });
    // Even after the frame, the work does not run at once.
    QCOMPARE(log.size(), 3);
    QTRY_COMPARE(log, QStringList({"paint", "first", "work", "later"}));
    qApp->removeEventFilter(&paints);
}

void TestScreens::aTapRunsTheWaitingStartUpWorkAtOnce()
{
    QStringList log;
    FirstPaintLog paints(&log);
    qApp->installEventFilter(&paints);
    auto *nav = new NavigationController(new LogScreen(QStringLiteral("a")));
    Application::shared().setRootViewController(nav);
    Application::shared().showWindow();
    Application::shared().afterFirstFrame(this, [&log] { log << QStringLiteral("menu"); });
    Application::shared().afterFirstFrame(this, [&log] { log << QStringLiteral("cities"); });
    // A tap that needs the work before the frame is up: it runs now, in its order...
    Application::shared().finishStartupWork();
    QCOMPARE(log, QStringList({"menu", "cities"}));
    // ...and not again once the frame comes.
    QTRY_VERIFY(log.contains(QStringLiteral("paint")));
    // advance(0) runs anything still queued, and nothing runs twice.
    m_env->advance(0);
    QCOMPARE(log, QStringList({"menu", "cities", "paint"}));
    qApp->removeEventFilter(&paints);
}

void TestScreens::onlyWebAddressesOpen_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opens");
    // Only http and https addresses with a host open, and the case of the scheme does not matter.
    QTest::newRow("http") << "http://www.example.com/a" << true;
    QTest::newRow("https") << "HTTPS://www.example.com/" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("tel") << "tel:110" << false;
    QTest::newRow("no host") << "http:///x" << false;
}

void TestScreens::onlyWebAddressesOpen()
{
    QFETCH(QString, url);
    QFETCH(bool, opens);
    QList<QUrl> opened;
    // The opener records addresses instead of opening them, so it must be called only for the
    // allowed ones.
    Application::shared().setUrlOpener([&](const QUrl &u) {
        opened << u;
        return true;
    });
    // openUrl returns whether the address was handed on.
    QCOMPARE(Application::shared().openUrl(QUrl(url)), opens);
    QCOMPARE(opened.size(), opens ? 1 : 0);
}

void TestScreens::notificationObserversGoWithTheirOwner()
{
    auto &center = NotificationCenter::defaultCenter();
    int calls = 0;
    auto *owner = new QObject;
    // Observers are kept per owner, and deleting the owner removes them.
    center.addObserver(owner, QStringLiteral("x"), [&](const Notification &n) {
        ++calls;
        QCOMPARE(n.userInfo.value(QStringLiteral("k")).toInt(), 7);
    });
    // An observer that destroys another during delivery does not crash the post.
    auto *victim = new QObject;
    // Deletes victim during the post; victim's own observer is then skipped, so calls stays at 1.
    center.addObserver(owner, QStringLiteral("x"), [&](const Notification &) { delete victim; });
    center.addObserver(victim, QStringLiteral("x"), [&](const Notification &) { ++calls; });
    center.post(QStringLiteral("x"), nullptr, {{QStringLiteral("k"), 7}});
    QCOMPARE(calls, 1);
    // Deleting owner drops both of its observers, so the second post calls nothing.
    delete owner;
    center.post(QStringLiteral("x"), nullptr, {{QStringLiteral("k"), 7}});
    QCOMPARE(calls, 1);
}

ZOR_TEST_MAIN(TestScreens)
#include "tst_screens.moc"
