/*
 * Tests, as data tables, the functions behind the progress screens: the input checks for each
 * query kind, the records read from a service reply, the row values and captions shown, the
 * business records kept by type, the save checks and request fields, and the booking address the
 * exit-entry hub opens. Each _data slot fills a table, and its partner fetches one row, calls one
 * function and compares the result. initTestCase pins the time zone and locale once, before all
 * rows.
 */
#include "progresstesting.h"
#include "testenvironment.h"
#include "testmain.h"

#include "core/servicecall.h"
#include "platform/system/environment.h"
#include "progress/businessrecords.h"
#include "progress/churujingviewcontroller.h"
#include "progress/progressapi.h"
#include "progress/progressqueries.h"

#include <QJsonArray>
#include <QTest>

using namespace ProgressQueries;

namespace {
using ProgressFixture::NoNet;
// A valid ID number whose check character is X, a valid 15-character one, and 18 characters
// that fail the check.
const QString IdWithX = QStringLiteral("11010519491231002X");
const QString Id15 = QStringLiteral("110105880315002");
const QString Bad18 = QStringLiteral("110105194912310021");
} // namespace

// The checks of the progress queries, the records they read and the business records they
// keep, as tables.
class TestProgressQueries : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { pinTimeZoneAndLocale(); }
    void inputChecks_data();
    void inputChecks();
    void warningWhileTyping_data();
    void warningWhileTyping();
    void recordsOfAReply_data();
    void recordsOfAReply();
    void rowValues();
    void expressMailRow_data();
    void expressMailRow();
    void businessLists_data();
    void businessLists();
    void rowCaptionsByKind_data();
    void rowCaptionsByKind();
    void saveChecks_data();
    void saveChecks();
    void saveFields();
    void bookingAddress_data();
    void bookingAddress();
    void bookingAddressSettingDefaultsToHttps();
};

// Each row names the query, whether a network is present, the text and the expected message, where
// an empty message means the text is accepted. Every network-first row gives NoNet even when the
// text is empty, so the network check comes before the text checks.
void TestProgressQueries::inputChecks_data()
{
    QTest::addColumn<QString>("query"); // online, idcard, exitentry, document
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");

    const QString online = QStringLiteral("online");
    QTest::newRow("online: network first") << online << false << "" << NoNet;
    QTest::newRow("online: empty") << online << true << "" << QStringLiteral("请输入办件编号");
    // Blanks alone count as empty for online items and give the empty-input message, not the
    // wrong-format one.
    QTest::newRow("online: blanks") << online << true << "   " << QStringLiteral("请输入办件编号");
    QTest::newRow("online: hyphen")
        << online << true << "KJ-01" << QStringLiteral("请输入正确的办件编号");
    QTest::newRow("online: Chinese")
        << online << true << "KJ办件" << QStringLiteral("请输入正确的办件编号");
    // Letters, digits and underscores pass, while the hyphen and Chinese rows above are refused.
    QTest::newRow("online: letters digits underscore") << online << true << "KJ_2026_0088"
                                                       << "";

    const QString idcard = QStringLiteral("idcard");
    QTest::newRow("idcard: network first") << idcard << false << IdWithX << NoNet;
    QTest::newRow("idcard: empty")
        << idcard << true << "" << QStringLiteral("请输入有效的身份证号码");
    // The first 17 characters of a valid ID fail, as does an 18-character input whose check
    // character is wrong.
    QTest::newRow("idcard: 17 characters")
        << idcard << true << IdWithX.left(17) << QStringLiteral("请输入有效的身份证号码");
    QTest::newRow("idcard: wrong check character")
        << idcard << true << Bad18 << QStringLiteral("请输入有效的身份证号码");
    QTest::newRow("idcard: ends in X") << idcard << true << IdWithX << "";
    QTest::newRow("idcard: 15 characters") << idcard << true << Id15 << "";

    const QString exit = QStringLiteral("exitentry");
    const QString exitEmpty = QStringLiteral("请输入预约编号");
    const QString docEmpty = QStringLiteral("请输入办件编号或身份证号");
    const QString exitBadId = QStringLiteral("请输入有效的身份证号进行查询。");
    const QString exitChars = QStringLiteral("请输入正确的办件编号或身份证号");
    QTest::newRow("exit: network first") << exit << false << "" << NoNet;
    QTest::newRow("exit: empty") << exit << true << "" << exitEmpty;
    QTest::newRow("exit: blanks") << exit << true << "  " << exitEmpty;
    // For exit-entry, an 18-character input is checked as an ID number, so a booking number of
    // that length gets the ID message, while a 20-character one passes as a number.
    QTest::newRow("exit: 18 characters, not an ID")
        << exit << true << "SL2026030100010001" << exitBadId;
    QTest::newRow("exit: 18 characters, bad check") << exit << true << Bad18 << exitBadId;
    QTest::newRow("exit: ID ending in X") << exit << true << IdWithX << "";
    QTest::newRow("exit: hyphen") << exit << true << "SL-0001" << exitChars;
    // Only blank input counts as empty; a single blank before a number is a refused character,
    // whereas the document query below accepts blanks around a number.
    QTest::newRow("exit: leading blank") << exit << true << " SL202603010001" << exitChars;
    QTest::newRow("exit: 20-character number") << exit << true << "SL202603010001000001"
                                               << "";
    QTest::newRow("exit: 15-character ID") << exit << true << Id15 << "";

    const QString doc = QStringLiteral("document");
    QTest::newRow("doc: network first") << doc << false << "" << NoNet;
    QTest::newRow("doc: blanks") << doc << true << "   " << docEmpty;
    // The document query reuses the exit-entry ID message for 18 characters that are not an ID,
    // yet lets a hyphen through.
    QTest::newRow("doc: 18 characters, not an ID")
        << doc << true << "SL2026030100010001" << exitBadId;
    QTest::newRow("doc: hyphen goes") << doc << true << "SL-0001"
                                      << "";
    QTest::newRow("doc: blanks around go") << doc << true << " SL202603010001 "
                                           << "";
    QTest::newRow("doc: 20-character number") << doc << true << "SL202603010001000001"
                                              << "";
    QTest::newRow("doc: 15-character ID") << doc << true << Id15 << "";
}

