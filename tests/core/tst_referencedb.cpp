/*
 * Tests ReferenceDatabase, the lookup layer over the bundled reference file, against that file's
 * real rows. Before each test, init builds a TestEnvironment without a server and installs a fresh
 * bundle copy, and cleanup resets the environment. Some tests read the file directly through
 * Database to check the schema and to compare each lookup with a hand-written statement. Others
 * check the results ReferenceDatabase hands back: their order, the choice between the bundle and a
 * documents copy, and the typed failures for a missing or corrupt file. Hostile input must match
 * nothing, and the file must stay byte-identical afterwards.
 */
#include "core/db/referencedatabase.h"
#include "core/nsconfig.h"
#include "core/sharemodel.h"
#include "referencedbtesting.h"
#include "testenvironment.h"
#include "testmain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

class TestReferenceDb : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void schemaHasEveryTableAndColumn();
    void everyGuideListHasRows();
    void everyCityHasItsRows();
    void versionIsTheBuiltOne();

    void filePathPrefersTheDocumentsCopy();
    void missingOrBrokenFileGivesTypedFailure();

    void lookupsReturnTheRowsOfTheOldStatements();
    void hostileInputMatchesNothingAndChangesNothing_data();
    void hostileInputMatchesNothingAndChangesNothing();

    void plateTables();
    void organisations();
    void guideData();
    void offices_data();
    void offices();
    void versionTakesTheLastRow();

private:
    std::unique_ptr<TestEnvironment> m_env;
    QString m_bundle;
};

void TestReferenceDb::init()
{
    // No server is started, because nothing here goes over the network.
    m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options{.startServer = false});
    // The returned path is kept because some tests delete or overwrite this file, and others read
    // it directly.
    m_bundle = installBundledReferenceDb();
}

void TestReferenceDb::cleanup()
{
    m_env.reset();
}

