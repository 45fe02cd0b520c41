/*
 * Tests the sign-up screen reached from the login screen, driving it through a fresh AccountWorld
 * made in init() and dropped in cleanup(). That world holds a fixture server, a session and a
 * clock that only moves when the test calls advance() or settle(). open() gives each test the
 * pushed sign-up screen. The tests cover four things: the form and code-request checks that answer
 * with a toast and send nothing, the 59-second code countdown, a full registration followed by a
 * login, and server refusals that keep the form as typed. Requests are counted by name with
 * env->sentCount, and inspected with server().lastRequest.
 */
#include "accounttesting.h"
#include "testmain.h"

#include "account/smscountdown.h"
#include "account/zhuceviewcontroller.h"
#include "core/stringhelpers.h"

#include <QPlainTextEdit>

namespace {
// Eleven digits starting 166. The round trip below registers it as a new account, unlike
// 13900000001, which the server refuses as already in use.
const QString NewMobile = QStringLiteral("16600000008");
// Passes every rule the form checks, since the round trip accepts it: six or more characters, and
// the underscore is not refused as a special character.
const QString SignUpPassword = QStringLiteral("Lan_he2026");
} // namespace

class TestRegistration : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void formChecks_data();
    void formChecks();
    void codeRequestChecks_data();
    void codeRequestChecks();
    void countdownRunsFiftyNineSecondsWhateverTheReply_data();
    void countdownRunsFiftyNineSecondsWhateverTheReply();
    void countdownBelongsToItsScreen();
    void registrationRoundTripThenLogin();
    void serverRefusalsKeepTheForm_data();
    void serverRefusalsKeepTheForm();

private:
    ZhuCeViewController *open();
    // Rebuilt by init() before each test function and each data row, so no session, server
    // fixture, clock or analytics state carries from one row to the next.
    std::unique_ptr<AccountWorld> w;
};

void TestRegistration::init()
{
    w = std::make_unique<AccountWorld>();
}

void TestRegistration::cleanup()
{
    w.reset();
}

// Taps the login screen's register button and settles so the push finishes. qobject_cast yields
// null if something other than the sign-up screen ends up on top, which formChecks verifies.
ZhuCeViewController *TestRegistration::open()
{
    LoginViewController *login = w->openLogin();
    AccountWorld::tap(login->registerButton());
    w->settle();
    return qobject_cast<ZhuCeViewController *>(login->navigationController()->topViewController());
}

void TestRegistration::formChecks_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("toast");
    QTest::newRow("no network") << false << NewMobile << SignUpPassword << SignUpPassword << "1"
                                << "网络不可用，请检查网络连接。";
    QTest::newRow("no mobile") << true << "" << SignUpPassword << SignUpPassword << "1"
                               << "请输入手机号码";
    // Eleven digits but starting 12: the length alone does not make a number acceptable.
    QTest::newRow("bad mobile") << true << "12600000008" << SignUpPassword << SignUpPassword << "1"
                                << "请检查输入的手机号码";
    QTest::newRow("no password") << true << NewMobile << "" << SignUpPassword << "1"
                                 << "密码不能为空";
    // Both too short and mismatched, yet the mismatch toast is expected, so the equality check
    // runs before the length check.
    QTest::newRow("short and different") << true << NewMobile << "abc"
                                         << "abd"
                                         << "1"
                                         << "两次输入的密码不一致。";
    QTest::newRow("five twice") << true << NewMobile << "abc12"
                                << "abc12"
                                << "1"
                                << "密码长度少于六位.";
    QTest::newRow("special") << true << NewMobile << "abc&12+"
                             << "abc&12+"
                             << "1"
                             << "密码含有特殊字符";
    QTest::newRow("no code") << true << NewMobile << SignUpPassword << SignUpPassword << ""
                             << "验证码不能为空!";
}