void TestProgressQueries::inputChecks()
{
    QFETCH(QString, query);
    QFETCH(bool, network);
    QFETCH(QString, text);
    QFETCH(QString, error);
    QString got;
    // Any query name other than the first three goes to documentError, so the document rows need
    // no branch of their own.
    if (query == QLatin1String("online"))
        got = onlineItemError(network, text);
    else if (query == QLatin1String("idcard"))
        got = idCardError(network, text);
    else if (query == QLatin1String("exitentry"))
        got = exitEntryError(network, text);
    else
        got = documentError(network, text);
    QCOMPARE(got, error);
}

void TestProgressQueries::warningWhileTyping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("warns");
    // Empty text raises no warning while typing. An underscore passes, while a hyphen, Chinese or
    // a blank warns.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("number") << "SL_2026" << false;
    QTest::newRow("hyphen") << "SL-2026" << true;
    QTest::newRow("Chinese") << "办件" << true;
    QTest::newRow("blank") << "SL 2026" << true;
}

void TestProgressQueries::warningWhileTyping()
{
    QFETCH(QString, text);
    QFETCH(bool, warns);
    QCOMPARE(warnWhileTyping(text), warns);
}

// Only a list under resultData yields records: missing, null and a lone object give none. Within a
// list, non-object items are dropped and order is kept, so the last row leaves only B.
void TestProgressQueries::recordsOfAReply_data()
{
    QTest::addColumn<QJsonValue>("resultData");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("firstNumber");
    const QJsonObject a{{QStringLiteral("SLBH"), QStringLiteral("A")}};
    const QJsonObject b{{QStringLiteral("SLBH"), QStringLiteral("B")}};
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0 << "";
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0 << "";
    QTest::newRow("an object, not a list") << QJsonValue(a) << 0 << "";
    QTest::newRow("empty list") << QJsonValue(QJsonArray()) << 0 << "";
    QTest::newRow("two records in order") << QJsonValue(QJsonArray{a, b}) << 2 << "A";
    QTest::newRow("items that are not records")
        << QJsonValue(QJsonArray{1, QStringLiteral("x"), QJsonValue::Null, b}) << 1 << "B";
}

void TestProgressQueries::recordsOfAReply()
{
    QFETCH(QJsonValue, resultData);
    QFETCH(int, count);
    QFETCH(QString, firstNumber);
    QJsonObject reply{{QStringLiteral("errCode"), QStringLiteral("0")}};
    // The missing row leaves resultData out of the reply altogether, rather than storing an
    // undefined value.
    if (!resultData.isUndefined())
        reply.insert(QStringLiteral("resultData"), resultData);
    const QList<QJsonObject> list = records(reply);
    QCOMPARE(list.size(), count);
    // On an empty result, value(0) returns an empty object whose SLBH reads as an empty string, so
    // the empty rows compare against an empty firstNumber.
    QCOMPARE(list.value(0).value(QStringLiteral("SLBH")).toString(), firstNumber);
}

