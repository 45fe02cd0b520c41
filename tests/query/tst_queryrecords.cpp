/*
 * Checks how the query records' fromAttributes functions read one JSON reply item each: GAModel,
 * YuYueModel, HZModel, YwModel, AddressModel and bsznModel. Each data row gives an item and the
 * fields expected from it. The rows cover reply keys that differ from field names, nulls and
 * missing keys turning into empty text or zero, numbers read as text, and text read as numbers.
 * json() parses a literal into the object that fromAttributes receives. Text that is not a JSON
 * object gives an empty object.
 */
#include "core/db/referencerecords.h"
#include "query/queryrecords.h"
#include "testmain.h"

#include <QJsonDocument>
#include <QTest>

namespace {
// QJsonDocument::fromJson yields a null document on a parse error, and its object() is then empty.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}
} // namespace

// Each record from a reply item, with the keys that differ from its fields.
class TestQueryRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void organisation_data();
    void organisation();
    void appointment_data();
    void appointment();
    void stationItem_data();
    void stationItem();
    void businessRecord_data();
    void businessRecord();
    void address_data();
    void address();
    void guideCategory();
};

void TestQueryRecords::organisation_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QStringList>("fields"); // GUID, ORGID, ORGNAME, ORGFULLNAME, PARENTGUID
    // ORGID comes from "key" and ORGNAME from "value". The item's own "ORGID" of "x" is not used.
    QTest::newRow("key and value")
        << QByteArray(
               R"({"GUID":"g1","key":"990100000000","value":"澜州市公安局",)"
               R"("ORGFULLNAME":"澜禾省澜州市公安局","PARENTGUID":"990000000000","ORGID":"x"})")
        << QStringList{"g1", "990100000000", "澜州市公安局", "澜禾省澜州市公安局", "990000000000"};
    // Nulls and missing keys both become empty strings.
    QTest::newRow("nulls and missing keys")
        << QByteArray(R"({"key":null,"value":"城关派出所","PARENTGUID":null})")
        << QStringList{"", "", "城关派出所", "", ""};
    // A numeric key becomes text with all its digits, and a numeric value becomes "7".
    QTest::newRow("number id") << QByteArray(R"({"key":990101000000,"value":7})")
                               << QStringList{"", "990101000000", "7", "", ""};
}

void TestQueryRecords::organisation()
{
    QFETCH(QByteArray, item);
    QFETCH(QStringList, fields);
    const GAModel model = GAModel::fromAttributes(json(item.constData()));
    QCOMPARE(
        QStringList({model.GUID, model.ORGID, model.ORGNAME, model.ORGFULLNAME, model.PARENTGUID}),
        fields);
    // province() is a fixed record with the province's id and name and no GUID.
    QCOMPARE(GAModel::province().ORGID, QStringLiteral("990000000000"));
    QCOMPARE(GAModel::province().ORGNAME, QStringLiteral("澜禾省"));
    QVERIFY(GAModel::province().GUID.isEmpty());
}

void TestQueryRecords::appointment_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QStringList>("fields"); // billId, billTime, msg, ID, userId
    QTest::addColumn<QString>("apptype");
    QTest::newRow("whole")
        << QByteArray(
               R"({"billId":"YY2024001","billTime":"2024-05-06 09:30","msg":"预约成功","id":"15",)"
               R"("userId":"10001","appInfo":{"apptype":"14","xm1":"林晓岚"}})")
        << QStringList{"YY2024001", "2024-05-06 09:30", "预约成功", "15", "10001"} << "14";
    // A null msg becomes "暂无信息", but a missing one stays empty. A numeric id becomes "3".
    QTest::newRow("null message") << QByteArray(R"({"billId":"A1","msg":null,"id":3})")
                                  << QStringList{"A1", "", "暂无信息", "3", ""} << "";
    // An appInfo that is not an object gives no apptype.
    QTest::newRow("missing message, no form") << QByteArray(R"({"billId":"A2","appInfo":"x"})")
                                              << QStringList{"A2", "", "", "", ""} << "";
}

void TestQueryRecords::appointment()
{
    QFETCH(QByteArray, item);
    QFETCH(QStringList, fields);
    QFETCH(QString, apptype);
    const YuYueModel model = YuYueModel::fromAttributes(json(item.constData()));
    QCOMPARE(QStringList({model.billId, model.billTime, model.msg, model.ID, model.userId}),
             fields);
    QCOMPARE(model.appInfo.value(QStringLiteral("apptype")).toString(), apptype);
}

