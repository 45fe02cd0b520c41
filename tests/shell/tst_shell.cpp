/*
 * Drives the application shell end to end inside a ScreenWorld with no local server. Each test
 * launches AppDelegate, pumps the simulated clock and event queue, and checks one area: the
 * introduction pages, the slide-out menu and its rows, the login and gesture-password gates,
 * logout, sharing, network alerts, background and foreground handling, and notifications. init
 * builds a fresh world and registers small screens under the names the shell looks up, so the
 * shell builds these rather than full screens; cleanup destroys the world again. The helpers
 * launch, openMenu and selectRow wrap the steps most tests repeat, and each pumps the environment
 * so queued work finishes before the checks. Shared state such as ShareModel::shareInstance(),
 * UserDefaults and the secure store is set directly to put the shell into each case.
 */
#include "platform/system/scheduler.h"
#include "screenworld.h"
#include "tabletesting.h"
#include "testmain.h"

#include "core/gesturepasswordstore.h"
#include "core/storedlogin.h"
#include "shell/appdelegate.h"
#include "shell/base2viewcontroller.h"
#include "shell/baseviewcontroller.h"
#include "shell/gates.h"
#include "shell/intropagescontroller.h"
#include "shell/leftmenuviewcontroller.h"

#include "core/sharemodel.h"
#include "platform/kits/analytics.h"
#include "platform/kits/pushservice.h"
#include "platform/kits/shareservice.h"
#include "platform/system/application.h"
#include "platform/system/reachability.h"
#include "platform/system/screenregistry.h"
#include "platform/system/securestore.h"
#include "platform/system/userdefaults.h"
#include "platform/ui/animation.h"
#include "platform/ui/controls/imageview.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/feedback/toast.h"
#include "platform/ui/navigationcontroller.h"

#include <QLabel>
#include <QTest>

namespace {

// Home screen, registered under the name ViewController; mapView() and revealController(), checked
// in the later-launch test, come from its Base2ViewController base, and the constructor only sets
// its title.
class FakeHome : public Base2ViewController
{
    Q_OBJECT
public:
    FakeHome() { setTitle(QStringLiteral("首页")); }
};

// Row screen that carries only a title, so tests can tell which row is in front by comparing
// frontTop(c)->title().
class FakeTabbed : public BaseViewController
{
    Q_OBJECT
public:
    // Empty title by default; Titled passes a fixed one for each registered row screen.
    explicit FakeTabbed(const QString &title = QString())
        : m_title(title)
    {}

protected:
    // The title from the constructor is applied at load time, after the base's own viewDidLoad has
    // run.
    void viewDidLoad() override
    {
        BaseViewController::viewDidLoad();
        setTitle(m_title);
    }

private:
    QString m_title;
};

// Empty login screen: tests only check that a modally presented navigation controller has one of
// these on top.
class FakeLogin : public ViewController
{
    Q_OBJECT
};

// Gesture verification screen. Because type is declared as a MEMBER property, the shell can set it
// by property name, and the tests then read the plain field. It holds the title of the protected
// screen that asked for the check, and stays empty when the menu gate presents the screen.
class FakeVerify : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(QString type MEMBER type)
public:
    QString type;
};

// Turns a string constant into a distinct FakeTabbed type, so each registered screen name gets its
// own class. A string literal cannot be a template argument, which is why the titles below are
// namespace-scope arrays.
template<const char *Title>
class Titled : public FakeTabbed
{
public:
    Titled()
        : FakeTabbed(QString::fromUtf8(Title))
    {}
};
// UTF-8 titles of the row screens; tests compare front screen titles against the same text to tell
// which row opened.
const char kCentre[] = "我的众安行";
const char kCars[] = "我的车辆";
const char kNews[] = "新闻中心";

// Top screen of the container's front navigation stack. Returns null when the front controller is
// not a NavigationController, because qobject_cast yields null then.
ViewController *frontTop(MenuSlideController *c)
{
    auto *nav = qobject_cast<NavigationController *>(c->frontViewController());
    return nav ? nav->topViewController() : nullptr;
}

} // namespace

// The slots other than init, cleanup and the _data provider are test cases. init and cleanup run
// around every case and its data rows, so each starts from a new world with nothing registered or
// stored from the one before.
class TestShell : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void firstLaunchShowsTheIntroduction();
    void laterLaunchShowsTheContainerAtOnce();
    void introductionPagesAndSwipeToEnter();
    void launchConfiguresTheKits();
    // Supplies one row per authentication status for the test below; QtTest runs that test once
    // per row.
    void menuHeaderFollowsTheSession_data();
    void menuHeaderFollowsTheSession();
    void rowsOpenScreensAndReselectionOnlyCloses();
    void loggedOutRowPresentsLogin();
    void loginGateOpensTheRowAfterLogin();
    void gestureGateTakesPrecedence();
    void logoutClearsTheStoredLogin();
    void logoutWhileLoggedOutOnlyToasts();
    void shareReportsAndToasts();
    void networkAlertOnlyWhenStillOffline();
    void networkAlertWaitsBeneathANewerOne();
    void noNetworkToldWithoutABackend();
    void backgroundAndForeground();
    void protectedScreenAsksForThePatternOnReturn();
    void relaunchAsksForThePatternAgain();
    void customMessageShowsItsTitle();
    void remoteNotificationShowsNothing();

private:
    void registerStandIns();
    // With false, the defaults are marked as launched before, so the shell skips the introduction.
    void launch(bool firstLaunch = false);
    LeftMenuViewController *menu();
    void openMenu();
    // Row indices as the tests use them: 0 home, 1 user centre, 2 cars, 3 news, 5 a screen not
    // built yet, 7 share, 8 logout.
    void selectRow(int row);
    // No local service: the shell's stand-in screens send nothing. The shell makes the window.
    std::unique_ptr<ScreenWorld> m_world;
};

