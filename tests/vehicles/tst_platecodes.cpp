/*
 * Tests PlateCodes, which reads plate types (chePaiType) and city prefixes (chePaiCity) from
 * SQLite: either the bundled reference database or a small one that makeDatabase writes under the
 * test environment's root. A search call loads a table, and the list, lookup and prefix methods
 * then read what it loaded. init builds a fresh TestEnvironment before each test function and each
 * data row, and cleanup drops it afterwards. The cases cover ordering, stripping of blanks,
 * duplicate codes and cities, hostile city names and a database file that does not exist.
 */
#include "testmain.h"
#include "widgets/platecodes.h"

#include "../core/referencedbtesting.h"
#include "testenvironment.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

// The plate code tables as the vehicle forms read them.
class TestPlateCodes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() { m_env.reset(); }
    void bundledTablesInOrder();
    void defaultPrefix_data();
    void defaultPrefix();
    void codesThatStandTwice();
    void missingDatabaseLeavesEverythingEmpty();

private:
    // A database of the two tables with the given rows.
    QString makeDatabase(const QStringList &statements);

    // Owned here so cleanup can destroy it; makeDatabase takes its root as the place to write the
    // file.
    std::unique_ptr<TestEnvironment> m_env;
};

// Returns the file's path, or an empty string if the file cannot be opened or any given statement
// fails; the table-creation results are not checked.
QString TestPlateCodes::makeDatabase(const QStringList &statements)
{
    const QString path = m_env->root() + QStringLiteral("/codes.db");
    {
        // The connection and query live in an inner block so both are destroyed before
        // removeDatabase runs under the same "maker" name.
        QSqlDatabase db
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
        db.setDatabaseName(path);
        if (!db.open())
            return {};
        QSqlQuery q(db);
        q.exec(QStringLiteral("CREATE TABLE chePaiType (dm_code TEXT, dm_name TEXT, "
                              "yx_biaoshi TEXT)"));
        q.exec(QStringLiteral("CREATE TABLE chePaiCity (city_name TEXT, cp_daihao TEXT)"));
        for (const QString &statement : statements) {
            if (!q.exec(statement))
                return {};
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("maker"));
    return path;
}

void TestPlateCodes::bundledTablesInOrder()
{
    // Reads the bundled database, so the expected values below are rows of that data and not of
    // makeDatabase.
    installBundledReferenceDb();
    PlateCodes codes;
    QVERIFY(codes.searchCarType());
    QVERIFY(codes.searchCarCity());
    QVERIFY(codes.carTypes().size() > 2);
    // Types come back in ascending rowid order, i.e. in the order they are stored.
    for (int i = 1; i < codes.carTypes().size(); ++i)
        QVERIFY(codes.carTypes().at(i - 1).rowid < codes.carTypes().at(i).rowid);
    QCOMPARE(codes.typeNames().first(), QStringLiteral("小型汽车"));
    QCOMPARE(codes.carTypes().first().dm_code, QStringLiteral("02"));
    // A stored "岚 B" is listed without its blank.
    QCOMPARE(codes.carCitys().at(1).cp_daihao, QStringLiteral("岚 B"));
    // prefixTexts drops the blank, so "岚 B" is offered as "岚B". prefixRow matches only that
    // stripped form and returns -1 for the stored spelling.
    QCOMPARE(codes.prefixTexts().at(1), QStringLiteral("岚B"));
    QCOMPARE(codes.prefixRow(QStringLiteral("岚B")), 1);
    QCOMPARE(codes.prefixRow(QStringLiteral("岚 B")), -1);
    QCOMPARE(codes.typeRowNamed(QStringLiteral("大型汽车")), 1);
}

void TestPlateCodes::defaultPrefix_data()
{
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("prefix");
    // Every fallback row expects "岚A", the prefix of the first row inserted. "桐江" has rows "岚E"
    // then "岚 F" and expects "岚F": the later row wins and its blank is removed.
    QTest::newRow("session city") << "禾阳"
                                  << "岚B";
    QTest::newRow("no such city") << "海州"
                                  << "岚A";
    QTest::newRow("empty city") << ""
                                << "岚A";
    QTest::newRow("blank city") << "  "
                                << "岚A";
    QTest::newRow("two rows: the last stands") << "桐江"
                                               << "岚F";
    // Pasted into the statement this would have matched every row.
    QTest::newRow("quote in the name") << "澜州\" OR \"1\"=\"1"
                                       << "岚A";
}

void TestPlateCodes::defaultPrefix()
{
    QFETCH(QString, city);
    QFETCH(QString, prefix);
    const QString path
        = makeDatabase({QStringLiteral("INSERT INTO chePaiCity VALUES ('澜州', '岚A')"),
                        QStringLiteral("INSERT INTO chePaiCity VALUES ('禾阳', '岚 B')"),
                        QStringLiteral("INSERT INTO chePaiCity VALUES ('桐江', '岚E')"),
                        QStringLiteral("INSERT INTO chePaiCity VALUES ('桐江', '岚 F')"),
                        QStringLiteral("INSERT INTO chePaiCity VALUES ('枫渡', '岚K')")});
    // Fails here on a broken setup, instead of later as a wrong prefix.
    QVERIFY(!path.isEmpty());
    PlateCodes codes(path);
    QVERIFY(codes.searchCarCity());
    QCOMPARE(codes.defaultPrefix(city), prefix);
}

void TestPlateCodes::codesThatStandTwice()
{
    const QString path = makeDatabase(
        {QStringLiteral("INSERT INTO chePaiType VALUES ('02', '小型汽车', '1')"),
         QStringLiteral("INSERT INTO chePaiType VALUES ('01', '大型汽车', '1')"),
         QStringLiteral("INSERT INTO chePaiType VALUES ('02', '小型汽车(旧)', '0')")});
    PlateCodes codes(path);
    QVERIFY(codes.searchCarType());
    // Both rows share code "02": Match::First gives the row inserted first and Match::Last the
    // later one. "2" finds nothing, so codes are compared as text and not as numbers.
    QCOMPARE(codes.typeOfCode(QStringLiteral("02"), PlateCodes::Match::First)->dm_name,
             QStringLiteral("小型汽车"));
    QCOMPARE(codes.typeOfCode(QStringLiteral("02"), PlateCodes::Match::Last)->dm_name,
             QStringLiteral("小型汽车(旧)"));
    QVERIFY(!codes.typeOfCode(QStringLiteral("2"), PlateCodes::Match::Last));
    QVERIFY(!codes.typeOfCode(QStringLiteral("99"), PlateCodes::Match::First));
}

void TestPlateCodes::missingDatabaseLeavesEverythingEmpty()
{
    // This file is never created, so both searches report failure, the lists stay empty,
    // defaultPrefix gives a null string and searchCurCity fails.
    PlateCodes codes(m_env->root() + QStringLiteral("/none.db"));
    QVERIFY(!codes.searchCarType());
    QVERIFY(!codes.searchCarCity());
    QVERIFY(codes.carTypes().isEmpty());
    QVERIFY(codes.carCitys().isEmpty());
    QCOMPARE(codes.defaultPrefix(QStringLiteral("澜州")), QString());
    QVERIFY(!codes.searchCurCity(QStringLiteral("澜州")));
}

ZOR_TEST_MAIN(TestPlateCodes)
#include "tst_platecodes.moc"
