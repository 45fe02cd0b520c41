/*
 * Checks, for each hostile value from LongValues and one ordinary name, that the business list and
 * an item's details lay out server text without spilling out of their rows. Each data row makes
 * the fake server answer with the value, pushes the screen into a fresh GuideWorld, waits for the
 * replies and settles. It then asks LongValues::fault about every visible label that holds the
 * value, and asks the window for any sideways scrolling. The details test scrolls each row to the
 * top first, so rows below the first screen are checked too. A screenshot is saved per data tag.
 */
#include "guidetesting.h"
#include "longvalues.h"
#include "testmain.h"

#include "guide/bszndetailsviewcontroller.h"
#include "guide/yewutableview.h"
#include "platform/ui/table/tableview.h"

#include <QJsonArray>

// The guide's list rows and an item's details show the start of every text of a hostile reply,
// on the whole lines their rows hold, and nothing outside the row.
class TestGuideRows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void listRowsShowTheStart_data();
    void listRowsShowTheStart();
    void detailsShowTheStart_data();
    void detailsShowTheStart();

private:
    std::unique_ptr<GuideWorld> m_world;
};

namespace {

// Both data functions build the same column, so every hostile kind runs against the list and the
// details alike, each row tagged with its kind.
void addValues()
{
    QTest::addColumn<QString>("value");
    for (const auto &[kind, value] : LongValues::hostile())
        QTest::newRow(kind) << value;
    QTest::newRow("ordinary") << QStringLiteral("普通护照签发");
}

// Every label of server text in the rows shown, and the header when there is one.
QString faultOfRows(TableView *table, const QString &value)
{
    // Only visible cells are read, so a caller must bring a row into view before asking about it.
    for (const TableViewCell *cell : table->visibleCells()) {
        // A label is matched on the value's first 20 characters, because a label that shortens the
        // text still begins with them; a shorter value is matched whole.
        for (const QLabel *label : cell->findChildren<QLabel *>()) {
            // The captions are the screen's own.
            if (!label->text().contains(value.left(20)))
                continue;
            // The first non-empty fault ends the search; what counts as a fault is left to
            // LongValues::fault, given the label and its cell.
            const QString fault = LongValues::fault(label, cell);
            if (!fault.isEmpty())
                return fault;
        }
    }
    return {};
}

} // namespace

void TestGuideRows::init()
{
    m_world = std::make_unique<GuideWorld>();
    m_world->session()->setCity(QStringLiteral("澜州"));
}

void TestGuideRows::cleanup()
{
    m_world.reset();
}

void TestGuideRows::listRowsShowTheStart_data()
{
    addValues();
}

void TestGuideRows::listRowsShowTheStart()
{
    QFETCH(QString, value);
    // Three identical items make three rows, so the checks below see a full list rather than a
    // lone row.
    const QJsonObject item{{"guid", "A1"}, {"caseName", value}};
    m_world->server().replyWith(QStringLiteral("case_selectCaseListByTypeQuery"),
                                DevServer::success(QJsonArray{item, item, item}));
    auto *list = new YeWuTableView;
    list->setTitle(QStringLiteral("科技业务"));
    list->setPoliceType(QStringLiteral("15"));
    // The list observes the switch city before it is pushed; the change of city after the push is
    // what the wait for replies follows.
    list->observeSwitchcity();
    m_world->push(list);
    m_world->session()->setSwitchcity(QStringLiteral("青屿"));
    QVERIFY(m_world->env->waitForReplies());
    m_world->settle();
    // Three parsed items and three visible cells mean every item has a row on screen for
    // faultOfRows to inspect.
    QCOMPARE(list->newsArray().size(), 3);
    QCOMPARE(list->tableView()->visibleCells().size(), 3);
    const QString fault = faultOfRows(list->tableView(), value);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(LongValues::sidewaysScrolling(Application::shared().window()), QStringList());
    saveScreenshot(Application::shared().window(),
                   QStringLiteral("guide-list-long-%1").arg(QTest::currentDataTag()));
}

void TestGuideRows::detailsShowTheStart_data()
{
    addValues();
}

void TestGuideRows::detailsShowTheStart()
{
    QFETCH(QString, value);
    // One entry with the value in both fields serves as both the pursuant and the material lists.
    const QJsonArray entries{QJsonObject{{"friendlyFileName", value}, {"materialName", value}}};
    m_world->server().replyWith(QStringLiteral("case_selectCaseDetail"),
                                DevServer::success(QJsonObject{{"caseName", value},
                                                               {"caseType", "2"},
                                                               {"CasePursuant", entries},
                                                               {"CaseMaterial", entries},
                                                               {"lawerDealDeadLine", value},
                                                               {"dealDeadLine", value},
                                                               {"lCTUrl", ""}}));
    auto *details = new BSZNDetailsViewController;
    details->setGuid(QStringLiteral("A1"));
    m_world->push(details);
    QVERIFY(m_world->env->waitForReplies());
    m_world->settle();
    TableView *table = details->tableview();
    // The header label sits outside the table's cells, so it is checked against its own parent.
    const QString header
        = LongValues::fault(details->userName(), details->userName()->parentWidget());
    QVERIFY2(header.isEmpty(), qPrintable(header));
    for (int row = 0; row < table->numberOfRows(0); ++row) {
        // Scrolled to the top without animation, so the row is among the visible cells when
        // faultOfRows reads them.
        table->scrollToRow({0, row}, TableView::ScrollPosition::Top, false);
        const QString fault = faultOfRows(table, value);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("row %1: %2").arg(row).arg(fault)));
    }
    // Back to the top before the sideways check and the screenshot.
    table->setContentOffset(table->minimumOffset());
    QCOMPARE(LongValues::sidewaysScrolling(Application::shared().window()), QStringList());
    saveScreenshot(Application::shared().window(),
                   QStringLiteral("guide-details-long-%1").arg(QTest::currentDataTag()));
}

ZOR_TEST_MAIN(TestGuideRows)
#include "tst_guiderows.moc"
