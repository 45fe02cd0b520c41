/*
 * Tests the exit-entry hub inside the launched shell set up by ProgressShellTest, opened by class
 * name through the screen registry as the home grid opens it. Its three buttons are tapped by
 * index: 0 the guide, 1 the progress query behind the login and gesture gates, 2 the booking
 * alert, which hands an address to the application's URL opener. The base class captures that
 * opener's addresses in m_opened. init starts the shell without the guide name registered, so the
 * guide opens only where a test registers it, and cleanup stops the shell between rows.
 */
#include "../account/gesturetesting.h"
#include "progressshell.h"
#include "testmain.h"

#include "account/accountscreens.h"
#include "account/creategesturepwdviewcontroller.h"
#include "account/gesturegate.h"
#include "account/gesturepasswordcontroller.h"
#include "account/gesturescreens.h"
#include "account/logingate.h"
#include "account/loginviewcontroller.h"
#include "account/verifygesturepasswordviewcontroller.h"
#include "core/gesturepasswordstore.h"
#include "platform/system/environment.h"
#include "platform/system/screenregistry.h"
#include "platform/system/userdefaults.h"
#include "platform/ui/barbuttonitem.h"
#include "platform/ui/controls/textfield.h"
#include "progress/churujingviewcontroller.h"
#include "progress/crjzjviewcontroller.h"
#include "shell/appdelegate.h"
#include "shell/base2viewcontroller.h"
#include "shell/gates.h"
#include "widgets/borderedbutton.h"
#include "widgets/filledkvbtn.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

namespace {
// The gesture pattern both enabled in the store and drawn on screen; enabling and drawing must use
// the same string for the check to pass.
const QString Pattern = QStringLiteral("03678");

} // namespace

// The exit-entry hub in the launched shell: its three entries, the gates before the progress
// query as a truth table, the login path and the booking platform's address.
class TestExitEntryHub : public ProgressShellTest
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void threeEntries();
    void progressGates_data();
    void progressGates();
    void verificationThenTheSecondTapOpens();
    void loginThenTheInvitationOpensTheQuery_data();
    void loginThenTheInvitationOpensTheQuery();
    void backFromTheLoginOpensNothing();
    void guideEntry();
    void booking_data();
    void booking();
    void bookingWithoutABrowser();

private:
    ChurujingViewController *openHub();
    void tapEntry(int index);

    ChurujingViewController *m_hub = nullptr;
};

void TestExitEntryHub::init()
{
    // false unregisters the guide's class name, which the first tap in guideEntry depends on.
    startShell(false);
}

void TestExitEntryHub::cleanup()
{
    // Cleared before the shell stops so no pointer to the destroyed hub survives.
    m_hub = nullptr;
    stopShell();
}

ChurujingViewController *TestExitEntryHub::openHub()
{
    // As the home grid opens it: by class name, without a gate.
    ViewController *screen = ScreenRegistry::create(QStringLiteral("ChurujingViewController"));
    front()->pushViewController(screen, true);
    settle();
    // Read back from the front navigation after the animated push has settled; a wrong type yields
    // null, which the tests catch with QVERIFY(openHub()).
    m_hub = qobject_cast<ChurujingViewController *>(front()->topViewController());
    return m_hub;
}

void TestExitEntryHub::tapEntry(int index)
{
    // The index follows the order of buttons(): 0 guide, 1 progress, 2 booking; settling lets any
    // push or presentation finish before the checks.
    ProgressWorld::tap(m_hub->buttons().at(index));
    settle();
}

