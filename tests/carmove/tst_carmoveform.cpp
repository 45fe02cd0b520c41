/*
 * Checks the static rules of the move-my-car form and history without a screen or service.
 * submitProblem is table-driven: each row gives a field state and the Problem kind and text
 * expected for it. locatedAddress builds a reverse-geocode result with at most one point of
 * interest. requestFields checks the JSON object that info builds. historyRecords checks
 * CarMovedModel's parsing and CarMovedCell::plateText. No state is shared between tests.
 */
#include "carmove/carmovedcell.h"
#include "carmove/carmovedmodel.h"
#include "carmove/carmoveform.h"
#include "platform/kits/map/mapsearchresults.h"
#include "testmain.h"

#include <QJsonObject>
#include <QTest>

// The move-my-car form's checks, the address it takes from a located place, the fields it
// sends, and the history's records.
class TestCarMoveForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void submitProblem_data();
    void submitProblem();
    void locatedAddress_data();
    void locatedAddress();
    void requestFields();
    void historyRecords();
};

void TestCarMoveForm::submitProblem_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("own");
    QTest::addColumn<int>("photos");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    // Kinds are stored as ints so the data table can hold them. The first row leaves every field
    // empty yet gets only the network toast, so the network is checked before all the other
    // fields.
    const int toast = int(CarMoveForm::Problem::Kind::Toast);
    const int alert = int(CarMoveForm::Problem::Kind::Alert);
    const int none = int(CarMoveForm::Problem::Kind::None);
    const QString place = QStringLiteral("澜州市公安局,长澜路100号");
    const QString noPlace = QStringLiteral("暂无法定位，请检查网络。");
    const QString incomplete = QStringLiteral("请完善必填信息");
    const QString wrongOther = QStringLiteral("请查看对方车牌号码是否输入正确？");
    const QString wrongOwn = QStringLiteral("请正确输入自己的车牌号码");
    const QString noPhoto = QStringLiteral("请至少上传一张图片");
    // clang-format off
    QTest::newRow("no network first") << false << "" << "" << "" << "" << "" << 0
                                      << toast << QStringLiteral("网络不可用，请检查网络连接。");
    // An address that is empty, whitespace only, or the 地址 placeholder counts as unlocated and
    // gives the alert.
    QTest::newRow("no address") << true << "" << "小型汽车" << "岚A" << "B12CD" << "K3092" << 1
                                << alert << noPlace;
    QTest::newRow("blank address") << true << " \n" << "小型汽车" << "岚A" << "B12CD" << "K3092"
                                   << 1 << alert << noPlace;
    QTest::newRow("placeholder address") << true << "地址" << "小型汽车" << "岚A" << "B12CD"
                                         << "K3092" << 1 << alert << noPlace;
    QTest::newRow("no plate type") << true << place << "" << "岚A" << "B12CD" << "K3092" << 1
                                   << alert << incomplete;
    QTest::newRow("no prefix") << true << place << "小型汽车" << "" << "B12CD" << "K3092" << 1
                               << alert << incomplete;
    // An empty number gives the incomplete alert even though the own plate K3 is also wrong, so
    // missing fields are reported before the own plate is checked.
    QTest::newRow("no number, before a wrong own plate") << true << place << "小型汽车" << "岚A"
                                                         << "" << "K3" << 1 << alert
                                                         << incomplete;
    // A four-character number and one with a non-ASCII character are both refused with a toast,
    // not an alert.
    QTest::newRow("four characters") << true << place << "小型汽车" << "岚A" << "B12C" << "K3092"
                                     << 1 << toast << wrongOther;
    QTest::newRow("not ASCII") << true << place << "小型汽车" << "岚A" << "B12澜D" << "K3092" << 1
                               << toast << wrongOther;
    QTest::newRow("own plate four") << true << place << "小型汽车" << "岚A" << "B12CD" << "K309"
                                    << 1 << toast << wrongOwn;
    // A single space is refused, while the last row passes with an empty own plate, so the own
    // plate may be left out but not left blank.
    QTest::newRow("own plate blank") << true << place << "小型汽车" << "岚A" << "B12CD" << " "
                                     << 1 << toast << wrongOwn;
    QTest::newRow("no photo") << true << place << "小型汽车" << "岚A" << "B12CD" << "K3092" << 0
                              << alert << noPhoto;
    // The lowercase b12cd passes, and three photos pass as one does.
    QTest::newRow("ready") << true << place << "小型汽车" << "岚A" << "b12cd" << "K3092" << 3
                           << none << "";
    QTest::newRow("ready without an own plate") << true << place << "小型汽车" << "岚A" << "B12CD"
                                                << "" << 1 << none << "";
    // clang-format on
}

void TestCarMoveForm::submitProblem()
{
    QFETCH(bool, network);
    QFETCH(QString, address);
    QFETCH(QString, type);
    QFETCH(QString, prefix);
    QFETCH(QString, number);
    QFETCH(QString, own);
    QFETCH(int, photos);
    QFETCH(int, kind);
    QFETCH(QString, text);
    CarMoveForm::Fields f;
    f.networking = network;
    f.address = address;
    f.plateType = type;
    f.prefix = prefix;
    f.number = number;
    f.ownNumber = own;
    f.photoCount = photos;
    const CarMoveForm::Problem problem = CarMoveForm::submitProblem(f);
    QCOMPARE(int(problem.kind), kind);
    QCOMPARE(problem.text, text);
}

