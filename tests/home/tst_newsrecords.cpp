/*
 * Checks that newsModel and AdModel copy each reply key into a QJsonValue field without changing
 * it, and that NewsRecords::text and PageContent::of turn those fields into display strings. The
 * first test maps every lower-case key to its field and ignores keys the records do not know. The
 * data-driven test feeds the same JSON to both models and compares the JSON type each keeps for
 * the title. The last test covers the ad's ID key, page content and an empty object.
 */
#include "home/newsrecords.h"
#include "testmain.h"

#include <QJsonDocument>
#include <QTest>

class tst_NewsRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newsFieldsFromTheirKeys();
    void valuesKeptAsTheyCame_data();
    void valuesKeptAsTheyCame();
    void adRecordAndPageContent();
};

// Shared parser for the JSON literals; QJsonDocument gives an empty object for invalid text or a
// non-object top level.
static QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

void tst_NewsRecords::newsFieldsFromTheirKeys()
{
    // The ID field is read from the lower-case "id" key, and the unknown "extra" key must leave
    // every other field as it is.
    const auto news = newsModel::initWithAttributes(object(R"({
        "id": "n1", "uploadtime": "2026-12-01 09:30", "context": "<p>正文</p>",
        "title": "标题", "url": "http://h/p.png", "city": "澜州市公安局",
        "contentString": "正文", "status": "1", "policeType": "交警", "type": "2",
        "dept": "宣传处", "extra": "ignored"})"));
    QCOMPARE(news.ID.toString(), QStringLiteral("n1"));
    QCOMPARE(news.uploadtime.toString(), QStringLiteral("2026-12-01 09:30"));
    QCOMPARE(news.context.toString(), QStringLiteral("<p>正文</p>"));
    QCOMPARE(news.title.toString(), QStringLiteral("标题"));
    QCOMPARE(news.url.toString(), QStringLiteral("http://h/p.png"));
    QCOMPARE(news.city.toString(), QStringLiteral("澜州市公安局"));
    QCOMPARE(news.contentString.toString(), QStringLiteral("正文"));
    QCOMPARE(news.status.toString(), QStringLiteral("1"));
    QCOMPARE(news.policeType.toString(), QStringLiteral("交警"));
    QCOMPARE(news.type.toString(), QStringLiteral("2"));
    QCOMPARE(news.dept.toString(), QStringLiteral("宣传处"));
}

void tst_NewsRecords::valuesKeptAsTheyCame_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("titleType");
    QTest::addColumn<QString>("shown");

    // Leading and trailing spaces survive, so the models do no trimming.
    QTest::newRow("text") << QByteArray(R"({"title":"  带空格 "})") << int(QJsonValue::String)
                          << QStringLiteral("  带空格 ");
    // A number stays a Double, and text() shows it as "2026" with no decimals.
    QTest::newRow("number") << QByteArray(R"({"title":2026})") << int(QJsonValue::Double)
                            << QStringLiteral("2026");
    QTest::newRow("null") << QByteArray(R"({"title":null})") << int(QJsonValue::Null) << QString();
    // A missing key and a null value both show as an empty string, but the type tells them apart:
    // Undefined versus Null.
    QTest::newRow("missing") << QByteArray(R"({})") << int(QJsonValue::Undefined) << QString();
    // Keys match case-sensitively, so "Title" leaves title Undefined, just as a missing key would.
    QTest::newRow("upper-case key")
        << QByteArray(R"({"Title":"x"})") << int(QJsonValue::Undefined) << QString();
    // An object keeps its Object type, while text() gives an empty string for it, as it does for
    // null.
    QTest::newRow("object") << QByteArray(R"({"title":{"a":1}})") << int(QJsonValue::Object)
                            << QString();
}

void tst_NewsRecords::valuesKeptAsTheyCame()
{
    QFETCH(QByteArray, json);
    QFETCH(int, titleType);
    QFETCH(QString, shown);

    const auto news = newsModel::initWithAttributes(QJsonDocument::fromJson(json).object());
    // The same object goes into both models, so a newsModel and an AdModel must read the title in
    // the same way.
    const auto ad = AdModel::initWithAttributes(QJsonDocument::fromJson(json).object());
    QCOMPARE(int(news.title.type()), titleType);
    QCOMPARE(int(ad.title.type()), titleType);
    QCOMPARE(NewsRecords::text(news.title), shown);
}

void tst_NewsRecords::adRecordAndPageContent()
{
    // Both "ID" and "id" are present; the expected "7" shows that the ad reads lower-case "id" and
    // that text() prints a numeric ID as a string.
    const auto ad = AdModel::initWithAttributes(
        object(R"({"ID":"upper","id":7,"title":"图","context":"<b>c</b>","url":"u",
                   "uploadtime":"t","status":"s"})"));
    QCOMPARE(NewsRecords::text(ad.ID), QStringLiteral("7"));
    QCOMPARE(ad.url.toString(), QStringLiteral("u"));
    QCOMPARE(ad.status.toString(), QStringLiteral("s"));
    // PageContent::of takes the title and the HTML context from the record as plain strings.
    const auto page = NewsRecords::PageContent::of(ad);
    QCOMPARE(page.title, QStringLiteral("图"));
    QCOMPARE(page.context, QStringLiteral("<b>c</b>"));

    // A default-constructed object leaves every field Undefined, and its page content has an empty
    // title.
    const auto empty = newsModel::initWithAttributes({});
    QVERIFY(empty.ID.isUndefined() && empty.dept.isUndefined() && empty.url.isUndefined());
    QCOMPARE(NewsRecords::PageContent::of(empty).title, QString());
}

ZOR_TEST_GUILESS_MAIN(tst_NewsRecords)
#include "tst_newsrecords.moc"
