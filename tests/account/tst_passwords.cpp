/*
 * Drives the password screen in its two modes, each test in a new AccountWorld that init builds
 * and cleanup drops. The forgotten form is reached through the login's forgot label, and the
 * change form is made by name through ScreenRegistry, the way the user centre opens it.
 * Data-driven rows check that each local check shows its toast and sends no request. Round trips
 * then read back what the fake server received, plus the account fixture, the stored login and the
 * session's digest. The closed-screen cases hold the server call, leave the screen while it waits,
 * then release the call.
 */
#include "accounttesting.h"
#include "fieldtesting.h"
#include "testmain.h"

#include "account/changepwdviewcontroller.h"
#include "account/smscountdown.h"
#include "core/gesturepasswordstore.h"
#include "core/storedlogin.h"
#include "core/stringhelpers.h"
#include "platform/ui/navigationbar.h"

#include <QPointer>

namespace {
using AccountFixture::Mobile;
using AccountFixture::Password;
// Passes every local check the forms make, so a row that uses it fails only on the field that row
// varies.
const QString NewPassword = QStringLiteral("Hehe_2027");
} // namespace

// Qt Test runs each private slot as a test and calls init before and cleanup after each one; a
// slot named X_data supplies the rows that X reads with QFETCH.
class TestPasswords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void modeChoosesTheForm_data();
    void modeChoosesTheForm();
    void forgottenFormChecks_data();
    void forgottenFormChecks();
    void forgottenCodeChecks_data();
    void forgottenCodeChecks();
    void forgottenRoundTrip();
    void forgottenWrongCodeStays();
    void changeFormChecks_data();
    void changeFormChecks();
    void changeRoundTripLogsInAgain();
    void wrongOldPasswordStays();
    void replyAfterTheScreenClosed_data();
    void replyAfterTheScreenClosed();
    void fieldLabelsStandOffTheBorder();

private:
    // Goes the user's way, tapping the forgot label on the login, and returns null if the screen
    // on top is not a ChangePWDViewController.
    ChangePWDViewController *openForgotten();
    ChangePWDViewController *openChange();
    std::unique_ptr<AccountWorld> w;
};

void TestPasswords::init()
{
    w = std::make_unique<AccountWorld>();
    // As in the user centre, whose navigation controller shows its bar.
    w->nav->setNavigationBarHidden(false);
}

void TestPasswords::cleanup()
{
    w.reset();
}

ChangePWDViewController *TestPasswords::openForgotten()
{
    LoginViewController *login = w->openLogin();
    QTest::mouseClick(login->forgotLabel(), Qt::LeftButton);
    // Lets the push finish; before that topViewController is still the login.
    w->settle();
    return qobject_cast<ChangePWDViewController *>(
        login->navigationController()->topViewController());
}

ChangePWDViewController *TestPasswords::openChange()
{
    // As the user centre opens it.
    auto *screen = qobject_cast<ChangePWDViewController *>(
        ScreenRegistry::create(QStringLiteral("ChangePWDViewController")));
    // The title is set here as the opener sets it; modeChoosesTheForm shows such a title replaces
    // the mode's own without changing the form.
    screen->setTitle(ChangePWDViewController::changeTitle());
    return w->push(screen);
}

void TestPasswords::modeChoosesTheForm_data()
{
    QTest::addColumn<bool>("forgotten");
    QTest::addColumn<QString>("openerTitle"); // empty: the opener sets none
    QTest::addColumn<QString>("title");
    // With no opener title the screen shows the default title of its mode.
    QTest::newRow("forgotten") << true << ""
                               << "忘记密码";
    QTest::newRow("change") << false << ""
                            << "修改密码";
    // A title set by the opener names the screen; it does not pick the form.
    QTest::newRow("forgotten, titled otherwise") << true << "修改密码"
                                                 << "修改密码";
    QTest::newRow("change, titled otherwise") << false << "改密"
                                              << "改密";
}

void TestPasswords::modeChoosesTheForm()
{
    QFETCH(bool, forgotten);
    QFETCH(QString, openerTitle);
    QFETCH(QString, title);
    using Mode = ChangePWDViewController::Mode;
    // Built directly, so the mode is fixed here rather than picked by the registry.
    auto *screen = new ChangePWDViewController(forgotten ? Mode::Forgotten : Mode::Change);
    if (!openerTitle.isEmpty())
        screen->setTitle(openerTitle);
    w->push(screen);
    QCOMPARE(screen->title(), title);
    QVERIFY(screen->submitButton());
    // The forgotten form has a mobile field but no old-password field, and the change form has the
    // reverse.
    QCOMPARE(screen->mobile() != nullptr, forgotten);
    QCOMPARE(screen->fieldWithTag(ChangePWDViewController::OldPasswordTag) != nullptr, !forgotten);
}

