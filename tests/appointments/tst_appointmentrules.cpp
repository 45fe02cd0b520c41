/*
 * Tests the appointment rules without a window. It covers which form a numeric type gets and that
 * form's field tags, the order of submitError's checks, the exact booking payload, which lookup
 * fields are left out, the search's input checks, how a successful search reply becomes a record
 * or a toast, and the details summary text. Every slot is data-driven. birth, couple and applicant
 * each build a complete, valid entry set for one form, and with replaces one tag's text in a copy,
 * so each data row states only what it breaks.
 */
#include "appointments/appointmentsapi.h"
#include "appointments/yuyuedetailsviewcontroller.h"
#include "appointments/yuyueform.h"
#include "appointments/yuyuesearch.h"
#include "appointmenttesting.h"
#include "testmain.h"

#include <QJsonArray>
#include <QTest>

using YuYueForm::Kind;

// Kind must be registered as a metatype before it can be a QTest data column or pass through
// QFETCH.
Q_DECLARE_METATYPE(Kind)

namespace {
using AppointmentFixture::Father;
using AppointmentFixture::Mother;
// Even at this shorter length, the birth form accepts it as an ID number.
const QString Short = QStringLiteral("110105880315002"); // 15 characters
// Differs from Mother only in its last character, and every form tested here rejects it.
const QString BadCheck = QStringLiteral("110105198803150028");
// These are the exact texts submitError returns; comparison is by string, so their punctuation
// counts.
const QString Incomplete = QStringLiteral("请完善信息,重新提交。");
const QString BadId = QStringLiteral("请输入有效的身份证号码。");
const QString NoNetwork = QStringLiteral("网络不可用，请检查网络连接。");

using Entries = QHash<int, QString>;

// Every birth field is filled validly; 153 is the date and 156 the office.
Entries birth()
{
    return {{150, QStringLiteral("高远")},
            {151, QStringLiteral("林晓岚")},
            {152, QStringLiteral("高小禾")},
            {153, QStringLiteral("2026-02-27")},
            {154, Father},
            {155, Mother},
            {156, QStringLiteral("澜州市公安局城关派出所")}};
}

Entries couple()
{
    // The couple form's fifth field, 104, is left empty here, and the form still passes.
    return {{100, QStringLiteral("周禾")},
            {101, QStringLiteral("沈月")},
            {102, Father},
            {103, Mother},
            {104, QString()}};
}

Entries applicant()
{
    return {{200, QStringLiteral("林晓岚")}, {201, Mother}};
}

// Takes the entries by value, so the caller's set is untouched and calls can nest, as in
// with(with(birth(), 154, ...), 152, ...).
Entries with(Entries entries, int tag, const QString &text)
{
    entries.insert(tag, text);
    return entries;
}
} // namespace

// The booking form's checks and fields, the search's outcomes and the details' summary.
class TestAppointmentRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formByType_data();
    void formByType();
    void formChecks_data();
    void formChecks();
    void bookingFieldsAreSentUnchanged();
    void lookupFieldsOnlyWhenKnown_data();
    void lookupFieldsOnlyWhenKnown();
    void searchInput_data();
    void searchInput();
    void searchOutcome_data();
    void searchOutcome();
    void detailsSummary_data();
    void detailsSummary();
};

void TestAppointmentRules::formByType_data()
{
    // Types are unsigned, matching what kindOf takes.
    QTest::addColumn<uint>("type");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QList<int>>("tags");
    QTest::newRow("1 birth") << 1u << Kind::Birth << QList<int>{150, 151, 152, 153, 154, 155, 156};
    QTest::newRow("5 couple") << 5u << Kind::Couple << QList<int>{100, 101, 102, 103, 104};
    // Types 14, 15, 17 and 24 share the applicant form; their neighbours 16 and 25, and also 0 and
    // 2, get no form and no fields.
    for (uint type : {14u, 15u, 17u, 24u}) {
        QTest::addRow("%u applicant", type) << type << Kind::Applicant << QList<int>{200, 201};
    }
    for (uint type : {0u, 2u, 16u, 25u})
        QTest::addRow("%u none", type) << type << Kind::None << QList<int>{};
}

void TestAppointmentRules::formByType()
{
    QFETCH(uint, type);
    QFETCH(Kind, kind);
    QFETCH(QList<int>, tags);
    QCOMPARE(YuYueForm::kindOf(type), kind);
    QList<int> built;
    // fields returns the tags in form order, so this comparison checks order as well as
    // membership.
    for (const YuYueForm::Field &field : YuYueForm::fields(kind))
        built << field.tag;
    QCOMPARE(built, tags);
}

