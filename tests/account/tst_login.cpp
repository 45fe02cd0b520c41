/*
 * Drives the login screen end to end in an AccountWorld with a fake server. It covers form
 * validation toasts, the account field's input limit, a successful round trip and what it stores,
 * the completion callbacks of the login gate, refusals, double taps and late replies, and the ways
 * from a gesture check to a new login. A helper parses the accounts table from the bundled README
 * so that two tests tie that table to the server's fixture accounts. Each test gets a new world
 * from init; it supplies the session, environment, server, navigation stack and helpers that type,
 * tap and settle pending UI work.
 */
#include "accounttesting.h"
#include "logcapture.h"
#include "testmain.h"

#include "account/gesturepasswordcontroller.h"
#include "account/verifygesturepasswordviewcontroller.h"
#include "core/gesturepasswordstore.h"
#include "core/storedlogin.h"
#include "core/stringhelpers.h"
#include "platform/kits/pushservice.h"
#include "platform/system/securestore.h"
#include "platform/system/userdefaults.h"
#include "shell/baseviewcontroller.h"
#include "shell/gates.h"
#include "widgets/borderedbutton.h"

#include <QFile>
#include <QToolButton>

namespace {
using AccountFixture::Mobile;
using AccountFixture::Password;

// The accounts table of the README, as a newcomer reads it: the mobile, the password (between
// backticks there) and the user, row by row.
QList<QStringList> readmeAccountTable()
{
    // If the resource cannot be opened the table is empty; readmeNamesEveryAccount then compares
    // an empty list with the fixtures and fails.
    QFile readme(QStringLiteral(":/readme/README.md"));
    if (!readme.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QStringList header{
        QStringLiteral("mobile"), QStringLiteral("password"), QStringLiteral("user")};
    QList<QStringList> rows;
    bool inTable = false;
    const QStringList lines = QString::fromUtf8(readme.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString row = line.trimmed();
        // A table line must both start and end with a pipe; lines before the table are skipped,
        // and the first non-table line after it stops parsing, so only the first matching table is
        // read.
        if (!row.startsWith(QLatin1Char('|')) || !row.endsWith(QLatin1Char('|'))) {
            if (inTable)
                break;
            continue;
        }
        // The outer pipes are cut before splitting, so "| a | b |" becomes " a | b " and yields
        // the two cells "a" and "b".
        QStringList cells = row.mid(1, row.size() - 2).split(QLatin1Char('|'));
        for (QString &cell : cells)
            cell = cell.trimmed();
        if (!inTable) {
            // Rows are skipped until one equals the header exactly after trimming; that header row
            // itself is not stored as data.
            inTable = cells == header;
            continue;
        }
        // Drops the separator row, whose first cell starts with dashes, and any row whose cell
        // count differs from the header's three.
        if (cells.size() != header.size() || cells.first().startsWith(QLatin1Char('-')))
            continue;
        QString &password = cells[1];
        // Only a password wrapped in backticks at both ends is unwrapped, so `abc123` becomes
        // abc123, while a lone backtick is kept as it is.
        if (password.size() >= 2 && password.startsWith(QLatin1Char('`'))
            && password.endsWith(QLatin1Char('`')))
            password = password.mid(1, password.size() - 2);
        rows << cells;
    }
    return rows;
}

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void formChecks_data();
    void formChecks();
    void accountFieldKeepsElevenDigits();
    void roundTripLogsInAndKeepsTheLogin();
    void gateCompletionFollowsTheInvitation_data();
    void gateCompletionFollowsTheInvitation();
    void gateWhileLoggedInAnswersAtOnce();
    void backNeverCompletesAndALateReplyIsIgnored();
    void refusalsAndFailuresLeaveEverythingAlone_data();
    void refusalsAndFailuresLeaveEverythingAlone();
    void replyWithoutUserIdIsNoLogin();
    void doubleTapSendsOneRequest();
    void readmeNamesEveryAccount();
    void readmeAccountsLogIn_data();
    void readmeAccountsLogIn();
    void forgottenGestureLogsInAgain();
    void noWayPastTheGestureCheckOfAProtectedScreen();
    void screensOpenedFromTheLogin();
    void noSecretReachesTheLog();

private:
    std::unique_ptr<AccountWorld> w;
};

void TestLogin::init()
{
    w = std::make_unique<AccountWorld>();
}

void TestLogin::cleanup()
{
    w.reset();
}

void TestLogin::formChecks_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("toast");
    // The rows follow the order of the form's checks: with no network the network toast wins, even
    // though both fields are empty.
    const QString noNet = QStringLiteral("网络不可用，请检查网络连接。");
    QTest::newRow("no network wins") << false << ""
                                     << "" << noNet;
    QTest::newRow("empty account") << true << "" << Password << "请输入登录手机号";
    // Ten digits is too short; the next row has eleven digits but starts with 12.
    QTest::newRow("short account") << true << "1390000000" << Password << "请检查输入的手机号码";
    QTest::newRow("not a mobile") << true << "12900000001" << Password << "请检查输入的手机号码";
    QTest::newRow("empty password") << true << Mobile << ""
                                    << "请输入登录密码";
    // Six spaces give the empty-password toast rather than the special-character one.
    QTest::newRow("blank password") << true << Mobile << "      "
                                    << "请输入登录密码";
    // A space inside a longer password is refused as a special character, not counted as too
    // short.
    QTest::newRow("five characters") << true << Mobile << "abc12"
                                     << "密码长度少于六位.";
    QTest::newRow("space inside") << true << Mobile << "abc 123"
                                  << "密码含有特殊字符";
    QTest::newRow("punctuation") << true << Mobile << "abc+123"
                                 << "密码含有特殊字符";
    QTest::newRow("chinese") << true << Mobile << "abc澜123"
                             << "密码含有特殊字符";
}