void TestShell::init()
{
    // A new world for each test; the previous one was destroyed in cleanup.
    m_world = std::make_unique<ScreenWorld>(
        ScreenWorld::Options{.environment = {.startServer = false}});
    // Must follow the world's creation, because the registry lives in the environment the world
    // has just built.
    registerStandIns();
}

// The registry belongs to the environment: each test, and each run of it, registers them.
void TestShell::registerStandIns()
{
    // The shell builds its home screen under the name ViewController. The next three names are row
    // screens, and the last two are the modal screens the gates present.
    ScreenRegistry::registerScreen<FakeHome>(QStringLiteral("ViewController"));
    ScreenRegistry::registerScreen<Titled<kCentre>>(QStringLiteral("MyZORViewController"));
    ScreenRegistry::registerScreen<Titled<kCars>>(QStringLiteral("MyCarViewController"));
    ScreenRegistry::registerScreen<Titled<kNews>>(QStringLiteral("NewsCenterViewController"));
    ScreenRegistry::registerScreen<FakeLogin>(QStringLiteral("LoginViewController"));
    ScreenRegistry::registerScreen<FakeVerify>(
        QStringLiteral("VerifyGesturePasswordViewController"));
}

void TestShell::cleanup()
{
    // Destroying the world tears down the shell and its environment before the next init.
    m_world.reset();
}

// Starts the shell and then runs five zero-length passes of the environment. These let queued
// calls and instant animations started by launching, and any work they start in turn, complete
// before the caller checks anything.
void TestShell::launch(bool firstLaunch)
{
    // Left unset on a first launch, so the shell shows the introduction and sets the flag itself.
    if (!firstLaunch)
        m_world->env->defaults().setValue(ShellKeys::everLaunched, true);
    // A failing QVERIFY here returns only from this helper; the failure is recorded, but the
    // calling test carries on.
    QVERIFY(AppDelegate::shared()->didFinishLaunching());
    for (int i = 0; i < 5; ++i)
        m_world->env->advance(0);
}

// Expects the container's rear slot to hold a NavigationController whose top screen is the menu;
// the cast result is dereferenced unchecked.
LeftMenuViewController *TestShell::menu()
{
    auto *nav = qobject_cast<NavigationController *>(
        AppDelegate::shared()->viewController()->rearViewController());
    return qobject_cast<LeftMenuViewController *>(nav->topViewController());
}

void TestShell::openMenu()
{
    // The tests call this only while the menu is closed, for instance after selectRow has closed
    // it. The five zero passes let the slide finish.
    AppDelegate::shared()->viewController()->revealToggle();
    for (int i = 0; i < 5; ++i)
        m_world->env->advance(0);
}

void TestShell::selectRow(int row)
{
    // Taps the row in section zero, then runs whatever the tap queued; animations are not advanced
    // here.
    menu()->tableview()->tapRow({0, row});
    m_world->env->runQueued();
}

void TestShell::firstLaunchShowsTheIntroduction()
{
    // Passing true leaves everLaunched unset, and the shell then sets both everLaunched and
    // firstLaunch itself.
    launch(true);
    UserDefaults &d = m_world->env->defaults();
    QVERIFY(d.boolValue(ShellKeys::everLaunched));
    QVERIFY(d.boolValue(ShellKeys::firstLaunch));
    // Every launch, the first one too, finds a gesture check pending.
    QVERIFY(d.boolValue(GesturePasswordStore::CheckPendingKey));
    AppDelegate *app = AppDelegate::shared();
    IntroPagesController *intro = app->introductionView();
    QVERIFY(intro);
    QCOMPARE(Application::shared().rootViewController(), intro);
    // Five pages, which matches the 5 * 320 content width checked in the swipe test.
    QCOMPARE(intro->pageControl()->numberOfPages(), 5);
    QCOMPARE(intro->enterButton()->text(), QStringLiteral("进入众安行"));
    // The enter button starts fully transparent; it only fades in on the last page.
    QCOMPARE(ViewProps::alpha(intro->enterButton()), 0.0);
    saveScreenshot(Application::shared().window(), QStringLiteral("introduction"));
    // The container is built already, behind the introduction.
    QVERIFY(app->viewController());
    QCOMPARE(app->nav()->topViewController(), app->viewController());

    // Entering removes the introduction and makes the navigation controller the root; one zero
    // pass is enough for that.
    intro->enterButton()->click();
    m_world->env->advance(0);
    QVERIFY(!app->introductionView());
    QCOMPARE(Application::shared().rootViewController(), app->nav());
    // The root navigation bar stays hidden; the home screen shows its own bar inside the
    // container.
    QVERIFY(app->nav()->isNavigationBarHidden());
    QVERIFY(qobject_cast<FakeHome *>(frontTop(app->viewController())));
}