void TestAppointmentRules::formChecks_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("networking");
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QString>("error");

    // An empty string means submitError found nothing to stop the booking.
    QTest::newRow("birth complete") << Kind::Birth << true << birth() << "";
    QTest::newRow("birth without network") << Kind::Birth << false << birth() << NoNetwork;
    // With the network off, the network text wins even over an empty field, so networking is
    // checked before anything else.
    QTest::newRow("no network before an empty field")
        << Kind::Birth << false << with(birth(), 150, {}) << NoNetwork;
    // A field holding only blanks and a newline counts as empty.
    QTest::newRow("father's name blanks only")
        << Kind::Birth << true << with(birth(), 150, QStringLiteral("  \n ")) << Incomplete;
    QTest::newRow("no date of birth")
        << Kind::Birth << true << with(birth(), 153, {}) << Incomplete;
    // Both an empty field and a bad ID number are present, and the incomplete text is returned, so
    // emptiness is checked before ID numbers.
    QTest::newRow("empty field comes before a bad ID number")
        << Kind::Birth << true << with(with(birth(), 154, BadCheck), 152, {}) << Incomplete;
    // The father's number passes and the mother's fails, so every ID field is checked, not only
    // the first.
    QTest::newRow("mother's ID invalid after a valid father's")
        << Kind::Birth << true << with(birth(), 155, BadCheck) << BadId;
    QTest::newRow("15-character ID number")
        << Kind::Birth << true << with(birth(), 154, Short) << "";
    // The office field, 156, can be empty without an error.
    QTest::newRow("the office field is not checked")
        << Kind::Birth << true << with(birth(), 156, {}) << "";

    QTest::newRow("couple complete, fifth field empty") << Kind::Couple << true << couple() << "";
    QTest::newRow("woman's ID invalid")
        << Kind::Couple << true << with(couple(), 103, BadCheck) << BadId;
    // A five-character ID number is refused with the ID text, not the incomplete one.
    QTest::newRow("man's ID of the wrong length")
        << Kind::Couple << true << with(couple(), 102, QStringLiteral("12345")) << BadId;
    QTest::newRow("woman's name missing")
        << Kind::Couple << true << with(couple(), 101, QStringLiteral(" ")) << Incomplete;

    QTest::newRow("applicant complete") << Kind::Applicant << true << applicant() << "";
    // A lower-case final x is refused.
    QTest::newRow("applicant's ID with a small x")
        << Kind::Applicant << true << with(applicant(), 201, QStringLiteral("31010419920815002x"))
        << BadId;
    // A trailing blank is not trimmed before the check, so the number is refused.
    QTest::newRow("applicant's ID with blanks")
        << Kind::Applicant << true << with(applicant(), 201, Mother + QStringLiteral(" ")) << BadId;
    // Entries under tags 0 and 1 do not count for the applicant form, whose tags are 200 and 201,
    // so the form is reported incomplete.
    QTest::newRow("applicant fields missing")
        << Kind::Applicant << true << Entries{{0, QStringLiteral("林晓岚")}, {1, Mother}}
        << Incomplete;
}

void TestAppointmentRules::formChecks()
{
    QFETCH(Kind, kind);
    QFETCH(bool, networking);
    QFETCH(Entries, entries);
    QFETCH(QString, error);
    // submitError takes networking, the kind and the entries, and returns the text to show, or an
    // empty string.
    QCOMPARE(YuYueForm::submitError(networking, kind, entries), error);
}

