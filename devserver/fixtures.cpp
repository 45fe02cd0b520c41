/*
 * Builds the service's accounts from the built-in "accounts" fixture when constructed, keeping
 * only the lower-case MD5 of each fixture password. Lookups scan the list in order and return
 * pointers into it. Accounts added without an id get sequential numeric ids. signingDigests
 * gathers the digests a request may be signed with, for AuthCheck.
 */
#include "fixtures.h"

#include "authcheck.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

// Fields are copied as stored, except "sex", which is "0" for every account.
void Account::addTo(QJsonObject *reply) const
{
    reply->insert(QStringLiteral("muserid"), userId);
    reply->insert(QStringLiteral("mobile"), mobile);
    reply->insert(QStringLiteral("username"), username);
    reply->insert(QStringLiteral("idNum"), idNum);
    reply->insert(QStringLiteral("img"), img);
    reply->insert(QStringLiteral("auth_status"), authStatus);
    reply->insert(QStringLiteral("sex"), QStringLiteral("0"));
}

Fixtures::Fixtures()
{
    // A missing or malformed fixture gives a null value, whose toArray() is empty, so the service
    // then starts with no accounts.
    const QJsonArray list = load(QStringLiteral("accounts")).toArray();
    for (const QJsonValue &v : list) {
        const QJsonObject o = v.toObject();
        Account a;
        a.userId = o.value(QStringLiteral("muserid")).toString();
        a.mobile = o.value(QStringLiteral("mobile")).toString();
        a.username = o.value(QStringLiteral("username")).toString();
        a.idNum = o.value(QStringLiteral("idNum")).toString();
        a.img = o.value(QStringLiteral("img")).toString();
        a.authStatus = o.value(QStringLiteral("auth_status")).toString();
        // The fixture holds the plain password; only its digest is kept on the account.
        a.passwordMd5 = AuthCheck::md5Lower(o.value(QStringLiteral("password")).toString());
        addAccount(a);
    }
}

// The first match wins. The pointer points into m_accounts, so it is only good until the list next
// grows.
Account *Fixtures::accountByMobile(const QString &mobile)
{
    for (Account &a : m_accounts) {
        if (a.mobile == mobile)
            return &a;
    }
    return nullptr;
}

Account *Fixtures::accountById(const QString &userId)
{
    for (Account &a : m_accounts) {
        if (a.userId == userId)
            return &a;
    }
    return nullptr;
}

Account &Fixtures::addAccount(Account account)
{
    // The counter advances only when an id is generated: the first id-less account gets "20001",
    // the next "20002".
    if (account.userId.isEmpty())
        account.userId = QString::number(20001 + m_nextUserId++);
    m_accounts.append(account);
    return m_accounts.last();
}

QStringList Fixtures::signingDigests(const QString &appConstantMd5) const
{
    // removeDuplicates keeps first occurrences, so the order is the app constant, then each
    // account's current digest followed by its former ones.
    QStringList digests{appConstantMd5};
    for (const Account &a : m_accounts) {
        digests << a.passwordMd5 << a.formerDigests;
    }
    digests.removeDuplicates();
    return digests;
}

QJsonValue Fixtures::load(const QString &name)
{
    QFile file(QStringLiteral(":/devserver/fixtures/%1.json").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonValue();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue();
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}
