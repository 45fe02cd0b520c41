/*
 * Tests the phone-number change screen, opened by name through ScreenRegistry in a new
 * AccountWorld for each test. Data rows check that the local checks, one set for asking for a code
 * and one for submitting the change, each show a toast and send nothing. The round trip asks for a
 * code on the new number, submits, then reads back the request, the fixture account, the session
 * and the stored login. Server refusals and a reply that arrives after the screen is closed are
 * checked for what they leave behind and for showing no toast.
 */
#include "accounttesting.h"
#include "testmain.h"

#include "account/smscountdown.h"
#include "account/zorphoneviewcontroller.h"
#include "core/storedlogin.h"
#include "platform/ui/navigationbar.h"

#include <QPointer>

namespace {
using AccountFixture::Mobile;
using AccountFixture::Password;
// The new number the successful rows move to; the server accepts it, unlike the number in the
// in-use row.
const QString ChangedMobile = QStringLiteral("19900000009");
} // namespace

class TestPhone : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void codeRequestChecks_data();
    void codeRequestChecks();
    void changeChecks_data();
    void changeChecks();
    void changeRoundTrip();
    void refusalsKeepTheOldNumber_data();
    void refusalsKeepTheOldNumber();
    void replyAfterTheScreenClosed_data();
    void replyAfterTheScreenClosed();

private:
    // push returns the screen; qobject_cast yields null if the registry name builds some other
    // type.
    ZORPhoneViewController *open();
    std::unique_ptr<AccountWorld> w;
};

void TestPhone::init()
{
    w = std::make_unique<AccountWorld>();
    // As in the user centre, whose navigation controller shows its bar.
    w->nav->setNavigationBarHidden(false);
}

void TestPhone::cleanup()
{
    w.reset();
}

ZORPhoneViewController *TestPhone::open()
{
    return w->push(qobject_cast<ZORPhoneViewController *>(
        ScreenRegistry::create(QStringLiteral("ZORPhoneViewController"))));
}

void TestPhone::codeRequestChecks_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("toast");
    // Both numbers empty, yet the network toast wins, so the code request checks the network
    // before the numbers.
    QTest::newRow("no network") << false << ""
                                << ""
                                << "网络不可用，请检查网络连接。";
    // A code is asked for the new number only, so an empty new number fails even though the old
    // one is filled.
    QTest::newRow("no new number") << true << "" << Mobile << "获取验证码的新手机号码不能为空!";
    QTest::newRow("bad new number") << true << "1990000000" << Mobile << "请检查输入的手机号码";
    // Identical numbers are refused before any code is requested.
    QTest::newRow("same numbers") << true << Mobile << Mobile << "新旧手机号码相同，不必进行修改。";
}

void TestPhone::codeRequestChecks()
{
    QFETCH(bool, network);
    QFETCH(QString, fresh);
    QFETCH(QString, old);
    QFETCH(QString, toast);
    ZORPhoneViewController *screen = open();
    w->session()->setNetWorking(network);
    AccountWorld::type(screen->newMobile(), fresh);
    AccountWorld::type(screen->oldMobile(), old);
    AccountWorld::tap(screen->btnGetCode());
    QVERIFY(ScreenWorld::toastShown(toast));
    QVERIFY(!screen->countdown()->isCounting());
    w->env->advance(200);
    QCOMPARE(w->env->sentCount(QStringLiteral("msg_selectCaptcha")), 0);
}

void TestPhone::changeChecks_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("toast");
    QTest::newRow("no network") << false << ChangedMobile << Mobile
                                << "网络不可用，请检查网络连接。";
    // Both empty gives the old-number toast, so the old number is checked before the new one.
    QTest::newRow("both empty") << true << ""
                                << ""
                                << "旧的手机号码不能为空!";
    QTest::newRow("no new number") << true << "" << Mobile << "新的手机号码不能为空!";
    // Two equal strings that are not numbers give the same-number toast, so equality is checked
    // before format.
    QTest::newRow("same, not numbers") << true << "123"
                                       << "123"
                                       << "新旧手机号码相同，不必进行修改。";
    // Eleven digits but refused as a new number, so each number is checked for format apart from
    // its length.
    QTest::newRow("bad new number") << true << "12900000009" << Mobile << "请检查输入的新手机号码";
    QTest::newRow("bad old number") << true << ChangedMobile << "1390000000"
                                    << "请检查输入的旧手机号码";
}