// A failing QVERIFY returns at once, so the first missing table or column stops the test and names
// itself in the message.
void TestReferenceDb::schemaHasEveryTableAndColumn()
{
    // Every column a screen reads, by table.
    const QList<QPair<QString, QStringList>> schema = {
        {"version", {"version"}},
        {"kj", {"guid", "dept", "phone", "gzsj", "address"}},
        {"jg", {"guid", "dept", "phone", "gzsj", "address"}},
        {"CRJ", {"guid", "dept", "phone", "gzsj", "address"}},
        {"xf", {"guid", "dept", "phone", "gzsj", "address"}},
        {"chePaiType", {"dm_code", "dm_name", "yx_biaoshi"}},
        {"chePaiCity", {"city_name", "cp_daihao"}},
        {"RecordProvinceCode", {"CodeName"}},
        {"sys_org",
         {"GUID", "ORGID", "ORGNAME", "ORGFULLNAME", "PARENTGUID", "ISSTATIONED", "ORDERINDEX"}},
        {"ZOR_CASELIST", {"case_type", "casedata"}},
        {"JGYETYPE", {"id", "value", "text"}},
        {"JGBusincess", {"YWLX", "casedata"}},
    };
    QStringList tables;
    Database db;
    QVERIFY(db.open(m_bundle, Database::ReadOnly).ok());
    for (const auto &[table, columns] : schema) {
        tables.append(table);
        const auto info
            = db.select(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
        QVERIFY2(info.ok(), qPrintable(table));
        QStringList present;
        for (const DbRow &row : info.value())
            present.append(row.text(QStringLiteral("name")));
        for (const QString &column : columns)
            QVERIFY2(present.contains(column), qPrintable(table + QLatin1Char('.') + column));
        // A table name can't be bound, so it is quoted into the text. Only names from the fixed
        // list above reach this statement.
        const auto count = db.select(QStringLiteral("SELECT count(*) AS n FROM \"%1\"").arg(table));
        // count(*) always yields exactly one row, so value(0) exists even for an empty table. The
        // check therefore demands at least one row.
        QVERIFY2(count.value().value(0).integer(QStringLiteral("n")) > 0, qPrintable(table));
    }
    tables.sort();
    QStringList expected = ReferenceDatabase::expectedTables();
    expected.sort();
    // The sorted comparison makes the list above and expectedTables agree both ways: no table is
    // missing and none is extra.
    QCOMPARE(expected, tables);
}

void TestReferenceDb::everyGuideListHasRows()
{
    ReferenceDatabase ref;
    // These five case types are the guide lists the screens show. Each must parse to at least five
    // items with a 32-character GUID and a positive rowid.
    for (const char *type : {"1", "6", "15", "9", "8"}) {
        const auto items = ref.guideItemsOfType(QLatin1String(type));
        QVERIFY(items.ok());
        QVERIFY2(items.value().size() >= 5, type);
        for (const znModel &item : items.value()) {
            QVERIFY(!item.name.isEmpty());
            QCOMPARE(item.GUID.size(), 32);
            QVERIFY(item.rowid > 0);
        }
    }
    const auto categories = ref.guideCategories();
    QVERIFY(categories.value().size() >= 8);
    // Every category's guid must lead to a guide whose caseName matches the category and whose
    // five text fields are all filled.
    for (const bsznModel &category : categories.value()) {
        const auto details = ref.guideDetails(category.guid);
        QVERIFY2(details.value().has_value(), qPrintable(category.guid));
        const QJsonObject guide = *details.value();
        QCOMPARE(guide.value("caseName").toString(), category.caseName);
        for (const char *key : {"workDateTime", "CasePursuant", "CaseMaterial", "blbz", "qtsm"})
            QVERIFY2(!guide.value(QLatin1String(key)).toString().isEmpty(), key);
    }
}

void TestReferenceDb::everyCityHasItsRows()
{
    ReferenceDatabase ref;
    const QList<CurCity> cities = ref.cities().value();
    // The list's order matters: the first city must be the capital, whose GUID is also the
    // session's default GUID.
    QVERIFY(cities.size() >= 12);
    QCOMPARE(cities.first().GUID, QStringLiteral("990100000000"));
    // The session's default city is the capital as the database names it.
    QCOMPARE(cities.first().name, ShareModel::capitalCityName());
    QCOMPARE(ref.cityGuid(ShareModel::capitalCityName()).value(), ShareModel::defaultGUID());
    const QList<GAModel> bureaus = ref.cityBureaus().value();
    // cityBureaus must give one bureau per city, in the same order, so that index i of both lists
    // names the same city.
    QCOMPARE(bureaus.size(), cities.size());
    for (int i = 0; i < cities.size(); ++i) {
        const CurCity &city = cities.at(i);
        QCOMPARE(city.GUID.size(), 12);
        QVERIFY(city.GUID.startsWith(QLatin1String("99")));
        QCOMPARE(ref.cityGuid(city.name).value(), city.GUID);
        QVERIFY2(ref.plateCity(city.name).value().has_value(), qPrintable(city.name));
        QCOMPARE(bureaus.at(i).ORGID, city.GUID); // bureaus in display order follow kj
        QVERIFY(!ref.childOrganisations(city.GUID).value().isEmpty());
        // These four office types must be found for every city. Types missing here are covered by
        // offices_data.
        for (const char *type : {"3", "1", "15", "8"})
            QVERIFY2(!ref.offices(QLatin1String(type), city.GUID).value().isEmpty(), type);
    }
}

void TestReferenceDb::versionIsTheBuiltOne()
{
    // A default-constructed ReferenceDatabase reads the bundle installed by init, whose version is
    // the compile-time constant.
    QCOMPARE(ReferenceDatabase().version().value(), ZOR_REFERENCE_DB_VERSION);
    // Only a documents copy counts as downloaded.
    QCOMPARE(ReferenceDatabase::documentsCopyVersion(), 0);
}

void TestReferenceDb::filePathPrefersTheDocumentsCopy()
{
    const Paths &paths = Environment::current().paths();
    // With no documents copy present, the path resolves to the bundle file.
    QCOMPARE(NSConfig::filePath(), paths.bundleFile(QStringLiteral("zor.db")));

    // A documents copy with another version is what every reader uses from then on.
    const QString copy = paths.documentsFile(QStringLiteral("zor.db"));
    QVERIFY(QFile::copy(m_bundle, copy));
    // The copy is made owner-writable so that the ReadWriteCreate open below can update its
    // version.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    {
        Database db;
        QVERIFY(db.open(copy, Database::ReadWriteCreate).ok());
        QVERIFY(db.exec(QStringLiteral("UPDATE version SET version = ?"), {42}).ok());
    }
    // After the copy exists, filePath, version() and documentsCopyVersion all resolve to it and
    // read 42.
    QCOMPARE(NSConfig::filePath(), copy);
    QCOMPARE(ReferenceDatabase().version().value(), 42);
    QCOMPARE(ReferenceDatabase::documentsCopyVersion(), 42);
}