void TestProgressQueries::rowValues()
{
    // The integer 3 comes back as the text 3, and null or absent keys come back as empty strings,
    // giving one value for each of the four captions.
    const QJsonObject record{{QStringLiteral("bllx"), QStringLiteral("换领")},
                             {QStringLiteral("blzt"), 3},
                             {QStringLiteral("fssj"), QJsonValue::Null}};
    QCOMPARE(ProgressQueries::rowValues(record, idCardRows()),
             QStringList({QStringLiteral("换领"), QStringLiteral("3"), QString(), QString()}));
    QCOMPARE(idCardRows().captions,
             QStringList({QStringLiteral("办理类型:"),
                          QStringLiteral("办理状态:"),
                          QStringLiteral("时间:"),
                          QStringLiteral("身份证号:")}));
    // Blank includes a newline here: text made only of whitespace falls back to the given text.
    QCOMPARE(orWhenBlank(QStringLiteral(" \n"), unknownText()), QStringLiteral("未知"));
    QCOMPARE(orWhenBlank(QStringLiteral("受理中"), unknownText()), QStringLiteral("受理中"));
}

void TestProgressQueries::expressMailRow_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("shown");
    const QString none = QStringLiteral("暂无邮寄单号或证件需要到申请办理地点儿领取");
    QTest::newRow("a number") << QJsonValue(QStringLiteral("EMS1029384756CN"))
                              << QStringLiteral("EMS1029384756CN");
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << none;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << none;
    QTest::newRow("empty") << QJsonValue(QString()) << none;
    QTest::newRow("two spaces") << QJsonValue(QStringLiteral("  ")) << none;
}

void TestProgressQueries::expressMailRow()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, shown);
    // SLBH fills the first of the five values. EMSHM is added only when the row's value is
    // defined, and a missing, null, empty or all-blank one shows the no-mail text as the last
    // value.
    QJsonObject record{{QStringLiteral("SLBH"), QStringLiteral("SL1")}};
    if (!value.isUndefined())
        record.insert(QStringLiteral("EMSHM"), value);
    const QStringList values = exitEntryValues(record, noMailText());
    QCOMPARE(values.size(), 5);
    QCOMPARE(values.first(), QStringLiteral("SL1"));
    QCOMPARE(values.last(), shown);
}

void TestProgressQueries::businessLists_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("online items") << "网上事项" << QStringList{"KJ1", "KJ2"};
    QTest::newRow("ID cards") << "身份证业务" << QStringList{"110105198803150029"};
    QTest::newRow("exit-entry") << "出入境业务" << QStringList{"SL1"};
    QTest::newRow("another title keeps nothing") << "出入境查询" << QStringList();
}

void TestProgressQueries::businessLists()
{
    QFETCH(QString, title);
    QFETCH(QStringList, numbers);
    auto item = [](const QString &type, const QString &number) {
        return QJsonObject{{QStringLiteral("type"), type},
                           {QStringLiteral("bussId"), number},
                           {QStringLiteral("id"), 7},
                           {QStringLiteral("time"), QStringLiteral("2026-05-01 10:00:00")}};
    };
    // The reply mixes types 1 to 4 and one non-object. typeOfList turns a list title into a type,
    // and recordsOfType keeps the matches in reply order, so online items give KJ1 then KJ2. Type
    // 4 appears under none of the titles, and the exit-entry query title keeps nothing.
    const QJsonArray reply{item(QStringLiteral("2"), QStringLiteral("KJ1")),
                           item(QStringLiteral("3"), QStringLiteral("SL1")),
                           item(QStringLiteral("4"), QStringLiteral("X4")),
                           QStringLiteral("not a record"),
                           item(QStringLiteral("1"), QStringLiteral("110105198803150029")),
                           item(QStringLiteral("2"), QStringLiteral("KJ2"))};
    const QList<YwModel> records = BusinessRecords::recordsOfType(
        BusinessRecords::records(reply), BusinessRecords::typeOfList(title));
    QStringList got;
    for (const YwModel &record : records)
        got << record.bussId;
    QCOMPARE(got, numbers);
    // id is the JSON number 7 and comes back in ID as the string 7.
    if (!records.isEmpty())
        QCOMPARE(records.first().ID, QStringLiteral("7"));
}

void TestProgressQueries::rowCaptionsByKind_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("caption");
    QTest::newRow("ID card") << "1"
                             << "身份证号:";
    QTest::newRow("online item") << "2"
                                 << "业务证号:";
    QTest::newRow("exit-entry") << "3"
                                << "业务编号:";
    // Types 1 and 3 have captions of their own; type 2 and any other type, such as 9, share the
    // online item caption, and the save time caption follows in each case.
    QTest::newRow("another") << "9"
                             << "业务证号:";
}

void TestProgressQueries::rowCaptionsByKind()
{
    QFETCH(QString, type);
    QFETCH(QString, caption);
    QCOMPARE(BusinessRecords::rowCaptions(type),
             QStringList({caption, QStringLiteral("保存时间:")}));
}

