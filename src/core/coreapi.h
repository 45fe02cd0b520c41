#pragma once

#include "apicall.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

// The calls every area shares: the login, sent by the login screen, the settings' password
// re-check and the automatic login at start.
namespace CoreApi {

enum class Call {
    Login,
};

// The calls of this file, each once, in the order of `Call`.
const QList<ApiCall> &calls();
const ApiCall &call(Call which);

// What a login answers: the user as the session takes them.
struct LoginUser
{
    QJsonObject attributes; // the whole reply (ShareModel::initWithAttributes)
    QString muserid;        // "" when the reply names nobody: then it is no login

    static LoginUser fromReply(const QJsonObject &reply);
};

// The login with a mobile number and its password's digest (lower-case MD5). Shown as the
// login screen shows it (overlay "正在登录...", one at a time); the re-check and the automatic
// login pass their own ways ({.quiet = true}: nothing shown, sent whatever the network flag).
bool login(QObject *context,
           const QString &mobile,
           const QString &digest,
           std::function<void(const LoginUser &user)> onAnswer,
           ServiceCall::Failure onFailure = {},
           const ServiceCall::Options &shownAs = call(Call::Login).options);

// For the calls whose answer is only its message: hands the reply's "msg" ("" when it has
// none) to `onAnswer`.
using Said = std::function<void(const QString &msg)>;
ServiceCall::Success sayingMessage(Said onAnswer);
// For the calls whose screen only needs to hear that the call went through.
ServiceCall::Success done(std::function<void()> onDone);

} // namespace CoreApi
