/*
 * Checks the home screen's decision helpers with no widgets: the feature table and its gates, the
 * choice made after a city is located, the database version read from a reply and whether to offer
 * it, and the feed lists turned into headlines and carousel records. Each data-driven slot builds
 * its rows in its *_data method, and the matching slot fetches each row and compares one helper
 * call against it. The gate expectations are computed in the data method by the same rule the
 * helper must follow, so a change to that rule has to change both.
 */
#include "home/homerules.h"
#include "testmain.h"

#include <QJsonDocument>
#include <QTest>

// Lets these enum types serve as QTest data columns, since QFETCH needs the column type registered
// as a metatype.
Q_DECLARE_METATYPE(HomeGrid::Gate)
Q_DECLARE_METATYPE(CitySwitch::Decision::Action)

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
    // There are six features, with tags running on from HomeGrid::FirstTag; gates() relies on tag
    // = FirstTag + index to look a feature up, and the loop below checks that layout.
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
    // Index 4 is the fifth entry; its title and picture name are pinned so that a reordering of
    // the table shows up here.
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
        // The three flags are packed into the bits of 0..7, so each feature gets all eight
        // combinations; for example, flags 5 is online with the lock on and no check pending.
        for (int flags = 0; flags < 8; ++flags) {
            const bool online = flags & 1;
            const bool pending = flags & 2;
            const bool lockOn = flags & 4;
            HomeGrid::Gate gate = HomeGrid::Gate::Open;
            // The login comes first: an offline user gets Login even when a check is pending with
            // the lock on, and the ungated tag stays Open in all eight rows.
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
    // With online=false, pending=true and lockOn=true, the third argument below is false and the
    // expected gate is Login, not VerifyGesture.
    const HomeGrid::Feature &f = HomeGrid::features().at(tag - HomeGrid::FirstTag);
    // The check is due only for a logged-in user with the lock on and a check pending.
    QCOMPARE(HomeGrid::gateFor(f.gated, online, pending && online && lockOn), gate);
}

void TestHomeRules::cityDecision_data()
{
    using D = CitySwitch::Decision;
    // The columns are whether a located address exists, the saved city, the city named in the
    // answer, whether that city is known, and whether a question is already open; after them come
    // the expected action and the located name with 市 removed.
    QTest::addColumn<bool>("hasAddress");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("answerCity");
    QTest::addColumn<bool>("known");
    QTest::addColumn<bool>("asking");
    QTest::addColumn<D::Action>("action");
    QTest::addColumn<QString>("located");

    // Without an address nothing else is looked at: the decision is KeepLocating and the located
    // name stays empty.
    QTest::newRow("no address") << false << "禾阳"
                                << "青屿市" << true << false << D::KeepLocating << "";
    QTest::newRow("nothing saved") << true << ""
                                   << "青屿市" << true << false << D::ResetToCapital << "";
    // A saved city made only of whitespace counts as nothing saved.
    QTest::newRow("blank saved") << true << " \n"
                                 << "青屿市" << true << false << D::ResetToCapital << "";
    // An empty city in the answer stops before any comparison with the saved city.
    QTest::newRow("no city in the answer") << true << "禾阳"
                                           << "" << true << false << D::Stop << "";
    QTest::newRow("in the saved city") << true << "禾阳"
                                       << "禾阳市" << true << false << D::SettleOnSaved << "禾阳";
    // Every 市 is removed, not only a trailing one: 禾市阳市 becomes 禾阳, which matches the saved city.
    QTest::newRow("every 市 goes") << true << "禾阳"
                                   << "禾市阳市" << true << false << D::SettleOnSaved << "禾阳";
    QTest::newRow("another city") << true << "禾阳"
                                  << "青屿市" << true << false << D::Ask << "青屿";
    // An open question gives AlreadyAsking rather than a second question, though the located name
    // is still filled in.
    QTest::newRow("while asking") << true << "禾阳"
                                  << "青屿市" << true << true << D::AlreadyAsking << "青屿";
    // An unknown city gives NotInProvince even though it differs from the saved one.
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
    // Only the row "another city" reaches Ask, so the fixed text below is its message.
    if (action == CitySwitch::Decision::Ask) {
        // The question names the city as the answer gave it.
        QCOMPARE(d.message, QStringLiteral("您当前的位置在青屿市是否需要切换到该城市？"));
    }
}