void TestPhone::changeChecks()
{
    QFETCH(bool, network);
    QFETCH(QString, fresh);
    QFETCH(QString, old);
    QFETCH(QString, toast);
    ZORPhoneViewController *screen = open();
    w->session()->setNetWorking(network);
    AccountWorld::type(screen->newMobile(), fresh);
    AccountWorld::type(screen->oldMobile(), old);
    AccountWorld::tap(screen->submitButton());
    QVERIFY(ScreenWorld::toastShown(toast));
    w->env->advance(200);
    QCOMPARE(w->env->sentCount(QStringLiteral("msg_modifyMobile")), 0);
    // No change_phone event goes out either, since the analytics event follows only a successful
    // change.
    QVERIFY(!w->analytics->events().contains(QStringLiteral("change_phone")));
}

void TestPhone::changeRoundTrip()
{
    w->logInOnScreen(Mobile, Password);
    ZORPhoneViewController *screen = open();
    QCOMPARE(screen->title(), QStringLiteral("手机号码修改"));
    QVERIFY(w->analytics->pagesBegun().contains(QStringLiteral("ZORPhoneView")));
    // One digit more than a full number is typed; the check below shows the field stops at
    // ChangedMobile's length and drops the extra digit.
    AccountWorld::type(screen->newMobile(), ChangedMobile + QStringLiteral("1"));
    QCOMPARE(screen->newMobile()->text(), ChangedMobile);
    // The old number may still be empty when the code is asked for.
    AccountWorld::tap(screen->btnGetCode());
    // Runs the countdown's first tick, after which the button shows the seconds left.
    w->env->advance(0);
    QCOMPARE(screen->btnGetCode()->text(), QStringLiteral("59"));
    QTRY_VERIFY(ScreenWorld::toastShown(QStringLiteral("短信已发送您手机")));
    const QString code = AccountService::issuedCaptcha(w->server(), ChangedMobile);
    QVERIFY(!code.isEmpty());
    AccountWorld::type(screen->oldMobile(), Mobile);
    AccountWorld::type(screen->vCode(), code);
    saveScreenshot(Application::shared().window(), QStringLiteral("phone-change"));
    AccountWorld::tap(screen->submitButton());
    QTRY_VERIFY(ScreenWorld::toastShown(QStringLiteral("修改成功")));
    QVERIFY(w->analytics->events().contains(QStringLiteral("change_phone")));
    const CallRequest request = w->server().lastRequest(QStringLiteral("msg_modifyMobile"));
    QVERIFY(request.authOk);
    // The request holds exactly these three keys: the code, the old number and the new number.
    QCOMPARE(request.info,
             (QJsonObject{{QStringLiteral("captcha"), code},
                          {QStringLiteral("mobile"), Mobile},
                          {QStringLiteral("newMobile"), ChangedMobile}}));
    // Account 10001 in the fixture is the logged-in user, and it now holds the new number.
    QCOMPARE(w->server().fixtures().accountById(QStringLiteral("10001"))->mobile, ChangedMobile);
    // The session and the login kept for the next start carry the new number.
    QCOMPARE(w->session()->mobile(), ChangedMobile);
    QCOMPARE(StoredLogin::userName(), ChangedMobile);
    w->settle();
    // After a success the screen stays on top and is not popped.
    QCOMPARE(w->nav->topViewController(), screen);

    // The next login with the new number works.
    w->session()->Logout();
    w->logInOnScreen(ChangedMobile, Password);
    QVERIFY(w->session()->Online());
    QCOMPARE(w->session()->muserid(), QStringLiteral("10001"));
}

void TestPhone::refusalsKeepTheOldNumber_data()
{
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("old");
    QTest::addColumn<bool>("withCode");
    QTest::addColumn<QString>("toast");
    // No code is requested, so an empty one goes to the server, which refuses it.
    QTest::newRow("empty code") << ChangedMobile << Mobile << false << "验证码错误或已失效";
    // The old number belongs to another account, so the server refuses.
    QTest::newRow("someone else's old number")
        << ChangedMobile << "13900000002" << true << "旧手机号码不正确";
    // The new number is already in use by another account.
    QTest::newRow("number in use") << "15800000003" << Mobile << true << "该手机号已被使用";
}

