/*
 * Checks the pure helpers of GuideItems, one table at a time. Each data function lists rows of
 * input and expected output, and its test slot fetches a row and compares it with a single
 * GuideItems call. The rows cover the police-type codes with their analytics events, address
 * button and address event, and turning a service reply's resultData into znModel records. They
 * also cover which flow-chart addresses may open, the case-type, numbered-list and working-day
 * texts, and the six detail rows with their captions and heights. initTestCase pins the time zone
 * and locale before any row runs.
 */
#include "guide/guideitems.h"
#include "testmain.h"
#include "widgets/textrowheight.h"

#include "testenvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// Registers std::optional<QJsonObject> as a metatype, so the type can be held in a QVariant, such
// as a QTest data column.
Q_DECLARE_METATYPE(std::optional<QJsonObject>)

namespace {

// Parses a JSON fragment of any kind, including a bare null, number or string. It wraps the text
// in brackets so QJsonDocument accepts it as an array, then returns the first element. For
// example, json("null") parses "[null]" and yields a Null value. Text that fails to parse gives an
// empty array, and at(0) on that array gives Undefined.
QJsonValue json(const char *text)
{
    const QByteArray wrapped = QByteArray("[") + text + "]";
    return QJsonDocument::fromJson(wrapped).array().at(0);
}

} // namespace

// The guide's decisions: the police types' events and buttons, the service's rows as records,
// and what an item's details show.
class TestGuideItems : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all rows, so any text built from times or numbers does not depend on the
    // machine's settings.
    void initTestCase() { pinTimeZoneAndLocale(); }
    void policeTypes_data();
    void policeTypes();
    void serverItems_data();
    void serverItems();
    void flowChart_data();
    void flowChart();
    void caseTypes_data();
    void caseTypes();
    void lists_data();
    void lists();
    void timeLimits_data();
    void timeLimits();
    void detailsBeforeAndAfterTheReply();
};

// Each row gives a police-type code, the analytics events its list sends, whether the list shows
// an address button, and the event that button sends. Codes are compared as text, so "015" is not
// "15". It falls to the unknown case, just as "7" does: no events, a button, and an empty address
// event.
void TestGuideItems::policeTypes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("button");
    QTest::addColumn<QString>("addressEvent");
    QTest::newRow("traffic") << "3" << QStringList{"jiaoguan_yewu", "traffic_control"} << true
                             << "jiaoguan_yewu";
    QTest::newRow("exit-entry") << "1" << QStringList{"churu_yewu", "exitentry_guide"} << true
                                << "churu_yewu";
    QTest::newRow("household") << "6" << QStringList{"huzheng_yewu"} << false << "huzheng_yewu";
    QTest::newRow("technology") << "15" << QStringList{"keji_yewu", "science_technology"} << true
                                << "keji_yewu";
    QTest::newRow("public order") << "9" << QStringList{"public_security", "zhian_yewu"} << false
                                  << "public_security";
    QTest::newRow("fire") << "8" << QStringList{"fire_control", "xiaofang_yewu"} << true
                          << "fire_control";
    // Among these rows, only household "6" and public order "9" expect no button; an unknown code
    // still expects one.
    QTest::newRow("unknown") << "7" << QStringList() << true << "";
    QTest::newRow("a number's other spelling") << "015" << QStringList() << true << "";
}

// All three lookups take the code as text and are checked against the same row.
void TestGuideItems::policeTypes()
{
    QFETCH(QString, code);
    QFETCH(QStringList, events);
    QFETCH(bool, button);
    QFETCH(QString, addressEvent);
    QCOMPARE(GuideItems::listEvents(code), events);
    QCOMPARE(GuideItems::hasAddressButton(code), button);
    QCOMPARE(GuideItems::addressEvent(code), addressEvent);
}

