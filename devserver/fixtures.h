#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

// A user account of the invented province's service.
struct Account
{
    QString userId;
    QString mobile;
    QString username;
    QString idNum;
    QString img;
    QString authStatus;
    QString passwordMd5; // lower-case MD5 of the password
    QStringList formerDigests;

    // The user's fields at the top level of a reply, as a login answers them.
    void addTo(QJsonObject *reply) const;
};

// The fixture data of the local service, loaded from the JSON files built into it. Accounts
// change as clients register and change passwords; the rest is read-only.
class Fixtures
{
public:
    Fixtures();

    QList<Account> &accounts() { return m_accounts; }
    const QList<Account> &accounts() const { return m_accounts; }
    Account *accountByMobile(const QString &mobile);
    Account *accountById(const QString &userId);
    Account &addAccount(Account account);

    // Every password digest a client may sign with (see AuthCheck).
    QStringList signingDigests(const QString &appConstantMd5) const;

    // A fixture file "<name>.json" as a JSON value (null when missing or malformed).
    static QJsonValue load(const QString &name);

private:
    QList<Account> m_accounts;
    int m_nextUserId = 0;
};
