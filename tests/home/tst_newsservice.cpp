/*
 * Sends the home screen's news requests through ServiceCall to the server that TestEnvironment
 * provides. It checks each reply's errCode, item count and first title, and whether the server saw
 * valid auth. It also fetches a news picture from the address a reply gives. The last test has the
 * server return chosen replies and checks how each HomeApi call judges the errCode in them. A new
 * environment is built for every test function and data row in init and dropped in cleanup.
 */
#include "testenvironment.h"
#include "testmain.h"

#include "core/apicall.h"
#include "core/servicecall.h"
#include "devserver.h"
#include "home/homeapi.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QTest>
#include <QWidget>

#include <optional>
#include <utility>

// The local service's news calls, as the client sends them.
class TestNewsService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() { m_env.reset(); }
    void calls_data();
    void calls();
    void picturesAreServed();
    void codeReadings_data();
    void codeReadings();

private:
    ServiceResult call(const QString &path, const QJsonObject &info);
    std::unique_ptr<TestEnvironment> m_env;
};

// Sends one GET with info as its parameters and spins the event loop until either callback stores
// a result, for up to five seconds. On a timeout it only warns and returns a default
// ServiceResult, so the caller's comparisons are what fail.
ServiceResult TestNewsService::call(const QString &path, const QJsonObject &info)
{
    // The local widget is passed to the call as its view and lives until the wait ends.
    QWidget view;
    ServiceResult result;
    bool done = false;
    ServiceCall::send(
        &view,
        {path, ApiCall::Transport::Get},
        {info},
        [&](const QJsonObject &reply) {
            // A raw reply is judged by ServiceResult::fromReply; the failure path already delivers
            // a finished result.
            result = ServiceResult::fromReply(reply);
            done = true;
        },
        [&](const ServiceResult &r) {
            result = r;
            done = true;
        });
    if (!QTest::qWaitFor([&] { return done; }, 5000))
        qWarning("no reply");
    return result;
}

void TestNewsService::calls_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<QString>("errCode");
    QTest::addColumn<int>("items");
    QTest::addColumn<QString>("firstTitle");

    QTest::newRow("carousel") << "app/mediaNews_sendNews" << QByteArray(R"({"city": "澜州"})")
                              << "0" << 4 << "众安行客户端全新上线";
    QTest::newRow("carousel without a city")
        << "app/mediaNews_sendNews" << QByteArray("{}") << "1" << 0 << "";
    QTest::newRow("province page 3")
        << "app/mediaNews_sendNews_Page" << QByteArray(R"({"city": "澜禾", "page": "3"})") << "0"
        << 2 << "省公安厅发布冬季消防安全提示";
    // Pages count from 1: page 4 lies past the end and succeeds with no items, while page 0 or a
    // non-numeric page is refused.
    QTest::newRow("past the last page")
        << "app/mediaNews_sendNews_Page" << QByteArray(R"({"city": "澜禾", "page": "4"})") << "0"
        << 0 << "";
    QTest::newRow("city of its own")
        << "app/mediaNews_sendNews_Page" << QByteArray(R"({"city": "澜州", "page": "2"})") << "0"
        << 2 << "澜州警方提醒：电动自行车请规范停放充电";
    // A city without a list of its own still succeeds with three items.
    QTest::newRow("any other city")
        << "app/mediaNews_sendNews_Page" << QByteArray(R"({"city": "青屿", "page": "1"})") << "0"
        << 3 << "青屿市公安局推进一窗通办改革";
    QTest::newRow("page not a number")
        << "app/mediaNews_sendNews_Page" << QByteArray(R"({"city": "澜禾", "page": "x"})") << "1"
        << 0 << "";
    QTest::newRow("page 0") << "app/mediaNews_sendNews_Page"
                            << QByteArray(R"({"city": "澜禾", "page": "0"})") << "1" << 0 << "";
    QTest::newRow("rolling notices")
        << "app/rollingNews_selectRollingNews" << QByteArray(R"({"dept": "禾阳"})") << "0" << 5
        << "关于调整禾阳市部分路段通行管理措施的通知";
    QTest::newRow("police alerts")
        << "app/jingqing_selectAnnounce" << QByteArray(R"({"dept": "澜州"})") << "0" << 7
        << "警方提示：年末谨防各类诈骗";
    QTest::newRow("alerts without a city")
        << "app/jingqing_selectAnnounce" << QByteArray(R"({"dept": 5})") << "1" << 0 << "";
    QTest::newRow("plain notices") << "app/rollingNews_selectPlainInfo"
                                   << QByteArray(R"({"trafficId": "38"})") << "0" << 0 << "";
    QTest::newRow("unknown channel") << "app/rollingNews_selectPlainInfo"
                                     << QByteArray(R"({"trafficId": "1"})") << "1" << 0 << "";
}

void TestNewsService::calls()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, info);
    QFETCH(QString, errCode);
    QFETCH(int, items);
    QFETCH(QString, firstTitle);
    const ServiceResult result = call(path, QJsonDocument::fromJson(info).object());
    QCOMPARE(result.errCode, errCode);
    // mid(4) drops the four-character "app/" prefix, giving the name under which the server logged
    // the request.
    QVERIFY2(m_env->server().lastRequest(path.mid(4)).authOk, qPrintable(path));
    const QJsonArray list = result.resultArray();
    QCOMPARE(list.size(), items);
    // The title is checked only when one is expected, since the expected lists with no items leave
    // it empty.
    if (!firstTitle.isEmpty())
        QCOMPARE(list.first()["title"].toString(), firstTitle);
    // Addresses name this service; no placeholder is left anywhere.
    const QByteArray text = QJsonDocument(result.reply).toJson();
    QVERIFY(!text.contains("{files}") && !text.contains("{city}"));
}

