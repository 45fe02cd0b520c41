/*
 * Feeds the appointments list a reply with two records. Each record carries the same value in msg,
 * billId and billTime, once for each hostile value from LongValues and once for an ordinary text.
 * The test checks each list cell and then the first row's details screen. For every label,
 * LongValues::fault must return an empty string, and sidewaysScrolling must return an empty list
 * for the window.
 */
#include "appointmenttesting.h"
#include "longvalues.h"
#include "testmain.h"

#include "appointments/myyuyuecell.h"
#include "appointments/myyuyueviewcontroller.h"
#include "appointments/yuyuedetailsviewcontroller.h"
#include "platform/ui/refreshcontrol.h"
#include "platform/ui/table/tableview.h"

#include <QJsonArray>

// The rows of my appointments and of an appointment's details show the start of every text of
// a hostile reply on their one line, ending in "…", and nothing outside the row.
class TestAppointmentRows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void rowsShowTheStart_data();
    void rowsShowTheStart();

private:
    std::unique_ptr<AppointmentWorld> w;
};

void TestAppointmentRows::init()
{
    w = std::make_unique<AppointmentWorld>();
}

void TestAppointmentRows::cleanup()
{
    w.reset();
}

void TestAppointmentRows::rowsShowTheStart_data()
{
    QTest::addColumn<QString>("value");
    // Each hostile value gets its own data row, tagged with its kind; the ordinary text is the
    // control case.
    for (const auto &[kind, value] : LongValues::hostile())
        QTest::newRow(kind) << value;
    QTest::newRow("ordinary") << QStringLiteral("预约成功，请于2026-02-19办理");
}

void TestAppointmentRows::rowsShowTheStart()
{
    QFETCH(QString, value);
    // A single object fills all three shown fields, so every label in a row carries the value
    // under test.
    const QJsonObject item{{"msg", value}, {"billId", value}, {"billTime", value}};
    // The list query is answered with two copies of the record, so exactly two cells must show.
    w->server().replyWith(QStringLiteral("user_selectBiLLList"),
                          {{"errCode", "0"}, {"resultData", QJsonArray{item, item}}});
    // The list asks for the logged-in user's bills, so the login comes before the push.
    w->logIn();
    auto *list = w->push(new MyYuYueViewController);
    // The cells are counted only after the refresh header stops, when the reply has been applied.
    QVERIFY(QTest::qWaitFor([list] { return !list->refreshHeader()->isRefreshing(); }));
    w->settle();
    QCOMPARE(list->tableview()->visibleCells().size(), 2);
    for (TableViewCell *cell : list->tableview()->visibleCells()) {
        auto *row = qobject_cast<MyYuYueCell *>(cell);
        QVERIFY(row);
        for (const QLabel *label : {row->statusLab(), row->NumLab(), row->timeLab()})
            QCOMPARE(LongValues::fault(label, row), QString());
    }
    QCOMPARE(LongValues::sidewaysScrolling(Application::shared().window()), QStringList());
    saveScreenshot(Application::shared().window(),
                   QStringLiteral("appointments-list-long-%1").arg(QTest::currentDataTag()));

    // The first row's details show the same value again, this time in the details' own labels.
    list->tableview()->tapRow({0, 0});
    w->settle();
    auto *details = w->top<YuYueDetailsViewController>();
    QVERIFY(details);
    // Each value keeps to its caption's line, 30 high, and shows its start.
    for (const QLabel *label : {details->NumLab(), details->timeLab(), details->statusLab()}) {
        QCOMPARE(label->height(), 30);
        QCOMPARE(LongValues::fault(label, details->view()), QString());
    }
    QCOMPARE(LongValues::sidewaysScrolling(Application::shared().window()), QStringList());
    saveScreenshot(Application::shared().window(),
                   QStringLiteral("appointments-details-long-%1").arg(QTest::currentDataTag()));
}

ZOR_TEST_MAIN(TestAppointmentRows)
#include "tst_appointmentrows.moc"
