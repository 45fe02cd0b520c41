#include "testenvironment.h"
#include "testmain.h"

#include "core/apicall.h"
#include "core/servicecall.h"
#include "devserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QTest>
#include <QWidget>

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

private:
    ServiceResult call(const QString &path, const QJsonObject &info);
    std::unique_ptr<TestEnvironment> m_env;
};

ServiceResult TestNewsService::call(const QString &path, const QJsonObject &info)
{
    QWidget view;
    ServiceResult result;
    bool done = false;
    ServiceCall::send(
        &view,
        {path, ApiCall::Transport::Get},
        {info},
        [&](const QJsonObject &reply) {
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
    QTest::newRow("past the last page")
        << "app/mediaNews_sendNews_Page" << QByteArray(R"({"city": "澜禾", "page": "4"})") << "0"
        << 0 << "";
    QTest::newRow("city of its own")
        << "app/mediaNews_sendNews_Page" << QByteArray(R"({"city": "澜州", "page": "2"})") << "0"
        << 2 << "澜州警方提醒：电动自行车请规范停放充电";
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
    QVERIFY2(m_env->server().lastRequest(path.mid(4)).authOk, qPrintable(path));
    const QJsonArray list = result.resultArray();
    QCOMPARE(list.size(), items);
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
    QVERIFY(url.startsWith(m_env->server().baseUrl().toString() + "/zor/files/news/"));
    QVERIFY(result.resultArray().first()["context"].toString().contains(url));
    QNetworkReply *reply = m_env->env().network().get(QNetworkRequest(QUrl(url)));
    QTRY_VERIFY(reply->isFinished());
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(),
             QStringLiteral("image/svg+xml"));
    QVERIFY(reply->readAll().startsWith("<svg"));
    reply->deleteLater();
}

ZOR_TEST_MAIN(TestNewsService)
#include "tst_newsservice.moc"
