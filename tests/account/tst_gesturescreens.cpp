#include "gesturetesting.h"
#include "logcapture.h"
#include "screenworld.h"
#include "testmain.h"

#include "account/creategesturepwdviewcontroller.h"
#include "account/gesturegate.h"
#include "account/gesturepasswordcontroller.h"
#include "account/gesturescreens.h"
#include "account/verifygesturepasswordviewcontroller.h"
#include "core/gesturepasswordstore.h"
#include "core/sharemodel.h"
#include "platform/kits/analytics.h"
#include "platform/system/application.h"
#include "platform/system/screenregistry.h"
#include "platform/system/securestore.h"
#include "platform/system/userdefaults.h"
#include "platform/ui/animation.h"
#include "platform/ui/navigationbar.h"
#include "platform/ui/navigationcontroller.h"
#include "shell/gates.h"
#include "widgets/borderedbutton.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
// The correct five-dot pattern throughout.
const QString Pattern = QStringLiteral("84073");
// Four dots, the fewest the creation screen accepts, so it counts as a real wrong attempt.
const QString Wrong = QStringLiteral("0124");

// Stands in for the login screen: the test plays the successful login.
class FakeLogin : public ViewController
{
    Q_OBJECT
public:
    // Holds the block the gate hands over through setLoginBlockSetter; the test calls it to play
    // the login's outcome.
    std::function<void(bool)> online;
};
} // namespace

class TestGestureScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void registryKnowsTheScreens();
    void invitationLeadsToACreatedPattern();
    void declineErasesAndAnswersNo();
    void refusedStoreLeavesTheLockOff();
    void enablingScreenAlwaysCreatesAndHasNoWayBack();
    void correctPatternClosesButGivesNoTriesBack();
    void fiveWrongPatternsLockThePadForTheCountdown();
    void screenOpenedDuringLockoutStaysOffUntilItEnds();
    void protectedTitlesHaveNoWayBack_data();
    void protectedTitlesHaveNoWayBack();
    void forgetOpensTheLoginAndThenTheInvitation();
    void noPatternReachesTheLog();
    void everyTextStandsOutFromThePad();
    void aCheckPassedAboveClosesTheOneBelow();

private:
    // Presents verification over the root screen with the given type and returns the screen on top
    // of the presented navigation controller.
    VerifyGesturePasswordViewController *presentVerify(const QString &type = {});
    void lockOn();
    QString state(GesturePasswordView *pad) const { return pad->state()->text(); }
    // Reads a boolean the store keeps in the environment's user defaults.
    bool flag(const QString &key) const { return m_world->env->defaults().boolValue(key); }
    // The default of 1000 ms is long enough for the transitions these tests wait on.
    void settle(qint64 ms = 1000) { m_world->settle(ms); }

    // No local service: the gesture screens send nothing. The root screen stands for the menu.
    std::unique_ptr<ScreenWorld> m_world;
};

void TestGestureScreens::init()
{
    // Without a server, any call the gesture screens made would have nowhere to go.
    m_world = std::make_unique<ScreenWorld>(
        ScreenWorld::Options{.environment = {.startServer = false}});
    // Registers the screens so ScreenRegistry and the gates can create them by name.
    registerGestureScreens();
    m_world->showRoot();
    // The root bar starts hidden so the tests can see the invitation show it and the return hide
    // it again.
    m_world->nav->setNavigationBarHidden(true);
    settle(0);
    // ShareModel outlives the world, so its online state is set again before every test.
    ShareModel::shareInstance()->setOnline(true);
}

void TestGestureScreens::cleanup()
{
    m_world.reset();
}

void TestGestureScreens::lockOn()
{
    // QVERIFY returns only from lockOn(), so a failed enable is reported but the calling test goes
    // on.
    QVERIFY(GesturePasswordStore::enableWithPattern(Pattern));
}

