/*
 * Runs data-driven checks on VehicleForms' static helpers and on the records built from reply
 * JSON, with no screens involved. Each form check returns the toast to show, or a null string when
 * the form passes. The rows fix both the rules and the order in which they are checked. The text
 * helpers turn raw field values into what the screens display. The record tests pin how numbers,
 * nulls and missing keys in a reply become strings.
 */
#include "testmain.h"
#include "vehicles/vehiclerecords.h"
#include "widgets/vehicleforms.h"

#include <QJsonObject>
#include <QTest>

// The form checks, text rules and reply records of the vehicle and licence screens.
class TestVehicleForms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void plateForm_data();
    void plateForm();
    void licenceForms_data();
    void licenceForms();
    void typedText_data();
    void typedText();
    void splitPlate_data();
    void splitPlate();
    void shownTexts();
    void recordsTakeTextsNumbersAndNothing();
};

void TestVehicleForms::plateForm_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("plate");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("typeChosen");
    QTest::addColumn<QString>("toast");
    const QString noNet = QStringLiteral("网络不可用，请检查网络连接。");
    const QString incomplete = QStringLiteral("填写信息不完整。");
    const QString wrong = QStringLiteral("请输入正确的车牌号码");
    // With no network this toast wins even though every field is empty, so the network is checked
    // before anything else.
    QTest::newRow("no network before anything") << false << ""
                                                << ""
                                                << "" << false << noNet;
    QTest::newRow("all empty") << true << ""
                               << ""
                               << "" << true << incomplete;
    // An identifier of only blanks and a newline counts as empty, so it is trimmed before the
    // check.
    QTest::newRow("blank identifier") << true << "   \n"
                                      << "A1234"
                                      << "岚A" << true << incomplete;
    QTest::newRow("no prefix") << true << "123456"
                               << "A1234"
                               << "" << true << incomplete;
    // "A12" is too short, yet the incomplete toast comes first: missing fields are checked before
    // the plate's shape.
    QTest::newRow("incomplete before wrong plate") << true << ""
                                                   << "A12"
                                                   << "岚A" << true << incomplete;
    QTest::newRow("no plate type") << true << "123456"
                                   << "A1234"
                                   << "岚A" << false << incomplete;
    // The plate must be exactly five characters: "A123" (four) and "A12345" (six) are both
    // rejected.
    QTest::newRow("four characters") << true << "123456"
                                     << "A123"
                                     << "岚A" << true << wrong;
    QTest::newRow("six characters") << true << "123456"
                                    << "A12345"
                                    << "岚A" << true << wrong;
    // A Chinese character or a blank inside five characters is also rejected, so each character's
    // kind is checked as well as the length.
    QTest::newRow("chinese in plate") << true << "123456"
                                      << "A12澜4"
                                      << "岚A" << true << wrong;
    QTest::newRow("blank inside plate") << true << "123456"
                                        << "A1 34"
                                        << "岚A" << true << wrong;
    // Lower case passes, and a one-character identifier passes, so neither case nor identifier
    // length is checked here.
    QTest::newRow("lower case passes the check") << true << "1"
                                                 << "a12b4"
                                                 << "岚A" << true << QString();
    QTest::newRow("three-character identifier") << true << "8K2"
                                                << "A1234"
                                                << "岚A" << true << QString();
}

void TestVehicleForms::plateForm()
{
    QFETCH(bool, network);
    QFETCH(QString, identifier);
    QFETCH(QString, plate);
    QFETCH(QString, prefix);
    QFETCH(bool, typeChosen);
    QFETCH(QString, toast);
    QCOMPARE(VehicleForms::plateFormError(network, identifier, plate, prefix, typeChosen), toast);
}

