#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The server's check of a request's authentication block: the nine keys, the version, the
// time stamp's form, the application key and the crc over the info text as received.
struct AuthCheck
{
    QString appKey;
    // Password digests a client may sign with: the MD5 of the application constant before
    // any login, and every digest a user has logged in with.
    QStringList digests;

    // Empty when the block is sound; otherwise why it is refused.
    QString verify(const QJsonObject &auth, const QString &infoText) const;

    // The crc a client builds: upper-case MD5 of time stamp, imei, user id ("-1" logged out),
    // password digest and the info text, joined.
    static QString crc(const QString &timeStamp, const QString &imei, const QString &userId,
                       const QString &digest, const QString &infoText);
    static QString md5Upper(const QString &text);
    static QString md5Lower(const QString &text);
};