void TestShell::laterLaunchShowsTheContainerAtOnce()
{
    launch(false);
    AppDelegate *app = AppDelegate::shared();
    QVERIFY(!m_world->env->defaults().boolValue(ShellKeys::firstLaunch));
    QVERIFY(!app->introductionView());
    QCOMPARE(Application::shared().rootViewController(), app->nav());
    MenuSlideController *c = app->viewController();
    auto *home = qobject_cast<FakeHome *>(frontTop(c));
    QVERIFY(home);
    // The home screen was loaded before it joined the container: it finds it on show.
    QCOMPARE(home->revealController(), c);
    QCOMPARE(c->panGestureRecognizer()->view(), home->view());
    // The home map stays hidden, which is why the loop below finds no map request among the sent
    // ones.
    QVERIFY(home->mapView()->isHidden());
    // Its map was never shown: no tile was asked for.
    for (const SentRequest &sent : m_world->env->sent())
        QVERIFY2(!sent.path.contains(QLatin1String("/maps/")), qPrintable(sent.path));
    // Interactive pop is off on the front navigation stack, and the menu button exists with an
    // empty title.
    QVERIFY(!home->navigationController()->isInteractivePopEnabled());
    QVERIFY(home->navigationItem()->leftBarButtonItem());
    QVERIFY(home->navigationItem()->leftBarButtonItem()->title().isEmpty());
    QVERIFY(!home->navigationController()->navigationBar()->backgroundImage().isNull());
    // The container fills the window under the hidden root bar; the home screen fills the
    // rest below its own bar.
    QCOMPARE(c->view()->size(), QSize(320, 568));
    // Of the 568-point window height, 64 points go to the home screen's bar, which leaves 504.
    QCOMPARE(home->view()->size(), QSize(320, 568 - 64));
    saveScreenshot(Application::shared().window(), QStringLiteral("menu-closed"));

    // The menu button opens the menu.
    home->navigationItem()->leftBarButtonItem()->trigger();
    m_world->env->advance(0);
    m_world->env->advance(0);
    QCOMPARE(c->frontViewPosition(), FrontViewPositionRight);
    // While logged out, the header shows the fixed logged-out text rather than a user name.
    QCOMPARE(menu()->nameLab()->text(), QStringLiteral("未登录"));
    // The avatar is rounded by its 45-point corner radius, not cut by a jagged mask.
    QCOMPARE(menu()->headImage()->cornerRadius(), 45.0);
    QVERIFY(menu()->headImage()->mask().isEmpty());
    // Opening the menu reports exactly one page begin to analytics, named LeftMenuView.
    QCOMPARE(m_world->analytics->pagesBegun(), QStringList({"LeftMenuView"}));
    // Its list ends on the window's bottom: scrolled to its end, "退出登录" shows whole.
    QVERIFY(lastRowShowsWhole(menu()->tableview()));
    saveScreenshot(Application::shared().window(), QStringLiteral("menu-open"));
}

void TestShell::introductionPagesAndSwipeToEnter()
{
    // Animations are made timed here, so each 450 ms advance below is what lets a fade complete.
    Animator::setInstant(false);
    launch(true);
    IntroPagesController *intro = AppDelegate::shared()->introductionView();
    ScrollView *scroll = intro->pagingScrollView();
    // One page per 320-point screen width: five pages give a content size of 1600 by 568.
    QCOMPARE(scroll->contentSize(), QSizeF(5 * 320, 568));
    // An offset of 4 * 320 = 1280 is the fifth page, index 4, the last one.
    scroll->setContentOffset(QPointF(4 * 320, 0));
    QCOMPARE(intro->pageControl()->currentPage(), 4);
    m_world->env->advance(450);
    // On the last page the enter button fades in and the page dots fade out.
    QCOMPARE(ViewProps::alpha(intro->enterButton()), 1.0);
    QCOMPARE(ViewProps::alpha(intro->pageControl()), 0.0);
    // Back to page four: the dots return.
    scroll->setContentOffset(QPointF(3 * 320, 0));
    m_world->env->advance(450);
    QCOMPARE(ViewProps::alpha(intro->enterButton()), 0.0);
    scroll->setContentOffset(QPointF(4 * 320, 0));
    m_world->env->advance(450);

    // A rightward swipe on the last page stays; a leftward one enters.
    auto swipe = [&](int dx) {
        QWidget *target = scroll->contentView()->childAt(QPoint(4 * 320 + 160, 300));
        // QVERIFY inside the lambda returns only from the lambda, not from the test.
        QVERIFY(target);
        const QPoint start = target->mapFrom(scroll->contentView(), QPoint(4 * 320 + 160, 300));
        QTest::mousePress(target, Qt::LeftButton, {}, start);
        for (int i = 1; i <= 4; ++i) {
            m_world->env->advance(16);
            QTest::mouseMove(target, start + QPoint(dx * i / 4, 0));
        }
        QTest::mouseRelease(target, Qt::LeftButton, {}, start + QPoint(dx, 0));
        m_world->env->advance(1000);
    };
    // A positive dx drags to the right, toward the previous page, so the introduction stays open.
    swipe(80);
    QVERIFY(AppDelegate::shared()->introductionView());
    // It paged back: return to the last page.
    QCOMPARE(intro->pageControl()->currentPage(), 3);
    scroll->setContentOffset(QPointF(4 * 320, 0));
    m_world->env->advance(450);
    // A negative dx drags to the left, past the last page, and that enters the shell.
    swipe(-80);
    QVERIFY(!AppDelegate::shared()->introductionView());
    QCOMPARE(Application::shared().rootViewController(), AppDelegate::shared()->nav());
}

void TestShell::launchConfiguresTheKits()
{
    launch();
    PushService &push = m_world->env->env().kit<PushService>();
    // The push kit counts seven registered notification types.
    QCOMPARE(push.registeredTypes(), 7);
    QVERIFY(push.isSetUp());
    QCOMPARE(push.badge(), 0);
    // The device carries exactly one push tag: the capital city name taken from ShareModel.
    QCOMPARE(push.tags(), QSet<QString>({ShareModel::capitalCityName()}));
    QVERIFY(!push.deviceToken().isEmpty());
    QCOMPARE(m_world->analytics->appKey(), QStringLiteral("0f6df5d42b7a70f44f1d417a"));
    QCOMPARE(m_world->analytics->reportPolicy(), 1);
    QCOMPARE(m_world->analytics->names(QStringLiteral("start")), QStringList({"NO_Store"}));
    ShareService &share = m_world->env->env().kit<ShareService>();
    QCOMPARE(share.wxAppId(), QStringLiteral("wx3f0e9d2c7b4a1e8f"));
    QCOMPARE(share.qqAppId(), QStringLiteral("1987263504"));
    // Call-backs of the chat apps reach the share kit; others are refused.
    AppDelegate *app = AppDelegate::shared();
    // A scheme equal to the chat app id, or tencent followed by the QQ id, is handled by the share
    // kit; any other scheme makes openUrl return false.
    QVERIFY(app->openUrl(QUrl(QStringLiteral("wx3f0e9d2c7b4a1e8f://oauth?code=1"))));
    QVERIFY(app->openUrl(QUrl(QStringLiteral("tencent1987263504://qzapp"))));
    QVERIFY(!app->openUrl(QUrl(QStringLiteral("evil://x"))));
    // With the test environment's network up, the session already reports networking at launch.
    QCOMPARE(ShareModel::shareInstance()->NetWorking(), true);
}

