/*
 * Sends hand-built requests straight to the local service to test its own checks of the password
 * fields. A registration is accepted only when it carries the digest in capitals and a cipher that
 * decrypts, with the configured key, to the same password. Password and mobile changes are refused
 * unless the session belongs to the account being changed. Each test gets a fresh AccountWorld
 * from init and cleanup, so accounts, captchas and logins do not carry over between tests.
 */
#include "accounttesting.h"
#include "testmain.h"

#include "core/aesforzor.h"
#include "core/apicall.h"
#include "core/servicecall.h"
#include "core/stringhelpers.h"

#include <QWidget>

// The local service's own checks of the password fields, with requests the screens would
// never build.
class TestAccountService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A fresh world for each test keeps registrations and logins from one test out of the next.
    void init() { w = std::make_unique<AccountWorld>(); }
    void cleanup() { w.reset(); }
    void registrationChecksTheCipherAgainstTheDigest_data();
    void registrationChecksTheCipherAgainstTheDigest();
    void changesNeedTheOwner();

private:
    ServiceResult call(const QString &path, const QJsonObject &info);
    std::unique_ptr<AccountWorld> w;
};

// Sends one request with the refusal toast turned off and blocks until one of the two callbacks
// sets `done`; the callbacks capture locals by reference, which is why the function waits before
// it returns.
ServiceResult TestAccountService::call(const QString &path, const QJsonObject &info)
{
    QWidget view;
    ServiceResult result;
    bool done = false;
    ServiceCall::send(
        &view,
        {path, ApiCall::Transport::Get, {.refusalToast = false}},
        {info},
        [&](const QJsonObject &reply) {
            // The reply is turned into a ServiceResult so success and refusal can be compared
            // through the same errCode.
            result = ServiceResult::fromReply(reply);
            done = true;
        },
        [&](const ServiceResult &r) {
            result = r;
            done = true;
        });
    // If QTest::qWaitFor runs out of time (by default five seconds), errCode becomes "no reply",
    // which never matches an expected code.
    if (!QTest::qWaitFor([&] { return done; }))
        result.errCode = QStringLiteral("no reply");
    return result;
}

void TestAccountService::registrationChecksTheCipherAgainstTheDigest_data()
{
    QTest::addColumn<bool>("upperDigest");
    QTest::addColumn<QString>("cipheredText");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("errCode");
    const QString pw = QStringLiteral("Lan_he2026");
    const QString key = QStringLiteral("Hq3Wm9Vd2Rf7");
    // "0" is the errCode of an accepted registration and "5" the one these rows expect for a
    // refused one.
    QTest::newRow("sound") << true << pw << key << "0";
    QTest::newRow("lower-case digest") << false << pw << key << "5";
    QTest::newRow("cipher of another password") << true << "other123" << key << "5";
    QTest::newRow("other key") << true << pw << "wrong"
                               << "5";
    // An empty key column selects the literal cipher "XYZ" instead of encrypting anything.
    QTest::newRow("not hexadecimal") << true << pw << ""
                                     << "5";
}

void TestAccountService::registrationChecksTheCipherAgainstTheDigest()
{
    QFETCH(bool, upperDigest);
    QFETCH(QString, cipheredText);
    QFETCH(QString, key);
    QFETCH(QString, errCode);
    const QString pw = QStringLiteral("Lan_he2026");
    QCOMPARE(AESForZOR::configuredKey(), QStringLiteral("Hq3Wm9Vd2Rf7"));
    // MD5 gives the digest in capitals and md5 in small letters; the "lower-case digest" row
    // expects a refusal.
    const QString digest = upperDigest ? NSStringEx::MD5(pw) : NSStringEx::md5(pw);
    const QString cipher
        = key.isEmpty() ? QStringLiteral("XYZ") : *AESForZOR::aes256Encrypt(cipheredText, key);
    const QString mobile = QStringLiteral("17700000007");
    // A captcha is requested first so that issuedCaptcha has a code to put into the registration.
    QCOMPARE(
        call(QStringLiteral("app/msg_selectCaptcha"), {{QStringLiteral("mobile"), mobile}}).errCode,
        QStringLiteral("0"));
    const QString code = AccountService::issuedCaptcha(w->server(), mobile);
    const QJsonObject info{{QStringLiteral("mobile"), mobile},
                           {QStringLiteral("password"), digest},
                           {QStringLiteral("AESPassword"), cipher},
                           {QStringLiteral("captcha"), code},
                           {QStringLiteral("username"), QString()}};
    QCOMPARE(call(QStringLiteral("app/user_register"), info).errCode, errCode);
    // The account exists afterwards only when the registration was accepted.
    QCOMPARE(w->server().fixtures().accountByMobile(mobile) != nullptr, errCode == "0");
    // A refused registration leaves the code usable.
    QCOMPARE(AccountService::issuedCaptcha(w->server(), mobile).isEmpty(), errCode == "0");
}

void TestAccountService::changesNeedTheOwner()
{
    const QString pw = QStringLiteral("Hehe_2027");
    const QJsonObject change{
        {QStringLiteral("mobile"), QStringLiteral("13900000001")},
        {QStringLiteral("password"), NSStringEx::md5(QStringLiteral("lanhe123"))},
        {QStringLiteral("newPassword"), NSStringEx::md5(pw)},
        {QStringLiteral("newAESPassword"),
         *AESForZOR::aes256Encrypt(pw, AESForZOR::configuredKey())}};
    // Logged out, or logged in as somebody else: refused.
    QCOMPARE(call(QStringLiteral("app/user_modifyPassword"), change).errCode, QStringLiteral("6"));
    // This logs in as a different fixture user, so the next requests come from a session that does
    // not own the 13900000001 account.
    w->logInOnScreen(QStringLiteral("15800000003"), QStringLiteral("qwerty12"));
    QCOMPARE(call(QStringLiteral("app/user_modifyPassword"), change).errCode, QStringLiteral("6"));
    const QJsonObject move{{QStringLiteral("mobile"), QStringLiteral("13900000001")},
                           {QStringLiteral("newMobile"), QStringLiteral("13300000003")},
                           {QStringLiteral("captcha"), QString()}};
    QCOMPARE(call(QStringLiteral("app/msg_modifyMobile"), move).errCode, QStringLiteral("6"));
    // After all the refusals, the owner's stored digest is still that of the old password.
    QCOMPARE(w->server().fixtures().accountById(QStringLiteral("10001"))->passwordMd5,
             NSStringEx::md5(QStringLiteral("lanhe123")));
}

ZOR_TEST_MAIN(TestAccountService)
#include "tst_accountservice.moc"