void TestLogin::formChecks()
{
    QFETCH(bool, network);
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(QString, toast);
    LoginViewController *login = w->openLogin();
    QVERIFY(login);
    // The network state is set before typing, so the form sees it when the button is tapped.
    w->session()->setNetWorking(network);
    AccountWorld::type(login->account(), account);
    AccountWorld::type(login->password(), password);
    AccountWorld::tap(login->loginButton());
    QVERIFY(ScreenWorld::toastShown(toast));
    // Advances the environment by 200 so that a deferred send would already be counted before
    // checking for zero.
    w->env->advance(200);
    QCOMPARE(w->env->sentCount(QStringLiteral("user_login")), 0);
    // A refused form keeps what was typed and leaves the session offline.
    QCOMPARE(login->account()->text(), account);
    QVERIFY(!w->session()->Online());
}

void TestLogin::accountFieldKeepsElevenDigits()
{
    LoginViewController *login = w->openLogin();
    // Twelve digits are typed and the twelfth is refused, leaving the eleven-digit Mobile; one
    // backspace then leaves ten digits.
    AccountWorld::type(login->account(), QStringLiteral("139000000012"));
    QCOMPARE(login->account()->text(), Mobile);
    QTest::keyClick(login->account(), Qt::Key_Backspace);
    QCOMPARE(login->account()->text(), QStringLiteral("1390000000"));
    // Pasted text is cut as well; letters never enter the number field.
    login->account()->clear();
    // Fourteen pasted digits are cut to the first eleven.
    login->account()->insert(QStringLiteral("13900000001999"));
    QCOMPARE(login->account()->text(), Mobile);
    // The result "13" shows that type replaces the field's content and that the letter is dropped.
    AccountWorld::type(login->account(), QStringLiteral("1a3"));
    QCOMPARE(login->account()->text(), QStringLiteral("13"));
}

