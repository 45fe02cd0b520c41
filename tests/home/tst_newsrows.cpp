/*
 * Fills the news list, the police alerts and the notices with three copies of one record whose
 * title, city, dept and upload time all hold the same value. It then checks every label in every
 * visible row and the whole window. News and police alerts are answered by NewsWorld's server and
 * reached through the first child list of the pushed centre controller. Notices are handed their
 * records directly. Each list runs once for every hostile value from LongValues and once for an
 * ordinary value, and init builds a new NewsWorld for each row, so no screen or reply carries
 * over.
 */
#include "longvalues.h"
#include "newstesting.h"
#include "testmain.h"

#include "home/jingqingviewcontroller.h"
#include "home/newscenterviewcontroller.h"
#include "home/newslistviewcontroller.h"
#include "home/policepromptviewcontroller.h"
#include "home/rollingnewsviewcontroller.h"

namespace {
// Selects which screen open() builds.
enum class NewsList { News, PoliceAlerts, Notices };
} // namespace

// The rows of the news lists, the police alerts and the notices show the start of every text
// of a hostile reply, on the whole lines they hold, and nothing outside the row.
class TestNewsRows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void rowsShowTheStart_data();
    void rowsShowTheStart();

private:
    TableView *open(NewsList list, const QString &value);
    std::unique_ptr<NewsWorld> w;
};

void TestNewsRows::init()
{
    w = std::make_unique<NewsWorld>();
}

void TestNewsRows::cleanup()
{
    w.reset();
}

TableView *TestNewsRows::open(NewsList list, const QString &value)
{
    // Every field a row shows holds the value, so each label in a row is expected to contain it.
    const QJsonObject item{
        {"type", "2"}, {"title", value}, {"city", value}, {"dept", value}, {"uploadtime", value}};
    // A successful errCode of "0" with three items; the list screens are waited on until they hold
    // exactly three records.
    const QJsonObject reply{{"errCode", "0"}, {"resultData", QJsonArray{item, item, item}}};
    switch (list) {
    case NewsList::News: {
        // The reply is set before the screen exists, so whatever request the screen makes for this
        // path is answered with it.
        w->server().replyWith(QStringLiteral("mediaNews_sendNews_Page"), reply);
        auto *centre = w->push(
            w->create<NewsCenterViewController>(QStringLiteral("NewsCenterViewController")));
        NewslistViewController *news = centre->Views().value(0);
        // qWaitFor polls with its default five-second limit; a timeout returns nullptr, which
        // fails the QVERIFY in the test.
        if (!QTest::qWaitFor([news] { return news->newsArray().size() == 3; }))
            return nullptr;
        return news->tableView();
    }
    case NewsList::PoliceAlerts: {
        w->server().replyWith(QStringLiteral("jingqing_selectAnnounce"), reply);
        auto *centre
            = w->push(w->create<JingqingViewController>(QStringLiteral("JingqingViewController")));
        PolicePromptViewController *alerts = centre->Views().value(0);
        if (!QTest::qWaitFor([alerts] { return alerts->newsArray().size() == 3; }))
            return nullptr;
        return alerts->tableView();
    }
    case NewsList::Notices: {
        auto *notices
            = w->create<RollingNewsViewController>(QStringLiteral("RollingNewsViewController"));
        // The notices need no server: the same three items are turned into records and set before
        // the controller is pushed.
        notices->setNews(NewsRecords::newsList(QJsonArray{item, item, item}));
        w->push(notices);
        return notices->tableView();
    }
    }
    // Reached only for a value outside the three enumerators; the caller's QVERIFY then fails.
    return nullptr;
}

void TestNewsRows::rowsShowTheStart_data()
{
    QTest::addColumn<NewsList>("list");
    QTest::addColumn<QString>("value");
    const QList<std::pair<const char *, NewsList>> lists{{"news", NewsList::News},
                                                         {"police alerts", NewsList::PoliceAlerts},
                                                         {"notices", NewsList::Notices}};
    for (const auto &[name, list] : lists) {
        // Adds one row per hostile kind, tagged "list, kind".
        for (const auto &[kind, value] : LongValues::hostile())
            QTest::addRow("%s, %s", name, kind) << list << value;
        QTest::addRow("%s, ordinary", name) << list << QStringLiteral("澜州市公安局");
    }
}

void TestNewsRows::rowsShowTheStart()
{
    QFETCH(NewsList, list);
    QFETCH(QString, value);
    TableView *table = open(list, value);
    QVERIFY(table);
    w->settle(1000);
    const QList<TableViewCell *> cells = table->visibleCells();
    // All three records must be laid out as visible cells.
    QCOMPARE(cells.size(), 3);
    for (const TableViewCell *cell : cells) {
        const QList<QLabel *> labels = cell->findChildren<QLabel *>();
        // Every row must carry at least two labels, so a row that shows nothing still fails.
        QVERIFY(labels.size() >= 2);
        for (const QLabel *label : labels) {
            // Only the first 20 characters are required, because a label may cut off the rest; the
            // object name reports which label missed.
            QVERIFY2(label->text().contains(value.left(20)), qPrintable(label->objectName()));
            // Each label must get an empty string from LongValues::fault against its own cell,
            // meaning it keeps within the row.
            QCOMPARE(LongValues::fault(label, cell), QString());
        }
    }
    // An empty list means no part of the window can be scrolled sideways.
    QCOMPARE(LongValues::sidewaysScrolling(Application::shared().window()), QStringList());
    // The screenshot is named after the data tag, giving one image per list and value.
    saveScreenshot(Application::shared().window(),
                   QStringLiteral("news-rows-%1").arg(QTest::currentDataTag()));
}

ZOR_TEST_MAIN(TestNewsRows)
#include "tst_newsrows.moc"