void TestPasswords::forgottenFormChecks_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("toast");
    // The other fields are all valid, so the network state is the only thing this row fails on.
    QTest::newRow("no network") << false << Mobile << "1" << NewPassword
                                << "网络不可用，请检查网络连接。";
    QTest::newRow("no code") << true << Mobile << "" << NewPassword << "填写信息不完整。";
    QTest::newRow("no mobile") << true << ""
                               << "1" << NewPassword << "填写信息不完整。";
    // A password of spaces only counts as missing, not as too short.
    QTest::newRow("blank password") << true << Mobile << "1"
                                    << "   "
                                    << "填写信息不完整。";
    // Eleven digits long yet still refused by the number check, so length alone does not make a
    // mobile valid.
    QTest::newRow("bad mobile") << true << "11900000001"
                                << "1" << NewPassword << "请检查输入的手机号码";
    // Both too short and holding a special character, and the special-character toast wins, so
    // that check runs before the length check.
    QTest::newRow("short with special") << true << Mobile << "1"
                                        << "a&b"
                                        << "密码含有特殊字符";
    QTest::newRow("short") << true << Mobile << "1"
                           << "abc12"
                           << "密码长度少于六位.";
}

void TestPasswords::forgottenFormChecks()
{
    QFETCH(bool, network);
    QFETCH(QString, mobile);
    QFETCH(QString, code);
    QFETCH(QString, password);
    QFETCH(QString, toast);
    ChangePWDViewController *screen = openForgotten();
    QVERIFY(screen);
    w->session()->setNetWorking(network);
    AccountWorld::type(screen->mobile(), mobile);
    AccountWorld::type(screen->yzm(), code);
    AccountWorld::type(screen->password02(), password);
    AccountWorld::tap(screen->submitButton());
    QVERIFY(ScreenWorld::toastShown(toast));
    // Gives any queued request time to leave before the count; zero sends and no change_password
    // event show the check stopped the submit.
    w->env->advance(200);
    QCOMPARE(w->env->sentCount(QStringLiteral("user_retrieve_password")), 0);
    QVERIFY(!w->analytics->events().contains(QStringLiteral("change_password")));
}

void TestPasswords::forgottenCodeChecks_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("toast");
    // The network is looked at last here.
    QTest::newRow("no network, no mobile") << false << ""
                                           << "请填写手机号码。";
    // Ten digits, one short of a valid number.
    QTest::newRow("bad mobile") << true << "1390000000"
                                << "请检查输入的手机号码";
    QTest::newRow("no network") << false << Mobile << "网络不可用，请检查网络连接。";
}

void TestPasswords::forgottenCodeChecks()
{
    QFETCH(bool, network);
    QFETCH(QString, mobile);
    QFETCH(QString, toast);
    ChangePWDViewController *screen = openForgotten();
    w->session()->setNetWorking(network);
    AccountWorld::type(screen->mobile(), mobile);
    AccountWorld::tap(screen->loginBtn());
    QVERIFY(ScreenWorld::toastShown(toast));
    // A failed check must not start the resend countdown, or the button would stay locked with no
    // code sent.
    QVERIFY(!screen->countdown()->isCounting());
    w->env->advance(200);
    QCOMPARE(w->env->sentCount(QStringLiteral("msg_selectCaptcha")), 0);
}