void TestReferenceDb::missingOrBrokenFileGivesTypedFailure()
{
    // With the bundle gone, every lookup reports an open failure of kind NotFound and still hands
    // back an empty value. version() falls back to 0.
    QVERIFY(QFile::remove(m_bundle));
    ReferenceDatabase missing;
    const auto cities = missing.cities();
    QVERIFY(cities.isOpenFailure());
    QCOMPARE(cities.error().kind, DbError::NotFound);
    QVERIFY(cities.value().isEmpty());
    QVERIFY(missing.plateTypes().isOpenFailure());
    QVERIFY(missing.caseListData(QStringLiteral("abc")).isOpenFailure());
    QCOMPARE(missing.version().value(), 0);
    // A read-only open never creates the file.
    QVERIFY(!QFile::exists(m_bundle));

    // Next come 4096 bytes of text under the bundle's name. The file now exists, so the failure is
    // expected as QueryFailed rather than NotFound, again with an empty value.
    QFile junk(m_bundle);
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    const auto types = ReferenceDatabase().plateTypes();
    QVERIFY(!types.ok());
    QCOMPARE(types.error().kind, DbError::QueryFailed);
    QVERIFY(types.value().isEmpty());
}

void TestReferenceDb::lookupsReturnTheRowsOfTheOldStatements()
{
    // The statements once pasted their values into the text; for ordinary values the bound
    // forms must give the very same rows.
    Database db;
    QVERIFY(db.open(m_bundle, Database::ReadOnly).ok());
    ReferenceDatabase ref;

    // The old forms pasted values into the SQL text. Comparing with their last row means that when
    // several rows match, cityGuid and plateCity must return the last one.
    const auto oldKj = db.select(QStringLiteral("SELECT rowid, * FROM kj WHERE dept =\"禾阳\""));
    QCOMPARE(ref.cityGuid(QStringLiteral("禾阳")).value(),
             oldKj.value().constLast().text(QStringLiteral("guid")));

    const auto oldCity
        = db.select(QStringLiteral("SELECT rowid, * FROM chePaiCity WHERE city_name =\"禾阳\""));
    QCOMPARE(ref.plateCity(QStringLiteral("禾阳")).value()->cp_daihao,
             oldCity.value().constLast().text(QStringLiteral("cp_daihao")));

    // The children must match the old statement's rows one for one and in the same order, which
    // includes the ISSTATIONED=1 filter.
    const auto oldChildren = db.select(QStringLiteral(
        "select rowid,* from sys_org where PARENTGUID ='990100000000' and ISSTATIONED=1"));
    const QList<GAModel> children = ref.childOrganisations(QStringLiteral("990100000000")).value();
    QCOMPARE(children.size(), oldChildren.value().size());
    for (int i = 0; i < children.size(); ++i)
        QCOMPARE(children.at(i).ORGID, oldChildren.value().at(i).text(QStringLiteral("ORGID")));

    // case_type is compared unquoted in the old form. caseListData must return each row's casedata
    // in row order for these types.
    for (const char *type : {"1", "6", "15", "9", "8"}) {
        const auto old = db.select(
            QStringLiteral("select rowid,* from ZOR_CASELIST where case_type =%1").arg(type));
        QStringList texts;
        for (const DbRow &row : old.value())
            texts.append(row.text(QStringLiteral("casedata")));
        QCOMPARE(ref.caseListData(QLatin1String(type)).value(), texts);
    }

    const auto oldGuide
        = db.select(QStringLiteral("select rowid,* from JGBusincess where YWLX ='C'"));
    QCOMPARE(ref.guideDetails(QStringLiteral("C")).value(),
             ReferenceDatabase::jsonObject(
                 oldGuide.value().constLast().text(QStringLiteral("casedata"))));

    // Type "8" must read the xf table, so the fire offices of this city equal the rows the old xf
    // statement returns.
    const auto oldOffices
        = db.select(QStringLiteral("SELECT rowid, * FROM \"xf\" where guid = '990400000000'"));
    const QList<bldzModel> offices
        = ref.offices(QStringLiteral("8"), QStringLiteral("990400000000")).value();
    QCOMPARE(offices.size(), oldOffices.value().size());
    QCOMPARE(offices.constFirst().address, oldOffices.value().constFirst().text("address"));
}

