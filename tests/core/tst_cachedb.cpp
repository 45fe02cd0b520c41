/*
 * Checks CacheDatabase, which keeps JSON replies by key in the CACHEDATA table of a SQLite file
 * and reads push messages from a pushinfo_msg table in the same file. Every case runs in a new
 * TestEnvironment, so the file at CacheDatabase::defaultPath() is absent at the start and the
 * clock is the environment's. The private helpers open that file read-only through Database and
 * look at what is really stored, apart from CacheDatabase's own reads. Several cases first use raw
 * SQL through Database to set up rows, tables or triggers that CacheDatabase would not make
 * itself, and then check how CacheDatabase copes with them.
 */
#include "core/db/cachedatabase.h"
#include "platform/system/scheduler.h"
#include "testenvironment.h"
#include "testmain.h"

#include <QDir>
#include <QJsonArray>
#include <QTest>

// A feed as the news lists keep theirs.
const CacheEntry kCityNews{QStringLiteral("NewsCenter_DS"), QStringLiteral("地市新闻")};

// QTest runs the private slots in declaration order, calling init before and cleanup after each
// one; a _data slot feeds its namesake one row at a time.
class TestCacheDb : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void firstUseCreatesFileAndTables();
    void writeThenReadGivesTheWholeReply();
    void rewritingAKeyKeepsOneRow();
    void latestRowIsTheOneThatStays();
    void missingTableIsCreatedOnOpen_data();
    void missingTableIsCreatedOnOpen();
    void failedInsertKeepsThePreviousEntry();
    void unusablePathReportsFailure();
    void pushMessagesAreRead();

private:
    QStringList tables(const QString &path);
    QList<DbRow> cacheRows(const QString &key);

    std::unique_ptr<TestEnvironment> m_env;
};

// Builds a fresh environment with no server for each case, so no cache file or clock time is left
// from an earlier case.
void TestCacheDb::init()
{
    m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options{.startServer = false});
}

// Dropping the environment after each case keeps one case's file and clock from reaching the next.
void TestCacheDb::cleanup()
{
    m_env.reset();
}

// Lists the user tables of the file at path, or gives an empty list when it cannot be opened.
// Names starting with sqlite_, such as the sqlite_sequence that AUTOINCREMENT makes, are left out.
// Sorting by name gives a fixed order: CACHEDATA comes before pushinfo_msg because upper-case
// letters sort before lower-case ones in SQLite's default ordering.
QStringList TestCacheDb::tables(const QString &path)
{
    Database db;
    if (!db.open(path, Database::ReadOnly).ok())
        return {};
    QStringList names;
    const auto rows = db.select(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
        "ORDER BY name"));
    for (const DbRow &row : rows.value())
        names.append(row.text(QStringLiteral("name")));
    return names;
}

// Returns every CACHEDATA row for key with all its columns, read straight from the default file,
// or an empty list when the file cannot be opened.
QList<DbRow> TestCacheDb::cacheRows(const QString &key)
{
    Database db;
    if (!db.open(CacheDatabase::defaultPath(), Database::ReadOnly).ok())
        return {};
    return db.select(QStringLiteral("SELECT * FROM CACHEDATA WHERE API_Str = ?"), {key}).value();
}

void TestCacheDb::firstUseCreatesFileAndTables()
{
    // The default path is Cache.sqlite in the documents folder of the current environment.
    const QString path
        = Environment::current().paths().documentsFile(QStringLiteral("Cache.sqlite"));
    QCOMPARE(CacheDatabase::defaultPath(), path);
    QVERIFY(!QFile::exists(path));
    // A read on a file that does not exist yet succeeds with no rows and leaves the file with both
    // tables, so the first use needs no separate set-up call.
    const auto rows = CacheDatabase().readCache(QStringLiteral("app/mediaNews_sendNews"));
    QVERIFY(rows.ok());
    QVERIFY(rows.value().isEmpty());
    QCOMPARE(tables(path), (QStringList{"CACHEDATA", "pushinfo_msg"}));
}