// Each row is a service resultData value, whether serverItems accepts it (has_value), and the
// names and GUIDs of the records it keeps, in order. Both the service's keys (guid, caseName) and
// the database's keys (GUID, name) are read. Null, missing and an empty list are accepted as no
// rows. An object or a string is refused, even a string that holds "[]".
void TestGuideItems::serverItems_data()
{
    QTest::addColumn<QJsonValue>("resultData");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("guids");
    QTest::newRow("the service's keys")
        << json(R"([{"id": 4, "guid": "G4", "caseName": "护照", "policeType": "1"}])") << true
        << QStringList{"护照"} << QStringList{"G4"};
    QTest::newRow("the database's keys") << json(R"([{"id": 5, "GUID": "G5", "name": "签注"}])")
                                         << true << QStringList{"签注"} << QStringList{"G5"};
    QTest::newRow("null") << json("null") << true << QStringList() << QStringList();
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << true << QStringList()
                             << QStringList();
    QTest::newRow("empty list") << json("[]") << true << QStringList() << QStringList();
    QTest::newRow("an object") << json(R"({"guid": "G"})") << false << QStringList()
                               << QStringList();
    QTest::newRow("a text") << json(R"("[]")") << false << QStringList() << QStringList();
    // Entries that are not objects are skipped one by one, without refusing the whole list.
    QTest::newRow("entries that are no objects")
        << json(R"([1, "x", null, [], {"guid": "G1", "caseName": "一"}])") << true
        << QStringList{"一"} << QStringList{"G1"};
    // serverItems is called with police type "1" in the test below. Rows of another type ("6") or
    // an unknown one ("99") are dropped, a numeric 1 matches the text "1", and a row with no
    // policeType at all is kept.
    QTest::newRow("other and unknown police types left out")
        << json(R"([{"guid": "A", "caseName": "甲", "policeType": "6"},
                    {"guid": "B", "caseName": "乙", "policeType": "99"},
                    {"guid": "C", "caseName": "丙", "policeType": 1},
                    {"guid": "D", "caseName": "丁"}])")
        << true << QStringList{"丙", "丁"} << QStringList{"C", "D"};
    // A row without a name still counts; its name is the empty string.
    QTest::newRow("no name still a row")
        << json(R"([{"guid": "N"}])") << true << QStringList{""} << QStringList{"N"};
    // A null guid becomes an empty GUID, and a numeric caseName becomes its digits, so 12 becomes
    // "12".
    QTest::newRow("null and numbers") << json(R"([{"guid": null, "caseName": 12}])") << true
                                      << QStringList{"12"} << QStringList{""};
}

void TestGuideItems::serverItems()
{
    QFETCH(QJsonValue, resultData);
    QFETCH(bool, usable);
    QFETCH(QStringList, names);
    QFETCH(QStringList, guids);
    // The police type "1" passed here is what the other-types row filters against.
    const auto items = GuideItems::serverItems(resultData, QStringLiteral("1"));
    QCOMPARE(items.has_value(), usable);
    // A refused value has no records to compare, so the row ends after the has_value check.
    if (!items)
        return;
    QStringList gotNames;
    QStringList gotGuids;
    for (const znModel &item : *items) {
        gotNames << item.name;
        gotGuids << item.GUID;
    }
    QCOMPARE(gotNames, names);
    QCOMPARE(gotGuids, guids);
}

// Only absolute http or https addresses with a host expect the flow chart to open. The scheme
// matches in any letter case, and blanks around the address are accepted. Empty, blank, relative,
// scheme-less, other-scheme, host-less and non-string values all expect false.
void TestGuideItems::flowChart_data()
{
    QTest::addColumn<QJsonValue>("address");
    QTest::addColumn<bool>("opens");
    QTest::newRow("http") << QJsonValue("http://127.0.0.1:8080/zor/files/guide/flow/A.html")
                          << true;
    QTest::newRow("https") << QJsonValue("https://gat.example.org/lct/1.html") << true;
    QTest::newRow("upper-case scheme, blanks around")
        << QJsonValue("  HTTPS://a.example/x  ") << true;
    QTest::newRow("empty") << QJsonValue("") << false;
    QTest::newRow("blank") << QJsonValue("   ") << false;
    QTest::newRow("relative") << QJsonValue("/zor/files/guide/flow/A.html") << false;
    QTest::newRow("no scheme") << QJsonValue("gat.example.org/lct/1.html") << false;
    QTest::newRow("javascript") << QJsonValue("javascript:alert(1)") << false;
    QTest::newRow("file") << QJsonValue("file:///etc/passwd") << false;
    QTest::newRow("data") << QJsonValue("data:text/html,<b>x</b>") << false;
    QTest::newRow("no host") << QJsonValue("http://") << false;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
    QTest::newRow("a number") << QJsonValue(77) << false;
}

void TestGuideItems::flowChart()
{
    QFETCH(QJsonValue, address);
    QFETCH(bool, opens);
    QCOMPARE(GuideItems::hasFlowChart(address), opens);
}

// Codes 1 to 3 map to their own texts, whether given as a string or a number. Code 4 and any
// empty, missing or null value all expect the same fallback text as 4.
void TestGuideItems::caseTypes_data()
{
    QTest::addColumn<QJsonValue>("caseType");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << QJsonValue("1") << "许可";
    QTest::newRow("2") << QJsonValue("2") << "确认";
    QTest::newRow("3 as a number") << QJsonValue(3) << "服务";
    QTest::newRow("4") << QJsonValue("4") << "其他";
    QTest::newRow("empty") << QJsonValue("") << "其他";
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "其他";
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "其他";
}