void TestLogin::roundTripLogsInAndKeepsTheLogin()
{
    // A lock from before, a running lock-out and an older digest in the user defaults.
    QVERIFY(GesturePasswordStore::enableWithPattern(QStringLiteral("01258")));
    w->session()->setNum(0);
    w->session()->startTimer({}, {});
    w->env->defaults().setValue(QStringLiteral("password"), QStringLiteral("stale"));

    QList<bool> completions;
    // Completions are collected rather than asserted here; the list must still be empty at the end
    // because the invitation has not been answered.
    LoginViewController *login = w->openLogin([&](bool created) { completions << created; });
    QVERIFY(login);
    QCOMPARE(login->title(), QStringLiteral("登   录"));
    QVERIFY(w->analytics->pagesBegun().contains(QStringLiteral("loginView")));
    AccountWorld::type(login->account(), Mobile);
    AccountWorld::type(login->password(), Password);
    saveScreenshot(Application::shared().window(), QStringLiteral("login"));
    AccountWorld::tap(login->loginButton());
    // Exactly one progress overlay shows while the request is in flight.
    QCOMPARE(ProgressOverlay::overlaysOn(login->view()).size(), 1);
    QCOMPARE(ProgressOverlay::overlaysOn(login->view()).first()->text(),
             QStringLiteral("正在登录..."));

    QTRY_VERIFY(w->session()->Online());
    const CallRequest request = w->server().lastRequest(QStringLiteral("user_login"));
    // If the request fails the server's signature check, the failure message carries the server's
    // auth error.
    QVERIFY2(request.authOk, qPrintable(request.authError));
    QCOMPARE(request.info.value(QStringLiteral("mobile")).toString(), Mobile);
    // Only the MD5 digest of the password is sent, and the info holds exactly the two keys.
    QCOMPARE(request.info.value(QStringLiteral("password")).toString(), NSStringEx::md5(Password));
    QCOMPARE(request.info.size(), 2);
    // The uid in the auth is empty because the request is sent before anyone is logged in.
    QCOMPARE(request.auth.value(QStringLiteral("uid")).toString(), QString());

    ShareModel *s = w->session();
    QCOMPARE(s->muserid(), QStringLiteral("10001"));
    QCOMPARE(s->mobile(), Mobile);
    QCOMPARE(s->username(), QStringLiteral("林晓岚"));
    QCOMPARE(s->auth_status(), QStringLiteral("5"));
    QCOMPARE(s->passwordWithMd5(), NSStringEx::md5(Password));
    // The lock-out set up before is cleared: the counter set to 0 now reads 5 and the timer has
    // ended.
    QCOMPARE(s->Num(), 5u);
    QVERIFY(s->timerEnd());
    // The login kept for the next start: the digest only in the secure store.
    QCOMPARE(w->env->defaults().string(QStringLiteral("UserName")), Mobile);
    // The stale value under "password" in user defaults is removed; the digest lives only in the
    // secure store.
    QVERIFY(!w->env->defaults().contains(QStringLiteral("password")));
    QCOMPARE(w->env->secureStore().read(QStringLiteral("zor.login"), QStringLiteral("password")),
             std::optional<QByteArray>(NSStringEx::md5(Password).toUtf8()));
    QCOMPARE(StoredLogin::digest(), NSStringEx::md5(Password));
    // The gesture lock is gone and the push service knows the user.
    QVERIFY(!GesturePasswordStore::hasPattern());
    QVERIFY(!GesturePasswordStore::lockFlag());
    QVERIFY(!GesturePasswordStore::isCheckPending());
    PushService &push = Environment::current().kit<PushService>();
    // The push tags are exactly the session's city, and the alias is the new user id.
    QCOMPARE(push.tags(), QSet<QString>{s->city()});
    QCOMPARE(push.alias(), QStringLiteral("10001"));

    // A later request is signed as the user.
    w->settle();
    // After settling, the login is dismissed and the invitation to create a gesture is shown, but
    // the gate's completion waits for the user's answer to that invitation.
    QVERIFY(!w->presentedLogin());
    QVERIFY(w->analytics->pagesEnded().contains(QStringLiteral("loginView")));
    QVERIFY(w->invitation());
    QVERIFY(completions.isEmpty());
    saveScreenshot(Application::shared().window(), QStringLiteral("login-invitation"));
}

