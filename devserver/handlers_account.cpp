/*
 * Answers the account calls: login, SMS captcha issue, registration, password reset, password
 * change and mobile change. Pending captchas live in a map keyed by mobile, stored as a dynamic
 * property on the DevServer, so a new code for a number replaces the old one and a correct code is
 * removed once it is used. A new password arrives twice, as an MD5 hex digest and as AES-128-ECB
 * hex cipher text; checkedPassword decrypts the cipher with a key derived from the client's
 * defaults and requires both to name the same password. A password change keeps the old digest, so
 * requests signed with it still check out.
 */
#include "handlers_account.h"

#include "devserver.h"
#include "handlerreplies.h"
#include "handlers.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QVariantMap>

#include <openssl/evp.h>

// The local service's SMS gateway: each code it "sends" is shown on its console.
Q_LOGGING_CATEGORY(lcSms, "zor.devserver.sms", QtInfoMsg)

namespace {

using Handlers::done;
using Handlers::field;
// Name of the DevServer property that holds the mobile-to-code map; it lasts as long as the server
// object.
const char *CaptchaProperty = "zor.account.captchas";

bool validMobile(const QString &mobile)
{
    // Eleven digits, a 1 and then 3 to 9: "13812345678" matches, "12812345678" does not.
    static const QRegularExpression pattern(QStringLiteral("^1[3-9][0-9]{9}$"));
    return pattern.match(mobile).hasMatch();
}

bool isHexDigest(const QString &text, bool upper)
{
    // Exactly 32 hex digits, all in the case asked for; mixed case never matches.
    static const QRegularExpression upperHex(QStringLiteral("^[0-9A-F]{32}$"));
    static const QRegularExpression lowerHex(QStringLiteral("^[0-9a-f]{32}$"));
    return (upper ? upperHex : lowerHex).match(text).hasMatch();
}

QVariantMap captchas(const DevServer &server)
{
    // An unset property gives an empty map.
    return server.property(CaptchaProperty).toMap();
}

// Uses up the code issued to `mobile` when `code` is it.
bool takeCaptcha(DevServer &server, const QString &mobile, const QString &code)
{
    // The map is a copy, so the property must be written back for the removal to stick.
    QVariantMap codes = captchas(server);
    const QString issued = codes.value(mobile).toString();
    // An empty issued code means none is pending, so an empty code cannot match. A wrong code
    // leaves the issued one in place for another try.
    if (issued.isEmpty() || issued != code)
        return false;
    codes.remove(mobile);
    server.setProperty(CaptchaProperty, codes);
    return true;
}

// The digest and the cipher text of one new password must name the same password. Answers
// that password's lower-case digest, or a null QString.
QString checkedPassword(const QString &digest, const QString &cipher, bool upperDigest)
{
    // Registration expects an upper-case digest, while reset and change expect lower case; the
    // result is lower case either way, matching the stored digests.
    if (!isHexDigest(digest, upperDigest))
        return {};
    const QString plain = AccountService::decipherPassword(cipher);
    if (plain.isNull())
        return {};
    const QString lower = AuthCheck::md5Lower(plain);
    const QString expected = upperDigest ? lower.toUpper() : lower;
    return expected == digest ? lower : QString();
}

Account *caller(const CallRequest &request, DevServer &server)
{
    const QString uid = request.auth.value(QStringLiteral("uid")).toString();
    // Unlike Handlers::isCaller, this returns the signer's account so the handler can change it.
    return uid.isEmpty() ? nullptr : server.fixtures().accountById(uid);
}

QJsonObject badMobile()
{
    return DevServer::refusal(QStringLiteral("1"), QStringLiteral("手机号码格式不正确"));
}

QJsonObject wrongCaptcha()
{
    return DevServer::refusal(QStringLiteral("4"), QStringLiteral("验证码错误或已失效"));
}

QJsonObject badPassword()
{
    return DevServer::refusal(QStringLiteral("5"), QStringLiteral("密码校验失败"));
}

// formerDigests grows by one with each change, and Fixtures::signingDigests lists every entry.
void setPassword(Account &account, const QString &digest)
{
    // Requests signed with the former password still check out until the client signs anew.
    account.formerDigests << account.passwordMd5;
    account.passwordMd5 = digest;
}

QJsonObject userLogin(const CallRequest &request, DevServer &server)
{
    const QString mobile = field(request, QStringLiteral("mobile"));
    const QString password = field(request, QStringLiteral("password"));
    const Account *account = server.fixtures().accountByMobile(mobile);
    if (!account)
        return DevServer::refusal(QStringLiteral("1"), QStringLiteral("该手机号未注册"));
    // The client sends a digest, compared here regardless of case.
    if (account->passwordMd5.compare(password, Qt::CaseInsensitive) != 0)
        return DevServer::refusal(QStringLiteral("2"), QStringLiteral("密码错误"));
    QJsonObject reply = DevServer::success();
    // The user's fields sit at the top level of the envelope, next to its result fields.
    account->addTo(&reply);
    return reply;
}

QJsonObject selectCaptcha(const CallRequest &request, DevServer &server)
{
    const QString mobile = field(request, QStringLiteral("mobile"));
    if (!validMobile(mobile))
        return badMobile();
    // bounded(1000000) gives 0 to 999999, padded to six digits: 42 becomes "000042".
    const QString code = QStringLiteral("%1").arg(
        QRandomGenerator::global()->bounded(1000000), 6, 10, QLatin1Char('0'));
    QVariantMap codes = captchas(server);
    codes.insert(mobile, code);
    server.setProperty(CaptchaProperty, codes);
    // Nothing is actually sent; the console line is the only place the code appears.
    qCInfo(lcSms).noquote() << "SMS to" << mobile << "- 验证码" << code;
    return done(QStringLiteral("验证码已发送"));
}

QJsonObject userRegister(const CallRequest &request, DevServer &server)
{
    const QString mobile = field(request, QStringLiteral("mobile"));
    if (!validMobile(mobile))
        return badMobile();
    // Checks run in this order: mobile format (1), a taken number (3), the password (5), then the
    // captcha (4). The captcha is only used up after the other checks pass.
    if (server.fixtures().accountByMobile(mobile))
        return DevServer::refusal(QStringLiteral("3"), QStringLiteral("该手机号已注册"));
    const QString digest = checkedPassword(field(request, QStringLiteral("password")),
                                           field(request, QStringLiteral("AESPassword")),
                                           true);
    if (digest.isEmpty())
        return badPassword();
    if (!takeCaptcha(server, mobile, field(request, QStringLiteral("captcha"))))
        return wrongCaptcha();
    Account account;
    account.mobile = mobile;
    account.username = field(request, QStringLiteral("username"));
    account.authStatus = QStringLiteral("0");
    account.passwordMd5 = digest;
    // userId is left empty, so addAccount assigns the next generated id.
    server.fixtures().addAccount(account);
    return done(QStringLiteral("注册成功"));
}

QJsonObject retrievePassword(const CallRequest &request, DevServer &server)
{
    const QString mobile = field(request, QStringLiteral("mobile"));
    Account *account = server.fixtures().accountByMobile(mobile);
    if (!account)
        return DevServer::refusal(QStringLiteral("1"), QStringLiteral("该手机号未注册"));
    const QString digest = checkedPassword(field(request, QStringLiteral("newPassword")),
                                           field(request, QStringLiteral("AESPassword")),
                                           false);
    if (digest.isEmpty())
        return badPassword();
    if (!takeCaptcha(server, mobile, field(request, QStringLiteral("captcha"))))
        return wrongCaptcha();
    setPassword(*account, digest);
    return done(QStringLiteral("密码重置成功，请使用新密码登录"));
}

QJsonObject modifyPassword(const CallRequest &request, DevServer &server)
{
    Account *account = caller(request, server);
    // Only the logged-in owner of the number may change its password.
    if (!account || account->mobile != field(request, QStringLiteral("mobile")))
        return DevServer::refusal(QStringLiteral("6"), QStringLiteral("用户信息不符，请重新登录"));
    // Unlike login, this comparison is case-sensitive, so the old digest must be in lower case.
    if (account->passwordMd5 != field(request, QStringLiteral("password")))
        return DevServer::refusal(QStringLiteral("2"), QStringLiteral("原密码错误"));
    // No captcha is needed here; the old password and the signed call take its place.
    const QString digest = checkedPassword(field(request, QStringLiteral("newPassword")),
                                           field(request, QStringLiteral("newAESPassword")),
                                           false);
    if (digest.isEmpty())
        return badPassword();
    setPassword(*account, digest);
    return done(QStringLiteral("密码修改成功，请重新登录"));
}

QJsonObject modifyMobile(const CallRequest &request, DevServer &server)
{
    Account *account = caller(request, server);
    const QString oldMobile = field(request, QStringLiteral("mobile"));
    const QString newMobile = field(request, QStringLiteral("newMobile"));
    if (!account)
        return DevServer::refusal(QStringLiteral("6"), QStringLiteral("请先登录"));
    if (account->mobile != oldMobile)
        return DevServer::refusal(QStringLiteral("6"), QStringLiteral("旧手机号码不正确"));
    if (!validMobile(newMobile))
        return badMobile();
    // This also refuses a new number equal to the current one, since the lookup finds the caller's
    // own account.
    if (server.fixtures().accountByMobile(newMobile))
        return DevServer::refusal(QStringLiteral("3"), QStringLiteral("该手机号已被使用"));
    // The code must have been issued to the new number, so the client requests it for newMobile.
    if (!takeCaptcha(server, newMobile, field(request, QStringLiteral("captcha"))))
        return wrongCaptcha();
    account->mobile = newMobile;
    return done(QStringLiteral("修改成功"));
}
} // namespace

