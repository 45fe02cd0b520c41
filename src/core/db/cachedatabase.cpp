/*
 * Stores cached feed replies and reads push messages from one SQLite file. Each public call makes
 * a fresh Database and goes through openWithTables. That method makes the folder, opens the file
 * read-write with creation, and runs both CREATE TABLE IF NOT EXISTS statements, so new and old
 * files work alike. The Database destructor closes the connection when the call returns. Reads
 * return a DbResult whose value is empty on any failure.
 */
#include "cachedatabase.h"

#include "platform/system/environment.h"
#include "platform/system/privatefolder.h"
#include "platform/system/scheduler.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// readCache and pushMessages read these columns back by name, so renaming one here breaks those
// reads.
const QString kCreateCacheData
    = QStringLiteral("CREATE TABLE IF NOT EXISTS CACHEDATA (id integer PRIMARY KEY AUTOINCREMENT, "
                     "API_Str text NOT NULL, type text NOT NULL, Time_stamp text NOT NULL, "
                     "Content text NOT NULL);");

const QString kCreatePushInfo = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS pushinfo_msg (id integer PRIMARY KEY AUTOINCREMENT, "
    "title text NOT NULL, type text NOT NULL, trafficId text NOT NULL, msg text NOT NULL, "
    "wzjlId text NOT NULL, billId text NOT NULL, idea text NOT NULL, userId text NOT NULL, "
    "notifactionId text NOT NULL);");

} // namespace

CacheDatabase::CacheDatabase()
    : m_path(defaultPath())
{}

CacheDatabase::CacheDatabase(const QString &path)
    : m_path(path)
{}

QString CacheDatabase::defaultPath()
{
    return Environment::current().paths().documentsFile(QStringLiteral("Cache.sqlite"));
}

DbError CacheDatabase::openWithTables(Database &db)
{
    // The folder must exist before SQLite can create the file inside it.
    PrivateFolder::make(QFileInfo(m_path).absolutePath());
    const DbError opened = db.open(m_path, Database::ReadWriteCreate);
    if (!opened.ok())
        return opened;
    // Stops at the first statement that fails; any later one is not run.
    for (const QString &statement : {kCreateCacheData, kCreatePushInfo}) {
        const DbError created = db.exec(statement);
        if (!created.ok())
            return created;
    }
    return {};
}

DbError CacheDatabase::ensureTables()
{
    Database db;
    return openWithTables(db);
}

DbError CacheDatabase::writeCache(const QString &key, const QString &type, const QJsonObject &reply)
{
    Database db;
    DbError error = openWithTables(db);
    if (!error.ok())
        return error;
    // Kept as text; readCache parses it back, so the indentation has no effect on reading.
    const QString content = QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Indented));
    // Fourteen fixed-width digits from year to second, so stamps sort in time order as plain text.
    const QString stamp
        = Environment::current().clock().now().toString(QStringLiteral("yyyyMMddHHmmss"));

    // The delete, the insert and the commit form one transaction. If any of them fails, the
    // transaction is rolled back and the key's previous rows stay.
    error = db.transaction();
    if (!error.ok())
        return error;
    // Removes every row of the key, so a successful write leaves exactly one row for it.
    error = db.exec(QStringLiteral("DELETE FROM CACHEDATA WHERE API_Str = ?"), {key});
    if (error.ok()) {
        error = db.exec(QStringLiteral("INSERT INTO CACHEDATA (API_Str, type, Time_stamp, Content) "
                                       "VALUES (?, ?, ?, ?)"),
                        {key, type, stamp, content});
    }
    if (error.ok())
        error = db.commit();
    if (!error.ok())
        db.rollback();
    return error;
}

DbResult<QList<QJsonObject>> CacheDatabase::readCache(const QString &key)
{
    Database db;
    const DbError opened = openWithTables(db);
    if (!opened.ok())
        return opened;
    // There is no ORDER BY, so rows come in whatever order SQLite returns them.
    const auto rows = db.select(QStringLiteral("SELECT * FROM CACHEDATA WHERE API_Str = ?"), {key});
    if (!rows.ok())
        return rows.error();
    QList<QJsonObject> replies;
    for (const DbRow &row : rows.value()) {
        QJsonParseError error;
        const QJsonDocument document
            = QJsonDocument::fromJson(row.text(QStringLiteral("Content")).toUtf8(), &error);
        // A parse failure is only logged; the row still adds an empty object, so there is one
        // entry per row.
        if (error.error != QJsonParseError::NoError) {
            qCWarning(lcDatabase).noquote()
                << QStringLiteral("json解析失败：%1").arg(error.errorString());
        }
        replies.append(document.object());
    }
    return replies;
}

std::optional<QJsonObject> CacheDatabase::readLatest(const QString &key)
{
    const auto rows = readCache(key);
    // On failure readCache holds an empty list, so a read error and an unknown key both give no
    // value.
    if (rows.value().isEmpty())
        return std::nullopt;
    return rows.value().constLast();
}

DbResult<QList<PushInfoMessage>> CacheDatabase::pushMessages()
{
    Database db;
    const DbError opened = openWithTables(db);
    if (!opened.ok())
        return opened;
    const auto rows = db.select(QStringLiteral("SELECT * FROM pushinfo_msg"));
    if (!rows.ok())
        return rows.error();
    QList<PushInfoMessage> messages;
    for (const DbRow &row : rows.value()) {
        PushInfoMessage m;
        // Text columns that are NULL or missing read as null strings through DbRow::text.
        m.id = row.integer(QStringLiteral("id"));
        m.title = row.text(QStringLiteral("title"));
        m.type = row.text(QStringLiteral("type"));
        m.trafficId = row.text(QStringLiteral("trafficId"));
        m.msg = row.text(QStringLiteral("msg"));
        m.wzjlId = row.text(QStringLiteral("wzjlId"));
        m.billId = row.text(QStringLiteral("billId"));
        m.idea = row.text(QStringLiteral("idea"));
        m.userId = row.text(QStringLiteral("userId"));
        m.notifactionId = row.text(QStringLiteral("notifactionId"));
        messages.append(m);
    }
    return messages;
}