void TestPhone::refusalsKeepTheOldNumber()
{
    QFETCH(QString, fresh);
    QFETCH(QString, old);
    QFETCH(bool, withCode);
    QFETCH(QString, toast);
    w->logInOnScreen(Mobile, Password);
    ZORPhoneViewController *screen = open();
    AccountWorld::type(screen->newMobile(), fresh);
    AccountWorld::type(screen->oldMobile(), old);
    if (withCode) {
        AccountWorld::tap(screen->btnGetCode());
        // Waits for the code issued to the new number, which is where the screen sends it.
        QTRY_VERIFY(!AccountService::issuedCaptcha(w->server(), fresh).isEmpty());
        AccountWorld::type(screen->vCode(), AccountService::issuedCaptcha(w->server(), fresh));
    }
    AccountWorld::tap(screen->submitButton());
    QTRY_VERIFY(ScreenWorld::toastShown(toast));
    // The code sent equals what the field holds, including empty when none was requested.
    QCOMPARE(w->server()
                 .lastRequest(QStringLiteral("msg_modifyMobile"))
                 .info.value(QStringLiteral("captcha"))
                 .toString(),
             screen->vCode()->text());
    QCOMPARE(w->session()->mobile(), Mobile);
    QCOMPARE(StoredLogin::userName(), Mobile);
    // The session, the stored login and the server all still hold the old number.
    QCOMPARE(w->server().fixtures().accountById(QStringLiteral("10001"))->mobile, Mobile);
}

void TestPhone::replyAfterTheScreenClosed_data()
{
    QTest::addColumn<bool>("withCode");
    QTest::addColumn<QString>("mobile");
    QTest::newRow("changed") << true << ChangedMobile;
    // Without a code the server refuses, so the old number is expected to stay.
    QTest::newRow("refused") << false << Mobile;
}

void TestPhone::replyAfterTheScreenClosed()
{
    // The user goes back before the reply: what the server changed is kept all the same, and
    // nothing is shown for the screen that is gone.
    QFETCH(bool, withCode);
    QFETCH(QString, mobile);
    w->logInOnScreen(Mobile, Password);
    QPointer<ZORPhoneViewController> screen = open();
    AccountWorld::type(screen->newMobile(), ChangedMobile);
    AccountWorld::type(screen->oldMobile(), Mobile);
    if (withCode) {
        AccountWorld::tap(screen->btnGetCode());
        QTRY_VERIFY(!AccountService::issuedCaptcha(w->server(), ChangedMobile).isEmpty());
        AccountWorld::type(screen->vCode(),
                           AccountService::issuedCaptcha(w->server(), ChangedMobile));
    }
    // The code's reply is in and told before the change goes.
    QVERIFY(w->env->waitForReplies());
    // Clears the log so that only toasts after the screen is gone count.
    w->clearToastLog();
    w->server().hold(QStringLiteral("msg_modifyMobile"));
    AccountWorld::tap(screen->submitButton());
    QTRY_COMPARE(w->server().heldCount(QStringLiteral("msg_modifyMobile")), 1);
    // The screen was pushed on w->nav, so that bar's back button closes it.
    QTest::mouseClick(w->nav->navigationBar()->backButton(), Qt::LeftButton);
    w->settle();
    QVERIFY(!screen);
    w->server().release(QStringLiteral("msg_modifyMobile"));
    QVERIFY(w->env->waitForReplies());
    w->settle();
    // The expected number is the new one if the server accepted and the old one if it refused, and
    // it must match everywhere.
    QCOMPARE(w->server().fixtures().accountById(QStringLiteral("10001"))->mobile, mobile);
    QCOMPARE(w->session()->mobile(), mobile);
    QCOMPARE(StoredLogin::userName(), mobile);
    QVERIFY2(w->toastLog().isEmpty(), qPrintable(w->toastLog().join(QLatin1Char('|'))));
}

ZOR_TEST_MAIN(TestPhone)
#include "tst_phone.moc"