void TestLogin::gateCompletionFollowsTheInvitation_data()
{
    QTest::addColumn<bool>("create");
    QTest::newRow("declined") << false;
    QTest::newRow("pattern created") << true;
}

void TestLogin::gateCompletionFollowsTheInvitation()
{
    QFETCH(bool, create);
    QList<bool> completions;
    // The completion must be called exactly once, with true only when a pattern was created.
    LoginViewController *login = w->openLogin([&](bool created) { completions << created; });
    AccountWorld::type(login->account(), Mobile);
    AccountWorld::type(login->password(), Password);
    AccountWorld::tap(login->loginButton());
    QTRY_VERIFY(w->session()->Online());
    w->settle();
    CreateGesturePwdViewController *invitation = w->invitation();
    QVERIFY(invitation);
    if (create) {
        AccountWorld::tap(invitation->createButton());
        w->settle(0);
        auto *creation = qobject_cast<GesturePasswordController *>(w->nav->topViewController());
        QVERIFY(creation);
        GesturePasswordView *pad = creation->gesturePasswordView();
        QVERIFY(pad);
        // The pattern is drawn twice, once to enter it and once to confirm it.
        drawPattern(pad, QStringLiteral("03678"));
        drawPattern(pad, QStringLiteral("03678"));
    } else {
        AccountWorld::tap(invitation->declineButton());
    }
    w->settle();
    QCOMPARE(completions, QList<bool>{create});
    QCOMPARE(w->nav->topViewController(), w->home);
    // The lock flag follows the choice: set after creating, off after declining.
    QCOMPARE(GesturePasswordStore::lockFlag(), create);
}

void TestLogin::gateWhileLoggedInAnswersAtOnce()
{
    w->session()->setOnline(true);
    QList<bool> completions;
    // While already online, the gate calls the completion at once with true and presents nothing,
    // so the top stays the main navigation.
    LoginGate::loginOnline(w->home, [&](bool ok) { completions << ok; });
    QCOMPARE(completions, QList<bool>{true});
    QCOMPARE(Application::shared().topViewController(), w->nav);
}

void TestLogin::backNeverCompletesAndALateReplyIsIgnored()
{
    bool completed = false;
    LoginViewController *login = w->openLogin([&](bool) { completed = true; });
    // Going back dismisses the login without ever calling the completion.
    AccountWorld::tap(login->backButton());
    w->settle();
    QVERIFY(!w->presentedLogin());
    QVERIFY(!completed);

    // Now the reply comes after the user has gone back.
    login = w->openLogin([&](bool) { completed = true; });
    // The guarded pointer becomes null once the login controller is destroyed, which the last
    // check relies on.
    QPointer<LoginViewController> watch(login);
    // The reply is held so that it can be released only after the user has gone back.
    w->server().hold(QStringLiteral("user_login"));
    AccountWorld::type(login->account(), Mobile);
    AccountWorld::type(login->password(), Password);
    AccountWorld::tap(login->loginButton());
    QCOMPARE(w->env->sentCount(QStringLiteral("user_login")), 1);
    // The held count is reached asynchronously, hence the polling compare.
    QTRY_COMPARE(w->server().heldCount(QStringLiteral("user_login")), 1);
    AccountWorld::tap(login->backButton());
    w->settle();
    w->server().release(QStringLiteral("user_login"));
    // The released reply must change nothing: no session, no stored login, no invitation and no
    // completion.
    QVERIFY(w->env->waitForReplies());
    w->settle();
    QVERIFY(!w->session()->Online());
    QVERIFY(!completed);
    QVERIFY(!w->invitation());
    QVERIFY(!w->env->defaults().contains(QStringLiteral("UserName")));
    QVERIFY(StoredLogin::digest().isEmpty());
    QVERIFY(!watch);
}

void TestLogin::refusalsAndFailuresLeaveEverythingAlone_data()
{
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("toast");
    QTest::newRow("wrong password") << Mobile << "lanhe124" << 0 << "密码错误";
    QTest::newRow("unknown number") << "13700000000" << Password << 0 << "该手机号未注册";
    QTest::newRow("server error") << Mobile << Password << 500 << "服务器异常，请稍后再试。";
}

