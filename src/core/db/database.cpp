/*
 * Wraps Qt's SQL module around SQLite connections, each registered under a unique name. Database
 * opens and closes its named connection. select and exec look that connection up by name, prepare
 * the SQL, bind values in order, and log each failure before returning it as a DbError.
 * transaction, commit and rollback work on the same connection. Every method checks isOpen first,
 * so calls after a failed open report OpenFailed. DbRow reads columns by name and passes texts
 * through DisplayText::neutralised.
 */
#include "database.h"

#include "platform/ui/displaytext.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThreadPool>

Q_LOGGING_CATEGORY(lcDatabase, "zor.database")

namespace {

QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    // The pre-increment makes names start at zor-db-1, and the atomic counter keeps names unique
    // when objects are made on several threads.
    return QStringLiteral("zor-db-%1").arg(++counter);
}

} // namespace

bool DbRow::isNull(const QString &column) const
{
    const int index = m_record.indexOf(column);
    // A column missing from the record counts as null, so text() returns a null string for it.
    return index < 0 || m_record.isNull(index);
}

QString DbRow::text(const QString &column) const
{
    if (isNull(column))
        return {};
    // The databases hold the server's texts (the downloaded reference database, cached
    // replies, messages): shown as they read.
    return DisplayText::neutralised(m_record.value(column).toString());
}

Database::Database()
    : m_connection(nextConnectionName())
{}

Database::~Database()
{
    // Removes the named connection as well, so the connection never outlives the object.
    close();
}

void Database::warmUpDriver()
{
    // The global pool's threads are waited for when the application ends.
    QThreadPool::globalInstance()->start([] {
        const QString connection = QStringLiteral("zor-driver-warm-up");
        // Adding and then removing a connection that is never opened is enough to load the driver.
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        QSqlDatabase::removeDatabase(connection);
    });
}

DbError Database::open(const QString &path, OpenMode mode)
{
    // Drops any earlier connection of this object first, since its name can be registered only
    // once.
    close();
    m_path = path;
    // Checked before the driver runs, so a missing file reports NotFound rather than a driver
    // error.
    if (mode == ReadOnly && !QFileInfo(path).isFile())
        return {DbError::NotFound, path};

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    if (mode == ReadOnly)
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        const DbError error{DbError::OpenFailed, db.lastError().text()};
        // The local handle is let go before removeDatabase, which warns while a handle to the
        // connection is still in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        qCWarning(lcDatabase) << "cannot open" << path << error.detail;
        return error;
    }
    return {};
}

bool Database::isOpen() const
{
    // Checks the registration first, so an object that was never opened, or failed to open,
    // reports false.
    return QSqlDatabase::contains(m_connection)
           && QSqlDatabase::database(m_connection, false).isOpen();
}

void Database::close()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

DbResult<QList<DbRow>> Database::select(const QString &sql, const QVariantList &values)
{
    if (!isOpen())
        return DbError{DbError::OpenFailed, QStringLiteral("not open")};
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // Forward-only lets the driver hand rows over without keeping them for moving backwards.
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        qCWarning(lcDatabase) << "prepare failed:" << query.lastError().text();
        return DbError{DbError::QueryFailed, query.lastError().text()};
    }
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        qCWarning(lcDatabase) << "query failed:" << query.lastError().text();
        return DbError{DbError::QueryFailed, query.lastError().text()};
    }
    QList<DbRow> rows;
    while (query.next())
        rows.append(DbRow(query.record()));
    // Checked after the loop because next() returning false can mean an error as well as the end
    // of the rows.
    if (query.lastError().isValid()) {
        qCWarning(lcDatabase) << "reading rows failed:" << query.lastError().text();
        return DbError{DbError::QueryFailed, query.lastError().text()};
    }
    return rows;
}

DbError Database::exec(const QString &sql, const QVariantList &values)
{
    if (!isOpen())
        return {DbError::OpenFailed, QStringLiteral("not open")};
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.prepare(sql)) {
        qCWarning(lcDatabase) << "prepare failed:" << query.lastError().text();
        return {DbError::QueryFailed, query.lastError().text()};
    }
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        qCWarning(lcDatabase) << "statement failed:" << query.lastError().text();
        return {DbError::QueryFailed, query.lastError().text()};
    }
    return {};
}

bool Database::hasTable(const QString &table)
{
    const auto rows = select(QStringLiteral("SELECT name FROM sqlite_master "
                                            "WHERE type = 'table' AND name = ?"),
                             {table});
    // A failed query counts as no such table.
    return rows.ok() && !rows.value().isEmpty();
}

DbError Database::transaction()
{
    if (!isOpen())
        return {DbError::OpenFailed, QStringLiteral("not open")};
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        return lastError(DbError::QueryFailed, QStringLiteral("begin"));
    return {};
}

DbError Database::commit()
{
    if (!isOpen())
        return {DbError::OpenFailed, QStringLiteral("not open")};
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.commit())
        return lastError(DbError::QueryFailed, QStringLiteral("commit"));
    return {};
}

void Database::rollback()
{
    // Does nothing on a closed connection, so it can follow any failed step.
    if (isOpen())
        QSqlDatabase::database(m_connection, false).rollback();
}

DbError Database::lastError(DbError::Kind kind, const QString &what) const
{
    // Logs the driver's last error with the step's name, as in "commit failed: …", and returns it
    // with the given kind.
    const QString text = QSqlDatabase::database(m_connection, false).lastError().text();
    qCWarning(lcDatabase) << what << "failed:" << text;
    return {kind, text};
}
