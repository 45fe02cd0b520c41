/*
 * Checks RideForm's pure helpers and NSHelper's property-list codec without a world or service. It
 * covers the start record's fields, millisecond stamps, splitting a stored plate, one route
 * point's record, round trips through property lists and refusal of malformed ones. initTestCase
 * pins the time zone and locale once, so formatted output does not vary with the machine.
 */
#include "testenvironment.h"
#include "testmain.h"

#include "carmove/rideform.h"
#include "core/nshelper.h"

#include <QJsonArray>
#include <QTest>

// The ride's fields and their stored forms.
class TestRideForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { pinTimeZoneAndLocale(); }
    void startWithEveryFieldEmpty();
    void splitPlate_data();
    void splitPlate();
    void onePointWithSixDecimals();
    void propertyListReadsBackWhatWasWritten();
    void propertyListRefusesWhatIsNotOne_data();
    void propertyListRefusesWhatIsNotOne();
};

void TestRideForm::startWithEveryFieldEmpty()
{
    // The last argument comes back as recordStartTime. All 15 values must be strings, even where
    // empty.
    const QJsonObject info = RideForm::startInfo({}, QStringLiteral("10003"), QStringLiteral("17"));
    QCOMPARE(info.size(), 15);
    for (auto it = info.constBegin(); it != info.constEnd(); ++it)
        QVERIFY2(it.value().isString(), qPrintable(it.key()));
    QCOMPARE(info.value(QStringLiteral("recordName")).toString(), QString());
    QCOMPARE(info.value(QStringLiteral("recordStatus")).toString(), QStringLiteral("1"));
    QCOMPARE(info.value(QStringLiteral("recordStartTime")).toString(), QStringLiteral("17"));
    QCOMPARE(info.value(QStringLiteral("recordVehicleNum")).toString(), QString());
    // Milliseconds are kept: 1765593000123 ms becomes "1765593000123", with no rounding to
    // seconds.
    QCOMPARE(RideForm::millis(QDateTime::fromMSecsSinceEpoch(1765593000123)),
             QStringLiteral("1765593000123"));
}

void TestRideForm::splitPlate_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("split");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("number");
    // The prefix is the first character only, so "岚A12345" splits into "岚" and "A12345".
    QTest::newRow("prefix and six") << "岚A12345" << true << "岚"
                                    << "A12345";
    // A prefix with nothing after it, and an empty string, give no plate at all.
    QTest::newRow("prefix alone") << "岚" << false << ""
                                  << "";
    QTest::newRow("nothing") << "" << false << ""
                             << "";
    // A stored plate without a leading prefix character still splits, with an empty prefix and the
    // whole text as number.
    QTest::newRow("no prefix") << "B7K21" << true << ""
                               << "B7K21";
}

void TestRideForm::splitPlate()
{
    QFETCH(QString, stored);
    QFETCH(bool, split);
    QFETCH(QString, prefix);
    QFETCH(QString, number);
    const auto plate = RideForm::splitPlate(stored);
    QCOMPARE(plate.has_value(), split);
    if (plate) {
        QCOMPARE(plate->prefix, prefix);
        QCOMPARE(plate->number, number);
    }
}

void TestRideForm::onePointWithSixDecimals()
{
    const QJsonObject info
        = RideForm::pointInfo(QStringLiteral("g"), {25.8, -123.40091234}, QStringLiteral("5"));
    const QJsonArray map = info.value(QStringLiteral("recordMap")).toArray();
    QCOMPARE(map.size(), 1);
    QCOMPARE(map.first().toObject(),
             QJsonObject({{"latitude", "25.800000"}, {"longitude", "-123.400912"}, {"time", "5"}}));
    QCOMPARE(info.value(QStringLiteral("recordGuid")).toString(), QStringLiteral("g"));
}

void TestRideForm::propertyListReadsBackWhatWasWritten()
{
    // Mixes a string, a nested map whose text holds characters that XML must escape, an integer,
    // and a list of bool, double and bytes, so every kind the codec writes is read back.
    const QVariantMap dict{{QStringLiteral("ChengCheing"), QStringLiteral("YES")},
                           {QStringLiteral("info"),
                            QVariantMap{{QStringLiteral("recordName"), QStringLiteral("<林&>")}}},
                           {QStringLiteral("n"), 42},
                           {QStringLiteral("list"), QVariantList{true, 1.5, QByteArray("ab")}}};
    const std::optional<QVariantMap> back
        = NSHelper::dictionaryFromPropertyList(NSHelper::propertyListData(dict));
    QVERIFY(back);
    QCOMPARE(back->value(QStringLiteral("info")).toMap(),
             dict.value(QStringLiteral("info")).toMap());
    // Compared through toLongLong, so the variant type the integer comes back as is not pinned.
    QCOMPARE(back->value(QStringLiteral("n")).toLongLong(), 42);
    QCOMPARE(back->value(QStringLiteral("list")).toList(),
             (QVariantList{true, 1.5, QByteArray("ab")}));
}

void TestRideForm::propertyListRefusesWhatIsNotOne_data()
{
    QTest::addColumn<QByteArray>("data");
    const QByteArray good
        = NSHelper::propertyListData({{QStringLiteral("a"), QStringLiteral("b")}});
    // Cutting the last 12 bytes leaves the closing tags incomplete.
    QTest::newRow("truncated") << good.left(good.size() - 12);
    QTest::newRow("json") << QByteArray("{\"a\": \"b\"}");
    QTest::newRow("array at the top")
        << QByteArray("<plist version=\"1.0\"><array><string>a</string></array></plist>");
    QTest::newRow("value without key")
        << QByteArray("<plist version=\"1.0\"><dict><string>a</string></dict></plist>");
    QTest::newRow("unknown kind") << QByteArray(
        "<plist version=\"1.0\"><dict><key>a</key><thing/></dict></plist>");
    QTest::newRow("bad integer") << QByteArray(
        "<plist version=\"1.0\"><dict><key>a</key><integer>x</integer></dict></plist>");
    // Two complete documents in a row: data after the first one must make the whole read fail.
    QTest::newRow("trailing element") << QByteArray(
        "<plist version=\"1.0\"><dict/></plist><plist version=\"1.0\"><dict/></plist>");
}

void TestRideForm::propertyListRefusesWhatIsNotOne()
{
    QFETCH(QByteArray, data);
    // Each row must give an empty optional, not a partial dictionary.
    QVERIFY(!NSHelper::dictionaryFromPropertyList(data));
}

ZOR_TEST_MAIN(TestRideForm)
#include "tst_rideform.moc"