void TestShell::menuHeaderFollowsTheSession_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("text");
    // Status codes 5, 2 and 1 each get their own header text. Any other value, such as 3 or an
    // empty string, gets the same fallback text.
    QTest::newRow("applying") << "5"
                              << "申请认证中";
    QTest::newRow("failed") << "2"
                            << "实名认证失败";
    QTest::newRow("verified") << "1"
                              << "已实名认证";
    QTest::newRow("other") << "3"
                           << "暂无信息";
    QTest::newRow("empty") << ""
                           << "暂无信息";
}

void TestShell::menuHeaderFollowsTheSession()
{
    QFETCH(QString, status);
    QFETCH(QString, text);
    launch();
    // The session is set online before the menu opens, so the header shows the authentication
    // status instead of the logged-out text.
    ShareModel::shareInstance()->setOnline(true);
    ShareModel::shareInstance()->setAuth_status(status);
    openMenu();
    QCOMPARE(menu()->nameLab()->text(), text);
}

void TestShell::rowsOpenScreensAndReselectionOnlyCloses()
{
    launch();
    MenuSlideController *c = AppDelegate::shared()->viewController();
    ViewController *home = c->frontViewController();
    openMenu();
    // Row 0 is the screen already in front: it stays there and the menu just closes.
    selectRow(0);
    QCOMPARE(c->frontViewController(), home);
    QCOMPARE(c->frontViewPosition(), FrontViewPositionLeft);

    openMenu();
    // Row 3 builds the news screen and makes it the new front controller.
    selectRow(3);
    ViewController *news = c->frontViewController();
    QVERIFY(news != home);
    QCOMPARE(frontTop(c)->title(), QStringLiteral("新闻中心"));
    // presentedRow records the row now shown, and navFrontController keeps the front controller
    // that row opened.
    QCOMPARE(menu()->presentedRow(), 3);
    QCOMPARE(c->frontViewPosition(), FrontViewPositionLeft);
    QCOMPARE(menu()->navFrontController(), news);
    // The news screen takes the container's gestures: the tap on its view, the pan on it or
    // (once the old screen has gone) on the front view around it.
    QWidget *newsView = frontTop(c)->view();
    QCOMPARE(c->tapGestureRecognizer()->view(), newsView);
    QWidget *panView = c->panGestureRecognizer()->view();
    QVERIFY(panView == newsView || panView->isAncestorOf(newsView));
    QVERIFY(frontTop(c)->navigationItem()->leftBarButtonItem());
    openMenu();
    // Choosing the row already shown keeps the same controller and only closes the menu.
    selectRow(3);
    QCOMPARE(c->frontViewController(), news);
    QCOMPARE(c->frontViewPosition(), FrontViewPositionLeft);
    // A row whose screen has not been built yet leaves everything as it was.
    openMenu();
    selectRow(5);
    QCOMPARE(c->frontViewController(), news);
    QCOMPARE(menu()->presentedRow(), 3);
}

void TestShell::loggedOutRowPresentsLogin()
{
    launch();
    MenuSlideController *c = AppDelegate::shared()->viewController();
    ViewController *home = c->frontViewController();
    openMenu();
    // Row 2 needs a login. While logged out, the login screen is presented modally inside its own
    // navigation controller, and the front screen and presentedRow stay at home and 0.
    selectRow(2);
    auto *modal = qobject_cast<NavigationController *>(Application::shared().topViewController());
    QVERIFY(modal);
    QVERIFY(qobject_cast<FakeLogin *>(modal->topViewController()));
    QCOMPARE(c->frontViewController(), home);
    QCOMPARE(menu()->presentedRow(), 0);
}

void TestShell::loginGateOpensTheRowAfterLogin()
{
    int asked = 0;
    // Replaces the login gate with one that counts its calls, logs the session in, and completes
    // with false.
    Gates::setLoginGate([&](ViewController *, Gates::Completion completion) {
        ++asked;
        ShareModel::shareInstance()->setOnline(true);
        // The invitation declined: the row opens all the same.
        completion(false);
    });
    launch();
    MenuSlideController *c = AppDelegate::shared()->viewController();
    openMenu();
    selectRow(2);
    // The gate was asked once, and row 2 still opened, showing its title, although completion was
    // false.
    QCOMPARE(asked, 1);
    QCOMPARE(frontTop(c)->title(), QStringLiteral("我的车辆"));
    QCOMPARE(menu()->presentedRow(), 2);

    // The avatar: logged in, a new user centre every time, with the row set to 1.
    openMenu();
    // While online, login() on the avatar opens the user centre as row 1 without asking the gate.
    menu()->login();
    m_world->env->runQueued();
    ViewController *first = c->frontViewController();
    QCOMPARE(frontTop(c)->title(), QStringLiteral("我的众安行"));
    QCOMPARE(menu()->presentedRow(), 1);
    openMenu();
    menu()->login();
    m_world->env->runQueued();
    // A second tap builds a new controller instead of reusing the first, and the gate count stays
    // at 1 because the session is already online.
    QVERIFY(c->frontViewController() != first);
    QCOMPARE(asked, 1);
}