VerifyGesturePasswordViewController *TestGestureScreens::presentVerify(const QString &type)
{
    auto *nav = qobject_cast<NavigationController *>(
        Gates::presentGestureVerification(m_world->home, type));
    // advance(0) runs the queued presentation so the verification screen is on top when read.
    m_world->env->advance(0);
    return qobject_cast<VerifyGesturePasswordViewController *>(nav->topViewController());
}

void TestGestureScreens::registryKnowsTheScreens()
{
    // Each name must create an object whose class name is exactly that name.
    for (const char *name : {"VerifyGesturePasswordViewController",
                             "CreateGesturePwdViewController",
                             "GesturePasswordController",
                             "EnableUserGesturePasswordController",
                             "AboutViewController"}) {
        std::unique_ptr<ViewController> screen(ScreenRegistry::create(QLatin1String(name)));
        QVERIFY2(screen, name);
        QCOMPARE(screen->metaObject()->className(), name);
    }
    // The menu and base screens set the title through the property system.
    std::unique_ptr<ViewController> verify(
        ScreenRegistry::create(QStringLiteral("VerifyGesturePasswordViewController")));
    // setProperty returns true only for a declared property, so this shows "type" is one and its
    // setter stores the title.
    QVERIFY(verify->setProperty("type", QStringLiteral("我的车辆")));
    QCOMPARE(static_cast<VerifyGesturePasswordViewController *>(verify.get())->type(),
             QStringLiteral("我的车辆"));
}

void TestGestureScreens::invitationLeadsToACreatedPattern()
{
    QList<bool> answers;
    // The block records the answer each time the invitation finishes.
    GestureGate::pushInvitation([&](bool created) { answers << created; });
    m_world->env->advance(0);
    auto *invitation
        = qobject_cast<CreateGesturePwdViewController *>(m_world->nav->topViewController());
    QVERIFY(invitation);
    QVERIFY(!m_world->nav->isNavigationBarHidden());
    QCOMPARE(invitation->title(), QStringLiteral("创建手势密码"));
    // Only the invitation's page has begun at this point.
    QCOMPARE(m_world->analytics->pagesBegun(), QStringList{QStringLiteral("CreateGesturePwdView")});
    saveScreenshot(m_world->nav->view(), QStringLiteral("gesture-invitation"));

    QTest::mouseClick(invitation->createButton(), Qt::LeftButton);
    m_world->env->advance(0);
    auto *create = qobject_cast<GesturePasswordController *>(m_world->nav->topViewController());
    QVERIFY(create);
    QVERIFY(create->isCreationMode());
    GesturePasswordView *pad = create->gesturePasswordView();
    // Creation mode hides the forget button.
    QVERIFY(!pad->forgetButton()->isVisible());

    // Three dots are below the four-point minimum: a toast, and nothing kept as the first entry.
    drawPattern(pad, QStringLiteral("012"));
    QVERIFY(ScreenWorld::toastShown(QStringLiteral("请连接至少4个点作为密码")));
    QVERIFY(!create->holdsFirstEntry());

    // The first valid entry is held, and the prompt asks for it again.
    drawPattern(pad, Pattern);
    QCOMPARE(state(pad), QStringLiteral("请再次输入密码"));
    QVERIFY(create->holdsFirstEntry());
    // The pad is cleared for the second entry.
    QVERIFY(!pad->buttons().at(8)->isSelected());
    // Too short a second entry keeps the first.
    drawPattern(pad, QStringLiteral("12"));
    QVERIFY(create->holdsFirstEntry());

    // A second entry that differs drops the first, so the next entry starts over.
    drawPattern(pad, Wrong);
    QCOMPARE(state(pad), QStringLiteral("两次密码不一致，请重新输入"));
    QVERIFY(!create->holdsFirstEntry());
    QVERIFY(!pad->buttons().at(0)->success());
    saveScreenshot(m_world->nav->view(), QStringLiteral("gesture-create-mismatch"));
    QVERIFY(answers.isEmpty());
    QVERIFY(!GesturePasswordStore::hasPattern());

    // Two matching entries save the pattern and close the flow.
    drawPattern(pad, Pattern);
    drawPattern(pad, Pattern);
    QCOMPARE(state(pad), QStringLiteral("已保存手势密码"));
    // Waits one transition so the pop back to the root finishes.
    m_world->env->advance(NavigationController::TransitionMs);
    QCOMPARE(answers, QList<bool>{true});
    QCOMPARE(m_world->nav->topViewController(), m_world->home);
    QVERIFY(m_world->nav->isNavigationBarHidden());
    // Saving turns on both the lock and the pending check, so a check is due at once.
    QVERIFY(flag(GesturePasswordStore::LockEnabledKey));
    QVERIFY(flag(GesturePasswordStore::CheckPendingKey));
    QVERIFY(GesturePasswordStore::verify(Pattern));
    QVERIFY(Gates::gestureCheckDue());
}

