/*
 * Checks a request's authentication block the way the client builds it. verify first requires each
 * of the nine keys to be a string and no other keys, then checks the version, the time stamp's
 * form and the application key. Last, it rebuilds the crc from the request's own time stamp, imei
 * and info text for each candidate user id and digest until one matches. md5Upper is the one hash
 * routine, and crc and md5Lower are built on it.
 */
#include "authcheck.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>

namespace {
// The nine required keys. Their count is also the exact size a block must have, so a tenth key is
// refused even when all nine are present.
const QStringList kKeys = {QStringLiteral("ver"),        QStringLiteral("uid"),
                           QStringLiteral("time_stamp"), QStringLiteral("os"),
                           QStringLiteral("os_version"), QStringLiteral("imei"),
                           QStringLiteral("app_version"), QStringLiteral("app_key"),
                           QStringLiteral("crc")};
} // namespace

QString AuthCheck::md5Upper(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

QString AuthCheck::md5Lower(const QString &text)
{
    return md5Upper(text).toLower();
}

QString AuthCheck::crc(const QString &timeStamp, const QString &imei, const QString &userId,
                       const QString &digest, const QString &infoText)
{
    return md5Upper(timeStamp + imei + userId + digest + infoText);
}

QString AuthCheck::verify(const QJsonObject &auth, const QString &infoText) const
{
    for (const QString &key : kKeys) {
        // A missing key gives an undefined value, which is not a string, so an absent key and a
        // wrongly typed one are refused alike.
        if (!auth.value(key).isString())
            return QStringLiteral("auth lacks the text %1").arg(key);
    }
    if (auth.size() != kKeys.size())
        return QStringLiteral("auth has %1 keys, not 9").arg(auth.size());
    if (auth.value(QStringLiteral("ver")).toString() != QLatin1String("0.9"))
        return QStringLiteral("auth ver is not 0.9");
    const QString stamp = auth.value(QStringLiteral("time_stamp")).toString();
    // Both tests must pass: exactly fourteen digits, and a real date. So 20261301000000 has the
    // form but fails the parse for month 13.
    static const QRegularExpression digits14(QStringLiteral("^\\d{14}$"));
    if (!digits14.match(stamp).hasMatch()
        || !QDateTime::fromString(stamp, QStringLiteral("yyyyMMddHHmmss")).isValid())
        return QStringLiteral("auth time_stamp is not yyyyMMddHHmmss");
    if (auth.value(QStringLiteral("app_key")).toString() != appKey)
        return QStringLiteral("auth app_key is wrong");

    const QString uid = auth.value(QStringLiteral("uid")).toString();
    const QString imei = auth.value(QStringLiteral("imei")).toString();
    const QString given = auth.value(QStringLiteral("crc")).toString();
    // A logged-out client sends a blank uid and signs with "-1"; after a logout it may still
    // sign with the last user's digest, which is why every known digest is tried.
    // A session that holds a user id but is not marked online also signs with "-1".
    QStringList checkIds{QStringLiteral("-1")};
    // A non-blank uid is tried before "-1", and a blank one leaves only "-1". Each id is paired
    // with every digest, so three digests cost up to six hashes before a refusal.
    if (!uid.isEmpty())
        checkIds.prepend(uid);
    for (const QString &checkId : std::as_const(checkIds)) {
        for (const QString &digest : digests) {
            if (crc(stamp, imei, checkId, digest, infoText) == given)
                return {};
        }
    }
    return QStringLiteral("auth crc does not match");
}