void TestQueryRecords::stationItem_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QStringList>("fields"); // depName, guid, caseName, number
    QTest::addColumn<uint>("type");
    // base has no closing brace, so each row appends its own type and the "}".
    const QByteArray base(
        R"({"department":"城关派出所","GUID":"c1","name":"出生登记","number":"8")");
    QTest::newRow("type as text") << base + R"(,"type":"5"})"
                                  << QStringList{"城关派出所", "c1", "出生登记", "8"} << 5u;
    QTest::newRow("type as number")
        << base + R"(,"type":5})" << QStringList{"城关派出所", "c1", "出生登记", "8"} << 5u;
    // Leading blanks are skipped and the digits are read up to the first non-digit, so " 14abc"
    // gives 14.
    QTest::newRow("leading digits")
        << QByteArray(R"({"type":" 14abc"})") << QStringList{"", "", "", ""} << 14u;
    QTest::newRow("no type") << QByteArray(R"({"name":"迁往市外"})")
                             << QStringList{"", "", "迁往市外", ""} << 0u;
    QTest::newRow("type neither text nor number")
        << QByteArray(R"({"type":[1]})") << QStringList{"", "", "", ""} << 0u;
    // A negative type, like a type that is neither text nor a number, gives 0.
    QTest::newRow("negative type")
        << QByteArray(R"({"type":"-3"})") << QStringList{"", "", "", ""} << 0u;
}

void TestQueryRecords::stationItem()
{
    QFETCH(QByteArray, item);
    QFETCH(QStringList, fields);
    QFETCH(uint, type);
    const HZModel model = HZModel::fromAttributes(json(item.constData()));
    QCOMPARE(QStringList({model.depName, model.guid, model.caseName, model.number}), fields);
    QCOMPARE(model.type, type);
}

void TestQueryRecords::businessRecord_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QStringList>("fields"); // bussId, ID, type, userId, time
    QTest::newRow("ID card") << QByteArray(
        R"({"bussId":"11010519880315002X","id":"41","type":"1","userId":"10001",)"
        R"("time":"2024-05-06 10:00"})")
                             << QStringList{
                                    "11010519880315002X", "41", "1", "10001", "2024-05-06 10:00"};
    // Numbers become text, a null becomes empty and a missing time stays empty.
    QTest::newRow("numbers and a missing time")
        << QByteArray(R"({"bussId":"SL001","id":42,"type":3,"userId":null})")
        << QStringList{"SL001", "42", "3", "", ""};
}

void TestQueryRecords::businessRecord()
{
    QFETCH(QByteArray, item);
    QFETCH(QStringList, fields);
    const YwModel model = YwModel::fromAttributes(json(item.constData()));
    QCOMPARE(QStringList({model.bussId, model.ID, model.type, model.userId, model.time}), fields);
}

void TestQueryRecords::address_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("def");
    // "latitude" holds both coordinates as "lat,lon": "12.5,45.25" gives 12.5 and 45.25. A numeric
    // id and def become text.
    QTest::newRow("both parts") << QByteArray(R"({"latitude":"12.5,45.25","id":7,"def":1})") << 12.5
                                << 45.25 << "7"
                                << "1";
    // Without a comma, the one number serves as both latitude and longitude.
    QTest::newRow("no comma") << QByteArray(R"({"latitude":"30.1","id":"a7","def":"0"})") << 30.1
                              << 30.1 << "a7"
                              << "0";
    QTest::newRow("no position") << QByteArray(R"({"name":"x"})") << 0.0 << 0.0 << ""
                                 << "";
    // Parts that are not numbers give 0 for both coordinates.
    QTest::newRow("not numbers") << QByteArray(R"({"latitude":"北,南"})") << 0.0 << 0.0 << ""
                                 << "";
}

void TestQueryRecords::address()
{
    QFETCH(QByteArray, item);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QString, id);
    QFETCH(QString, def);
    const AddressModel model = AddressModel::fromAttributes(json(item.constData()));
    QCOMPARE(model.latitude, latitude);
    QCOMPARE(model.longitude, longitude);
    QCOMPARE(model.ID, id);
    QCOMPARE(model.def, def);
    // The remaining address fields are read from keys of the same name.
    const AddressModel full = AddressModel::fromAttributes(
        json(R"({"address":"澜州市长澜路1号","phone":"0990-1","addtime":"2024","defAddress":"1",)"
             R"("customer_id":"c9","name":"林"})"));
    QCOMPARE(
        QStringList(
            {full.address, full.phone, full.addtime, full.defAddress, full.customer_id, full.name}),
        QStringList({"澜州市长澜路1号", "0990-1", "2024", "1", "c9", "林"}));
}

void TestQueryRecords::guideCategory()
{
    const bsznModel model
        = bsznModel::fromAttributes(json(R"({"id":"12","guid":"G-1","caseName":"驾驶证补领"})"));
    // The text id "12" becomes the integer rowid 12, and a missing id gives 0.
    QCOMPARE(model.rowid, 12);
    QCOMPARE(model.guid, QStringLiteral("G-1"));
    QCOMPARE(model.caseName, QStringLiteral("驾驶证补领"));
    QCOMPARE(bsznModel::fromAttributes(json(R"({"caseName":"x"})")).rowid, 0);
}

ZOR_TEST_GUILESS_MAIN(TestQueryRecords)
#include "tst_queryrecords.moc"