void TestShell::gestureGateTakesPrecedence()
{
    launch();
    ShareModel::shareInstance()->setOnline(true);
    // A saved pattern, with the lock on and a check pending, makes row 1 present the verification
    // screen before anything else.
    QVERIFY(GesturePasswordStore::save(QStringLiteral("0124")));
    m_world->env->defaults().setBool(GesturePasswordStore::LockEnabledKey, true);
    m_world->env->defaults().setBool(GesturePasswordStore::CheckPendingKey, true);
    MenuSlideController *c = AppDelegate::shared()->viewController();
    ViewController *home = c->frontViewController();
    openMenu();
    selectRow(1);
    auto *modal = qobject_cast<NavigationController *>(Application::shared().topViewController());
    QVERIFY(modal);
    auto *verify = qobject_cast<FakeVerify *>(modal->topViewController());
    QVERIFY(verify);
    // When the menu presents the verification screen, type is left empty.
    QVERIFY(verify->type.isEmpty());
    QCOMPARE(c->frontViewController(), home);
    // Dismissed without animation; the zero pass completes the dismissal.
    modal->dismiss(false);
    m_world->env->advance(0);

    // With the lock off the row opens at once; rows other than 1 and 2 never meet the gate.
    m_world->env->defaults().setBool(GesturePasswordStore::LockEnabledKey, false);
    // The menu is not reopened: the tap goes straight to the menu's table, which still exists.
    selectRow(1);
    QCOMPARE(frontTop(c)->title(), QStringLiteral("我的众安行"));
}

void TestShell::logoutClearsTheStoredLogin()
{
    launch();
    ShareModel *session = ShareModel::shareInstance();
    session->setOnline(true);
    session->setUsername(QStringLiteral("13800000000"));
    UserDefaults &d = m_world->env->defaults();
    // Fills every place a login leaves data: the user name and old password in defaults, both lock
    // flags, and secure-store entries for the login digest and the pattern.
    d.setValue(StoredLogin::UserNameKey, QStringLiteral("13800000000"));
    d.setValue(StoredLogin::LegacyPasswordKey, QStringLiteral("x"));
    d.setBool(GesturePasswordStore::LockEnabledKey, true);
    d.setBool(GesturePasswordStore::CheckPendingKey, true);
    SecureStore &store = m_world->env->secureStore();
    store.write(StoredLogin::Service, StoredLogin::Account, "digest");
    store.write(GesturePasswordStore::Service, GesturePasswordStore::Account, "0125");
    MenuSlideController *c = AppDelegate::shared()->viewController();
    openMenu();
    // Row 3 is opened first so the test can check that logout brings the front back to home.
    selectRow(3);
    openMenu();
    // While online, row 8 asks for confirmation in an alert; button 1 confirms.
    selectRow(8);
    QCOMPARE(AlertView::visibleAlerts().size(), 1);
    AlertView *alert = AlertView::visibleAlerts().first();
    QCOMPARE(alert->title(), QStringLiteral("退出登录"));
    QCOMPARE(alert->buttonTitles(), QStringList({"取消", "确定"}));
    alert->clickButton(1);
    m_world->env->runQueued();

    QVERIFY(!d.contains(StoredLogin::UserNameKey));
    QVERIFY(!d.contains(StoredLogin::LegacyPasswordKey));
    // Logout clears the pending check but keeps the lock setting, while the pattern itself is
    // removed from the secure store.
    QCOMPARE(d.boolValue(GesturePasswordStore::CheckPendingKey), false);
    QCOMPARE(d.boolValue(GesturePasswordStore::LockEnabledKey), true);
    QVERIFY(!store.read(StoredLogin::Service, StoredLogin::Account));
    QVERIFY(!store.read(GesturePasswordStore::Service, GesturePasswordStore::Account));
    QVERIFY(!session->Online());
    QVERIFY(session->username().isEmpty());
    auto *modal = qobject_cast<NavigationController *>(Application::shared().topViewController());
    // Afterwards the login screen is presented, the front is home again, and the row is back to 0.
    QVERIFY(modal && qobject_cast<FakeLogin *>(modal->topViewController()));
    QVERIFY(qobject_cast<FakeHome *>(frontTop(c)));
    QCOMPARE(menu()->presentedRow(), 0);
}

void TestShell::logoutWhileLoggedOutOnlyToasts()
{
    launch();
    openMenu();
    // While logged out, row 8 shows one toast and no alert.
    selectRow(8);
    QVERIFY(AlertView::visibleAlerts().isEmpty());
    QCOMPARE(ScreenWorld::toastCount(), 1);
    QVERIFY(ScreenWorld::toastShown(QStringLiteral("您还未登录")));
}

void TestShell::shareReportsAndToasts()
{
    launch();
    MenuSlideController *c = AppDelegate::shared()->viewController();
    openMenu();
    // Row 7 opens the share sheet with eight platforms in this order; its first button title
    // matches the first platform.
    selectRow(7);
    ShareService &share = m_world->env->env().kit<ShareService>();
    QVERIFY(share.sheet());
    QCOMPARE(share.sheetPlatforms(),
             QStringList(
                 {"wxsession", "wxtimeline", "qzone", "sina", "qq", "tencent", "douban", "sms"}));
    QCOMPARE(share.sheet()->buttonTitles().first(), QStringLiteral("微信好友"));
    // The menu stays open under the sheet.
    QCOMPARE(c->frontViewPosition(), FrontViewPositionRight);
    // Button 0 shares to the first platform.
    share.sheet()->clickButton(0);
    m_world->env->advance(0);
    QCOMPARE(share.shares().size(), 1);
    // The shared text has a fixed opening and ends with the link.
    QVERIFY(share.shares().first().text.startsWith(QStringLiteral("澜禾公安众安行")));
    QVERIFY(
        share.shares().first().text.endsWith(QStringLiteral("http://www.lanhe-gat.example/zor")));
    QVERIFY(ScreenWorld::toastShown(QStringLiteral("成功分享到微信朋友")));
    QCOMPARE(m_world->analytics->events(), QStringList({"share"}));
    // On the menu, inside the part the front screen leaves uncovered.
    QWidget *window = Application::shared().window();
    const QList<QLabel *> shown = window->findChildren<QLabel *>(QStringLiteral("toast"));
    QCOMPARE(shown.size(), 1);
    QVERIFY(menu()->view()->isAncestorOf(shown.first()));
    // The toast's rectangle in window coordinates must lie between the window's left edge and the
    // front view's left edge, that is, inside the strip the open menu shows.
    const QRect toast(shown.first()->mapTo(window, QPoint(0, 0)), shown.first()->size());
    const int frontLeft = c->frontViewController()->view()->mapTo(window, QPoint(0, 0)).x();
    QVERIFY2(
        toast.left() >= 0 && toast.right() < frontLeft,
        qPrintable(
            QStringLiteral("%1..%2 | %3").arg(toast.left()).arg(toast.right()).arg(frontLeft)));

    // A success response keyed by a platform name produces a toast that names that platform.
    ShareService::Response sina;
    sina.responseCode = ShareService::Success;
    sina.data.insert(QStringLiteral("sina"), QString());
    menu()->didFinishGetUMSocialDataInViewController(sina);
    QVERIFY(ScreenWorld::toastShown(QStringLiteral("sina 分享成功")));
    saveScreenshot(window, QStringLiteral("menu-share-toast"));
    // A cancelled share: only the event.
    const int toasts = ScreenWorld::toastCount();
    // A default Response is not a success, so no toast appears. The event count still reaches 3:
    // the sheet share, the sina response, and this one.
    menu()->didFinishGetUMSocialDataInViewController(ShareService::Response());
    QCOMPARE(ScreenWorld::toastCount(), toasts);
    QCOMPARE(m_world->analytics->events().size(), 3);
}