void TestPasswords::forgottenRoundTrip()
{
    // The login kept from an earlier start follows the new password.
    StoredLogin::save(Mobile, NSStringEx::md5(Password));
    ChangePWDViewController *screen = openForgotten();
    NavigationController *loginNav = screen->navigationController();
    QCOMPARE(screen->title(), QStringLiteral("忘记密码"));
    // Opening the form also starts the page's analytics timing.
    QVERIFY(w->analytics->pagesBegun().contains(QStringLiteral("ChangePWDView")));
    AccountWorld::type(screen->mobile(), Mobile);
    AccountWorld::tap(screen->loginBtn());
    // Waits until the fake server has actually issued a code for this number, so the value typed
    // below is the real one.
    QTRY_VERIFY(!AccountService::issuedCaptcha(w->server(), Mobile).isEmpty());
    // Runs the countdown's first tick, after which the button shows the seconds left instead of
    // its label.
    w->env->advance(0);
    QCOMPARE(screen->loginBtn()->text(), QStringLiteral("59"));
    AccountWorld::type(screen->yzm(), AccountService::issuedCaptcha(w->server(), Mobile));
    AccountWorld::type(screen->password02(), NewPassword);
    saveScreenshot(Application::shared().window(), QStringLiteral("password-forgotten"));
    AccountWorld::tap(screen->submitButton());
    QTRY_VERIFY(ScreenWorld::toastShown(QStringLiteral("密码重置成功，请使用新密码登录")));
    // The reset request goes out signed, and carries both the MD5 of the new password and an AES
    // form of it that the helper turns back into plain text.
    const CallRequest request = w->server().lastRequest(QStringLiteral("user_retrieve_password"));
    QVERIFY(request.authOk);
    QCOMPARE(request.info.value(QStringLiteral("newPassword")).toString(),
             NSStringEx::md5(NewPassword));
    QCOMPARE(AccountService::decipherPassword(
                 request.info.value(QStringLiteral("AESPassword")).toString()),
             NewPassword);
    QCOMPARE(w->server().fixtures().accountByMobile(Mobile)->passwordMd5,
             NSStringEx::md5(NewPassword));
    QVERIFY(w->analytics->events().contains(QStringLiteral("change_password")));
    // The stored login's digest is replaced too, so the next start logs in with the new password.
    QCOMPARE(StoredLogin::digest(), NSStringEx::md5(NewPassword));

    // Two seconds after the reply the login is back.
    w->env->advance(1900);
    // 1900 ms after the reply the screen is still on top; 200 ms more crosses the delay, so a
    // switch earlier than 1900 or later than 2100 fails one of these checks.
    QCOMPARE(loginNav->topViewController(), screen);
    w->settle(200);
    QCOMPARE(loginNav->topViewController(), w->presentedLogin());
    // Logging in with the new password shows that the server fixture really took it.
    w->logInOnScreen(Mobile, NewPassword);
    QVERIFY(w->session()->Online());
}

void TestPasswords::forgottenWrongCodeStays()
{
    ChangePWDViewController *screen = openForgotten();
    AccountWorld::type(screen->mobile(), Mobile);
    // No code was ever requested, so the server refuses this one.
    AccountWorld::type(screen->yzm(), QStringLiteral("1234"));
    AccountWorld::type(screen->password02(), NewPassword);
    AccountWorld::tap(screen->submitButton());
    QTRY_VERIFY(ScreenWorld::toastShown(QStringLiteral("验证码错误或已失效")));
    // Waits well past the two-second success delay, to show a refusal never leaves the screen or
    // changes the stored password.
    w->settle(3000);
    QCOMPARE(screen->navigationController()->topViewController(), screen);
    QCOMPARE(w->server().fixtures().accountByMobile(Mobile)->passwordMd5,
             NSStringEx::md5(Password));
}

void TestPasswords::changeFormChecks_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("toast");
    QTest::newRow("no network") << false << NewPassword << NewPassword
                                << "网络不可用，请检查网络连接。";
    // Both fields empty gives the empty-password toast rather than a mismatch or length message.
    QTest::newRow("empty") << true << ""
                           << ""
                           << "密码不能为空";
    QTest::newRow("different") << true << NewPassword << "Hehe_2028"
                               << "两次输入的密码不一致。";
    QTest::newRow("short") << true << "abc12"
                           << "abc12"
                           << "密码长度少于六位.";
    // Quote characters count as special even though the password is long enough.
    QTest::newRow("special") << true << "abc\"12'"
                             << "abc\"12'"
                             << "密码含有特殊字符";
}

void TestPasswords::changeFormChecks()
{
    QFETCH(bool, network);
    QFETCH(QString, fresh);
    QFETCH(QString, again);
    QFETCH(QString, toast);
    ChangePWDViewController *screen = openChange();
    w->session()->setNetWorking(network);
    // The correct old password is typed so that only the fresh or again column can fail.
    AccountWorld::type(screen->fieldWithTag(ChangePWDViewController::OldPasswordTag), Password);
    AccountWorld::type(screen->fieldWithTag(ChangePWDViewController::NewPasswordTag), fresh);
    AccountWorld::type(screen->fieldWithTag(ChangePWDViewController::ConfirmTag), again);
    AccountWorld::tap(screen->submitButton());
    QVERIFY(ScreenWorld::toastShown(toast));
    w->env->advance(200);
    QCOMPARE(w->env->sentCount(QStringLiteral("user_modifyPassword")), 0);
}