void TestCarMoveForm::locatedAddress_data()
{
    QTest::addColumn<QString>("poiName");
    QTest::addColumn<QString>("poiAddress");
    QTest::addColumn<QString>("formatted");
    QTest::addColumn<QString>("expected");
    const QString formatted = QStringLiteral("澜禾省澜州市滨河区长澜街道长澜路12号");
    // With a POI name and POI address, the two are joined by a comma. Without a POI address, or
    // without a POI, the formatted address is used. The 地址 placeholder gives an empty result.
    QTest::newRow("nearest point of interest")
        << "澜州市公安局"
        << "长澜路100号" << formatted << "澜州市公安局,长澜路100号";
    QTest::newRow("point without address") << "澜州市公安局"
                                           << "" << formatted << formatted;
    QTest::newRow("no point of interest") << ""
                                          << "" << formatted << formatted;
    QTest::newRow("nothing known") << ""
                                   << ""
                                   << ""
                                   << "";
    QTest::newRow("placeholder") << ""
                                 << ""
                                 << "地址"
                                 << "";
}

void TestCarMoveForm::locatedAddress()
{
    QFETCH(QString, poiName);
    QFETCH(QString, poiAddress);
    QFETCH(QString, formatted);
    QFETCH(QString, expected);
    MapReGeocode result;
    result.formattedAddress = formatted;
    // A POI is added only when it has a name or an address, so the last two rows test a result
    // with no POIs.
    if (!poiName.isEmpty() || !poiAddress.isEmpty()) {
        MapPOI poi;
        poi.name = poiName;
        poi.address = poiAddress;
        result.pois.append(poi);
    }
    QCOMPARE(CarMoveForm::locatedAddress(result), expected);
}

void TestCarMoveForm::requestFields()
{
    CarMoveForm::Request r;
    r.address = QStringLiteral("澜州市公安局,长澜路100号");
    r.mobile = QStringLiteral("15800000003");
    r.plateType = QStringLiteral("02");
    r.ownPlateType = QStringLiteral("01");
    r.prefix = QStringLiteral("岚A");
    r.number = QStringLiteral("b12cd");
    r.ownPrefix = QStringLiteral("岚B");
    r.city = QStringLiteral("澜州市");
    r.userId = QStringLiteral("10003");
    QJsonObject info = CarMoveForm::info(r);
    // info yields ten keys from the nine fields set here, and each value is checked to be a
    // string.
    QCOMPARE(info.size(), 10);
    for (auto it = info.constBegin(); it != info.constEnd(); ++it)
        QVERIFY2(it.value().isString(), qPrintable(it.key()));
    // The number is uppercased and preceded by the prefix without its leading 岚. So 岚A with b12cd
    // gives AB12CD, and with the prefix cleared the result is B12CD.
    QCOMPARE(info.value("vehicleNum").toString(), QStringLiteral("AB12CD"));
    QCOMPARE(info.value("fzjg").toString(), QStringLiteral("岚A"));
    QCOMPARE(info.value("vehicleType").toString(), QStringLiteral("02"));
    QCOMPARE(info.value("vehicleType1").toString(), QStringLiteral("01"));
    // No own number: the own prefix's letter alone; no prefix adds nothing.
    QCOMPARE(info.value("vehicleNum1").toString(), QStringLiteral("B"));
    r.prefix.clear();
    QCOMPARE(CarMoveForm::info(r).value("vehicleNum").toString(), QStringLiteral("B12CD"));
}

void TestCarMoveForm::historyRecords()
{
    const CarMovedModel full
        = CarMovedModel::initWithAttributes({{"address", "滨江大道18号"},
                                             {"time", "2026-03-02 08:41:17"},
                                             {"vehicleNum", "AK3092"},
                                             {"picUrl", "http://127.0.0.1/zor/files/a.png"},
                                             {"state", 1}});
    QCOMPARE(full.address, QStringLiteral("滨江大道18号"));
    QCOMPARE(full.vehicleNum, QStringLiteral("AK3092"));
    // A state given as the number 1 comes back as the text "1".
    QCOMPARE(full.state, QStringLiteral("1"));
    // Missing keys and nulls give empty texts, never a crash or "null".
    const CarMovedModel sparse = CarMovedModel::initWithAttributes(
        {{"vehicleNum", QJsonValue::Null}, {"time", QJsonValue::Null}});
    QVERIFY(sparse.vehicleNum.isEmpty());
    QVERIFY(sparse.time.isEmpty());
    QVERIFY(sparse.address.isEmpty());
    // plateText puts 岚 in front, so AK3092 becomes 岚AK3092 and an empty plate shows 岚 alone, as
    // the history rows do.
    QCOMPARE(CarMovedCell::plateText(full.vehicleNum), QStringLiteral("岚AK3092"));
    QCOMPARE(CarMovedCell::plateText(sparse.vehicleNum), QStringLiteral("岚"));
}

ZOR_TEST_GUILESS_MAIN(TestCarMoveForm)
#include "tst_carmoveform.moc"