// The rows cover a closing double quote, a closing single quote, a LIKE wildcard, a stacked
// DELETE, a quote mixed with a wildcard, and an unquoted numeric tail.
void TestReferenceDb::hostileInputMatchesNothingAndChangesNothing_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("double quote") << QStringLiteral("澜州\" OR \"1\"=\"1");
    QTest::newRow("single quote") << QStringLiteral("' OR '1'='1");
    QTest::newRow("percent") << QStringLiteral("%");
    QTest::newRow("statement") << QStringLiteral("1; DELETE FROM kj; --");
    QTest::newRow("quote and percent") << QStringLiteral("A%' OR YWLX LIKE '%");
    QTest::newRow("numeric tail") << QStringLiteral("1 OR 1=1");
}

void TestReferenceDb::hostileInputMatchesNothingAndChangesNothing()
{
    QFETCH(QString, input);
    const QByteArray before = fileDigest(m_bundle);
    ReferenceDatabase ref;

    // A lookup that matches nothing still succeeds: ok() is true and the value is a null string,
    // not an error.
    const auto guid = ref.cityGuid(input);
    QVERIFY(guid.ok());
    QVERIFY(guid.value().isNull());
    QVERIFY(!ref.plateCity(input).value().has_value());
    QVERIFY(ref.childOrganisations(input).value().isEmpty());
    QVERIFY(ref.caseListData(input).value().isEmpty());
    QVERIFY(!ref.guideDetails(input).value().has_value());
    QVERIFY(ref.offices(QStringLiteral("3"), input).value().isEmpty());
    // The hostile text is also tried as the office type, not just as the GUID.
    QVERIFY(ref.offices(input, QStringLiteral("990100000000")).value().isEmpty());

    // An unchanged digest, together with the full city list afterwards, shows the stacked DELETE
    // never ran.
    QCOMPARE(fileDigest(m_bundle), before);
    QVERIFY(ref.cities().value().size() >= 12);
}

void TestReferenceDb::plateTables()
{
    ReferenceDatabase ref;
    const QList<CarType> types = ref.plateTypes().value();
    // Plate types come back in rowid order. The first is "02", so the list is not sorted by code,
    // and "01" must still be found further on.
    QVERIFY(types.size() >= 20);
    for (int i = 1; i < types.size(); ++i)
        QVERIFY(types.at(i - 1).rowid < types.at(i).rowid);
    QCOMPARE(types.first().dm_code, QStringLiteral("02"));
    QCOMPARE(types.first().dm_name, QStringLiteral("小型汽车"));
    const auto big = std::find_if(
        types.begin(), types.end(), [](const CarType &t) { return t.dm_code == "01"; });
    QVERIFY(big != types.end());
    QCOMPARE(big->dm_name, QStringLiteral("大型汽车"));

    const QList<CarCity> cities = ref.plateCities().value();
    QVERIFY(cities.size() >= 12);
    bool sawBlank = false;
    for (const CarCity &city : cities) {
        // At least one cp_daihao holds a blank, yet every prefixText is two characters starting
        // with 岚. So prefixText must not pass the blank through.
        sawBlank = sawBlank || city.cp_daihao.contains(QLatin1Char(' '));
        QCOMPARE(city.prefixText().size(), 2);
        QVERIFY(city.prefixText().startsWith(QStringLiteral("岚")));
    }
    QVERIFY(sawBlank);
    QCOMPARE(ref.plateCity(QStringLiteral("澜州")).value()->prefixText(), QStringLiteral("岚A"));
    QCOMPARE(ref.plateCity(QStringLiteral("禾阳")).value()->prefixText(), QStringLiteral("岚B"));

    const QStringList provinces = ref.provincePrefixes().value();
    QCOMPARE(provinces.first(), QStringLiteral("岚"));
    QVERIFY(provinces.contains(QStringLiteral("京")));
    // Exactly 32 province prefixes are expected, with the local one first.
    QCOMPARE(provinces.size(), 32);
}

void TestReferenceDb::organisations()
{
    ReferenceDatabase ref;
    const QList<GAModel> bureaus = ref.cityBureaus().value();
    QCOMPARE(bureaus.first().ORGNAME, QStringLiteral("澜州市公安局"));
    // The first bureau hangs under the top-level GUID 990000000000.
    QCOMPARE(bureaus.first().PARENTGUID, QStringLiteral("990000000000"));
    // Units that are not service points are left out.
    for (const GAModel &unit : ref.childOrganisations(QStringLiteral("990100000000")).value())
        QVERIFY(unit.ORGNAME != QStringLiteral("指挥中心"));
    // The capital's district bureaus have stations of their own (a third level).
    const QList<GAModel> capital = ref.childOrganisations(QStringLiteral("990100000000")).value();
    const auto branch = std::find_if(capital.begin(), capital.end(), [](const GAModel &m) {
        return m.ORGNAME.endsWith(QStringLiteral("分局"));
    });
    QVERIFY(branch != capital.end());
    // A district bureau's ORGID must itself have children, so childOrganisations has to work below
    // the city level too.
    QVERIFY(!ref.childOrganisations(branch->ORGID).value().isEmpty());
}