void TestGuideItems::caseTypes()
{
    QFETCH(QJsonValue, caseType);
    QFETCH(QString, text);
    QCOMPARE(GuideItems::caseTypeText(caseType), text);
}

// numberedList writes the given key of each entry as a line of the form "n、text", numbering from
// 1, and ends every line with a newline. Null entries and entries lacking the key still take a
// number, with empty text. A numeric value becomes its digits, and a value that is not a list
// gives an empty string. Placeholder-like text such as "%1 %2" must come out unchanged.
void TestGuideItems::lists_data()
{
    QTest::addColumn<QJsonValue>("list");
    QTest::addColumn<QString>("text");
    QTest::newRow("three") << json(R"([{"materialName": "a"}, {"materialName": "b"},
                                       {"materialName": "c"}])")
                           << "1、a\n2、b\n3、c\n";
    QTest::newRow("empty") << json("[]") << "";
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "";
    QTest::newRow("not a list") << json(R"({"materialName": "a"})") << "";
    QTest::newRow("odd entries") << json(R"([null, {"materialName": 2}, {"other": "x"}])")
                                 << "1、\n2、2\n3、\n";
    QTest::newRow("placeholders stay text")
        << json(R"([{"materialName": "%1 %2"}])") << "1、%1 %2\n";
}

void TestGuideItems::lists()
{
    QFETCH(QJsonValue, list);
    QFETCH(QString, text);
    QCOMPARE(GuideItems::numberedList(list, QStringLiteral("materialName")), text);
}

// A number or a numeric string gets the working-days suffix; for example, 7 gives "7个工作日".
// Missing, null or blank values give the unknown text.
void TestGuideItems::timeLimits_data()
{
    QTest::addColumn<QJsonValue>("days");
    QTest::addColumn<QString>("text");
    QTest::newRow("text") << QJsonValue("15") << "15个工作日";
    QTest::newRow("number") << QJsonValue(7) << "7个工作日";
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "未知";
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "未知";
    QTest::newRow("blank") << QJsonValue(" ") << "未知";
}

void TestGuideItems::timeLimits()
{
    QFETCH(QJsonValue, days);
    QFETCH(QString, text);
    QCOMPARE(GuideItems::workingDays(days), text);
}

// Builds one full details reply and checks each of the six detail rows against it. It also checks
// that with no reply every row reads the unknown text. The rows are, in order: case type, legal
// basis, materials, the two deadlines, and the flow-chart prompt. Row 5 expects the prompt text
// even though lCTUrl is empty in this reply.
void TestGuideItems::detailsBeforeAndAfterTheReply()
{
    const QJsonObject reply
        = json(R"({"caseType": "2", "CasePursuant": [{"friendlyFileName": "《户口登记条例》"}],
                   "CaseMaterial": [{"materialName": "身份证"}], "lawerDealDeadLine": "20",
                   "dealDeadLine": 10, "lCTUrl": ""})")
              .toObject();
    const QStringList expected{"确认",
                               "1、《户口登记条例》\n",
                               "1、身份证\n",
                               "20个工作日",
                               "10个工作日",
                               "点击可查看流程详情"};
    // Rows 0 to 5 are checked twice: std::nullopt means no reply has arrived, and the second call
    // uses the reply.
    for (int row = 0; row < 6; ++row) {
        QCOMPARE(GuideItems::detailText(std::nullopt, row), QStringLiteral("未知"));
        QCOMPARE(GuideItems::detailText(reply, row), expected.at(row));
    }
    // Captions number six with a flow chart and five without, and the five-caption list leaves out
    // the flow-chart caption.
    QCOMPARE(GuideItems::detailCaptions(true).size(), 6);
    QCOMPARE(GuideItems::detailCaptions(false).size(), 5);
    QVERIFY(!GuideItems::detailCaptions(false).contains(QStringLiteral("流程图:")));

    // The legal basis grows with its text however short; materials and the rest keep 80 for
    // a line.
    QVERIFY(qAbs(GuideItems::detailRowHeight(1, expected.at(1))
                 - (TextRowHeight::measured(QStringLiteral("1、《户口登记条例》")) + 60.01))
            < 0.001);
    // The materials row keeps exactly 80 for its single short line.
    QCOMPARE(GuideItems::detailRowHeight(2, expected.at(2)), 80.0);
    // Row 0 with 40 characters still keeps exactly 80.
    QCOMPARE(GuideItems::detailRowHeight(0, QString(40, QLatin1Char('x'))), 80.0);
    const QString long_ = QStringLiteral("很长的材料清单").repeated(20);
    // The text repeated 20 times runs over several lines, so the materials row must grow past 80.
    QVERIFY(GuideItems::detailRowHeight(2, long_) > 80);
}

ZOR_TEST_MAIN(TestGuideItems)
#include "tst_guideitems.moc"
