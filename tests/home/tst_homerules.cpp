#include "home/homerules.h"
#include "testmain.h"

#include <QJsonDocument>
#include <QTest>

#include <optional>

Q_DECLARE_METATYPE(HomeGrid::Gate)
Q_DECLARE_METATYPE(CitySwitch::Decision::Action)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(DbUpdate::Check)

// The home screen's decisions: the gates of each feature, the city question after a
// location, the reference-database offer and the feeds' lists.
class TestHomeRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void featureTable();
    void gates_data();
    void gates();
    void cityDecision_data();
    void cityDecision();
    void offeredVersion_data();
    void offeredVersion();
    void updateOffer_data();
    void updateOffer();
    void feedLists();
};

void TestHomeRules::featureTable()
{
    const QList<HomeGrid::Feature> &features = HomeGrid::features();
    QCOMPARE(features.size(), 6);
    QCOMPARE(HomeGrid::classNames(),
             QStringList({"CarViewController",
                          "JiashizhengViewController",
                          "BanlijinduViewController",
                          "ChurujingViewController",
                          "CarMovingViewController",
                          "ChengcheViewController"}));
    for (int i = 0; i < features.size(); ++i) {
        QCOMPARE(features.at(i).tag, HomeGrid::FirstTag + i);
        // Only the exit-entry hub opens without the gates.
        QCOMPARE(features.at(i).gated, features.at(i).tag != 104);
    }
    QCOMPARE(features.at(4).title, QStringLiteral("挪车服务"));
    QCOMPARE(features.at(4).picture, QStringLiteral("hzywyy"));
}

// Every button against the login flag and the two gesture flags.
void TestHomeRules::gates_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<bool>("lockOn");
    QTest::addColumn<HomeGrid::Gate>("gate");
    for (const HomeGrid::Feature &f : HomeGrid::features()) {
        for (int flags = 0; flags < 8; ++flags) {
            const bool online = flags & 1;
            const bool pending = flags & 2;
            const bool lockOn = flags & 4;
            HomeGrid::Gate gate = HomeGrid::Gate::Open;
            if (f.tag != 104 && !online)
                gate = HomeGrid::Gate::Login;
            else if (f.tag != 104 && pending && lockOn)
                gate = HomeGrid::Gate::VerifyGesture;
            QTest::addRow("%d online=%d pending=%d lock=%d", f.tag, online, pending, lockOn)
                << f.tag << online << pending << lockOn << gate;
        }
    }
}

void TestHomeRules::gates()
{
    QFETCH(int, tag);
    QFETCH(bool, online);
    QFETCH(bool, pending);
    QFETCH(bool, lockOn);
    QFETCH(HomeGrid::Gate, gate);
    const HomeGrid::Feature &f = HomeGrid::features().at(tag - HomeGrid::FirstTag);
    // The check is due only for a logged-in user with the lock on and a check pending.
    QCOMPARE(HomeGrid::gateFor(f.gated, online, pending && online && lockOn), gate);
}

void TestHomeRules::cityDecision_data()
{
    using D = CitySwitch::Decision;
    QTest::addColumn<bool>("hasAddress");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("answerCity");
    QTest::addColumn<bool>("known");
    QTest::addColumn<bool>("asking");
    QTest::addColumn<D::Action>("action");
    QTest::addColumn<QString>("located");

    QTest::newRow("no address") << false << "禾阳"
                                << "青屿市" << true << false << D::KeepLocating << "";
    QTest::newRow("nothing saved") << true << ""
                                   << "青屿市" << true << false << D::ResetToCapital << "";
    QTest::newRow("blank saved") << true << " \n"
                                 << "青屿市" << true << false << D::ResetToCapital << "";
    QTest::newRow("no city in the answer") << true << "禾阳"
                                           << "" << true << false << D::Stop << "";
    QTest::newRow("in the saved city") << true << "禾阳"
                                       << "禾阳市" << true << false << D::SettleOnSaved << "禾阳";
    QTest::newRow("every 市 goes") << true << "禾阳"
                                   << "禾市阳市" << true << false << D::SettleOnSaved << "禾阳";
    QTest::newRow("another city") << true << "禾阳"
                                  << "青屿市" << true << false << D::Ask << "青屿";
    QTest::newRow("while asking") << true << "禾阳"
                                  << "青屿市" << true << true << D::AlreadyAsking << "青屿";
    QTest::newRow("outside the province")
        << true << "禾阳"
        << "远川市" << false << false << D::NotInProvince << "远川";
    QTest::newRow("a name with quotes")
        << true << "禾阳"
        << "青\"屿市" << false << false << D::NotInProvince << "青\"屿";
}