void TestProgressQueries::saveChecks_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<bool>("needsLogin");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("error");
    const QString login = QStringLiteral("请先登录。");
    // The columns are network, whether the save needs a login, and whether the user is logged in.
    // No network is reported first, then a needed login, and a save that needs no login passes so
    // that the server can answer.
    QTest::newRow("no network before the login") << false << true << false << NoNet;
    QTest::newRow("exit-entry, logged out") << true << true << false << login;
    QTest::newRow("exit-entry, logged in") << true << true << true << "";
    QTest::newRow("ID card, logged out: the server answers") << true << false << false << "";
}

void TestProgressQueries::saveChecks()
{
    QFETCH(bool, network);
    QFETCH(bool, needsLogin);
    QFETCH(bool, online);
    QFETCH(QString, error);
    QCOMPARE(BusinessRecords::saveError(network, needsLogin, online), error);
}

void TestProgressQueries::saveFields()
{
    // saveInfo sends the number unchanged as projectBillID, together with the type and user ID,
    // all as strings. queryInfo for exit-entry adds page 1, also as a string, and keeps sl1 in
    // lower case.
    QCOMPARE(ProgressApi::saveInfo(IdWithX, QStringLiteral("1"), QStringLiteral("10001")),
             QJsonObject({{QStringLiteral("projectBillID"), IdWithX},
                          {QStringLiteral("type"), QStringLiteral("1")},
                          {QStringLiteral("userId"), QStringLiteral("10001")}}));
    QCOMPARE(ProgressApi::queryInfo(ProgressApi::Query::ExitEntry, QStringLiteral("sl1")),
             QJsonObject({{QStringLiteral("projectBillID"), QStringLiteral("sl1")},
                          {QStringLiteral("pageNo"), QStringLiteral("1")}}));
    // savedText shows the server's msg when the reply has one.
    QCOMPARE(BusinessRecords::savedText({{QStringLiteral("msg"), QStringLiteral("保存成功")}}),
             QStringLiteral("保存成功"));
    QCOMPARE(BusinessRecords::savedText({{QStringLiteral("msg"), QStringLiteral("已保存")}}),
             QStringLiteral("已保存"));
    // An accepted save without a message still says so.
    QCOMPARE(BusinessRecords::savedText({}), QStringLiteral("保存成功"));
}

void TestProgressQueries::bookingAddress_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("province");
    QTest::addColumn<QString>("address"); // empty: nothing opens
    // Expected addresses keep only the scheme, host and port of the server, then append this fixed
    // path and the province. Any refused input yields an empty URL, whose text is empty.
    const QString path = QStringLiteral("/ywbl/crjzjyysl/yysq/?type=sq&province=");
    QTest::newRow("https") << "https://crj.lanhe-gat.example"
                           << "99"
                           << "https://crj.lanhe-gat.example" + path + "99";
    QTest::newRow("http with port, path replaced") << "http://crj.example:8080/other?x=1#top"
                                                   << "43"
                                                   << "http://crj.example:8080" + path + "43";
    // The javascript, file and ftp schemes, an address without a host and an empty server are all
    // refused.
    QTest::newRow("javascript") << "javascript:alert(1)"
                                << "99"
                                << "";
    QTest::newRow("file") << "file:///etc/passwd"
                          << "99"
                          << "";
    QTest::newRow("ftp") << "ftp://crj.example"
                         << "99"
                         << "";
    QTest::newRow("no host") << "https://"
                             << "99"
                             << "";
    QTest::newRow("empty") << ""
                           << "99"
                           << "";
    // A province that is not two digits refuses the whole address, so text such as &x=1 never
    // reaches the query string.
    QTest::newRow("province not two digits") << "https://crj.example"
                                             << "9&x=1"
                                             << "";
}

void TestProgressQueries::bookingAddress()
{
    QFETCH(QString, server);
    QFETCH(QString, province);
    QFETCH(QString, address);
    const QUrl url = ChurujingViewController::bookingAddress(server, province);
    QCOMPARE(url.toString(), address);
}

void TestProgressQueries::bookingAddressSettingDefaultsToHttps()
{
    // While env lives, the booking server and province settings are read from
    // Environment::current(); the address they give must be https with the booking path, whatever
    // the host.
    TestEnvironment env;
    Config &config = Environment::current().config();
    const QUrl url = ChurujingViewController::bookingAddress(
        config.string(ChurujingViewController::BookingServerKey),
        config.string(ChurujingViewController::ProvinceCodeKey));
    QCOMPARE(url.scheme(), QStringLiteral("https"));
    QCOMPARE(url.path(), QStringLiteral("/ywbl/crjzjyysl/yysq/"));
}

ZOR_TEST_MAIN(TestProgressQueries)
#include "tst_progressqueries.moc"