void TestAppointmentRules::bookingFieldsAreSentUnchanged()
{
    HZModel item;
    item.type = 1;
    item.guid = QStringLiteral("99010100000001");
    item.depName = QStringLiteral("澜州市公安局城关派出所");
    // The father's name goes out with its surrounding blanks, so nothing is trimmed on the way
    // into the payload.
    const Entries entries = with(birth(), 150, QStringLiteral(" 高远 "));
    // bookingInfo takes the item, the kind, the entries, the mobile and the userId together.
    const QJsonObject info = YuYueForm::bookingInfo(
        {item, Kind::Birth, entries, QStringLiteral("13900000001"), QStringLiteral("10001")});
    // The entries map by tag (150 to xm1, 151 to xm2, 152 to xm3, 153 to csrq, 154 to sfzh1, 155
    // to sfzh2); apptype, guid and pcs1 come from the item.
    const QJsonObject expected{{"apptype", "1"},
                               {"guid", "99010100000001"},
                               {"mobile", "13900000001"},
                               {"pcs1", "澜州市公安局城关派出所"},
                               {"userId", "10001"},
                               {"xm1", " 高远 "},
                               {"xm2", "林晓岚"},
                               {"xm3", "高小禾"},
                               {"csrq", "2026-02-27"},
                               {"sfzh1", Father},
                               {"sfzh2", Mother}};
    QCOMPARE(info, expected);

    // The couple form's fifth field is never sent; the type goes as its digits.
    item.type = 5;
    const QJsonObject coupleInfo = YuYueForm::bookingInfo(
        {item, Kind::Couple, with(couple(), 104, QStringLiteral("东门")), {}, {}});
    // QJsonObject sorts its keys. The empty mobile and userId are still sent, while no key comes
    // from tag 104, whatever it holds.
    QCOMPARE(coupleInfo.keys(),
             (QStringList{
                 "apptype", "guid", "mobile", "pcs1", "sfzh1", "sfzh2", "userId", "xm1", "xm2"}));
    QCOMPARE(coupleInfo.value("apptype").toString(), QStringLiteral("5"));
    // dateText pads the month and day to two digits.
    QCOMPARE(YuYueForm::dateText(QDate(2000, 1, 1)), QStringLiteral("2000-01-01"));
}

void TestAppointmentRules::lookupFieldsOnlyWhenKnown_data()
{
    // A blank id is still an id: only a missing one leaves its field out.
    QTest::addColumn<QJsonObject>("info");
    QTest::addColumn<QJsonObject>("expected");
    // A null QString counts as missing and leaves userId out, while an empty but non-null one
    // sends userId as an empty string.
    QTest::newRow("list, no user") << AppointmentsApi::appointmentsInfo(QString()) << QJsonObject();
    QTest::newRow("list, blank user")
        << AppointmentsApi::appointmentsInfo(QLatin1String("")) << QJsonObject{{"userId", ""}};
    QTest::newRow("list, a user") << AppointmentsApi::appointmentsInfo(QStringLiteral("10001"))
                                  << QJsonObject{{"userId", "10001"}};
    // itemsInfo takes an optional: nullopt leaves pcs out, but an engaged null QString still sends
    // pcs as an empty string.
    QTest::newRow("items, no office") << AppointmentsApi::itemsInfo(std::nullopt) << QJsonObject();
    QTest::newRow("items, blank office")
        << AppointmentsApi::itemsInfo(QString()) << QJsonObject{{"pcs", ""}};
    QTest::newRow("items, an office") << AppointmentsApi::itemsInfo(QStringLiteral("990101000000"))
                                      << QJsonObject{{"pcs", "990101000000"}};
}

void TestAppointmentRules::lookupFieldsOnlyWhenKnown()
{
    QFETCH(QJsonObject, info);
    QFETCH(QJsonObject, expected);
    QCOMPARE(info, expected);
}

void TestAppointmentRules::searchInput_data()
{
    QTest::addColumn<bool>("networking");
    QTest::addColumn<QString>("billId");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("invalidTyping");
    QTest::newRow("a number") << true << "YY202602180001"
                              << "" << false;
    QTest::newRow("underscore") << true << "YY_1"
                                << "" << false;
    // Empty input gets the prompt but is not flagged as invalid typing.
    QTest::newRow("empty") << true << ""
                           << "请输入预约编号" << false;
    // Blanks alone count as empty for the prompt, yet the blanks themselves are flagged as invalid
    // typing.
    QTest::newRow("blanks only") << true << "   "
                                 << "请输入预约编号" << true;
    // Blanks around a number pass inputError untrimmed but are flagged as invalid typing.
    QTest::newRow("blanks around are kept") << true << " YY1 "
                                            << "" << true;
    // A hyphen is flagged as invalid typing, while the underscore above is not.
    QTest::newRow("a hyphen") << true << "YY-1"
                              << "" << true;
    QTest::newRow("Chinese") << true << "预约"
                             << "" << true;
    // With no network, the network text comes before the empty-input prompt.
    QTest::newRow("no network comes first") << false << "" << NoNetwork << false;
}