void TestShell::networkAlertOnlyWhenStillOffline()
{
    launch();
    QUrl opened;
    bool opens = true;
    // Records the URL asked for and returns opens, so the test decides whether the settings page
    // opens.
    AppDelegate::shared()->setSettingsOpener([&](const QUrl &url) {
        opened = url;
        return opens;
    });
    ShareModel *session = ShareModel::shareInstance();
    FakeReachability &net = m_world->env->reachability();

    // Back within 2.0 s: no alert.
    net.setStatus(Reachability::NotReachable);
    m_world->env->advance(0);
    QVERIFY(!session->NetWorking());
    m_world->env->advance(1500);
    // The network is back after 1500 ms, so the pending alert is dropped; at 2500 ms none has
    // shown.
    net.setStatus(Reachability::ReachableViaWiFi);
    m_world->env->advance(0);
    QVERIFY(session->NetWorking());
    m_world->env->advance(1000);
    QVERIFY(AlertView::visibleAlerts().isEmpty());

    // Gone for longer, twice in a row: one alert.
    net.setStatus(Reachability::NotReachable);
    m_world->env->advance(100);
    // A second NotReachable at 100 ms does not restart the wait. The alert appears at 100 + 1899 +
    // 1 = 2000 ms after the first report, and there is only one.
    net.setStatus(Reachability::NotReachable);
    m_world->env->advance(1899);
    QVERIFY(AlertView::visibleAlerts().isEmpty());
    m_world->env->advance(1);
    QCOMPARE(AlertView::visibleAlerts().size(), 1);
    m_world->env->advance(200);
    QCOMPARE(AlertView::visibleAlerts().size(), 1);
    AlertView *alert = AlertView::visibleAlerts().first();
    QCOMPARE(alert->message(), QStringLiteral("请为众安行打开网络服务"));
    QCOMPARE(alert->buttonTitles(), QStringList({"设置", "取消"}));
    // Tag 100 marks the network alert.
    QCOMPARE(alert->tag(), 100);
    alert->clickButton(0);
    // The settings button opens prefs:root; because the opener succeeds, no toast follows.
    QCOMPARE(opened, QUrl(QStringLiteral("prefs:root")));
    QCOMPARE(ScreenWorld::toastCount(), 0);

    // Where the system has no settings page to open, the user is told where to go.
    opens = false;
    // Runs the deferred deletion of the answered alert, so visibleAlerts holds only the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    net.setStatus(Reachability::NotReachable);
    m_world->env->advance(2000);
    QCOMPARE(AlertView::visibleAlerts().size(), 1);
    AlertView::visibleAlerts().first()->clickButton(0);
    // When the opener fails, the same button shows the settings hint as a toast instead.
    QCOMPARE(ScreenWorld::toastCount(), 1);
    QVERIFY(ScreenWorld::toastShown(AppDelegate::networkSettingsHint()));
}

void TestShell::networkAlertWaitsBeneathANewerOne()
{
    // The network alert, covered by an alert that came after it, is still the one open: a
    // further loss of the network does not bring it up again over the newer one.
    launch();
    FakeReachability &net = m_world->env->reachability();
    net.setStatus(Reachability::NotReachable);
    m_world->env->advance(2000);
    QCOMPARE(AlertView::visibleAlerts().size(), 1);
    // QPointer reads null if the alert is deleted, so the later checks would catch a deletion.
    QPointer<AlertView> network = AlertView::visibleAlerts().first();
    QPointer<AlertView> newer
        = AlertView::show(QStringLiteral("更新提示"),
                          QStringLiteral("业务指南数据包更新"),
                          QString(),
                          {QStringLiteral("暂不更新"), QStringLiteral("现在更新")});
    // The newer alert hides the one beneath it.
    QVERIFY(!network->isVisible());
    net.setStatus(Reachability::ReachableViaWiFi);
    m_world->env->advance(100);
    net.setStatus(Reachability::NotReachable);
    m_world->env->advance(2000);
    // The list keeps the order the alerts were shown in, oldest first.
    QCOMPARE(AlertView::visibleAlerts(), (QList<AlertView *>{network, newer}));
    QVERIFY(newer->isVisible());
    QVERIFY(!network->isVisible());
    // Answered, the newer one gives way to the network alert, as it was.
    newer->clickButton(0);
    QCOMPARE(AlertView::visibleAlerts(), QList<AlertView *>{network});
    QVERIFY(network->isVisible());
}