void TestPasswords::changeRoundTripLogsInAgain()
{
    w->logInOnScreen(Mobile, Password);
    ChangePWDViewController *screen = openChange();
    QCOMPARE(screen->fieldWithTag(ChangePWDViewController::OldPasswordTag)->property("tag"),
             QVariant(99));
    AccountWorld::type(screen->fieldWithTag(ChangePWDViewController::OldPasswordTag), Password);
    AccountWorld::type(screen->fieldWithTag(ChangePWDViewController::NewPasswordTag), NewPassword);
    AccountWorld::type(screen->fieldWithTag(ChangePWDViewController::ConfirmTag), NewPassword);
    saveScreenshot(Application::shared().window(), QStringLiteral("password-change"));
    AccountWorld::tap(screen->submitButton());
    // A second tap while the first request is in flight; the sent count of one below shows it
    // sends nothing more.
    AccountWorld::tap(screen->submitButton());
    QTRY_VERIFY(ScreenWorld::toastShown(QStringLiteral("密码修改成功，请重新登录")));
    QCOMPARE(w->env->sentCount(QStringLiteral("user_modifyPassword")), 1);
    const CallRequest request = w->server().lastRequest(QStringLiteral("user_modifyPassword"));
    QVERIFY(request.authOk);
    QCOMPARE(request.info.value(QStringLiteral("mobile")).toString(), Mobile);
    // The old password goes as MD5 only, while the new one also goes AES-encrypted under
    // newAESPassword.
    QCOMPARE(request.info.value(QStringLiteral("password")).toString(), NSStringEx::md5(Password));
    QCOMPARE(request.info.value(QStringLiteral("newPassword")).toString(),
             NSStringEx::md5(NewPassword));
    QCOMPARE(AccountService::decipherPassword(
                 request.info.value(QStringLiteral("newAESPassword")).toString()),
             NewPassword);
    // The session signs with the new password and the next start logs in with it.
    QCOMPARE(w->session()->passwordWithMd5(), NSStringEx::md5(NewPassword));
    QCOMPARE(StoredLogin::digest(), NSStringEx::md5(NewPassword));
    // The stored user name stays the mobile, so only the digest changes.
    QCOMPARE(StoredLogin::userName(), Mobile);

    // Two seconds later: the login over the screen that opened the change.
    w->settle(2000);
    // After the delay the change screen is gone, home is back on top, and a login is presented
    // over it.
    QCOMPARE(w->nav->topViewController(), w->home);
    LoginViewController *login = w->presentedLogin();
    QVERIFY(login);
    // Marks the session offline so that the tap below really logs in again, instead of finding a
    // live session.
    w->session()->setOnline(false);
    AccountWorld::type(login->account(), Mobile);
    AccountWorld::type(login->password(), NewPassword);
    AccountWorld::tap(login->loginButton());
    QTRY_VERIFY(w->session()->Online());
    w->settle();
    QVERIFY(w->invitation());
    QVERIFY(!w->invitation()->hasBlock());
    // Requests signed with the new password check out.
    QVERIFY(w->server().lastRequest(QStringLiteral("user_login")).authOk);
}

void TestPasswords::wrongOldPasswordStays()
{
    // The user is logged in first, as the change form is only reachable from the user centre.
    w->logInOnScreen(Mobile, Password);
    ChangePWDViewController *screen = openChange();
    AccountWorld::type(screen->fieldWithTag(ChangePWDViewController::NewPasswordTag), NewPassword);
    AccountWorld::type(screen->fieldWithTag(ChangePWDViewController::ConfirmTag), NewPassword);
    // The old password is the server's to check: an empty one is sent.
    AccountWorld::tap(screen->submitButton());
    QTRY_VERIFY(ScreenWorld::toastShown(QStringLiteral("原密码错误")));
    // What was sent is the MD5 of an empty string, which shows the empty old field was neither
    // checked nor skipped locally.
    QCOMPARE(w->server()
                 .lastRequest(QStringLiteral("user_modifyPassword"))
                 .info.value(QStringLiteral("password"))
                 .toString(),
             NSStringEx::md5(QString()));
    // A refusal keeps the screen, the session's signing digest and the stored digest all on the
    // old password.
    w->settle(3000);
    QCOMPARE(w->nav->topViewController(), screen);
    QCOMPARE(w->session()->passwordWithMd5(), NSStringEx::md5(Password));
    QCOMPARE(StoredLogin::digest(), NSStringEx::md5(Password));
}

void TestPasswords::replyAfterTheScreenClosed_data()
{
    // The four rows cover both modes, each with the server accepting and refusing.
    QTest::addColumn<bool>("forgotten");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("changed") << false << true;
    QTest::newRow("change refused") << false << false;
    QTest::newRow("reset") << true << true;
    QTest::newRow("reset refused") << true << false;
}