void TestExitEntryHub::threeEntries()
{
    QVERIFY(openHub());
    QCOMPARE(m_hub->title(), QStringLiteral("出入境业务"));
    QStringList titles;
    for (FilledKvBtn *button : m_hub->buttons())
        titles << button->text();
    QCOMPARE(titles,
             QStringList({QStringLiteral("办事指南查询"),
                          QStringLiteral("办事进度查询"),
                          QStringLiteral("证件办理预约")}));
    // Buttons are 280 by 40 at x 20 and spaced 60 apart, so the third sits at y 20 + 2 × 60 = 140.
    QCOMPARE(m_hub->buttons().at(0)->geometry(), QRect(20, 20, 280, 40));
    QCOMPARE(m_hub->buttons().at(2)->geometry(), QRect(20, 140, 280, 40));
    QCOMPARE(m_hub->buttons().at(1)->fillColor(), QColor(255, 190, 0));
    // Opening the hub logs both events and begins its page.
    QVERIFY(m_world->analytics->events().contains(QStringLiteral("churu_yewu")));
    QVERIFY(m_world->analytics->events().contains(QStringLiteral("exit_entry")));
    QVERIFY(m_world->analytics->pagesBegun().contains(QStringLiteral("ChurujingView")));
    saveScreenshot(Application::shared().window(), QStringLiteral("progress-exitentry-hub"));
}

void TestExitEntryHub::progressGates_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("lockOn");
    QTest::addColumn<bool>("checkDue");
    // Only a logged-in user with the lock on and a check due is sent to verification; logged out
    // always goes to login whatever the lock; every other case opens the query directly.
    QTest::addColumn<QString>("opens"); // verify, query, login
    QTest::newRow("logged out") << false << false << false << "login";
    QTest::newRow("logged out, lock on, check due") << false << true << true << "login";
    QTest::newRow("logged in, lock off") << true << false << false << "query";
    QTest::newRow("logged in, lock off, check due") << true << false << true << "query";
    QTest::newRow("logged in, lock on, no check due") << true << true << false << "query";
    QTest::newRow("logged in, lock on, check due") << true << true << true << "verify";
}

void TestExitEntryHub::progressGates()
{
    QFETCH(bool, online);
    QFETCH(bool, lockOn);
    QFETCH(bool, checkDue);
    QFETCH(QString, opens);
    if (online)
        m_world->logIn();
    if (lockOn)
        QVERIFY(GesturePasswordStore::enableWithPattern(Pattern));
    // The pending flag is set on every row, false included, so the row alone decides it.
    GesturePasswordStore::setCheckPending(checkDue);
    QVERIFY(openHub());
    tapEntry(1);
    // presentedTop is null when only the front navigation changed, so at most one of the three
    // checks below can hold.
    ViewController *over = presentedTop();
    QCOMPARE(bool(qobject_cast<VerifyGesturePasswordViewController *>(over)),
             opens == QLatin1String("verify"));
    QCOMPARE(bool(qobject_cast<LoginViewController *>(over)), opens == QLatin1String("login"));
    QCOMPARE(bool(qobject_cast<CRJZJViewController *>(front()->topViewController())),
             opens == QLatin1String("query"));
    // Screens pushed from the hub show their back button without a title; the verification
    // leaves the hub's bar as it was.
    BarButtonItem *back = m_hub->navigationItem()->backBarButtonItem();
    QCOMPARE(back != nullptr, opens != QLatin1String("verify"));
    // A back item exists only when something was pushed from the hub, and its title is then empty.
    if (back)
        QCOMPARE(back->title(), QString());
    if (opens == QLatin1String("query"))
        saveScreenshot(Application::shared().window(), QStringLiteral("progress-document-query"));
}

void TestExitEntryHub::verificationThenTheSecondTapOpens()
{
    m_world->logIn();
    QVERIFY(GesturePasswordStore::enableWithPattern(Pattern));
    QVERIFY(openHub());
    tapEntry(1);
    auto *verify = qobject_cast<VerifyGesturePasswordViewController *>(presentedTop());
    QVERIFY(verify);
    // Drawing the enabled pattern passes the check; settle(3000) covers the dismissal, after which
    // the application's top is the root navigation again.
    drawPattern(verify->gesturePasswordView(), Pattern);
    settle(3000);
    QCOMPARE(Application::shared().topViewController(), AppDelegate::shared()->nav());
    // Nothing opened after the check; the next tap does.
    QCOMPARE(front()->topViewController(), m_hub);
    // The passed check clears the gate, so the second tap goes straight to the query.
    tapEntry(1);
    QVERIFY(qobject_cast<CRJZJViewController *>(front()->topViewController()));
}