void TestHomeRules::offeredVersion_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("version");
    QTest::newRow("number") << QByteArray(R"({"number": 7})") << 7;
    // Text is trimmed and read up to the first non-digit, so " 7 " and "7b" both give 7, while
    // words, a list, null and a missing key give 0.
    QTest::newRow("text") << QByteArray(R"({"number": " 7 "})") << 7;
    QTest::newRow("text with more") << QByteArray(R"({"number": "7b"})") << 7;
    QTest::newRow("negative") << QByteArray(R"({"number": "-3"})") << -3;
    QTest::newRow("missing") << QByteArray(R"({"url": "http://h/zor.db"})") << 0;
    QTest::newRow("null") << QByteArray(R"({"number": null})") << 0;
    QTest::newRow("words") << QByteArray(R"({"number": "new"})") << 0;
    QTest::newRow("list") << QByteArray(R"({"number": [7]})") << 0;
    // A fractional number gives its integer part: 7.5 gives 7.
    QTest::newRow("fraction") << QByteArray(R"({"number": 7.5})") << 7;
    // Beyond an integer: the nearest one, never a wrapped value.
    QTest::newRow("largest integer") << QByteArray(R"({"number": 2147483647})") << 2147483647;
    QTest::newRow("one beyond") << QByteArray(R"({"number": 2147483648})") << 2147483647;
    QTest::newRow("far beyond") << QByteArray(R"({"number": 3.9e69})") << 2147483647;
    // Writing -2147483647 - 1 spells the lowest int without an out-of-range literal.
    QTest::newRow("far below") << QByteArray(R"({"number": -1e30})") << -2147483647 - 1;
    QTest::newRow("long text") << QByteArray(R"({"number": "99999999999999999999"})") << 2147483647;
    // Only the top-level key is read, so a number nested in resultData gives 0.
    QTest::newRow("inside resultData") << QByteArray(R"({"resultData": {"number": 7}})") << 0;
}

void TestHomeRules::offeredVersion()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, version);
    // A reply that is not valid JSON yields an empty object here, which reads as 0, the same as a
    // missing key.
    QCOMPARE(DbUpdate::offeredVersion(QJsonDocument::fromJson(reply).object()), version);
}

// The server's number against the downloaded copy's version (0: no usable copy).
void TestHomeRules::updateOffer_data()
{
    QTest::addColumn<int>("server");
    QTest::addColumn<int>("downloaded");
    QTest::addColumn<bool>("offers");
    // A downloaded value of 0 means an offer whatever the server says, even 0 or -1; otherwise the
    // offer needs server > downloaded, so 0 against -2 still offers.
    QTest::newRow("no copy, newer") << 3 << 0 << true;
    QTest::newRow("no copy, no number") << 0 << 0 << true;
    QTest::newRow("no copy, below zero") << -1 << 0 << true;
    QTest::newRow("newer") << 6 << 5 << true;
    QTest::newRow("same") << 5 << 5 << false;
    QTest::newRow("older") << 4 << 5 << false;
    QTest::newRow("no number") << 0 << 5 << false;
    QTest::newRow("copy below zero, no number") << 0 << -2 << true;
}

void TestHomeRules::updateOffer()
{
    QFETCH(int, server);
    QFETCH(int, downloaded);
    QFETCH(bool, offers);
    QCOMPARE(DbUpdate::offers(server, downloaded), offers);
}

void TestHomeRules::feedLists()
{
    // Entries that are not objects are skipped, a missing or null title reads as empty, and a
    // numeric type is written as its number.
    const QJsonArray items = QJsonDocument::fromJson(R"([
        {"type": "路况", "title": "滨河路施工"},
        "not an item",
        {"type": 3, "title": null},
        {"title": "只有标题"}
    ])")
                                 .array();
    QCOMPARE(HomeFeeds::headlineTexts(items),
             QStringList({"【路况】滨河路施工", "【3】", "【】只有标题"}));
    // The same three of the four entries become carousel records, and an empty array gives none.
    const QList<AdModel> records = HomeFeeds::carouselRecords(items);
    QCOMPARE(records.size(), 3);
    QCOMPARE(NewsRecords::text(records.at(0).title), QStringLiteral("滨河路施工"));
    QVERIFY(HomeFeeds::carouselRecords(QJsonArray()).isEmpty());
}

ZOR_TEST_GUILESS_MAIN(TestHomeRules)
#include "tst_homerules.moc"