void TestGestureScreens::declineErasesAndAnswersNo()
{
    // A pattern stored beforehand shows that declining erases it.
    lockOn();
    QList<bool> answers;
    GestureGate::pushInvitation([&](bool created) { answers << created; });
    m_world->env->advance(0);
    auto *invitation
        = qobject_cast<CreateGesturePwdViewController *>(m_world->nav->topViewController());
    QVERIFY(invitation);
    QTest::mouseClick(invitation->declineButton(), Qt::LeftButton);
    m_world->env->advance(NavigationController::TransitionMs);
    QCOMPARE(answers, QList<bool>{false});
    QCOMPARE(m_world->nav->topViewController(), m_world->home);
    QVERIFY(!GesturePasswordStore::hasPattern());
    QVERIFY(!flag(GesturePasswordStore::LockEnabledKey));
    QVERIFY(!flag(GesturePasswordStore::CheckPendingKey));

    // Without a block nothing is called, and nothing breaks.
    GestureGate::pushInvitation();
    m_world->env->advance(0);
    invitation = qobject_cast<CreateGesturePwdViewController *>(m_world->nav->topViewController());
    QVERIFY(invitation && !invitation->hasBlock());
    QTest::mouseClick(invitation->declineButton(), Qt::LeftButton);
    m_world->env->advance(NavigationController::TransitionMs);
    QCOMPARE(m_world->nav->topViewController(), m_world->home);
}

void TestGestureScreens::refusedStoreLeavesTheLockOff()
{
    auto *create = new GesturePasswordController;
    m_world->nav->pushViewController(create, false);
    m_world->env->advance(0);
    // With secure writes failing, two matching entries cannot be saved.
    m_world->env->secureStore().setFailWrites(true);
    drawPattern(create->gesturePasswordView(), Pattern);
    drawPattern(create->gesturePasswordView(), Pattern);
    QCOMPARE(state(create->gesturePasswordView()), QStringLiteral("手势密码保存失败，请重试"));
    // The screen stays open, with the failure message, and neither flag is set.
    QCOMPARE(m_world->nav->topViewController(), create);
    QVERIFY(!flag(GesturePasswordStore::LockEnabledKey));
    QVERIFY(!flag(GesturePasswordStore::CheckPendingKey));
    QVERIFY(!Gates::gestureCheckDue());
}