void TestPasswords::replyAfterTheScreenClosed()
{
    // The user goes back before the reply: what the server changed is kept all the same, and
    // nothing is shown for the screen that is gone.
    QFETCH(bool, forgotten);
    QFETCH(bool, accepted);
    // QPointer turns null once the screen is destroyed, which lets the back tap be checked to have
    // really closed it.
    QPointer<ChangePWDViewController> screen;
    QString call;
    if (forgotten) {
        // The login kept from an earlier start.
        StoredLogin::save(Mobile, NSStringEx::md5(Password));
        screen = openForgotten();
        AccountWorld::type(screen->mobile(), Mobile);
        AccountWorld::tap(screen->loginBtn());
        QTRY_VERIFY(!AccountService::issuedCaptcha(w->server(), Mobile).isEmpty());
        AccountWorld::type(screen->yzm(),
                           accepted ? AccountService::issuedCaptcha(w->server(), Mobile)
                                    : QStringLiteral("1234"));
        AccountWorld::type(screen->password02(), NewPassword);
        call = QStringLiteral("user_retrieve_password");
    } else {
        w->logInOnScreen(Mobile, Password);
        screen = openChange();
        AccountWorld::type(screen->fieldWithTag(ChangePWDViewController::OldPasswordTag),
                           accepted ? Password : QStringLiteral("lanhe124"));
        AccountWorld::type(screen->fieldWithTag(ChangePWDViewController::NewPasswordTag),
                           NewPassword);
        AccountWorld::type(screen->fieldWithTag(ChangePWDViewController::ConfirmTag), NewPassword);
        call = QStringLiteral("user_modifyPassword");
    }
    // Taken while the screen still exists, since its back button is needed after the request is
    // held.
    NavigationController *screenNav = screen->navigationController();
    // The code's reply is in and told before the change goes.
    QVERIFY(w->env->waitForReplies());
    // Drops the toasts from getting the code, so the log holds only what arrives after the screen
    // is gone.
    w->clearToastLog();
    // Makes the fake server keep this call unanswered until release; heldCount reaching one shows
    // the request arrived.
    w->server().hold(call);
    AccountWorld::tap(screen->submitButton());
    QTRY_COMPARE(w->server().heldCount(call), 1);
    QTest::mouseClick(screenNav->navigationBar()->backButton(), Qt::LeftButton);
    w->settle();
    QVERIFY(!screen);
    w->server().release(call);
    QVERIFY(w->env->waitForReplies());
    // Settles past the two-second success delay, so any late navigation or toast would have
    // happened by now.
    w->settle(3000);

    // The expected digest is the new password's if the server accepted, and the old one's
    // otherwise.
    const QString digest = NSStringEx::md5(accepted ? NewPassword : Password);
    QCOMPARE(w->server().fixtures().accountByMobile(Mobile)->passwordMd5, digest);
    QCOMPARE(StoredLogin::digest(), digest);
    QCOMPARE(StoredLogin::userName(), Mobile);
    // Only checked in change mode, where a user was logged in; the forgotten form has no session
    // to update.
    if (!forgotten) {
        QCOMPARE(w->session()->passwordWithMd5(), digest);
        // The screen's own way on, the login again, went with it.
        QVERIFY(!w->presentedLogin());
    }
    // On failure this prints the toasts that did appear, joined with '|'.
    QVERIFY2(w->toastLog().isEmpty(), qPrintable(w->toastLog().join(QLatin1Char('|'))));
}

void TestPasswords::fieldLabelsStandOffTheBorder()
{
    w->logInOnScreen(Mobile, Password);
    ChangePWDViewController *change = openChange();
    saveScreenshot(change->view(), QStringLiteral("password-change-empty"));
    // The three fields of the change form, looked up by their tags.
    for (int tag : {ChangePWDViewController::OldPasswordTag,
                    ChangePWDViewController::NewPasswordTag,
                    ChangePWDViewController::ConfirmTag}) {
        const int gap = leftLabelGap(change->fieldWithTag(tag));
        // Each field's label must sit at least 5 from the field's left edge; the actual gap is
        // printed on failure.
        QVERIFY2(gap >= 5, qPrintable(QString::number(gap)));
    }
    // The forgotten form is pushed straight over the change screen so that its three fields get
    // the same check.
    auto *forgotten = new ChangePWDViewController(ChangePWDViewController::Mode::Forgotten);
    w->push(forgotten);
    for (TextField *field : {forgotten->mobile(), forgotten->yzm(), forgotten->password02()}) {
        const int gap = leftLabelGap(field);
        QVERIFY2(gap >= 5, qPrintable(QString::number(gap)));
    }
}

ZOR_TEST_MAIN(TestPasswords)
#include "tst_passwords.moc"