void TestExitEntryHub::loginThenTheInvitationOpensTheQuery_data()
{
    // Whether the user accepts creating a pattern after the login.
    QTest::addColumn<bool>("create");
    QTest::newRow("pattern declined") << false;
    QTest::newRow("pattern created") << true;
}

void TestExitEntryHub::loginThenTheInvitationOpensTheQuery()
{
    QFETCH(bool, create);
    QVERIFY(openHub());
    tapEntry(1);
    auto *login = qobject_cast<LoginViewController *>(presentedTop());
    QVERIFY(login);
    // Credentials the local service accepts; QTRY waits until the login reply sets the shared
    // model online.
    typeText(login->account(), QStringLiteral("13900000001"));
    typeText(login->password(), QStringLiteral("lanhe123"));
    QTest::mouseClick(login->loginButton(), Qt::LeftButton);
    QTRY_VERIFY(ShareModel::shareInstance()->Online());
    settle();
    // The invitation covers the whole application.
    NavigationController *root = AppDelegate::shared()->nav();
    // The invitation is pushed on the root navigation, not the front one, and the query is held
    // back until the invitation is answered.
    auto *invitation = qobject_cast<CreateGesturePwdViewController *>(root->topViewController());
    QVERIFY(invitation);
    QVERIFY(!qobject_cast<CRJZJViewController *>(front()->topViewController()));
    if (create) {
        // Creating opens the pattern screen on the root navigation; drawing the pattern twice
        // enters it and confirms it.
        QTest::mouseClick(invitation->createButton(), Qt::LeftButton);
        settle(0);
        auto *creation = qobject_cast<GesturePasswordController *>(root->topViewController());
        QVERIFY(creation);
        drawPattern(creation->gesturePasswordView(), Pattern);
        drawPattern(creation->gesturePasswordView(), Pattern);
    } else {
        QTest::mouseClick(invitation->declineButton(), Qt::LeftButton);
    }
    settle();
    // Either answer closes the invitation and then opens the query, pushed directly above the hub
    // so going back returns to it.
    QVERIFY(!qobject_cast<CreateGesturePwdViewController *>(root->topViewController()));
    QVERIFY(qobject_cast<CRJZJViewController *>(front()->topViewController()));
    QCOMPARE(front()->viewControllers().at(front()->viewControllers().size() - 2), m_hub);
}

void TestExitEntryHub::backFromTheLoginOpensNothing()
{
    QVERIFY(openHub());
    tapEntry(1);
    auto *login = qobject_cast<LoginViewController *>(presentedTop());
    QVERIFY(login);
    // Leaving the login opens nothing further: nothing stays presented, the hub is on top and the
    // user is still logged out.
    QTest::mouseClick(login->backButton(), Qt::LeftButton);
    settle();
    QCOMPARE(Application::shared().topViewController(), AppDelegate::shared()->nav());
    QCOMPARE(front()->topViewController(), m_hub);
    QVERIFY(!ShareModel::shareInstance()->Online());
}

void TestExitEntryHub::guideEntry()
{
    // Until the guide list is registered, the button leaves the hub as it is.
    QVERIFY(openHub());
    tapEntry(0);
    QCOMPARE(front()->topViewController(), m_hub);

    // The name is registered after the hub exists, so the button looks it up when tapped, not when
    // the hub is built.
    ScreenRegistry::registerScreen<GuideStandIn>(QStringLiteral("BanshizhinanViewController"));
    tapEntry(0);
    QVERIFY(dynamic_cast<GuideStandIn *>(front()->topViewController()));
    // Pushing the guide from the hub leaves the hub's back item with an empty title.
    QCOMPARE(m_hub->navigationItem()->backBarButtonItem()->title(), QString());
    ScreenRegistry::unregisterScreen(QStringLiteral("BanshizhinanViewController"));
}