void TestReferenceDb::guideData()
{
    ReferenceDatabase ref;
    // Items of several rows of one type come row after row.
    const QStringList rows = ref.caseListData(QStringLiteral("1")).value();
    // Type "1" has two casedata rows. guideItemsOfType must concatenate their parsed items in row
    // order.
    QCOMPARE(rows.size(), 2);
    QList<znModel> expected;
    for (const QString &row : rows)
        expected.append(ReferenceDatabase::guideItems(row));
    // The type is passed with a leading blank, and the call must still find type "1".
    const QList<znModel> items = ref.guideItemsOfType(QStringLiteral(" 1")).value();
    QCOMPARE(items.size(), expected.size());
    QCOMPARE(items.first().name, QStringLiteral("内地居民申请普通护照"));
    QCOMPARE(items.last().name, expected.last().name);

    bool parsed = true;
    // Text that isn't valid JSON gives no items and clears the parsed flag.
    QVERIFY(ReferenceDatabase::guideItems(QStringLiteral("{not json"), &parsed).isEmpty());
    QVERIFY(!parsed);
    const QList<znModel> one = ReferenceDatabase::guideItems(
        QStringLiteral(R"({"resultData":[{"id":"7","GUID":"G","number":12}]})"), &parsed);
    QVERIFY(parsed);
    QCOMPARE(one.size(), 1);
    QCOMPARE(one.first().rowid, 7);
    QCOMPARE(one.first().number, QStringLiteral("12"));
    QVERIFY(one.first().name.isNull());

    QVERIFY(ref.caseListData(QStringLiteral("3")).value().isEmpty());
    QVERIFY(!ref.guideDetails(QStringLiteral("nope")).value().has_value());
}

void TestReferenceDb::offices_data()
{
    QTest::addColumn<QString>("policeType");
    QTest::addColumn<QString>("deptPart");
    QTest::newRow("traffic") << "3"
                             << "交通警察";
    QTest::newRow("exit-entry") << "1"
                                << "出入境";
    // Types "6" and "9" have no rows of their own here and read the exit-entry offices. Type "15"
    // reads rows whose dept names 禾阳.
    QTest::newRow("household reads exit-entry") << "6"
                                                << "出入境";
    QTest::newRow("public order reads exit-entry") << "9"
                                                   << "出入境";
    QTest::newRow("science") << "15"
                             << "禾阳";
    QTest::newRow("fire") << "8"
                          << "消防";
    // An empty deptPart marks a type with no offices, so an empty result is expected.
    QTest::newRow("unknown") << "2"
                             << "";
}

void TestReferenceDb::offices()
{
    QFETCH(QString, policeType);
    QFETCH(QString, deptPart);
    const QList<bldzModel> list
        = ReferenceDatabase().offices(policeType, QStringLiteral("990200000000")).value();
    // The list is empty exactly when the row expects none. Every office returned must belong to
    // the asked GUID and have all its fields filled.
    QCOMPARE(list.isEmpty(), deptPart.isEmpty());
    for (const bldzModel &office : list) {
        QCOMPARE(office.guid, QStringLiteral("990200000000"));
        QVERIFY2(office.dept.contains(deptPart), qPrintable(office.dept));
        QVERIFY(!office.address.isEmpty() && !office.gzsj.isEmpty() && !office.phone.isEmpty());
    }
}

void TestReferenceDb::versionTakesTheLastRow()
{
    const QString path = m_env->root() + QStringLiteral("/several.db");
    {
        Database db;
        QVERIFY(db.open(path, Database::ReadWriteCreate).ok());
        QVERIFY(db.exec(QStringLiteral("CREATE TABLE version (version INTEGER)")).ok());
        // A version table with no rows reads as 0, not as an error.
        QCOMPARE(ReferenceDatabase(path).version().value(), 0);
        for (int v : {5, 9, 7})
            QVERIFY(db.exec(QStringLiteral("INSERT INTO version VALUES (?)"), {v}).ok());
    }
    // The rows 5, 9 and 7 give 7: the last inserted row counts, not the largest value.
    QCOMPARE(ReferenceDatabase(path).version().value(), 7);
}

ZOR_TEST_GUILESS_MAIN(TestReferenceDb)
#include "tst_referencedb.moc"