void TestGestureScreens::enablingScreenAlwaysCreatesAndHasNoWayBack()
{
    lockOn();
    int saved = 0;
    auto open = [&] {
        auto *enable = new EnableUserGesturePasswordController;
        enable->setBlock([&] { ++saved; });
        // clear() runs before presentation and erases the stored pattern, as the checks below
        // show.
        enable->clear();
        m_world->home->present(new NavigationController(enable), true);
        m_world->env->advance(0);
        return enable;
    };
    QPointer<EnableUserGesturePasswordController> enable = open();
    QVERIFY(!GesturePasswordStore::hasPattern());
    QVERIFY(!flag(GesturePasswordStore::LockEnabledKey));
    QVERIFY(enable->isCreationMode());
    QCOMPARE(m_world->analytics->pagesBegun().last(), QStringLiteral("EnableUserGesturePassword"));

    // No back control: an empty left item and no back arrow.
    BarButtonItem *left = enable->navigationItem()->leftBarButtonItem();
    QVERIFY(left);
    QVERIFY(left->title().isEmpty());
    QVERIFY(!left->customView());
    QVERIFY(!enable->navigationController()->navigationBar()->backButton()->isVisible());
    saveScreenshot(Application::shared().window(), QStringLiteral("gesture-enable"));

    // It closes once a pattern is saved, and only then.
    drawPattern(enable->gesturePasswordView(), Pattern);
    QCOMPARE(state(enable->gesturePasswordView()), QStringLiteral("请验证输入密码"));
    // A second passes after the first entry, and the screen is still open with no call to the
    // block.
    m_world->env->advance(1000);
    QVERIFY(enable);
    QCOMPARE(saved, 0);
    drawPattern(enable->gesturePasswordView(), Pattern);
    m_world->env->advance(1000);
    QCOMPARE(saved, 1);
    // After the save the presented screen is gone and the root navigation controller is on top
    // again.
    QCOMPARE(Application::shared().topViewController(), m_world->nav);
    QVERIFY(GesturePasswordStore::isLockOn());
    QVERIFY(GesturePasswordStore::verify(Pattern));

    // Even with a pattern left behind it asks for a new one.
    QVERIFY(GesturePasswordStore::save(Wrong));
    auto *second = open();
    QVERIFY(second->isCreationMode());
}

void TestGestureScreens::correctPatternClosesButGivesNoTriesBack()
{
    lockOn();
    VerifyGesturePasswordViewController *verify = presentVerify();
    QVERIFY(verify);
    QCOMPARE(verify->title(), QStringLiteral("验证手势密码"));
    GesturePasswordView *pad = verify->gesturePasswordView();
    QCOMPARE(state(pad), QStringLiteral("输入手势密码"));
    saveScreenshot(Application::shared().window(), QStringLiteral("gesture-verify"));

    // A tap is the empty pattern and costs a try.
    QTest::mouseClick(pad->tentacleView(), Qt::LeftButton, {}, QPoint(140, 140));
    QCOMPARE(state(pad), QStringLiteral("还可以输入4次"));
    // Each wrong pattern takes one more try: 3, then 2.
    for (int left : {3, 2}) {
        drawPattern(pad, Wrong);
        QCOMPARE(state(pad), QStringLiteral("还可以输入%1次").arg(left));
    }
    saveScreenshot(Application::shared().window(), QStringLiteral("gesture-verify-wrong"));
    QPointer<VerifyGesturePasswordViewController> guard(verify);
    drawPattern(pad, Pattern);
    QCOMPARE(state(pad), QStringLiteral("输入正确"));
    // The correct pattern leaves Num at 2; tries are not given back.
    QCOMPARE(ShareModel::shareInstance()->Num(), 2u);
    QVERIFY(!flag(GesturePasswordStore::CheckPendingKey));
    QVERIFY(flag(GesturePasswordStore::LockEnabledKey));
    settle();
    // The QPointer is null once settling has closed the screen.
    QVERIFY(!guard);
    QCOMPARE(Application::shared().topViewController(), m_world->nav);
    QVERIFY(!Gates::gestureCheckDue());

    // Three wrong, one correct, two more wrong: the pad locks.
    GesturePasswordStore::setCheckPending(true);
    verify = presentVerify();
    pad = verify->gesturePasswordView();
    drawPattern(pad, Wrong);
    QCOMPARE(state(pad), QStringLiteral("还可以输入1次"));
    drawPattern(pad, Wrong);
    // The second wrong attempt uses the last try and starts the 180-second lock-out.
    QCOMPARE(state(pad), QStringLiteral("请在180秒后重试"));
    QVERIFY(!ShareModel::shareInstance()->timerEnd());
    QVERIFY(!pad->tentacleView()->isUserInteractionEnabled());
}