// One write followed by one read gives back an object equal to what was written, nested array
// included. The row on disk also holds the type text, the clock's time in yyyyMMddHHmmss form, and
// the JSON as indented text.
void TestCacheDb::writeThenReadGivesTheWholeReply()
{
    const QJsonObject reply{
        {"errCode", "0"},
        {"msg", "成功"},
        {"resultData", QJsonArray{QJsonObject{{"title", "澜州交警发布春运出行提示"}, {"id", 12}}}},
        {"total", 1}};
    CacheDatabase cache;
    QVERIFY(
        cache.writeCache(QStringLiteral("NewsCenter_ST"), QStringLiteral("省厅新闻"), reply).ok());

    const auto read = cache.readCache(QStringLiteral("NewsCenter_ST"));
    QVERIFY(read.ok());
    QCOMPARE(read.value().size(), 1);
    QCOMPARE(read.value().first(), reply);
    // A key that was never written reads as an empty list.
    QVERIFY(cache.readCache(QStringLiteral("NewsCenter_DS")).value().isEmpty());

    const QList<DbRow> rows = cacheRows(QStringLiteral("NewsCenter_ST"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().text("type"), QStringLiteral("省厅新闻"));
    QCOMPARE(rows.first().text("Time_stamp"), QStringLiteral("20261213103000"));
    QVERIFY(rows.first().text("Content").contains(QLatin1Char('\n'))); // pretty-printed text
}

// Writing a key again replaces its row instead of adding a second one, and leaves the rows of
// other keys alone.
void TestCacheDb::rewritingAKeyKeepsOneRow()
{
    CacheDatabase cache;
    const QString key = QStringLiteral("app/mediaNews_sendNews");
    QVERIFY(cache.writeCache(key, QStringLiteral("新闻"), {{"msg", "first"}}).ok());
    QVERIFY(cache.writeCache(QStringLiteral("other"), QStringLiteral("x"), {{"msg", "o"}}).ok());
    // 65 s on the clock moves the stamp's last six digits from 103000 to 103105, one minute and
    // five seconds later, which shows that the kept row is the second write.
    m_env->clock().advance(65 * 1000);
    QVERIFY(cache.writeCache(key, QStringLiteral("新闻"), {{"msg", "second"}}).ok());

    const QList<DbRow> rows = cacheRows(key);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().text("Time_stamp"), QStringLiteral("20261213103105"));
    QCOMPARE(cache.readCache(key).value().first().value("msg").toString(),
             QStringLiteral("second"));
    QCOMPARE(cacheRows(QStringLiteral("other")).size(), 1);
}

void TestCacheDb::latestRowIsTheOneThatStays()
{
    CacheDatabase cache;
    // readLatest on a key with no rows gives a result that tests false.
    QVERIFY(!cache.readLatest(kCityNews.key));
    // Rows written by an older build that kept more than one per key: the last one read wins.
    QVERIFY(cache.writeCache(kCityNews, {{"msg", "older"}}).ok());
    {
        Database db;
        // writeCache keeps one row per key, so a second row for the same key has to be inserted
        // with raw SQL.
        QVERIFY(db.open(cache.path(), Database::ReadWriteCreate).ok());
        QVERIFY(db.exec(QStringLiteral("INSERT INTO CACHEDATA (API_Str, type, Time_stamp, Content) "
                                       "VALUES (?, ?, ?, ?)"),
                        {kCityNews.key,
                         kCityNews.type,
                         "20261213103100",
                         "{\"msg\": \"newer\"}"})
                    .ok());
    }
    const auto latest = cache.readLatest(QStringLiteral("NewsCenter_DS"));
    QVERIFY(latest);
    QCOMPARE(latest->value("msg").toString(), QStringLiteral("newer"));
    // Both rows carry the entry's type: one written by writeCache and one written by hand.
    QCOMPARE(cacheRows(QStringLiteral("NewsCenter_DS")).first().text("type"),
             QStringLiteral("地市新闻"));
}

// Each row leaves just one of the two tables in the file beforehand, so the case checks that the
// other table is created while the existing one is used as it is.
void TestCacheDb::missingTableIsCreatedOnOpen_data()
{
    QTest::addColumn<QString>("existing");
    QTest::newRow("messages only")
        << QStringLiteral("CREATE TABLE pushinfo_msg (id integer PRIMARY KEY AUTOINCREMENT, "
                          "title text NOT NULL, type text NOT NULL, trafficId text NOT NULL, "
                          "msg text NOT NULL, wzjlId text NOT NULL, billId text NOT NULL, "
                          "idea text NOT NULL, userId text NOT NULL, "
                          "notifactionId text NOT NULL)");
    // The write operation's older form, with Content declared BLOB, is kept as it is.
    QTest::newRow("news only, blob form")
        << QStringLiteral("CREATE TABLE CACHEDATA (id integer PRIMARY KEY AUTOINCREMENT, "
                          "API_Str text NOT NULL, type text NOT NULL, Time_stamp text NOT NULL, "
                          "Content BLOB NOT NULL)");
}