void TestVehicleForms::licenceForms_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("licence");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("queryToast");
    QTest::addColumn<QString>("addToast");
    const QString noNet = QStringLiteral("网络不可用，请检查网络连接。");
    const QString login = QStringLiteral("请先登录。");
    const QString badId = QStringLiteral("请输入有效的身份证号码");
    const QString noFile = QStringLiteral("请输入档案编号");
    const QString id = QStringLiteral("110105198803150029");
    // No network gives the network toast for both the query and the add.
    QTest::newRow("no network") << false << true << id << "1" << noNet << noNet;
    // When logged out, the query still reports the ID, but the add reports the login first; only
    // the add requires a session.
    QTest::newRow("logged out, empty fields") << true << false << ""
                                              << "" << badId << login;
    // With both fields empty the ID toast comes first, so the ID is checked before the file
    // number.
    QTest::newRow("both empty") << true << true << ""
                                << "" << badId << badId;
    // The two numbers differ only in their last digit and only "…29" passes, so the final
    // character of an eighteen-character number is verified.
    QTest::newRow("wrong check digit") << true << true << "110105198803150028"
                                       << "1" << badId << badId;
    // A valid ID with a blank file number gives the file-number toast; blanks count as empty.
    QTest::newRow("blank file number") << true << true << id << "   " << noFile << noFile;
    // A fifteen-character number passes both checks.
    QTest::newRow("fifteen characters") << true << true << "110105880315002"
                                        << "9901" << QString() << QString();
    // A lower-case "x" at the end is rejected.
    QTest::newRow("lower-case x") << true << true << "33010619920607017x"
                                  << "9901" << badId << badId;
}

void TestVehicleForms::licenceForms()
{
    QFETCH(bool, network);
    QFETCH(bool, online);
    QFETCH(QString, licence);
    QFETCH(QString, file);
    QFETCH(QString, queryToast);
    QFETCH(QString, addToast);
    QCOMPARE(VehicleForms::licenceQueryError(network, licence, file), queryToast);
    QCOMPARE(VehicleForms::licenceAddError(network, online, licence, file), addToast);
}

void TestVehicleForms::typedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("kept");
    // Text is upper-cased and then cut to the limit: "ab12cd" with limit 5 gives "AB12C". A limit
    // of 0 keeps the whole text, and Chinese characters pass through unchanged.
    QTest::newRow("plate upper-cased and cut") << "ab12cd" << 5 << "AB12C";
    QTest::newRow("identifier cut at six") << "lfv2a21" << 6 << "LFV2A2";
    QTest::newRow("no limit") << "n3018261x" << 0 << "N3018261X";
    QTest::newRow("chinese kept") << "岚a" << 5 << "岚A";
}

void TestVehicleForms::typedText()
{
    QFETCH(QString, typed);
    QFETCH(int, limit);
    QFETCH(QString, kept);
    QCOMPARE(VehicleForms::typedText(typed, limit), kept);
}

void TestVehicleForms::splitPlate_data()
{
    QTest::addColumn<QString>("plate");
    QTest::addColumn<bool>("splits");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("number");
    // The first two characters become the prefix and the rest the number, with case kept. Exactly
    // two characters give an empty number, and fewer than two give no value at all.
    QTest::newRow("whole plate") << "岚A8K261" << true << "岚A"
                                 << "8K261";
    QTest::newRow("lower case kept") << "岚a8k261" << true << "岚a"
                                     << "8k261";
    QTest::newRow("prefix only") << "岚A" << true << "岚A"
                                 << "";
    QTest::newRow("one character") << "岚" << false << ""
                                   << "";
    QTest::newRow("empty") << "" << false << ""
                           << "";
}

void TestVehicleForms::splitPlate()
{
    QFETCH(QString, plate);
    QFETCH(bool, splits);
    QFETCH(QString, prefix);
    QFETCH(QString, number);
    const auto parts = VehicleForms::splitPlate(plate);
    QCOMPARE(parts.has_value(), splits);
    if (parts) {
        QCOMPARE(parts->prefix, prefix);
        QCOMPARE(parts->number, number);
    }
}