void TestHomeRules::cityDecision()
{
    QFETCH(bool, hasAddress);
    QFETCH(QString, saved);
    QFETCH(QString, answerCity);
    QFETCH(bool, known);
    QFETCH(bool, asking);
    QFETCH(CitySwitch::Decision::Action, action);
    QFETCH(QString, located);
    const CitySwitch::Decision d = CitySwitch::decide(hasAddress, saved, answerCity, known, asking);
    QCOMPARE(d.action, action);
    QCOMPARE(d.locatedName, located);
    if (action == CitySwitch::Decision::Ask) {
        // The question names the city as the answer gave it.
        QCOMPARE(d.message, QStringLiteral("您当前的位置在青屿市是否需要切换到该城市？"));
    }
}

void TestHomeRules::offeredVersion_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<std::optional<int>>("version");
    QTest::newRow("number") << QByteArray(R"({"number": 7})") << std::optional<int>(7);
    QTest::newRow("text") << QByteArray(R"({"number": " 7 "})") << std::optional<int>(7);
    QTest::newRow("missing") << QByteArray(R"({"url": "http://h/zor.db"})") << std::optional<int>();
    QTest::newRow("null") << QByteArray(R"({"number": null})") << std::optional<int>();
    QTest::newRow("words") << QByteArray(R"({"number": "new"})") << std::optional<int>();
    QTest::newRow("fraction") << QByteArray(R"({"number": 7.5})") << std::optional<int>();
    // Beyond an integer: checked before any conversion.
    QTest::newRow("largest integer")
        << QByteArray(R"({"number": 2147483647})") << std::optional<int>(2147483647);
    QTest::newRow("one beyond") << QByteArray(R"({"number": 2147483648})") << std::optional<int>();
    QTest::newRow("far beyond") << QByteArray(R"({"number": 3.9e69})") << std::optional<int>();
    QTest::newRow("far below") << QByteArray(R"({"number": -1e30})") << std::optional<int>();
    QTest::newRow("inside resultData")
        << QByteArray(R"({"resultData": {"number": 7}})") << std::optional<int>();
}

void TestHomeRules::offeredVersion()
{
    QFETCH(QByteArray, reply);
    QFETCH(std::optional<int>, version);
    QCOMPARE(DbUpdate::offeredVersion(QJsonDocument::fromJson(reply).object()), version);
}

// The server's number against the version of the database in use.
void TestHomeRules::updateOffer_data()
{
    using C = DbUpdate::Check;
    QTest::addColumn<std::optional<int>>("server");
    QTest::addColumn<int>("inUse");
    QTest::addColumn<QString>("url");
    QTest::addColumn<C>("check");
    const QString url = QStringLiteral("http://127.0.0.1:8080/zor/files/zor.db");
    QTest::newRow("no copy at all") << std::optional<int>(3) << 0 << url << C::Offer;
    QTest::newRow("older on the server") << std::optional<int>(4) << 5 << url << C::UpToDate;
    QTest::newRow("same") << std::optional<int>(5) << 5 << url << C::UpToDate;
    QTest::newRow("newer") << std::optional<int>(6) << 5 << url << C::Offer;
    QTest::newRow("missing number") << std::optional<int>() << 0 << url << C::NoVersion;
    // A newer database the client cannot fetch is not "up to date".
    QTest::newRow("no url") << std::optional<int>(6) << 5 << QString() << C::NoAddress;
    QTest::newRow("not http") << std::optional<int>(6) << 5 << "file:///etc/passwd" << C::NoAddress;
    QTest::newRow("rejected by the strict parser")
        << std::optional<int>(6) << 5 << "http://127.0.0.1:8080/zor/files/zor db%zz"
        << C::NoAddress;
    QTest::newRow("bad address, nothing newer")
        << std::optional<int>(5) << 5 << QString() << C::UpToDate;
}

void TestHomeRules::updateOffer()
{
    QFETCH(std::optional<int>, server);
    QFETCH(int, inUse);
    QFETCH(QString, url);
    QFETCH(DbUpdate::Check, check);
    const QUrl offered = DbUpdate::offeredUrl({{QStringLiteral("url"), url}});
    QCOMPARE(DbUpdate::check(server, inUse, offered), check);
}

void TestHomeRules::feedLists()
{
    const QJsonArray items = QJsonDocument::fromJson(R"([
        {"type": "路况", "title": "滨河路施工"},
        "not an item",
        {"type": 3, "title": null},
        {"title": "只有标题"}
    ])")
                                 .array();
    QCOMPARE(HomeFeeds::headlineTexts(items),
             QStringList({"【路况】滨河路施工", "【3】", "【】只有标题"}));
    const QList<AdModel> records = HomeFeeds::carouselRecords(items);
    QCOMPARE(records.size(), 3);
    QCOMPARE(NewsRecords::text(records.at(0).title), QStringLiteral("滨河路施工"));
    QVERIFY(HomeFeeds::carouselRecords(QJsonArray()).isEmpty());
}

ZOR_TEST_GUILESS_MAIN(TestHomeRules)
#include "tst_homerules.moc"
