/*
 * Drives the move-my-car history screen against the local service, with a fresh CarMoveWorld for
 * each test in which user 10003 is logged in. Each test first sets the service's answer: a reply,
 * a refusal, an HTTP failure or no network. It then opens the screen, because pushing the screen
 * is what sends the request and its reply is what fills the table. open waits for that reply and,
 * unless told otherwise, settles the screen. Checks then read the sent request and read each row
 * through cell, covering texts, photo, toasts and label fonts.
 */
#include "carmovetesting.h"
#include "longvalues.h"
#include "tabletesting.h"
#include "testmain.h"

#include "carmove/carmovedcell.h"
#include "carmove/carmovedviewcontroller.h"
#include "platform/ui/controls/imageview.h"
#include "platform/ui/table/tableview.h"
#include "platform/ui/viewhelpers.h"

#include <QFontMetrics>
#include <QJsonArray>

// The move-my-car history against the local service: none and several requests, records
// with missing fields, refusals and failures.
class TestCarMoved : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void listsTheUsersRequests();
    void noRequests();
    void recordMissingFields();
    void refusalAndFailureLeaveTheListEmpty();
    void longHistoryScrollsToItsLastRow();
    void rowsShowTheStartInOneFont_data();
    void rowsShowTheStartInOneFont();

private:
    // Opens the screen and waits for its reply; `settled` lets its toasts go.
    CarMovedViewController *open(bool settled = true);
    CarMovedCell *cell(CarMovedViewController *screen, int row);

    // Built in init and dropped in cleanup, so every test function and every data row starts with
    // the default session and no reply overrides.
    std::unique_ptr<CarMoveWorld> m_world;
    // The service call the history request is matched by in lastSent, lastRequest, replyWith,
    // refuse, failWithStatus and sentCount.
    const QString m_call = QStringLiteral("vehicle_moveVehicleHistry");
};

void TestCarMoved::init()
{
    m_world = std::make_unique<CarMoveWorld>();
}

void TestCarMoved::cleanup()
{
    m_world.reset();
}

// Gives null when waitForReplies fails, so each caller checks the result with QVERIFY before using
// it. Passing false skips settle, which keeps a toast up long enough for toastShown to find it.
CarMovedViewController *TestCarMoved::open(bool settled)
{
    auto *screen = new CarMovedViewController;
    m_world->nav->pushViewController(screen, false);
    if (!m_world->env->waitForReplies())
        return nullptr;
    if (settled)
        m_world->settle();
    return screen;
}

// Looks only at section 0. qobject_cast yields null when there is no cell or the cell is not a
// CarMovedCell.
CarMovedCell *TestCarMoved::cell(CarMovedViewController *screen, int row)
{
    return qobject_cast<CarMovedCell *>(screen->tableView()->cellForRow({0, row}));
}

void TestCarMoved::listsTheUsersRequests()
{
    CarMovedViewController *screen = open();
    QVERIFY(screen);
    QCOMPARE(screen->title(), QStringLiteral("挪车历史"));
    // The request is a GET for page 1 of the history of user 10003, the user the world logs in.
    const SentRequest sent = m_world->env->lastSent(m_call);
    QCOMPARE(sent.method, QByteArray("GET"));
    QCOMPARE(sent.info.value("userId").toString(), QStringLiteral("10003"));
    QCOMPARE(sent.info.value("page").toString(), QStringLiteral("1"));

    QCOMPARE(screen->tableView()->numberOfRows(0), 2);
    CarMovedCell *first = cell(screen, 0);
    QVERIFY(first);
    // Rows are 80 high, and the photo is 60 by 60, inset 10 from the cell's top-left corner.
    QCOMPARE(first->height(), 80);
    QCOMPARE(first->storeName()->text(), QStringLiteral("岚AK3092"));
    QCOMPARE(first->address()->text(), QStringLiteral("2026-03-02 08:41:17"));
    QCOMPARE(first->apart()->text(), QStringLiteral("澜州市公安局,长澜路100号"));
    QCOMPARE(first->imageview()->geometry(), QRect(10, 10, 60, 60));
    // The photo comes from the service in place of the placeholder.
    const QImage placeholder = ImageUtil::pixmapNamed(QStringLiteral("def")).toImage();
    // Polled, because the picture can arrive only after the list reply has already built the rows.
    QTRY_VERIFY(first->imageview()->image().toImage() != placeholder);
    QCOMPARE(cell(screen, 1)->storeName()->text(), QStringLiteral("岚B5T810"));

    // A tap only takes the selection away.
    screen->tableView()->tapRow({0, 0});
    // Settling lets the deselection and any screen push finish before the checks below.
    m_world->settle();
    QCOMPARE(m_world->top<CarMovedViewController>(), screen);
    QVERIFY(!screen->tableView()->indexPathForSelectedRow().isValid());
    saveScreenshot(Application::shared().window(), QStringLiteral("carmove_history"));
}