void TestLogin::refusalsAndFailuresLeaveEverythingAlone()
{
    QFETCH(QString, mobile);
    QFETCH(QString, password);
    QFETCH(int, status);
    QFETCH(QString, toast);
    // A status of 0 lets the server answer normally with its refusal; 500 forces a failed request.
    if (status)
        w->server().failWithStatus(QStringLiteral("user_login"), status);
    const QString before = w->session()->passwordWithMd5();
    bool completed = false;
    LoginViewController *login = w->openLogin([&](bool) { completed = true; });
    AccountWorld::type(login->account(), mobile);
    AccountWorld::type(login->password(), password);
    AccountWorld::tap(login->loginButton());
    QTRY_VERIFY(ScreenWorld::toastShown(toast));
    w->settle();
    // The login stays presented with the typed account kept, and the session digest is unchanged.
    QCOMPARE(w->presentedLogin(), login);
    QCOMPARE(login->account()->text(), mobile);
    QVERIFY(!w->session()->Online());
    QCOMPARE(w->session()->passwordWithMd5(), before);
    QVERIFY(!w->env->defaults().contains(QStringLiteral("UserName")));
    QVERIFY(!completed);
    // The button works again.
    AccountWorld::tap(login->loginButton());
    // A count of 2 across both taps shows that the button was enabled again after the failure.
    QCOMPARE(w->env->sentCount(QStringLiteral("user_login")), 2);
}

void TestLogin::replyWithoutUserIdIsNoLogin()
{
    w->session()->setMuserid(QStringLiteral("10002"));
    // The reply reports success but carries no user id, so the login must be treated as failed.
    w->server().replyWith(QStringLiteral("user_login"),
                          QJsonObject{{QStringLiteral("errCode"), QStringLiteral("0")},
                                      {QStringLiteral("msg"), QString()},
                                      {QStringLiteral("mobile"), Mobile}});
    bool completed = false;
    LoginViewController *login = w->openLogin([&](bool) { completed = true; });
    AccountWorld::type(login->account(), Mobile);
    AccountWorld::type(login->password(), Password);
    AccountWorld::tap(login->loginButton());
    QTRY_VERIFY(ScreenWorld::toastShown(QStringLiteral("登录失败")));
    w->settle();
    QVERIFY(!w->session()->Online());
    QVERIFY(!completed);
    QVERIFY(!w->invitation());
    QCOMPARE(w->presentedLogin(), login);
    QVERIFY(!w->env->defaults().contains(QStringLiteral("UserName")));
}

void TestLogin::doubleTapSendsOneRequest()
{
    w->server().hold(QStringLiteral("user_login"));
    LoginViewController *login = w->openLogin();
    AccountWorld::type(login->account(), Mobile);
    AccountWorld::type(login->password(), Password);
    // The click handler is called twice directly while the reply is held; only one request may be
    // sent.
    login->loginBtnClickEvent();
    login->loginBtnClickEvent();
    QCOMPARE(w->env->sentCount(QStringLiteral("user_login")), 1);
    QTRY_COMPARE(w->server().heldCount(QStringLiteral("user_login")), 1);
    w->server().release(QStringLiteral("user_login"));
    QTRY_VERIFY(w->session()->Online());
    w->settle();
    // The count is checked again after the reply, so the second call did not queue a send for
    // later.
    QCOMPARE(w->env->sentCount(QStringLiteral("user_login")), 1);
}

void TestLogin::readmeNamesEveryAccount()
{
    QStringList listed;
    for (const QStringList &row : readmeAccountTable())
        listed << row.first();
    QStringList fixtures;
    for (const Account &account : w->server().fixtures().accounts())
        fixtures << account.mobile;
    // Both lists are sorted, so order does not matter, but a missing, extra or duplicated mobile
    // fails the compare.
    listed.sort();
    fixtures.sort();
    QCOMPARE(listed, fixtures);
}

