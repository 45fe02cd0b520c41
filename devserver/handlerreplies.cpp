/*
 * Shared pieces for the feature handlers: reading text from a call's info, comparing numbers
 * regardless of case, rewriting every text in a JSON value, checking who signed a call, and
 * building standard envelopes from DevServer::success and DevServer::refusal.
 */
#include "handlerreplies.h"

#include "devserver.h"

#include <QJsonArray>
#include <QSettings>

namespace Handlers {

QString clientDefault(const QString &key)
{
    // The defaults file is opened again on every call; a missing key yields "".
    const QSettings settings(QStringLiteral(":/zor/defaults.ini"), QSettings::IniFormat);
    return settings.value(key).toString();
}

QString field(const CallRequest &request, const QString &key)
{
    return request.info.value(key).toString();
}

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QJsonValue withTexts(const QJsonValue &value,
                     const std::function<QJsonValue(const QString &text)> &text)
{
    // Strings go through `text`, arrays and objects are rebuilt item by item, and anything else is
    // returned unchanged: {"a":["x",1]} becomes {"a":[text("x"),1]}.
    if (value.isString())
        return text(value.toString());
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &item : value.toArray())
            out.append(withTexts(item, text));
        return out;
    }
    if (value.isObject()) {
        const QJsonObject in = value.toObject();
        QJsonObject out;
        for (auto it = in.begin(); it != in.end(); ++it)
            out.insert(it.key(), withTexts(it.value(), text));
        return out;
    }
    return value;
}

bool isCaller(const CallRequest &request, DevServer &server, const QString &userId)
{
    const QString uid = request.auth.value(QStringLiteral("uid")).toString();
    // An empty uid never matches, even when userId is empty too, and the uid must also name a
    // fixture account.
    return !uid.isEmpty() && uid == userId && server.fixtures().accountById(uid);
}

bool hasTextFields(const CallRequest &request, const QStringList &keys)
{
    for (const QString &key : keys) {
        // Only JSON strings count, so a number such as 5 under the key fails the check.
        if (!request.info.value(key).isString())
            return false;
    }
    return true;
}

QJsonObject done(const QString &msg)
{
    QJsonObject reply = DevServer::success();
    reply.insert(QStringLiteral("msg"), msg);
    return reply;
}

QJsonObject notLoggedIn()
{
    return DevServer::refusal(QStringLiteral("6"), QStringLiteral("请先登录"));
}

QJsonObject incomplete()
{
    return DevServer::refusal(QStringLiteral("9"), QStringLiteral("请求参数不完整"));
}

QJsonObject refused(const QString &msg)
{
    return DevServer::refusal(QStringLiteral("1"), msg);
}

} // namespace Handlers