void TestCarMoved::noRequests()
{
    // Switches the session to user 10001 with an MD5-hashed password. The service accepts the
    // login (authOk) yet returns no rows for that user.
    m_world->session()->setMuserid(QStringLiteral("10001"));
    m_world->session()->setPasswordWithMd5(NSStringEx::md5(QStringLiteral("lanhe123")));
    CarMovedViewController *screen = open();
    QVERIFY(screen);
    QCOMPARE(m_world->server().lastRequest(m_call).authOk, true);
    QCOMPARE(screen->tableView()->numberOfRows(0), 0);
    QVERIFY(screen->movedCarLog().isEmpty());
}

void TestCarMoved::recordMissingFields()
{
    QJsonObject reply{{"errCode", 0}, {"msg", "成功"}};
    // Entries that are not objects describe no request: no blank rows.
    reply.insert("resultData",
                 QJsonArray{QJsonObject{{"time", "2026-04-01 10:00:00"}},
                            7,
                            "x",
                            QJsonValue(),
                            QJsonObject{{"vehicleNum", QJsonValue::Null}, {"address", 5}}});
    m_world->server().replyWith(m_call, reply);
    CarMovedViewController *screen = open();
    QVERIFY(screen);
    // Of the five entries, only the two objects become rows. The first has no plate, so it shows
    // the bare 岚 prefix and an empty place. The second has a null plate and a numeric address, and
    // it still gets a row: the number shows as the text "5" and the image is not null.
    QCOMPARE(screen->tableView()->numberOfRows(0), 2);
    QCOMPARE(cell(screen, 0)->storeName()->text(), QStringLiteral("岚"));
    QCOMPARE(cell(screen, 0)->address()->text(), QStringLiteral("2026-04-01 10:00:00"));
    QVERIFY(cell(screen, 0)->apart()->text().isEmpty());
    QCOMPARE(cell(screen, 1)->apart()->text(), QStringLiteral("5"));
    QVERIFY(!cell(screen, 1)->imageview()->image().isNull());
}

void TestCarMoved::longHistoryScrollsToItsLastRow()
{
    QJsonArray moves;
    for (int i = 0; i < 10; ++i)
        moves.append(QJsonObject{{"vehicleNum", QStringLiteral("A1000%1").arg(i)},
                                 {"time", "2026-04-01 10:00:00"}});
    m_world->server().replyWith(m_call, QJsonObject{{"errCode", 0}, {"resultData", moves}});
    CarMovedViewController *screen = open();
    QVERIFY(screen);
    QCOMPARE(screen->tableView()->numberOfRows(0), 10);
    QVERIFY(lastRowShowsWhole(screen->tableView()));
    QCOMPARE(cell(screen, 9)->storeName()->text(), QStringLiteral("岚A10009"));
}