void TestExitEntryHub::booking_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("opened");
    // server empty keeps the configured default address; a server setting replaces only what
    // precedes the fixed path and query; a javascript setting makes the confirm open nothing.
    QTest::newRow("cancel") << QString() << 0 << QString();
    QTest::newRow("confirm: the setting's https address")
        << QString() << 1
        << QStringLiteral("https://crj.lanhe-gat.example/ywbl/crjzjyysl/yysq/?type=sq&province=99");
    QTest::newRow("confirm: another server from the settings")
        << QStringLiteral("http://crj.example:8081") << 1
        << QStringLiteral("http://crj.example:8081/ywbl/crjzjyysl/yysq/?type=sq&province=99");
    QTest::newRow("confirm: a script address opens nothing")
        << QStringLiteral("javascript:alert(1)") << 1 << QString();
}

void TestExitEntryHub::booking()
{
    QFETCH(QString, server);
    QFETCH(int, button);
    QFETCH(QString, opened);
    // Set only when the row gives a server, so the first two rows use the default.
    if (!server.isEmpty())
        Environment::current().config().set(ChurujingViewController::BookingServerKey, server);
    QVERIFY(openHub());
    tapEntry(2);
    AlertView *alert = ScreenWorld::alert();
    QVERIFY(alert);
    QCOMPARE(alert->title(), QStringLiteral("公安出入境网上办事平台"));
    QCOMPARE(alert->message(),
             QStringLiteral("目前您可以使用网页版进行出入境业务预约与查询，"
                            "是否进入公安出入境办事平台？"));
    QCOMPARE(alert->buttonTitles(), QStringList({QStringLiteral("取消"), QStringLiteral("确定")}));
    QVERIFY(m_world->analytics->events().contains(QStringLiteral("exitentry_appointment")));
    // Only the default confirm row saves the alert's screenshot, once per run.
    if (button == 1 && server.isEmpty())
        saveScreenshot(Application::shared().window(), QStringLiteral("progress-booking-alert"));
    // Button 0 cancels and 1 confirms; the captured opener records the address instead of starting
    // a browser.
    alert->clickButton(button);
    settle();
    // At most one address is opened, and the hub stays on top because booking goes to the browser
    // rather than to a screen.
    QCOMPARE(m_opened.size(), opened.isEmpty() ? 0 : 1);
    if (!opened.isEmpty())
        QCOMPARE(m_opened.first().toString(), opened);
    QCOMPARE(front()->topViewController(), m_hub);
}

void TestExitEntryHub::bookingWithoutABrowser()
{
    // A desktop where no browser starts: the user is told, with the page's address, and the
    // log says why, without the address's query.
    Application::shared().setUrlOpener([](const QUrl &) { return false; });
    const QString address
        = QStringLiteral("https://crj.lanhe-gat.example/ywbl/crjzjyysl/yysq/?type=sq&province=99");
    // Any warning fails the test except the one expected, whose address stops at the path and
    // leaves out the query.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    QTest::ignoreMessage(QtWarningMsg,
                         "no browser could be started for "
                         "https://crj.lanhe-gat.example/ywbl/crjzjyysl/yysq/");
    QVERIFY(openHub());
    tapEntry(2);
    // Confirms the booking alert, whose open then fails.
    ScreenWorld::alert()->clickButton(1);
    settle();
    AlertView *alert = ScreenWorld::alert();
    QVERIFY(alert);
    QCOMPARE(alert->title(), QStringLiteral("公安出入境网上办事平台"));
    // The second alert shows the full address, query included, and offers only an OK button.
    QCOMPARE(alert->message(), QStringLiteral("无法打开网页，请在浏览器中打开：\n") + address);
    QCOMPARE(alert->buttonTitles(), QStringList{QStringLiteral("确定")});
    saveScreenshot(Application::shared().window(), QStringLiteral("progress-booking-no-browser"));
    alert->clickButton(0);
    settle();
    // Closing it leaves no alert showing and the hub on top.
    QVERIFY(AlertView::visibleAlerts().isEmpty());
    QCOMPARE(front()->topViewController(), m_hub);
}

ZOR_TEST_MAIN(TestExitEntryHub)
#include "tst_exitentryhub.moc"