void TestShell::noNetworkToldWithoutABackend()
{
    // A machine without a network manager (no backend loads) and without a network: only
    // the loopback interface, as under `unshare -n`.
    QList<SystemReachability::Interface> interfaces{{true, true, {QHostAddress::LocalHost}}};
    // The first callable reports no backend. The second lists the interfaces, captured by
    // reference, so appending to the list later changes what the next poll sees.
    m_world->env->env().setReachability(std::make_unique<SystemReachability>(
        [] { return false; }, [&interfaces] { return interfaces; }));
    launch();
    m_world->env->runQueued();
    ShareModel *session = ShareModel::shareInstance();
    QVERIFY(!session->NetWorking());
    m_world->env->advance(2000);
    QCOMPARE(AlertView::visibleAlerts().size(), 1);
    QCOMPARE(AlertView::visibleAlerts().first()->message(),
             QStringLiteral("请为众安行打开网络服务"));
    // Button 1 cancels the alert.
    AlertView::visibleAlerts().first()->clickButton(1);

    // A cable comes in: the network is there at the next look.
    interfaces.append({true, false, {QHostAddress(QStringLiteral("192.0.2.2"))}});
    // The added interface is found on the next poll, InterfacePollMs later.
    m_world->env->advance(SystemReachability::InterfacePollMs);
    QVERIFY(session->NetWorking());
}

