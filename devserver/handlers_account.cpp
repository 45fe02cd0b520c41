#include "devserver.h"
#include "handlers.h"

namespace {
QJsonObject userLogin(const CallRequest &request, DevServer &server)
{
    const QString mobile = request.info.value(QStringLiteral("mobile")).toString();
    const QString password = request.info.value(QStringLiteral("password")).toString();
    const Account *account = server.fixtures().accountByMobile(mobile);
    if (!account)
        return DevServer::refusal(QStringLiteral("1"), QStringLiteral("该手机号未注册"));
    if (account->passwordMd5.compare(password, Qt::CaseInsensitive) != 0)
        return DevServer::refusal(QStringLiteral("2"), QStringLiteral("密码错误"));
    QJsonObject reply = DevServer::success();
    reply.insert(QStringLiteral("muserid"), account->userId);
    reply.insert(QStringLiteral("mobile"), account->mobile);
    reply.insert(QStringLiteral("username"), account->username);
    reply.insert(QStringLiteral("idNum"), account->idNum);
    reply.insert(QStringLiteral("img"), account->img);
    reply.insert(QStringLiteral("auth_status"), account->authStatus);
    reply.insert(QStringLiteral("sex"), QStringLiteral("0"));
    return reply;
}
} // namespace

void registerAccountHandlers(DevServer &server)
{
    server.addHandler(QStringLiteral("user_login"), userLogin);
}
