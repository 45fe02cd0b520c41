#pragma once

#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcDatabase)

// Why a database step failed. Screens that show "数据库打开失败" test for an open failure.
struct DbError
{
    enum Kind {
        None,
        NotFound,    // the file does not exist (read-only opens never create one)
        OpenFailed,  // the driver could not open the file
        QueryFailed, // a statement failed: bad SQL, missing table, not a database...
    };
    Kind kind = None;
    QString detail;

    bool ok() const { return kind == None; }
    // The file could not be opened at all (missing or unreadable).
    bool isOpenFailure() const { return kind == NotFound || kind == OpenFailed; }
};

// A value read from a database, or why it could not be read. The value is always there:
// on failure it is the type's empty value, which is what the screens show then.
template<typename T>
class DbResult
{
public:
    DbResult(T value)
        : m_value(std::move(value))
    {}
    DbResult(DbError error, T fallback = T())
        : m_value(std::move(fallback))
        , m_error(std::move(error))
    {}

    bool ok() const { return m_error.ok(); }
    bool isOpenFailure() const { return m_error.isOpenFailure(); }
    const DbError &error() const { return m_error; }
    const T &value() const & { return m_value; }
    // On a temporary result the value is moved out, so `for (x : repo.rows().value())` is safe.
    T value() && { return std::move(m_value); }
    T takeValue() { return std::move(m_value); }

private:
    T m_value;
    DbError m_error;
};

// One result row, read by column name.
class DbRow
{
public:
    DbRow() = default;
    explicit DbRow(const QSqlRecord &record)
        : m_record(record)
    {}

    bool contains(const QString &column) const { return m_record.indexOf(column) >= 0; }
    bool isNull(const QString &column) const;
    QVariant value(const QString &column) const { return m_record.value(column); }
    // The column as text; a null text for NULL or a missing column.
    QString text(const QString &column) const;
    qint64 integer(const QString &column) const { return value(column).toLongLong(); }

private:
    QSqlRecord m_record;
};

// One connection to one SQLite file, with a name of its own so connections never share
// state; closed and removed when the object goes. Every statement is prepared and takes its
// values bound, never pasted into the text.
class Database
{
public:
    enum OpenMode {
        ReadOnly,        // the file must exist; nothing can be written through it
        ReadWriteCreate, // created when missing
    };

    Database();
    ~Database();
    Database(const Database &) = delete;
    // Loads the SQLite driver on a worker thread, so that the first database opened at
    // start-up finds it loaded. Called once the application object exists.
    static void warmUpDriver();
    Database &operator=(const Database &) = delete;

    DbError open(const QString &path, OpenMode mode);
    bool isOpen() const;
    void close();
    QString path() const { return m_path; }

    // Runs a statement that returns rows, in the order the database gives them.
    DbResult<QList<DbRow>> select(const QString &sql, const QVariantList &values = {});
    // Runs a statement that returns no rows.
    DbError exec(const QString &sql, const QVariantList &values = {});

    bool hasTable(const QString &table);

    DbError transaction();
    DbError commit();
    void rollback();

private:
    DbError lastError(DbError::Kind kind, const QString &what) const;

    QString m_connection;
    QString m_path;
};