void TestShell::backgroundAndForeground()
{
    launch();
    Application &app = Application::shared();
    app.setBadgeNumber(3);
    PushService &push = m_world->env->env().kit<PushService>();
    // One delivered while away, one still pending (a ride's reminder).
    push.scheduleLocalNotification({QStringLiteral("提醒"), QDateTime(), {}});
    push.scheduleLocalNotification(
        {QStringLiteral("稍后"), m_world->env->clock().now().addSecs(3600), {}});
    QVERIFY(!ShareModel::shareInstance()->Online());
    // As a passed check leaves it: going away sets it again, and saves it at once.
    GesturePasswordStore::setCheckPending(false);
    // Counts the saves beforehand, so an increase shows the defaults were synchronized on entering
    // the background.
    const int saves = m_world->env->defaults().synchronizeCount();
    app.enterBackground();
    QVERIFY(m_world->env->defaults().boolValue(GesturePasswordStore::CheckPendingKey));
    QVERIFY(m_world->env->defaults().synchronizeCount() > saves);
    QCOMPARE(app.badgeNumber(), 0);
    // Entering the background starts a background task with a non-zero id.
    QVERIFY(AppDelegate::shared()->backgroundTask() != 0);
    m_world->env->advance(0);
    QCOMPARE(push.deliveredLocalNotifications().size(), 1);
    app.setBadgeNumber(2);
    app.enterForeground();
    // Returning to the foreground zeroes the badge and clears delivered notifications.
    QCOMPARE(app.badgeNumber(), 0);
    QVERIFY(push.deliveredLocalNotifications().isEmpty());
    // The scheduled ones are cancelled too (a ride's reminder with them).
    QVERIFY(push.scheduledLocalNotifications().isEmpty());
    // An hour later, the cancelled reminder still does not fire.
    m_world->env->advance(3600'000);
    QVERIFY(push.deliveredLocalNotifications().isEmpty());
    // The share kit was activated once.
    QCOMPARE(m_world->env->env().kit<ShareService>().activations(), 1);
    // A local notification in the foreground shows as a toast.
    AppDelegate::shared()->didReceiveLocalNotification({QStringLiteral("该挪车了"), {}, {}});
    QVERIFY(ScreenWorld::toastShown(QStringLiteral("该挪车了")));
    // One that comes due while the application runs reaches the delegate the same way.
    push.scheduleLocalNotification(
        {QStringLiteral("行程已超过30分钟"), m_world->env->clock().now().addSecs(60), {}});
    // One second short of due nothing shows; the last second delivers the notification as a toast.
    m_world->env->advance(59'000);
    QVERIFY(!ScreenWorld::toastShown(QStringLiteral("行程已超过30分钟")));
    m_world->env->advance(1'000);
    QVERIFY(ScreenWorld::toastShown(QStringLiteral("行程已超过30分钟")));
}

void TestShell::protectedScreenAsksForThePatternOnReturn()
{
    launch();
    ShareModel::shareInstance()->setOnline(true);
    MenuSlideController *c = AppDelegate::shared()->viewController();
    openMenu();
    selectRow(1);
    auto *centre = qobject_cast<BaseViewController *>(frontTop(c));
    QVERIFY(centre);
    QCOMPARE(centre->title(), QStringLiteral("我的众安行"));
    // As the real user centre does.
    centre->setGestureProtected(true);
    Application &app = Application::shared();

    // Lock off: nothing on return.
    app.enterBackground();
    app.enterForeground();
    m_world->env->advance(0);
    // centre->nav() holds the presented verification navigation controller; it is null when none
    // is shown.
    QVERIFY(!centre->nav());

    QVERIFY(GesturePasswordStore::save(QStringLiteral("0124")));
    m_world->env->defaults().setBool(GesturePasswordStore::LockEnabledKey, true);
    app.enterBackground();
    app.enterForeground();
    m_world->env->advance(0);
    QVERIFY(centre->nav());
    auto *verifyNav = qobject_cast<NavigationController *>(centre->nav());
    // type carries the protected screen's title.
    QCOMPARE(qobject_cast<FakeVerify *>(verifyNav->topViewController())->type,
             QStringLiteral("我的众安行"));
    // Going to the background dismisses it; the next return presents a new one.
    QPointer<ViewController> first = centre->nav();
    app.enterBackground();
    m_world->env->advance(0);
    // Runs the deferred deletion so the QPointer becomes null once the dismissed controller is
    // gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    app.enterForeground();
    m_world->env->advance(0);
    QVERIFY(centre->nav());

    // Logged out: nothing.
    centre->nav()->dismiss(false);
    m_world->env->advance(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Logged out, the return asks for nothing even with the lock on and the screen protected.
    ShareModel::shareInstance()->setOnline(false);
    app.enterBackground();
    app.enterForeground();
    m_world->env->advance(0);
    QVERIFY(!centre->nav());

    // The screen's flag decides, not its title.
    ShareModel::shareInstance()->setOnline(true);
    centre->setGestureProtected(false);
    app.enterBackground();
    app.enterForeground();
    m_world->env->advance(0);
    QVERIFY(!centre->nav());
    centre->setTitle(QStringLiteral("另一个标题"));
    centre->setGestureProtected(true);
    app.enterBackground();
    app.enterForeground();
    m_world->env->advance(0);
    QVERIFY(centre->nav());
}

void TestShell::relaunchAsksForThePatternAgain()
{
    launch();
    // Launching sets the pending check.
    QVERIFY(m_world->env->defaults().boolValue(GesturePasswordStore::CheckPendingKey));
    ShareModel::shareInstance()->setOnline(true);
    QVERIFY(GesturePasswordStore::save(QStringLiteral("0124")));
    m_world->env->defaults().setBool(GesturePasswordStore::LockEnabledKey, true);
    MenuSlideController *c = AppDelegate::shared()->viewController();
    openMenu();
    selectRow(1);
    auto *modal = qobject_cast<NavigationController *>(Application::shared().topViewController());
    QVERIFY(modal && qobject_cast<FakeVerify *>(modal->topViewController()));
    // The pattern is drawn: the verification screen clears the check and closes.
    GesturePasswordStore::setCheckPending(false);
    modal->dismiss(false);
    m_world->env->advance(0);
    // With the check cleared, row 1 opens straight away without reopening the menu.
    selectRow(1);
    QCOMPARE(frontTop(c)->title(), QStringLiteral("我的众安行"));
    // A lock-out under way when the run ends.
    ShareModel::shareInstance()->setNum(0);
    ShareModel::shareInstance()->startTimer({}, {});
    QVERIFY(!ShareModel::shareInstance()->timerEnd());

    // The run ends with no entry into the background (a quit, a signal, a crash), and the
    // next one logs the user in again by itself.
    m_world->restartApplication();
    registerStandIns();
    // The keychain outlives the run; the test's store does not.
    QVERIFY(GesturePasswordStore::save(QStringLiteral("0124")));
    // The new run's defaults start without the pending key.
    QVERIFY(!m_world->env->defaults().boolValue(GesturePasswordStore::CheckPendingKey));
    launch();
    QVERIFY(m_world->env->defaults().boolValue(GesturePasswordStore::CheckPendingKey));
    ShareModel *session = ShareModel::shareInstance();
    session->setOnline(true);
    // Only the check carries over: the new run starts again with 5 tries and no lock-out.
    QCOMPARE(session->Num(), 5u);
    QVERIFY(session->timerEnd());
    c = AppDelegate::shared()->viewController();
    ViewController *home = c->frontViewController();
    openMenu();
    selectRow(1);
    modal = qobject_cast<NavigationController *>(Application::shared().topViewController());
    QVERIFY(modal && qobject_cast<FakeVerify *>(modal->topViewController()));
    // The restored check makes row 1 present verification again, and the front stays home.
    QCOMPARE(c->frontViewController(), home);
}

void TestShell::customMessageShowsItsTitle()
{
    launch();
    PushService &push = m_world->env->env().kit<PushService>();
    // The title under extras becomes the alert title, and the alert has a single button.
    push.deliverCustomMessage(
        {{QStringLiteral("extras"),
          QVariantMap{{QStringLiteral("title"), QStringLiteral("违法提醒")}}}});
    QCOMPARE(AlertView::visibleAlerts().size(), 1);
    AlertView *alert = AlertView::visibleAlerts().first();
    QCOMPARE(alert->title(), QStringLiteral("违法提醒"));
    QCOMPARE(alert->buttonTitles(), QStringList({"知道了"}));
    alert->clickButton(0);
    // Without extras, or with a title that is no text: an alert with no title; a number
    // reads as its digits.
    const QList<std::pair<QVariant, QString>> titles{
        {QVariant(), QString()},
        {QVariantList{QStringLiteral("违法提醒")}, QString()},
        {QVariantMap{{QStringLiteral("a"), 1}}, QString()},
        {QVariant(12), QStringLiteral("12")},
    };
    // Each case builds a message with the title under extras, or no extras at all for an invalid
    // QVariant; every alert is answered before the next one.
    for (const auto &[title, shown] : titles) {
        push.deliverCustomMessage(title.isValid()
                                      ? QVariantMap{{QStringLiteral("extras"),
                                                     QVariantMap{{QStringLiteral("title"), title}}}}
                                      : QVariantMap{});
        QCOMPARE(AlertView::visibleAlerts().size(), 1);
        QCOMPARE(AlertView::visibleAlerts().first()->title(), shown);
        AlertView::visibleAlerts().first()->clickButton(0);
    }
}

void TestShell::remoteNotificationShowsNothing()
{
    launch();
    // Stays -1 until the handler runs; it is checked right after the call, so the handler must run
    // during it.
    int result = -1;
    AppDelegate::shared()->didReceiveRemoteNotification(
        {{QStringLiteral("aps"), QVariantMap{{QStringLiteral("alert"), QStringLiteral("x")}}}},
        [&](AppDelegate::FetchResult r) { result = r; });
    QCOMPARE(result, int(AppDelegate::FetchResultNewData));
    QVERIFY(AlertView::visibleAlerts().isEmpty());
    // The push kit records the payload as handled, and nothing is shown on screen.
    QCOMPARE(m_world->env->env().kit<PushService>().handledNotifications().size(), 1);
}

// Expands to the test program's main function for TestShell.
ZOR_TEST_MAIN(TestShell)
#include "tst_shell.moc"