namespace AccountService {

QString issuedCaptcha(const DevServer &server, const QString &mobile)
{
    return captchas(server).value(mobile).toString();
}

QString decipherPassword(const QString &hexText)
{
    // The round trip requires upper-case hex of whole 16-byte blocks: "ab" fails because
    // toHex().toUpper() gives "AB".
    const QByteArray cipher = QByteArray::fromHex(hexText.toLatin1());
    if (cipher.isEmpty() || cipher.size() % 16 != 0 || cipher.toHex().toUpper() != hexText)
        return {};
    // The MD5 of the key text is 16 bytes, the key size of AES-128.
    const QByteArray key = QCryptographicHash::hash(
        Handlers::clientDefault(QStringLiteral("cipher/aesKey")).toUtf8(), QCryptographicHash::Md5);
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    if (!ctx)
        return {};
    // One extra block of room, so the decrypt never writes past the buffer.
    QByteArray plain(cipher.size() + 16, '\0');
    int written = 0;
    int last = 0;
    const bool ok
        = EVP_DecryptInit_ex(ctx,
                             EVP_aes_128_ecb(),
                             nullptr,
                             reinterpret_cast<const unsigned char *>(key.constData()),
                             nullptr)
              == 1
          && EVP_DecryptUpdate(ctx,
                               reinterpret_cast<unsigned char *>(plain.data()),
                               &written,
                               reinterpret_cast<const unsigned char *>(cipher.constData()),
                               int(cipher.size()))
                 == 1
          && EVP_DecryptFinal_ex(
                 ctx, reinterpret_cast<unsigned char *>(plain.data()) + written, &last)
                 == 1;
    // The context is freed on every path once it exists, before the result is looked at.
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return {};
    // Drops the unused tail: written plus last is the length of the decrypted text.
    plain.resize(written + last);
    return QString::fromUtf8(plain);
}

} // namespace AccountService

// These call names are the ones the client appends to "/zor/app/".
void registerAccountHandlers(DevServer &server)
{
    server.addHandler(QStringLiteral("user_login"), userLogin);
    server.addHandler(QStringLiteral("msg_selectCaptcha"), selectCaptcha);
    server.addHandler(QStringLiteral("user_register"), userRegister);
    server.addHandler(QStringLiteral("user_retrieve_password"), retrievePassword);
    server.addHandler(QStringLiteral("user_modifyPassword"), modifyPassword);
    server.addHandler(QStringLiteral("msg_modifyMobile"), modifyMobile);
}