void TestLogin::readmeAccountsLogIn_data()
{
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("user");
    for (const QStringList &row : readmeAccountTable())
        QTest::newRow(qPrintable(row.at(0))) << row.at(0) << row.at(1) << row.at(2);
}

void TestLogin::readmeAccountsLogIn()
{
    QFETCH(QString, mobile);
    QFETCH(QString, password);
    QFETCH(QString, user);
    LoginViewController *login = w->openLogin();
    AccountWorld::type(login->account(), mobile);
    AccountWorld::type(login->password(), password);
    AccountWorld::tap(login->loginButton());
    // The form's rules let it through (else its toast says why).
    QVERIFY2(w->env->sentCount(QStringLiteral("user_login")) == 1,
             qPrintable(w->toastLog().join(QLatin1Char(' '))));
    // The replies must arrive before the session is checked.
    QVERIFY(w->replies());
    QVERIFY(w->session()->Online());
    QCOMPARE(w->session()->mobile(), mobile);
    QCOMPARE(w->session()->username(), user);
}

void TestLogin::forgottenGestureLogsInAgain()
{
    w->session()->setOnline(true);
    QVERIFY(GesturePasswordStore::enableWithPattern(QStringLiteral("01258")));
    auto *verifyNav = qobject_cast<NavigationController *>(
        Gates::presentGestureVerification(w->home, QString()));
    w->settle(0);
    auto *verify
        = qobject_cast<VerifyGesturePasswordViewController *>(verifyNav->topViewController());
    QTest::mousePress(verify->gesturePasswordView()->forgetButton(), Qt::LeftButton);
    w->settle(0);
    auto *login = qobject_cast<LoginViewController *>(verifyNav->topViewController());
    QVERIFY(login);
    // The login opens over the check while the session is still online; the session is then set
    // offline so that the wait for Online after submitting sees the new login.
    QVERIFY(login->Online());
    w->session()->setOnline(false);
    AccountWorld::type(login->account(), Mobile);
    AccountWorld::type(login->password(), Password);
    AccountWorld::tap(login->loginButton());
    QTRY_VERIFY(w->session()->Online());
    w->settle();
    QCOMPARE(Application::shared().topViewController(), w->nav);
    QVERIFY(w->invitation());
    QVERIFY(!w->invitation()->hasBlock());
    // A new login clears the forgotten pattern and the lock flag.
    QVERIFY(!GesturePasswordStore::hasPattern());
    QVERIFY(!GesturePasswordStore::lockFlag());
}