void TestAppointmentRules::searchInput()
{
    QFETCH(bool, networking);
    QFETCH(QString, billId);
    QFETCH(QString, error);
    QFETCH(bool, invalidTyping);
    // The two checks are independent: a row can pass inputError and still be flagged by
    // isInvalidTyping.
    QCOMPARE(YuYueSearch::inputError(networking, billId), error);
    QCOMPARE(YuYueSearch::isInvalidTyping(billId), invalidTyping);
}

void TestAppointmentRules::searchOutcome_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("billId"); // of the record opened
    QTest::addColumn<QString>("toast");
    // msg is explicitly null in the record, alongside a number and a time.
    const QJsonObject record{{"billId", "YY1"}, {"billTime", "2026-03-02"}, {"msg", QJsonValue()}};
    // Only the message 成功 opens a record; the record's billId is then the one compared.
    QTest::newRow("found") << QJsonObject{{"errCode", "0"}, {"msg", "成功"}, {"resultData", record}}
                           << true << "YY1"
                           << "";
    // Any other message is shown as the toast and opens nothing, even when a record came with it.
    QTest::newRow("another message opens nothing")
        << QJsonObject{{"errCode", "0"}, {"msg", "该预约已取消"}, {"resultData", record}} << false
        << ""
        << "该预约已取消";
    // "成功" opens the details whatever came with it: without a record, an empty one.
    QTest::newRow("success without a record")
        << QJsonObject{{"errCode", "0"}, {"msg", "成功"}} << true << ""
        << "";
    // An array in resultData still opens the details, with a record whose billId is empty.
    QTest::newRow("success with a list")
        << QJsonObject{{"errCode", "0"}, {"msg", "成功"}, {"resultData", QJsonArray{record}}}
        << true << ""
        << "";
    QTest::newRow("success with a record without number")
        << QJsonObject{{"errCode", "0"}, {"msg", "成功"}, {"resultData", QJsonObject{{"msg", "x"}}}}
        << true << ""
        << "";
    // A missing or blank message shows the server error text instead of opening anything.
    QTest::newRow("no message") << QJsonObject{{"errCode", "0"}, {"resultData", record}} << false
                                << ""
                                << "服务器异常，请稍后再试。";
    QTest::newRow("blank message") << QJsonObject{{"errCode", "0"}, {"msg", " "}} << false << ""
                                   << "服务器异常，请稍后再试。";
}

void TestAppointmentRules::searchOutcome()
{
    QFETCH(QJsonObject, reply);
    QFETCH(bool, opens);
    QFETCH(QString, billId);
    QFETCH(QString, toast);
    const YuYueSearch::Outcome outcome = YuYueSearch::fromSuccess(reply);
    // Whether a record is present decides whether the details open.
    QCOMPARE(outcome.record.has_value(), opens);
    if (outcome.record)
        QCOMPARE(outcome.record->billId, billId);
    QCOMPARE(outcome.toast, toast);
}

void TestAppointmentRules::detailsSummary_data()
{
    QTest::addColumn<QJsonObject>("appInfo");
    QTest::addColumn<QString>("summary");
    // Each of apptype, xm1, sfzh1 and pcs1 fills one labelled line, and each line but the last
    // ends in a blank before the newline.
    QTest::newRow("all four")
        << QJsonObject{{"apptype", "24"}, {"xm1", "林晓岚"}, {"sfzh1", Mother}, {"pcs1", "城关"}}
        << "预约类型:24 \n办理人姓名:林晓岚 \n办理人身份证号:" + Mother + " \n办理地点:城关";
    // A numeric apptype prints as its digits, and a missing sfzh1 leaves its line empty after the
    // colon.
    QTest::newRow("type as a number, no ID number")
        << QJsonObject{{"apptype", 14}, {"xm1", "周禾"}, {"pcs1", "南桥"}}
        << "预约类型:14 \n办理人姓名:周禾 \n办理人身份证号: \n办理地点:南桥";
    // Null values and missing keys both print as nothing.
    QTest::newRow("nulls and nothing")
        << QJsonObject{{"apptype", QJsonValue()}, {"sfzh1", QJsonValue()}}
        << "预约类型: \n办理人姓名: \n办理人身份证号: \n办理地点:";
}

void TestAppointmentRules::detailsSummary()
{
    QFETCH(QJsonObject, appInfo);
    QFETCH(QString, summary);
    QCOMPARE(YuYueDetailsViewController::summaryText(appInfo), summary);
}

ZOR_TEST_GUILESS_MAIN(TestAppointmentRules)
#include "tst_appointmentrules.moc"