void TestVehicleForms::shownTexts()
{
    // Sex: only "1" and "2" name one.
    QCOMPARE(VehicleForms::sexText(QStringLiteral("1")), QStringLiteral("男"));
    QCOMPARE(VehicleForms::sexText(QStringLiteral("2")), QStringLiteral("女"));
    for (const char *other : {"", "0", "3", "男", " 1"})
        QCOMPARE(VehicleForms::sexText(QString::fromUtf8(other)), QString());

    // A full date-time keeps only its date part. A date alone, or an impossible date such as
    // 2015-02-30, comes back unchanged.
    QCOMPARE(VehicleForms::dateFormat(QStringLiteral("2015-03-01 00:00:00")),
             QStringLiteral("2015-03-01"));
    QCOMPARE(VehicleForms::dateFormat(QStringLiteral("2025-12-31 23:59:59")),
             QStringLiteral("2025-12-31"));
    // Another form is shown as it came rather than dropped.
    QCOMPARE(VehicleForms::dateFormat(QStringLiteral("2015-03-01")), QStringLiteral("2015-03-01"));
    QCOMPARE(VehicleForms::dateFormat(QStringLiteral("2015-02-30 00:00:00")),
             QStringLiteral("2015-02-30 00:00:00"));
    QCOMPARE(VehicleForms::dateFormat(QString()), QString());

    // A null or blank feed id gives the subscribe title, and any other value gives the cancel
    // title; the journey test checks the same two button texts.
    QCOMPARE(VehicleForms::subscriptionTitle(QString()), QStringLiteral("订阅违法信息"));
    QCOMPARE(VehicleForms::subscriptionTitle(QStringLiteral("  ")), QStringLiteral("订阅违法信息"));
    QCOMPARE(VehicleForms::subscriptionTitle(QStringLiteral("F1")), QStringLiteral("取消订阅"));
    QCOMPARE(VehicleForms::subscriptionState(QString()), QStringLiteral("还未订阅"));
    QCOMPARE(VehicleForms::subscriptionState(QStringLiteral("F1")), QStringLiteral("已经订阅"));

    // Without a violation number a fixed explanatory sentence is shown in its place.
    QCOMPARE(VehicleForms::violationNumberText(QString()),
             QStringLiteral("因此单未处理或未缴款,暂无违法编号"));
    QCOMPARE(VehicleForms::violationNumberText(QStringLiteral("9901")), QStringLiteral("9901"));
}

void TestVehicleForms::recordsTakeTextsNumbersAndNothing()
{
    // The numeric vehicleId 1024 becomes the string "1024". A null feedId and a missing
    // vehicleEngineNum both become empty strings.
    const QJsonObject item{{QStringLiteral("vehicleNum"), QStringLiteral("岚A8K261")},
                           {QStringLiteral("feedId"), QJsonValue::Null},
                           {QStringLiteral("vehicleId"), 1024},
                           {QStringLiteral("vehicleType"), QStringLiteral("02")}};
    const VehicleModel car = VehicleModel::initWithAttributes(item);
    QCOMPARE(car.vehicleNum, QStringLiteral("岚A8K261"));
    QCOMPARE(car.vehicleId, QStringLiteral("1024"));
    QCOMPARE(car.feedId, QString());
    QVERIFY(!car.isSubscribed());
    QCOMPARE(car.vehicleEngineNum, QString());
    // A numeric feedId of 77 also counts as subscribed, since it becomes the non-empty string
    // "77".
    QVERIFY(VehicleModel::initWithAttributes({{QStringLiteral("feedId"), 77}}).isSubscribed());

    const wzModel violation = wzModel::initWithAttributes(
        {{QStringLiteral("wfjfs"), 3}, {QStringLiteral("wfxw"), QStringLiteral("闯红灯")}});
    QCOMPARE(violation.wfjfs, QStringLiteral("3"));
    QCOMPARE(violation.wfxw, QStringLiteral("闯红灯"));
    QCOMPARE(violation.wfbh, QString());

    // The same rule holds in every record type: 1 and 0 become "1" and "0", and an empty object
    // leaves dabh empty.
    const JZModel licence = JZModel::initWithAttributes(
        {{QStringLiteral("xb"), 1}, {QStringLiteral("ljjf"), 0}, {QStringLiteral("xm"), "许澄"}});
    QCOMPARE(licence.xb, QStringLiteral("1"));
    QCOMPARE(licence.ljjf, QStringLiteral("0"));
    QCOMPARE(licence.xm, QStringLiteral("许澄"));
    QCOMPARE(JZModel::initWithAttributes({}).dabh, QString());
}

ZOR_TEST_APPLESS_MAIN(TestVehicleForms)
#include "tst_vehicleforms.moc"