// The raw table is made and its Database closed before CacheDatabase opens the same file. Writing,
// reading and listing push messages must then all work, including with a table CacheDatabase did
// not create.
void TestCacheDb::missingTableIsCreatedOnOpen()
{
    QFETCH(QString, existing);
    const QString path = CacheDatabase::defaultPath();
    {
        Database db;
        QVERIFY(db.open(path, Database::ReadWriteCreate).ok());
        QVERIFY(db.exec(existing).ok());
    }
    CacheDatabase cache;
    QVERIFY(cache.writeCache(QStringLiteral("k"), QStringLiteral("t"), {{"errCode", "0"}}).ok());
    QCOMPARE(cache.readCache(QStringLiteral("k")).value().first().value("errCode").toString(),
             QStringLiteral("0"));
    QCOMPARE(tables(path), (QStringList{"CACHEDATA", "pushinfo_msg"}));
    QVERIFY(cache.pushMessages().ok());
}

// A trigger makes every INSERT into CACHEDATA abort. The rewrite then reports QueryFailed and the
// earlier row is still there, so removing the old row must not take effect when the new insert
// fails.
void TestCacheDb::failedInsertKeepsThePreviousEntry()
{
    CacheDatabase cache;
    const QString key = QStringLiteral("NewsCenter_DS");
    QVERIFY(cache.writeCache(key, QStringLiteral("地市新闻"), {{"msg", "kept"}}).ok());
    {
        Database db;
        QVERIFY(db.open(cache.path(), Database::ReadWriteCreate).ok());
        QVERIFY(db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON CACHEDATA "
                                       "BEGIN SELECT RAISE(ABORT, 'disk full'); END;"))
                    .ok());
    }
    const DbError error = cache.writeCache(key, QStringLiteral("地市新闻"), {{"msg", "lost"}});
    QCOMPARE(error.kind, DbError::QueryFailed);
    const auto read = cache.readCache(key);
    QCOMPARE(read.value().size(), 1);
    QCOMPARE(read.value().first().value("msg").toString(), QStringLiteral("kept"));
}

void TestCacheDb::unusablePathReportsFailure()
{
    // A folder where the file should be: nothing can be opened, nothing is thrown.
    const QString path = m_env->root() + QStringLiteral("/folder.sqlite");
    QVERIFY(QDir().mkpath(path));
    CacheDatabase cache(path);
    // ensureTables and readCache both report that the failure happened in opening. A failed read
    // still carries an empty list, so value() can be used without checking first.
    QVERIFY(cache.ensureTables().isOpenFailure());
    QVERIFY(!cache.writeCache(QStringLiteral("k"), QStringLiteral("t"), {}).ok());
    const auto read = cache.readCache(QStringLiteral("k"));
    QVERIFY(read.isOpenFailure());
    QVERIFY(read.value().isEmpty());
}

void TestCacheDb::pushMessagesAreRead()
{
    CacheDatabase cache;
    // ensureTables runs first so that the pushinfo_msg table exists for the raw insert.
    // pushMessages then maps each column to its field, and id is 1 because AUTOINCREMENT starts at
    // 1 in a new table.
    QVERIFY(cache.ensureTables().ok());
    {
        Database db;
        QVERIFY(db.open(cache.path(), Database::ReadWriteCreate).ok());
        QVERIFY(
            db.exec(
                  QStringLiteral("INSERT INTO pushinfo_msg (title, type, trafficId, msg, "
                                 "wzjlId, billId, idea, userId, notifactionId) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {"违法提醒", "1", "38", "您的车辆有一条新违法记录", "w1", "b1", "", "1001", "n1"})
                .ok());
    }
    const auto messages = cache.pushMessages();
    QCOMPARE(messages.value().size(), 1);
    QCOMPARE(messages.value().first().title, QStringLiteral("违法提醒"));
    QCOMPARE(messages.value().first().notifactionId, QStringLiteral("n1"));
    QCOMPARE(messages.value().first().id, 1);
}

ZOR_TEST_GUILESS_MAIN(TestCacheDb)
#include "tst_cachedb.moc"
