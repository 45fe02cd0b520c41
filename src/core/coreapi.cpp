/*
 * Holds the table of calls that every area shares and the login built on it. calls() builds its
 * table once, as a function-local static, and call() indexes that table by the enum's value, so
 * rows must follow the order of Call. login puts the mobile and digest into the request info and
 * sends them through ServiceCall::send with the caller's options. It turns the JSON reply into a
 * LoginUser.
 */
#include "coreapi.h"

#include "stringhelpers.h"

namespace CoreApi {

const QList<ApiCall> &calls()
{
    static const QList<ApiCall> table{
        {QStringLiteral("app/user_login"),
         ApiCall::Transport::Get,
         {.overlayText = QStringLiteral("正在登录..."), .oneAtATime = true}},
    };
    return table;
}

const ApiCall &call(Call which)
{
    // A Call added to the enum without a matching row here falls outside the table.
    return calls().at(int(which));
}

LoginUser LoginUser::fromReply(const QJsonObject &reply)
{
    // The id is trimmed, so an id made only of spaces counts as no login.
    return {reply, NSDictionaryExtend::stringForKey(reply, QStringLiteral("muserid")).trimmed()};
}

bool login(QObject *context,
           const QString &mobile,
           const QString &digest,
           std::function<void(const LoginUser &user)> onAnswer,
           ServiceCall::Failure onFailure,
           const ServiceCall::Options &shownAs)
{
    const QJsonObject info{{QStringLiteral("mobile"), mobile},
                           {QStringLiteral("password"), digest}};
    return ServiceCall::send(
        context,
        call(Call::Login).with(shownAs),
        {info},
        [onAnswer = std::move(onAnswer)](const QJsonObject &reply) {
            // A null onAnswer still sends the call; the reply is then dropped.
            if (onAnswer)
                onAnswer(LoginUser::fromReply(reply));
        },
        std::move(onFailure));
}

ServiceCall::Success sayingMessage(Said onAnswer)
{
    return [onAnswer = std::move(onAnswer)](const QJsonObject &reply) {
        // With no handler the message is simply discarded.
        if (onAnswer)
            onAnswer(NSDictionaryExtend::stringForKey(reply, QStringLiteral("msg")));
    };
}

ServiceCall::Success done(std::function<void()> onDone)
{
    return [onDone = std::move(onDone)](const QJsonObject &) {
        if (onDone)
            onDone();
    };
}

} // namespace CoreApi