void TestRegistration::formChecks()
{
    QFETCH(bool, network);
    QFETCH(QString, mobile);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, code);
    QFETCH(QString, toast);
    ZhuCeViewController *screen = open();
    QVERIFY(screen);
    w->session()->setNetWorking(network);
    AccountWorld::type(screen->mobile(), mobile);
    AccountWorld::type(screen->password01(), first);
    AccountWorld::type(screen->password02(), second);
    AccountWorld::type(screen->captcha(), code);
    AccountWorld::tap(screen->registerButton());
    // The toast is checked straight after the tap, with no clock advance, so these checks answer
    // synchronously.
    QVERIFY(ScreenWorld::toastShown(toast));
    // Advancing 200 ms lets anything deferred go out, so the zero count below means nothing was
    // sent, not merely nothing yet.
    w->env->advance(200);
    QCOMPARE(w->env->sentCount(QStringLiteral("user_register")), 0);
    // A refused form keeps what was typed; the first password field is not cleared.
    QCOMPARE(screen->password01()->text(), first);
}

void TestRegistration::codeRequestChecks_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("toast");
    // An empty number with the network off gives the network toast, so the network check comes
    // first.
    QTest::newRow("no network, no mobile") << false << ""
                                           << "网络不可用，请检查网络连接。";
    QTest::newRow("no mobile") << true << ""
                               << "请输入手机号码";
    // Ten digits: one short, refused.
    QTest::newRow("bad mobile") << true << "1660000000"
                                << "请检查输入的手机号码";
}

void TestRegistration::codeRequestChecks()
{
    QFETCH(bool, network);
    QFETCH(QString, mobile);
    QFETCH(QString, toast);
    ZhuCeViewController *screen = open();
    w->session()->setNetWorking(network);
    AccountWorld::type(screen->mobile(), mobile);
    AccountWorld::tap(screen->getCodeBtn());
    QVERIFY(ScreenWorld::toastShown(toast));
    // A refused request leaves the button label unchanged and never starts the countdown.
    QCOMPARE(screen->getCodeBtn()->text(), QStringLiteral("获取验证码"));
    QVERIFY(!screen->countdown()->isCounting());
    w->env->advance(200);
    QCOMPARE(w->env->sentCount(QStringLiteral("msg_selectCaptcha")), 0);
}

void TestRegistration::countdownRunsFiftyNineSecondsWhateverTheReply_data()
{
    // 0 leaves the server's default reply; 1 makes it refuse with code "7" and the row's toast as
    // its message; 2 makes the call fail with HTTP 500, which the screen reports with its generic
    // server-error text.
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("toast");
    QTest::newRow("sent") << 0 << "短信已发送您手机";
    QTest::newRow("refused") << 1 << "发送过于频繁";
    QTest::newRow("server down") << 2 << "服务器异常，请稍后再试。";
}