void TestLogin::noWayPastTheGestureCheckOfAProtectedScreen()
{
    w->logInOnScreen(Mobile, Password);
    auto *centre = new BaseViewController;
    centre->setTitle(QStringLiteral("我的众安行"));
    centre->setGestureProtected(true);
    w->push(centre);
    QVERIFY(GesturePasswordStore::enableWithPattern(QStringLiteral("01258")));
    Application &app = Application::shared();
    // The user centre is covered by the check, and stays covered whatever the user does
    // short of the pattern or a new login.
    auto checkShown = [&]() -> VerifyGesturePasswordViewController * {
        // Returns null when the top is not a navigation controller or is the main one, so null
        // means that no check is covering the app.
        auto *verifyNav = qobject_cast<NavigationController *>(app.topViewController());
        if (!verifyNav || verifyNav == w->nav)
            return nullptr;
        return qobject_cast<VerifyGesturePasswordViewController *>(verifyNav->topViewController());
    };
    auto forget = [&](VerifyGesturePasswordViewController *verify) {
        QTest::mousePress(verify->gesturePasswordView()->forgetButton(), Qt::LeftButton);
        w->settle();
        auto *login = qobject_cast<LoginViewController *>(
            verify->navigationController()->topViewController());
        return login;
    };
    app.enterBackground();
    app.enterForeground();
    w->settle();
    QPointer<VerifyGesturePasswordViewController> verify = checkShown();
    QVERIFY(verify);
    // The check has no left bar button, so it cannot be dismissed.
    QVERIFY(!verify->navigationItem()->leftBarButtonItem());

    // "忘记手势密码?", then back from the login: the check again, still pending.
    LoginViewController *login = forget(verify);
    QVERIFY(login);
    AccountWorld::tap(login->backButton());
    w->settle();
    QVERIFY(verify);
    QCOMPARE(checkShown(), verify.data());
    QVERIFY(verify->view()->isVisible());
    // After going back from the login, the same check is shown again and the gesture check is
    // still due.
    QVERIFY(Gates::gestureCheckDue());

    // From the login to the registration and back, then back from the login.
    login = forget(verify);
    AccountWorld::tap(login->registerButton());
    w->settle();
    // The registration screen is popped without going through the login's own back button.
    login->navigationController()->popViewController(true);
    w->settle();
    AccountWorld::tap(login->backButton());
    w->settle();
    QCOMPARE(checkShown(), verify.data());

    // Into the background with the login up: a fresh check on return.
    forget(verify);
    // Going to the background with the login up brings a new check on return, so verify is looked
    // up again.
    app.enterBackground();
    w->settle();
    app.enterForeground();
    w->settle();
    verify = checkShown();
    QVERIFY(verify);
    QVERIFY(Gates::gestureCheckDue());

    // The way out without the pattern is a new login, which switches the lock off.
    login = forget(verify);
    // The session is set offline before submitting so that the wait for Online sees the new login.
    w->session()->setOnline(false);
    AccountWorld::type(login->account(), Mobile);
    AccountWorld::type(login->password(), Password);
    AccountWorld::tap(login->loginButton());
    QTRY_VERIFY(w->session()->Online());
    w->settle();
    QVERIFY(!checkShown());
    QVERIFY(w->invitation());
    // The new login removes the check, shows the invitation and switches the lock off.
    QVERIFY(!GesturePasswordStore::lockFlag());
}

void TestLogin::screensOpenedFromTheLogin()
{
    for (const char *name : {"LoginViewController",
                             "ZhuCeViewController",
                             "ChangePWDViewController",
                             "ZORPhoneViewController"}) {
        // Each name must create a controller whose class name matches exactly; unique_ptr deletes
        // each one after its check.
        std::unique_ptr<ViewController> screen(ScreenRegistry::create(QLatin1String(name)));
        QVERIFY2(screen, name);
        QCOMPARE(screen->metaObject()->className(), name);
    }
    LoginViewController *login = w->openLogin();
    NavigationController *loginNav = login->navigationController();
    AccountWorld::tap(login->registerButton());
    w->settle();
    QCOMPARE(loginNav->topViewController()->metaObject()->className(), "ZhuCeViewController");
    // The registration screen is popped without animation before the forgotten-password label is
    // tried.
    loginNav->popViewController(false);
    w->settle();
    QTest::mouseClick(login->forgotLabel(), Qt::LeftButton);
    w->settle();
    QCOMPARE(loginNav->topViewController()->metaObject()->className(), "ChangePWDViewController");
    QCOMPARE(loginNav->topViewController()->title(), QStringLiteral("忘记密码"));
}

void TestLogin::noSecretReachesTheLog()
{
    QStringList lines;
    {
        // The capture is scoped so that it stops before its lines are checked.
        const LogCapture log;
        w->logInOnScreen(Mobile, Password);
        lines = log.lines();
    }
    // A non-empty capture shows that logging was really recorded, so the checks below are not
    // empty passes.
    QVERIFY(!lines.isEmpty());
    const QString all = lines.join(QLatin1Char('\n'));
    QVERIFY(!all.contains(Password));
    // The digest is matched without regard to case, so a hex digest logged in either case is
    // caught.
    QVERIFY(!all.contains(NSStringEx::md5(Password), Qt::CaseInsensitive));
    // The log must also not contain this digit string.
    QVERIFY(!all.contains(QStringLiteral("110105198803150029")));
}

ZOR_TEST_MAIN(TestLogin)
#include "tst_login.moc"