void TestGestureScreens::fiveWrongPatternsLockThePadForTheCountdown()
{
    lockOn();
    VerifyGesturePasswordViewController *verify = presentVerify();
    GesturePasswordView *pad = verify->gesturePasswordView();
    ShareModel *session = ShareModel::shareInstance();
    // Five wrong patterns bring Num from 5 to 0 and start the lock-out.
    for (int i = 0; i < 5; ++i)
        drawPattern(pad, Wrong);
    QCOMPARE(state(pad), QStringLiteral("请在180秒后重试"));
    QCOMPARE(session->Num(), 0u);
    QVERIFY(!session->timerEnd());
    QVERIFY(!pad->tentacleView()->isUserInteractionEnabled());

    // The first tick shows 180, and each later second takes one off: 179 after 1000 ms.
    m_world->env->advance(0);
    QCOMPARE(state(pad), QStringLiteral("180 秒后重试"));
    m_world->env->advance(1000);
    QCOMPARE(state(pad), QStringLiteral("179 秒后重试"));
    saveScreenshot(Application::shared().window(), QStringLiteral("gesture-verify-locked"));
    // Even the right pattern does nothing while locked, and the count stays at 0.
    drawPattern(pad, Pattern);
    QCOMPARE(session->Num(), 0u);
    QVERIFY(flag(GesturePasswordStore::CheckPendingKey));

    // 178 more seconds bring the display from 179 to 1.
    m_world->env->advance(178 * 1000);
    QCOMPARE(state(pad), QStringLiteral("1 秒后重试"));
    QVERIFY(!pad->tentacleView()->isUserInteractionEnabled());
    // The pad comes back as the countdown shows "0", a second before the lock-out ends.
    m_world->env->advance(1000);
    QVERIFY(!session->timerEnd());
    QCOMPARE(state(pad), QStringLiteral("输入手势密码"));
    QVERIFY(pad->tentacleView()->isUserInteractionEnabled());
    // A wrong pattern in that second starts no new lock-out.
    drawPattern(pad, Wrong);
    QCOMPARE(state(pad), QStringLiteral("手势密码错误"));
    QVERIFY(pad->tentacleView()->isUserInteractionEnabled());
    // At 181 s the timer ends and the tries go back to 5, while the error text stays.
    m_world->env->advance(1000);
    QVERIFY(session->timerEnd());
    QCOMPARE(session->Num(), 5u);
    QCOMPARE(state(pad), QStringLiteral("手势密码错误"));
    QVERIFY(pad->tentacleView()->isUserInteractionEnabled());

    // From a full five tries, one wrong pattern leaves 4.
    drawPattern(pad, Wrong);
    QCOMPARE(state(pad), QStringLiteral("还可以输入4次"));
}

void TestGestureScreens::screenOpenedDuringLockoutStaysOffUntilItEnds()
{
    lockOn();
    ShareModel *session = ShareModel::shareInstance();
    // Starts a lock-out with no tries left and empty callbacks before any screen exists.
    session->setNum(0);
    session->startTimer({}, {});
    // 180.5 s puts the clock after the last tick and before the end at 181 s.
    m_world->env->advance(180 * 1000 + 500);
    // Between the last tick and the end of the lock-out.
    VerifyGesturePasswordViewController *verify = presentVerify();
    GesturePasswordView *pad = verify->gesturePasswordView();
    QCOMPARE(state(pad), QStringLiteral("输入手势密码"));
    // The prompt is shown yet touch stays off until the lock-out really ends.
    QVERIFY(!pad->tentacleView()->isUserInteractionEnabled());
    // At 181.5 s the timer has ended and the pad takes touches again.
    m_world->env->advance(1000);
    QVERIFY(session->timerEnd());
    QVERIFY(pad->tentacleView()->isUserInteractionEnabled());
    drawPattern(pad, Pattern);
    QCOMPARE(state(pad), QStringLiteral("输入正确"));
}