void TestRegistration::countdownRunsFiftyNineSecondsWhateverTheReply()
{
    QFETCH(int, outcome);
    QFETCH(QString, toast);
    if (outcome == 1)
        w->server().refuse(QStringLiteral("msg_selectCaptcha"), QStringLiteral("7"), toast);
    if (outcome == 2)
        w->server().failWithStatus(QStringLiteral("msg_selectCaptcha"), 500);
    ZhuCeViewController *screen = open();
    QAbstractButton *button = screen->getCodeBtn();
    // Typed or pasted, the number stops at 11 digits.
    AccountWorld::type(screen->mobile(), NewMobile + QStringLiteral("9"));
    QCOMPARE(screen->mobile()->text(), NewMobile);
    AccountWorld::tap(button);
    // advance(0) only runs what is already due, yet the button already reads 59: the countdown
    // starts on the tap, not on the server's reply.
    w->env->advance(0);
    QCOMPARE(button->text(), QStringLiteral("59"));
    // While counting, clicks are blocked by making the button transparent to the mouse, not by
    // disabling it.
    QVERIFY(button->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(button->isEnabled());
    QTRY_VERIFY(ScreenWorld::toastShown(toast));
    const CallRequest request = w->server().lastRequest(QStringLiteral("msg_selectCaptcha"));
    // The code request carries the mobile number and nothing else.
    QCOMPARE(request.info, (QJsonObject{{QStringLiteral("mobile"), NewMobile}}));
    saveScreenshot(Application::shared().window(), QStringLiteral("register-countdown"));

    // Taps while counting send nothing.
    screen->getVerificationcode();
    AccountWorld::tap(button);
    w->env->advance(1000);
    // Worked through: 59 at the start, 58 after 1 s, 1 after 57 s more, and the label back after
    // one more second, 59 s in all.
    QCOMPARE(button->text(), QStringLiteral("58"));
    w->env->advance(57 * 1000);
    QCOMPARE(button->text(), QStringLiteral("1"));
    w->env->advance(1000);
    QCOMPARE(button->text(), QStringLiteral("获取验证码"));
    QVERIFY(!button->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(w->env->sentCount(QStringLiteral("msg_selectCaptcha")), 1);
    // Ready again.
    AccountWorld::tap(button);
    // A tap once the countdown is over sends at once, with no clock advance needed.
    QCOMPARE(w->env->sentCount(QStringLiteral("msg_selectCaptcha")), 2);
}

void TestRegistration::countdownBelongsToItsScreen()
{
    ZhuCeViewController *screen = open();
    // Kept aside because the screen itself is destroyed by the pop below.
    NavigationController *loginNav = screen->navigationController();
    AccountWorld::type(screen->mobile(), NewMobile);
    AccountWorld::tap(screen->getCodeBtn());
    // Five seconds into the countdown, so a timer would still be running if it outlived the
    // screen.
    w->env->advance(5000);
    // QPointer clears itself when the object is deleted, so the check at 197 proves popping
    // destroys the screen.
    QPointer<ZhuCeViewController> old(screen);
    loginNav->popViewController(false);
    w->settle();
    QVERIFY(!old);
    AccountWorld::tap(w->presentedLogin()->registerButton());
    w->settle();
    auto *again = qobject_cast<ZhuCeViewController *>(loginNav->topViewController());
    QVERIFY(again);
    // A screen opened again starts with the plain label and an empty number: no countdown or input
    // is carried over.
    QCOMPARE(again->getCodeBtn()->text(), QStringLiteral("获取验证码"));
    QVERIFY(again->mobile()->text().isEmpty());
}

void TestRegistration::registrationRoundTripThenLogin()
{
    ZhuCeViewController *screen = open();
    NavigationController *loginNav = screen->navigationController();
    QCOMPARE(screen->title(), QStringLiteral("注册"));
    QVERIFY(w->analytics->pagesBegun().contains(QStringLiteral("zhuCeView")));
    // The first QPlainTextEdit in the view holds the screen's tip text.
    QCOMPARE(screen->view()->findChild<QPlainTextEdit *>()->toPlainText(),
             ZhuCeViewController::tipText());
    AccountWorld::type(screen->mobile(), NewMobile);
    AccountWorld::tap(screen->getCodeBtn());
    // Waits until the fixture server has issued a code for the number; issuedCaptcha is empty
    // until then and again once the code is used.
    QTRY_VERIFY(!AccountService::issuedCaptcha(w->server(), NewMobile).isEmpty());
    const QString code = AccountService::issuedCaptcha(w->server(), NewMobile);
    AccountWorld::type(screen->password01(), SignUpPassword);
    AccountWorld::type(screen->password02(), SignUpPassword);
    AccountWorld::type(screen->captcha(), code);
    saveScreenshot(Application::shared().window(), QStringLiteral("register"));
    // Two taps in a row; the count at 225 shows only one registration request goes out.
    AccountWorld::tap(screen->registerButton());
    AccountWorld::tap(screen->registerButton());
    QTRY_VERIFY(w->server().fixtures().accountByMobile(NewMobile));
    QCOMPARE(w->env->sentCount(QStringLiteral("user_register")), 1);

    const CallRequest request = w->server().lastRequest(QStringLiteral("user_register"));
    QVERIFY2(request.authOk, qPrintable(request.authError));
    // The password travels twice: as the MD5 of the plain text, and as an AESPassword field that
    // AccountService deciphers back to the plain text.
    QCOMPARE(request.info.value(QStringLiteral("password")).toString(),
             NSStringEx::MD5(SignUpPassword));
    QCOMPARE(AccountService::decipherPassword(
                 request.info.value(QStringLiteral("AESPassword")).toString()),
             SignUpPassword);
    // Compared with an empty string rather than a missing key: a missing key would give an
    // undefined QJsonValue, so the username field must be present and empty.
    QCOMPARE(request.info.value(QStringLiteral("username")), QJsonValue(QString()));
    QCOMPARE(request.info.value(QStringLiteral("captcha")).toString(), code);
    QCOMPARE(request.info.value(QStringLiteral("mobile")).toString(), NewMobile);

    QTRY_VERIFY(ScreenWorld::toastShown(QStringLiteral("注册成功")));
    QVERIFY(w->analytics->events().contains(QStringLiteral("household_registration")));
    w->settle();
    // After success the sign-up screen is gone, leaving the login screen on top with no session
    // and no stored UserName; the user signs in separately.
    QCOMPARE(loginNav->topViewController(), w->presentedLogin());
    QVERIFY(!w->session()->Online());
    QVERIFY(!w->env->defaults().contains(QStringLiteral("UserName")));
    // The code is used up, and the new account logs in.
    QVERIFY(AccountService::issuedCaptcha(w->server(), NewMobile).isEmpty());
    w->logInOnScreen(NewMobile, SignUpPassword);
    QVERIFY(w->session()->Online());
    QCOMPARE(w->session()->mobile(), NewMobile);
}

void TestRegistration::serverRefusalsKeepTheForm_data()
{
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<bool>("rightCode");
    QTest::addColumn<QString>("toast");
    QTest::newRow("wrong code") << NewMobile << false << "验证码错误或已失效";
    // This number already has an account; the code is right, so only the in-use check fails.
    QTest::newRow("number in use") << "13900000001" << true << "该手机号已注册";
}

void TestRegistration::serverRefusalsKeepTheForm()
{
    QFETCH(QString, mobile);
    QFETCH(bool, rightCode);
    QFETCH(QString, toast);
    ZhuCeViewController *screen = open();
    AccountWorld::type(screen->mobile(), mobile);
    AccountWorld::tap(screen->getCodeBtn());
    QTRY_VERIFY(!AccountService::issuedCaptcha(w->server(), mobile).isEmpty());
    const QString code = AccountService::issuedCaptcha(w->server(), mobile);
    AccountWorld::type(screen->password01(), SignUpPassword);
    AccountWorld::type(screen->password02(), SignUpPassword);
    // Chosen so it never equals the issued code: if the server issued 123456, 654321 is typed
    // instead.
    const QString wrong
        = code == QStringLiteral("123456") ? QStringLiteral("654321") : QStringLiteral("123456");
    AccountWorld::type(screen->captcha(), rightCode ? code : wrong);
    AccountWorld::tap(screen->registerButton());
    QTRY_VERIFY(ScreenWorld::toastShown(toast));
    w->settle();
    // A refusal leaves the screen on top with the number still typed, and logs no registration
    // event.
    QCOMPARE(screen->navigationController()->topViewController(), screen);
    QCOMPARE(screen->mobile()->text(), mobile);
    QVERIFY(!w->analytics->events().contains(QStringLiteral("household_registration")));
}

ZOR_TEST_MAIN(TestRegistration)
#include "tst_registration.moc"
