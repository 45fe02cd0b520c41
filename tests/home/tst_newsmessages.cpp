/*
 * Tests the message centre screen on the same NewsWorld fixture: opening it must leave the cache
 * file with both CACHEDATA and pushinfo_msg tables, whether or not the file existed, and the
 * plain-info call must turn each outcome into one toast. init and cleanup give each data row its
 * own world, and open pushes a new screen by its registered name. The tables helper reads table
 * names straight from the SQLite file to see what opening created.
 */
#include "newstesting.h"
#include "testmain.h"

#include "home/notificationcenterviewcontroller.h"

#include <QFile>

namespace {
// The call name the plain-info request carries, used to hold, fail, refuse and count it.
const QString kPlainInfo = QStringLiteral("rollingNews_selectPlainInfo");

// Returns the file's table names in name order, leaving out SQLite's own sqlite_ tables; a file
// that will not open gives an empty list.
QStringList tables(const QString &path)
{
    Database db;
    if (!db.open(path, Database::ReadOnly).ok())
        return {};
    QStringList names;
    const auto rows
        = db.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                   "'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    for (const DbRow &row : rows.value())
        names << row.text(QStringLiteral("name"));
    return names;
}
} // namespace

class TestNewsMessages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void openingMakesTheMessageTableReady_data();
    void openingMakesTheMessageTableReady();
    void plainNoticesShowTheReplyMessage_data();
    void plainNoticesShowTheReplyMessage();

private:
    NotificationCenterViewController *open();
    std::unique_ptr<NewsWorld> w;
};

void TestNewsMessages::init()
{
    w = std::make_unique<NewsWorld>();
}

void TestNewsMessages::cleanup()
{
    w.reset();
}

NotificationCenterViewController *TestNewsMessages::open()
{
    // The user centre's row "消息中心" opens the screen by this name.
    return w->push(w->create<NotificationCenterViewController>(
        QStringLiteral("NotificationCenterViewController")));
}

void TestNewsMessages::openingMakesTheMessageTableReady_data()
{
    QTest::addColumn<QString>("existing"); // a table the file has before; empty: no file
    QTest::newRow("no file") << QString();
    // The cache table's layout, so opening must add pushinfo_msg next to a table already there.
    QTest::newRow("news cache only")
        << QStringLiteral("CREATE TABLE CACHEDATA (id integer PRIMARY KEY AUTOINCREMENT, "
                          "API_Str text NOT NULL, type text NOT NULL, Time_stamp text NOT NULL, "
                          "Content text NOT NULL)");
}

void TestNewsMessages::openingMakesTheMessageTableReady()
{
    QFETCH(QString, existing);
    const QString path = CacheDatabase::defaultPath();
    if (!existing.isEmpty()) {
        Database db;
        QVERIFY(db.open(path, Database::ReadWriteCreate).ok());
        QVERIFY(db.exec(existing).ok());
    }
    NotificationCenterViewController *centre = open();
    QCOMPARE(centre->title(), QStringLiteral("消息中心"));
    QCOMPARE(w->analytics->events(), QStringList{"my_message"});
    QVERIFY(w->analytics->pagesBegun().contains("NotificationCenterView"));
    QCOMPARE(centre->db().path(), path);
    // Both tables, in name order, whichever row ran.
    QCOMPARE(tables(path), (QStringList{"CACHEDATA", "pushinfo_msg"}));
    // The list shows no rows, whatever the table holds.
    {
        Database db;
        QVERIFY(db.open(path, Database::ReadWriteCreate).ok());
        // A row written straight into the table: query() returns it while the list still shows
        // none, and no request is sent.
        QVERIFY(db.exec(QStringLiteral("INSERT INTO pushinfo_msg (title, type, trafficId, msg, "
                                       "wzjlId, billId, idea, userId, notifactionId) "
                                       "VALUES ('违法提醒', '1', '38', '新违法记录', '', '', "
                                       "'', '10001', 'n1')"))
                    .ok());
    }
    w->nav->popViewController(false);
    w->settle(0);
    centre = open();
    QCOMPARE(centre->tableView()->numberOfRows(0), 0);
    QVERIFY(centre->msgs().isEmpty());
    const QList<PushInfoMessage> rows = centre->query();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().title, QStringLiteral("违法提醒"));
    QVERIFY(w->env->sent().isEmpty());
    w->settle(1000);
    saveScreenshot(Application::shared().window(), QStringLiteral("message-centre"));
}

void TestNewsMessages::plainNoticesShowTheReplyMessage_data()
{
    // outcome 0 takes the default answer, 1 a refusal with errCode "4" carrying the row's toast as
    // its message, 2 status 503, 3 no network.
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("toast");
    QTest::newRow("answer") << 0 << "暂无新的交通管理消息";
    QTest::newRow("refusal: its message too") << 1 << "栏目已关闭";
    QTest::newRow("no answer") << 2 << "服务器繁忙。";
    QTest::newRow("no network") << 3 << "网络不可用，请检查网络连接。";
}

void TestNewsMessages::plainNoticesShowTheReplyMessage()
{
    QFETCH(int, outcome);
    QFETCH(QString, toast);
    NotificationCenterViewController *centre = open();
    if (outcome == 1)
        w->server().refuse(kPlainInfo, QStringLiteral("4"), toast);
    else if (outcome == 2)
        w->server().failWithStatus(kPlainInfo, 503);
    else if (outcome == 3)
        w->session()->setNetWorking(false);
    // Held after the fault is set, so the request stays pending while the loading overlay is
    // checked.
    w->server().hold(kPlainInfo);
    centre->loadDataSource();
    // Offline, nothing is sent and the toast comes without a request.
    if (outcome == 3) {
        QCOMPARE(w->env->sentCount(kPlainInfo), 0);
    } else {
        QCOMPARE(w->env->lastSent(kPlainInfo).info, jsonObject(R"({"trafficId": "38"})"));
        QCOMPARE(NewsWorld::overlayText(centre->view()), QStringLiteral("正在加载..."));
        QTRY_COMPARE(w->server().heldCount(kPlainInfo), 1);
        w->server().release(kPlainInfo);
    }
    QTRY_COMPARE(w->toastLog(), QStringList{toast});
    QTRY_VERIFY(ProgressOverlay::overlaysOn(centre->view()).isEmpty());
    // No outcome puts rows in the list.
    QCOMPARE(centre->tableView()->numberOfRows(0), 0);
}

ZOR_TEST_MAIN(TestNewsMessages)
#include "tst_newsmessages.moc"
