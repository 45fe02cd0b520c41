#pragma once

#include "core/apicall.h"
#include "core/coreapi.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

// The calls of the account screens: an SMS code, the registration, a forgotten or changed
// password, a new mobile number and the feedback. The login is the core's (CoreApi::login).
namespace AccountApi {

enum class Call {
    SmsCode,
    Register,
    RetrievePassword,
    ModifyPassword,
    ChangeMobile,
    Feedback,
};

// The calls of this file, each once, in the order of `Call`.
const QList<ApiCall> &calls();
const ApiCall &call(Call which);

using Said = CoreApi::Said;

// A new account: the password travels as its upper-case MD5 and as the cipher of the
// configured key (`cipher`), the code as the user typed it; the user name is always empty.
struct Registration
{
    QString mobile;
    QString password;
    QString cipher;
    QString captcha;
};

// A new password for a mobile number proved by an SMS code: sent as its lower-case MD5 and
// its cipher.
struct PasswordReset
{
    QString mobile;
    QString newPassword;
    QString cipher;
    QString captcha;
};

// The logged-in user's old and new password: both sent as their lower-case MD5, the new one
// also as its cipher. The old one is the server's to check.
struct PasswordChange
{
    QString mobile;
    QString oldPassword;
    QString newPassword;
    QString cipher;
};

// A new mobile number, proved by the code sent to it.
struct MobileChange
{
    QString oldMobile;
    QString newMobile;
    QString captcha;
};

// What the feedback form sends: the contact, the text and the chosen kind ("1"…).
struct Feedback
{
    QString contact;
    QString text;
    QString type;
};

QJsonObject registrationInfo(const Registration &registration);
QJsonObject resetInfo(const PasswordReset &reset);
QJsonObject changeInfo(const PasswordChange &change);
QJsonObject mobileChangeInfo(const MobileChange &change);
QJsonObject feedbackInfo(const Feedback &feedback);

// An SMS code to `mobile` (overlay "正在获取中...", one at a time).
bool requestCode(QObject *context,
                 const QString &mobile,
                 std::function<void()> onSent,
                 ServiceCall::Failure onFailure = {});
// Overlay "正在注册...", one at a time; the reply's message to `onRegistered`.
bool registerUser(QObject *context,
                  const Registration &registration,
                  Said onRegistered,
                  ServiceCall::Failure onFailure = {});
// The three changes of the account below keep what the server confirms on the device, whether
// or not their screen is still open: a new password in the session of that account and in the
// stored login of that mobile, a new mobile number likewise. The handlers only show.

// Overlay "正在提交修改...", one at a time.
bool resetPassword(QObject *context,
                   const PasswordReset &reset,
                   Said onReset,
                   ServiceCall::Failure onFailure = {});
// Overlay "密码修改中...", one at a time.
bool changePassword(QObject *context,
                    const PasswordChange &change,
                    Said onChanged,
                    ServiceCall::Failure onFailure = {});
// Overlay "正在提交修改...", one at a time.
bool changeMobile(QObject *context,
                  const MobileChange &change,
                  std::function<void()> onChanged,
                  ServiceCall::Failure onFailure = {});
// Overlay "正在提交中...", one at a time.
bool sendFeedback(QObject *context,
                  const Feedback &feedback,
                  Said onSent,
                  ServiceCall::Failure onFailure = {});

} // namespace AccountApi