void TestNewsService::picturesAreServed()
{
    const ServiceResult result
        = call(QStringLiteral("app/mediaNews_sendNews_Page"), {{"city", "澜禾"}, {"page", "1"}});
    const QString url = result.resultArray().first()["url"].toString();
    // The picture must be served under this server's base URL at "/zor/files/news/", and the
    // article's HTML must embed the same address.
    QVERIFY(url.startsWith(m_env->server().baseUrl().toString() + "/zor/files/news/"));
    QVERIFY(result.resultArray().first()["context"].toString().contains(url));
    // Fetched through the environment's own network object; QTRY_VERIFY waits up to its default
    // five seconds for the reply to finish.
    QNetworkReply *reply = m_env->env().network().get(QNetworkRequest(QUrl(url)));
    QTRY_VERIFY(reply->isFinished());
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(),
             QStringLiteral("image/svg+xml"));
    QVERIFY(reply->readAll().startsWith("<svg"));
    // The reply is released once control returns to the event loop.
    reply->deleteLater();
}

// How each home call reads its reply's errCode, from the area's table: the news pages as an
// integer, the headlines and the version check not at all.
void TestNewsService::codeReadings_data()
{
    QTest::addColumn<int>("call");
    QTest::addColumn<QJsonValue>("code"); // undefined: no errCode in the reply
    QTest::addColumn<bool>("success");
    // Five shapes of errCode: absent, a zero padded with a leading 0, a zero with a leading space,
    // a numeric zero and a refusal "1".
    const QList<std::pair<const char *, QJsonValue>> forms{
        {"missing", QJsonValue(QJsonValue::Undefined)},
        {"00", QJsonValue(QStringLiteral("00"))},
        {"space 0", QJsonValue(QStringLiteral(" 0"))},
        {"number 0", QJsonValue(0)},
        {"1", QJsonValue(QStringLiteral("1"))},
    };
    const QList<std::pair<const char *, HomeApi::Call>> calls{
        {"news page", HomeApi::Call::NewsPage},
        {"headlines", HomeApi::Call::Headlines},
        {"version check", HomeApi::Call::DbVersion},
    };
    for (const auto &[callName, call] : calls) {
        for (const auto &[formName, code] : forms) {
            // Only the news page with the string "1" is refused; every other pair is expected to
            // succeed. For example, the news page with "00", " 0" or 0 succeeds, and the headlines
            // succeed even with "1".
            const bool success = call != HomeApi::Call::NewsPage || formName != QByteArray("1");
            // The call is stored as an int in the data column and converted back in the test.
            QTest::addRow("%s, %s", callName, formName) << int(call) << code << success;
        }
    }
}

void TestNewsService::codeReadings()
{
    QFETCH(int, call);
    QFETCH(QJsonValue, code);
    QFETCH(bool, success);
    const auto which = HomeApi::Call(call);
    // A fixed reply with a title, a message and a number; errCode is added only when the row gives
    // one, so "missing" truly lacks the key.
    QJsonObject reply{{QStringLiteral("msg"), QStringLiteral("不")},
                      {QStringLiteral("resultData"), QJsonArray{QJsonObject{{"title", "新"}}}},
                      {QStringLiteral("number"), 7}};
    if (!code.isUndefined())
        reply.insert(QStringLiteral("errCode"), code);
    // As in calls(), mid(4) strips the "app/" prefix from the call's path before it is registered
    // on the server.
    m_env->server().replyWith(HomeApi::call(which).path.mid(4), reply);

    QWidget view;
    std::optional<ServiceResult> outcome;
    // Result callback shared by all three calls; the wait below ends once it has filled outcome.
    const auto done = [&outcome](const ServiceResult &result) {
        outcome = result;
    };
    switch (which) {
    case HomeApi::Call::NewsPage:
        // newsPage alone reports an accepted reply as a raw object; it is wrapped here with
        // CodeTest::NotTested so that both of its callbacks fill outcome.
        HomeApi::newsPage(
            &view,
            QStringLiteral("澜禾"),
            1,
            [&outcome](const QJsonObject &r) {
                outcome = ServiceResult::fromReply(r, CodeTest::NotTested);
            },
            done);
        break;
    case HomeApi::Call::Headlines:
        HomeApi::headlines(&view, QStringLiteral("澜州"), done);
        break;
    // Covers DbVersion, the only other call in the data.
    default:
        HomeApi::dbVersion(&view, QStringLiteral("澜州"), done);
        break;
    }
    QVERIFY(QTest::qWaitFor([&] { return outcome.has_value(); }, 5000));
    if (success) {
        QVERIFY(outcome->kind == ServiceResult::Success);
        // A successful result carries the reply exactly as the server sent it.
        QCOMPARE(outcome->reply, reply);
    } else {
        // A refusal keeps the server's errCode "1".
        QCOMPARE(outcome->kind, ServiceResult::Refused);
        QCOMPARE(outcome->errCode, QStringLiteral("1"));
    }
}

ZOR_TEST_MAIN(TestNewsService)
#include "tst_newsservice.moc"