void TestGestureScreens::protectedTitlesHaveNoWayBack_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("back");
    // An unset or ordinary type gets a back item; the two protected titles get none.
    QTest::newRow("unset") << QString() << true;
    QTest::newRow("other") << QStringLiteral("设置") << true;
    QTest::newRow("user centre") << QStringLiteral("我的众安行") << false;
    QTest::newRow("vehicles") << QStringLiteral("我的车辆") << false;
}

void TestGestureScreens::protectedTitlesHaveNoWayBack()
{
    QFETCH(QString, type);
    QFETCH(bool, back);
    lockOn();
    VerifyGesturePasswordViewController *verify = presentVerify(type);
    BarButtonItem *item = verify->navigationItem()->leftBarButtonItem();
    QCOMPARE(item != nullptr, back);
    if (!back)
        return;
    QPointer<VerifyGesturePasswordViewController> guard(verify);
    // The back item's custom view is the button that leaves the screen.
    QTest::mouseClick(qobject_cast<QAbstractButton *>(item->customView()), Qt::LeftButton);
    settle();
    QVERIFY(!guard);
    // Leaving does not satisfy the check.
    QVERIFY(Gates::gestureCheckDue());
}

void TestGestureScreens::forgetOpensTheLoginAndThenTheInvitation()
{
    lockOn();
    VerifyGesturePasswordViewController *verify = presentVerify();
    NavigationController *verifyNav = verify->navigationController();

    // No login screen yet: nothing happens.
    QTest::mousePress(verify->gesturePasswordView()->forgetButton(), Qt::LeftButton);
    m_world->env->advance(0);
    QCOMPARE(verifyNav->topViewController(), verify);

    ScreenRegistry::registerScreen<FakeLogin>(QStringLiteral("LoginViewController"));
    GestureGate::setLoginBlockSetter([](ViewController *login, std::function<void(bool)> block) {
        static_cast<FakeLogin *>(login)->online = std::move(block);
    });
    QTest::mousePress(verify->gesturePasswordView()->forgetButton(), Qt::LeftButton);
    m_world->env->advance(0);
    auto *login = qobject_cast<FakeLogin *>(verifyNav->topViewController());
    QVERIFY(login);
    QVERIFY(login->online);

    // The login succeeds: it resets the lock, closes the verification and the invitation
    // follows on the root navigation controller.
    GesturePasswordStore::resetForLogin();
    // The block is copied before dismiss so it is not read through the login screen afterwards.
    const auto block = login->online;
    login->dismiss(true);
    block(true);
    // After the transitions the invitation sits on the root navigation controller, with no block.
    m_world->env->advance(1000);
    auto *invitation
        = qobject_cast<CreateGesturePwdViewController *>(m_world->nav->topViewController());
    QVERIFY(invitation);
    QVERIFY(!invitation->hasBlock());
    QCOMPARE(Application::shared().topViewController(), m_world->nav);
}

void TestGestureScreens::noPatternReachesTheLog()
{
    QStringList lines;
    {
        // Lines are read while the capture is still in scope, before it is destroyed.
        const LogCapture log;
        auto *create = new GesturePasswordController;
        m_world->nav->pushViewController(create, false);
        m_world->env->advance(0);
        drawPattern(create->gesturePasswordView(), Pattern);
        // A different second entry causes a mismatch; the two entries that follow save Pattern.
        drawPattern(create->gesturePasswordView(), QStringLiteral("48073"));
        drawPattern(create->gesturePasswordView(), Pattern);
        drawPattern(create->gesturePasswordView(), Pattern);
        m_world->env->advance(1000);
        VerifyGesturePasswordViewController *verify = presentVerify();
        // Five wrong attempts also put the lock-out messages in the log.
        for (int i = 0; i < 5; ++i)
            drawPattern(verify->gesturePasswordView(), QStringLiteral("48073"));
        m_world->env->advance(2000);

        lines = log.lines();
    }
    // An empty capture would pass the loop below without checking anything.
    QVERIFY(!lines.isEmpty());
    for (const QString &line : std::as_const(lines)) {
        QVERIFY2(!line.contains(Pattern) && !line.contains(QStringLiteral("48073")),
                 qPrintable(line));
    }
}