void TestCarMoved::refusalAndFailureLeaveTheListEmpty()
{
    // One world goes through three failures in turn. A refusal with code 6 shows the service's own
    // message. Each screen is opened with open(false) so its toast is still up, then popped and
    // settled before the next push.
    m_world->server().refuse(m_call, QStringLiteral("6"), QStringLiteral("请先登录"));
    CarMovedViewController *screen = open(false);
    QVERIFY(screen);
    QVERIFY(CarMoveWorld::toastShown(QStringLiteral("请先登录")));
    QCOMPARE(screen->tableView()->numberOfRows(0), 0);

    m_world->server().failWithStatus(m_call, 500);
    m_world->nav->popViewController(false);
    m_world->settle();
    screen = open(false);
    QVERIFY(screen);
    QVERIFY(CarMoveWorld::toastShown(QStringLiteral("服务器异常，请稍后再试。")));
    QCOMPARE(screen->tableView()->numberOfRows(0), 0);

    m_world->nav->popViewController(false);
    m_world->settle();
    // After clearSent, sentCount counts only what the third push sends.
    m_world->env->clearSent();
    m_world->session()->setNetWorking(false);
    // Pushed directly rather than through open, because with networking off no reply is expected.
    m_world->nav->pushViewController(new CarMovedViewController, false);
    QVERIFY(CarMoveWorld::toastShown(QStringLiteral("网络不可用，请检查网络连接。")));
    QCOMPARE(m_world->env->sentCount(m_call), 0);
}

// Each data row puts one value into the plate, time and address fields of two identical records.
// The values are the hostile long values, an ordinary plate, and a place named as a little too
// wide for the place label.
void TestCarMoved::rowsShowTheStartInOneFont_data()
{
    QTest::addColumn<QString>("value");
    for (const auto &[kind, value] : LongValues::hostile())
        QTest::newRow(kind) << value;
    QTest::newRow("ordinary") << QStringLiteral("AK3092");
    QTest::newRow("a place a little too wide")
        << QStringLiteral("澜州市公安局滨河分局长澜路派出所对面100号");
}

void TestCarMoved::rowsShowTheStartInOneFont()
{
    QFETCH(QString, value);
    const QJsonObject item{{"vehicleNum", value}, {"time", value}, {"address", value}};
    m_world->server().replyWith(
        m_call, {{"errCode", 0}, {"msg", "成功"}, {"resultData", QJsonArray{item, item}}});
    CarMovedViewController *screen = open();
    QVERIFY(screen);
    QCOMPARE(screen->tableView()->visibleCells().size(), 2);
    for (TableViewCell *row : screen->tableView()->visibleCells()) {
        auto *moved = qobject_cast<CarMovedCell *>(row);
        QVERIFY(moved);
        for (const QLabel *label : {static_cast<QLabel *>(moved->storeName()),
                                    static_cast<QLabel *>(moved->address()),
                                    static_cast<QLabel *>(moved->apart())}) {
            // An empty result means LongValues found nothing wrong with this label inside its row.
            QCOMPARE(LongValues::fault(label, row), QString());
            // One font for the three lines: only the place shrinks, and only to fit.
            QCOMPARE(label->font(), moved->font());
        }
        const auto *place = qobject_cast<const TruncatingLabel *>(moved->apart());
        QVERIFY(place);
        // The place keeps the cell's font exactly when its text, measured in that font, fits the
        // label's content width. For example, a place 300 px wide in a 250 px label must be shown
        // in another font.
        const int placeWidth = QFontMetrics(moved->font()).horizontalAdvance(place->text());
        const bool fits = placeWidth <= place->contentsRect().width();
        QCOMPARE(place->shownFont() == moved->font(), fits);
    }
    saveScreenshot(Application::shared().window(),
                   QStringLiteral("carmove-history-long-%1").arg(QTest::currentDataTag()));
}

ZOR_TEST_MAIN(TestCarMoved)
#include "tst_carmoved.moc"
