#pragma once

#include "database.h"

#include <QJsonObject>
#include <QList>

#include <optional>

// One row of the message table pushinfo_msg.
struct PushInfoMessage
{
    qint64 id = 0;
    QString title;
    QString type;
    QString trafficId;
    QString msg;
    QString wzjlId;
    QString billId;
    QString idea;
    QString userId;
    QString notifactionId;
};

// A cached feed: the key it is stored under (API_Str) and the label written with it (type).
// The news screens name theirs (CacheEntries in the home area).
struct CacheEntry
{
    QString key;
    QString type;
};

// The cache database "Cache.sqlite" in the documents folder: the news cache CACHEDATA and
// the message table pushinfo_msg. Every call opens its own connection, creates whichever of
// the two tables is missing, and closes the connection before it returns.
class CacheDatabase
{
public:
    // The file in the documents folder of the current environment.
    CacheDatabase();
    explicit CacheDatabase(const QString &path);

    static QString defaultPath();
    QString path() const { return m_path; }

    // Creates the file and the missing tables.
    DbError ensureTables();

    // Replaces the cached reply of a feed: the old rows of the key go and the new one comes
    // in one transaction, so a failure leaves the previous entry in place. The reply is
    // stored as pretty-printed JSON text with the current time ("yyyyMMddHHmmss").
    DbError writeCache(const QString &key, const QString &type, const QJsonObject &reply);
    DbError writeCache(const CacheEntry &entry, const QJsonObject &reply)
    {
        return writeCache(entry.key, entry.type, reply);
    }

    // The cached replies of a key, in the order stored; a row whose text does not parse
    // gives an empty object.
    DbResult<QList<QJsonObject>> readCache(const QString &key);
    // The reply that stays when the rows of a key are read in turn: the last one; none when
    // the key has no row or the file cannot be read.
    std::optional<QJsonObject> readLatest(const QString &key);

    // The rows of the message table, in the order stored.
    DbResult<QList<PushInfoMessage>> pushMessages();

private:
    DbError openWithTables(Database &db);

    QString m_path;
};