void TestGestureScreens::everyTextStandsOutFromThePad()
{
    lockOn();
    VerifyGesturePasswordViewController *verify = presentVerify();
    GesturePasswordView *pad = verify->gesturePasswordView();
    QCOMPARE(state(pad), QStringLiteral("输入手势密码"));
    QVERIFY(readableOnScreen(pad->state()));
    QVERIFY(readableOnScreen(pad->forgetButton()));
    // After a lock-out the prompt comes back, as readable as before.
    ShareModel *session = ShareModel::shareInstance();
    for (int i = 0; i < 5; ++i)
        drawPattern(pad, Wrong);
    QVERIFY(readableOnScreen(pad->state()));
    // 181 s runs the whole lock-out, after which the prompt returns.
    m_world->env->advance(181 * 1000);
    QVERIFY(session->timerEnd());
    QCOMPARE(state(pad), QStringLiteral("输入手势密码"));
    QVERIFY(readableOnScreen(pad->state()));

    // The creation screen's texts.
    verify->dismiss(false);
    settle();
    // Dismissing verification and resetting the store let the creation screen start with no
    // pattern.
    GesturePasswordStore::resetForLogin();
    auto *create = new GesturePasswordController;
    m_world->nav->pushViewController(create, false);
    settle();
    drawPattern(create->gesturePasswordView(), Pattern);
    QCOMPARE(state(create->gesturePasswordView()), QStringLiteral("请再次输入密码"));
    QVERIFY(readableOnScreen(create->gesturePasswordView()->state()));
    drawPattern(create->gesturePasswordView(), Wrong);
    QVERIFY(readableOnScreen(create->gesturePasswordView()->state()));
}

void TestGestureScreens::aCheckPassedAboveClosesTheOneBelow()
{
    // The menu asked for the pattern; the application went to the background and, back in
    // front, the user centre asked again over it.
    lockOn();
    // The QPointer shows whether the lower screen is closed once the upper check passes.
    QPointer<VerifyGesturePasswordViewController> below = presentVerify();
    auto *aboveNav = qobject_cast<NavigationController *>(
        Gates::presentGestureVerification(m_world->home, QStringLiteral("我的众安行")));
    m_world->env->advance(0);
    auto *above
        = qobject_cast<VerifyGesturePasswordViewController *>(aboveNav->topViewController());
    QVERIFY(above);
    // One correct pattern above is enough to close the check below as well.
    drawPattern(above->gesturePasswordView(), Pattern);
    settle();
    // One correct pattern is enough: the check below does not ask again.
    QVERIFY(!below);
    QCOMPARE(Application::shared().topViewController(), m_world->nav);
    QVERIFY(!Gates::gestureCheckDue());

    // While the check is still due, a check that comes back into view stays.
    GesturePasswordStore::setCheckPending(true);
    below = presentVerify();
    aboveNav = qobject_cast<NavigationController *>(
        Gates::presentGestureVerification(m_world->home, QString()));
    m_world->env->advance(0);
    above = qobject_cast<VerifyGesturePasswordViewController *>(aboveNav->topViewController());
    QTest::mouseClick(
        qobject_cast<QAbstractButton *>(above->navigationItem()->leftBarButtonItem()->customView()),
        Qt::LeftButton);
    settle();
    QVERIFY(below);
    QCOMPARE(Application::shared().topViewController(), below->navigationController());
    // Backing out of the upper screen leaves the check due.
    QVERIFY(Gates::gestureCheckDue());
}

ZOR_TEST_MAIN(TestGestureScreens)
#include "tst_gesturescreens.moc"
