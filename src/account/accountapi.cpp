/*
 * Builds the request bodies for the account screens' server calls and sends each through
 * ServiceCall, taking path, transport and overlay options from one static table indexed by the
 * Call enum. Each public sender turns its struct into a JSON object, wraps the caller's handler
 * with a CoreApi adapter and passes its failure handler straight on. The password and mobile
 * changes also attach an onCommitted handler that updates the online session and the stored login
 * when they belong to the same mobile, apart from the screen's own handlers.
 */
#include "accountapi.h"

#include "accountlog.h"

#include "core/sharemodel.h"
#include "core/storedlogin.h"
#include "core/stringhelpers.h"

namespace AccountApi {

namespace {

// Shared path of every sender: looks up the table row for `which` and passes on whatever
// ServiceCall::send returns. onCommitted defaults to an empty handler, so only the callers that
// change stored credentials supply one.
bool sendInfo(QObject *context,
              Call which,
              const QJsonObject &info,
              ServiceCall::Success onSuccess,
              ServiceCall::Failure onFailure,
              ServiceCall::Success onCommitted = {})
{
    return ServiceCall::send(context,
                             call(which),
                             {.info = info, .onCommitted = std::move(onCommitted)},
                             std::move(onSuccess),
                             std::move(onFailure));
}

// The account of `mobile` has a new password on the server: the session of that account signs
// with it from now on, and the login kept for the next start sends it.
ServiceCall::Success passwordCommitted(const QString &mobile, const QString &password)
{
    // The digest is taken when the handler is built, before the request goes out, so the plain
    // password is not captured. Both updates are guarded by the mobile: a session logged in as
    // another number, or a stored login for another user, is left alone.
    return [mobile, digest = NSStringEx::md5(password)](const QJsonObject &) {
        qCInfo(lcAccount) << "password changed";
        ShareModel *session = ShareModel::shareInstance();
        if (session->Online() && session->mobile() == mobile)
            session->setPasswordWithMd5(digest);
        if (StoredLogin::userName() == mobile)
            StoredLogin::update(mobile, digest);
    };
}

} // namespace

// The table is static and built on the first call only; its rows must stay in the order of Call
// because call() indexes by the enum's integer value. Every row is a GET with an overlay and
// oneAtATime set.
const QList<ApiCall> &calls()
{
    using T = ApiCall::Transport;
    const QString submitting = QStringLiteral("正在提交修改...");
    static const QList<ApiCall> table{
        {QStringLiteral("app/msg_selectCaptcha"),
         T::Get,
         {.overlayText = QStringLiteral("正在获取中..."), .oneAtATime = true}},
        {QStringLiteral("app/user_register"),
         T::Get,
         {.overlayText = QStringLiteral("正在注册..."), .oneAtATime = true}},
        {QStringLiteral("app/user_retrieve_password"),
         T::Get,
         {.overlayText = submitting, .oneAtATime = true}},
        {QStringLiteral("app/user_modifyPassword"),
         T::Get,
         {.overlayText = QStringLiteral("密码修改中..."), .oneAtATime = true}},
        {QStringLiteral("app/msg_modifyMobile"),
         T::Get,
         {.overlayText = submitting, .oneAtATime = true}},
        {QStringLiteral("app/system_feedBack"),
         T::Get,
         {.overlayText = QStringLiteral("正在提交中..."), .oneAtATime = true}},
    };
    return table;
}

// Example: Call::ChangeMobile has the value 4, so this returns the fifth row, path
// "app/msg_modifyMobile". A Call value with no matching row would index past the end of the table.
const ApiCall &call(Call which)
{
    return calls().at(int(which));
}

// The password is hashed with NSStringEx::MD5 here, while the reset and change bodies use
// NSStringEx::md5; username is always sent with no value.
QJsonObject registrationInfo(const Registration &r)
{
    return {{QStringLiteral("mobile"), r.mobile},
            {QStringLiteral("password"), NSStringEx::MD5(r.password)},
            {QStringLiteral("AESPassword"), r.cipher},
            {QStringLiteral("captcha"), r.captcha},
            {QStringLiteral("username"), QString()}};
}

QJsonObject resetInfo(const PasswordReset &r)
{
    return {{QStringLiteral("mobile"), r.mobile},
            {QStringLiteral("newPassword"), NSStringEx::md5(r.newPassword)},
            {QStringLiteral("AESPassword"), r.cipher},
            {QStringLiteral("captcha"), r.captcha}};
}

// Both passwords go as digests, the new one also as its cipher, under the key newAESPassword
// rather than the AESPassword used by registration and reset.
QJsonObject changeInfo(const PasswordChange &c)
{
    return {{QStringLiteral("mobile"), c.mobile},
            {QStringLiteral("password"), NSStringEx::md5(c.oldPassword)},
            {QStringLiteral("newPassword"), NSStringEx::md5(c.newPassword)},
            {QStringLiteral("newAESPassword"), c.cipher}};
}

QJsonObject mobileChangeInfo(const MobileChange &c)
{
    return {{QStringLiteral("captcha"), c.captcha},
            {QStringLiteral("mobile"), c.oldMobile},
            {QStringLiteral("newMobile"), c.newMobile}};
}

QJsonObject feedbackInfo(const Feedback &f)
{
    return {{QStringLiteral("contact"), f.contact},
            {QStringLiteral("context"), f.text},
            {QStringLiteral("type"), f.type}};
}

// CoreApi::done adapts the argument-less onSent to a success handler; the SMS call has no
// onCommitted.
bool requestCode(QObject *context,
                 const QString &mobile,
                 std::function<void()> onSent,
                 ServiceCall::Failure onFailure)
{
    return sendInfo(context,
                    Call::SmsCode,
                    {{QStringLiteral("mobile"), mobile}},
                    CoreApi::done(std::move(onSent)),
                    std::move(onFailure));
}

bool registerUser(QObject *context,
                  const Registration &registration,
                  Said onRegistered,
                  ServiceCall::Failure onFailure)
{
    return sendInfo(context,
                    Call::Register,
                    registrationInfo(registration),
                    CoreApi::sayingMessage(std::move(onRegistered)),
                    std::move(onFailure));
}

// The committed handler gets the mobile and new password of this reset, so a stored login for that
// number picks up the new digest.
bool resetPassword(QObject *context,
                   const PasswordReset &reset,
                   Said onReset,
                   ServiceCall::Failure onFailure)
{
    return sendInfo(context,
                    Call::RetrievePassword,
                    resetInfo(reset),
                    CoreApi::sayingMessage(std::move(onReset)),
                    std::move(onFailure),
                    passwordCommitted(reset.mobile, reset.newPassword));
}

bool changePassword(QObject *context,
                    const PasswordChange &change,
                    Said onChanged,
                    ServiceCall::Failure onFailure)
{
    return sendInfo(context,
                    Call::ModifyPassword,
                    changeInfo(change),
                    CoreApi::sayingMessage(std::move(onChanged)),
                    std::move(onFailure),
                    passwordCommitted(change.mobile, change.newPassword));
}

bool changeMobile(QObject *context,
                  const MobileChange &change,
                  std::function<void()> onChanged,
                  ServiceCall::Failure onFailure)
{
    // The account moved to the new number: the session of that account and the login kept
    // for the next start follow it.
    auto committed = [change](const QJsonObject &) {
        qCInfo(lcAccount) << "mobile number changed";
        ShareModel *session = ShareModel::shareInstance();
        // Only an online session still on the old number is switched; any other session is
        // untouched.
        if (session->Online() && session->mobile() == change.oldMobile)
            session->setMobile(change.newMobile);
        // The stored login is moved to the new number only when it was saved for the old one.
        if (StoredLogin::userName() == change.oldMobile)
            StoredLogin::update(change.newMobile, {});
    };
    return sendInfo(context,
                    Call::ChangeMobile,
                    mobileChangeInfo(change),
                    CoreApi::done(std::move(onChanged)),
                    std::move(onFailure),
                    committed);
}

bool sendFeedback(QObject *context,
                  const Feedback &feedback,
                  Said onSent,
                  ServiceCall::Failure onFailure)
{
    return sendInfo(context,
                    Call::Feedback,
                    feedbackInfo(feedback),
                    CoreApi::sayingMessage(std::move(onSent)),
                    std::move(onFailure));
}

} // namespace AccountApi
