/*
 * Drives the vehicle screens end to end against a simulated server that lives in a fresh
 * VehicleWorld for each test. Each test logs in, pushes the vehicle list and waits for its first
 * load to end. It then taps, long-presses, types or pushes detail and form screens, and checks the
 * requests sent, the toasts shown and what the screens display. Server behaviour is set per call
 * name with replyWith, refuse, failWithStatus and hold/release, and clearOverrides drops those
 * settings. The sent log is cleared just before the step under test, so the call names can be
 * compared in order. Small helpers open the list, reach a row's cell, hold a press for a set time,
 * confirm a delete through the alert and open a row's details.
 */
#include "pickertesting.h"
#include "testmain.h"
#include "vehicletesting.h"

#include "handlers_vehicles.h"
#include "usercentre/myzorviewcontroller.h"
#include "vehicles/addcarviewcontroller.h"
#include "vehicles/cardetailsviewcontroller.h"
#include "vehicles/jiashizhengviewcontroller.h"
#include "vehicles/mycarviewcontroller.h"
#include "vehicles/weizhangviewcontroller.h"
#include "widgets/accountform.h"
#include "widgets/borderedbutton.h"
#include "widgets/platepickers.h"

#include "platform/ui/controls/imageview.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/truncatinglabel.h"
#include "platform/ui/refreshcontrol.h"
#include "platform/ui/table/tableview.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {
// Call names as the sent log and the server overrides know them; the list fetch itself is
// kVehiclesCall.
const QString Delete = QStringLiteral("vehicle_delVehicle");
const QString Subscribe = QStringLiteral("feeder_addRss");
const QString Unsubscribe = QStringLiteral("feeder_delRss");
const QString Violations = QStringLiteral("trafficInfo_selectJDCWZXX");
const QString Add = QStringLiteral("vehicle_addVehicle");

// Reduces the sent log to its call names in sending order, so a whole chain such as unsubscribe,
// delete, reload compares as one QStringList; an empty log gives an empty list.
QStringList calls(const QList<SentRequest> &sent)
{
    QStringList names;
    for (const SentRequest &request : sent)
        names << request.call;
    return names;
}
} // namespace

// The user's vehicles: the list, deleting, the details with subscription and query, adding.
class TestMyCars : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void listShowsTheServersVehicles();
    void callerMarkerGivesTheBackItem();
    void emptyListAndRefusals();
    void noNetworkEndsTheRefresh();
    void longPressAsksBeforeDeleting();
    void deleteOfAnUnsubscribedVehicle();
    void deleteOfASubscribedVehicleCancelsFirst();
    void firstOfTheTwoCallsFailing();
    void secondOfTheTwoCallsFailing();
    void subscriptionKeepsButtonAndIdInStep();
    void subscribeReplyWithoutId();
    void detailsQueryTheStoredVehicle();
    void detailsQueryFailures();
    void addFormChecks_data();
    void addFormChecks();
    void addFormTypingAndRefusals();
    void addedVehicleShowsInTheList();
    void addFormWithoutTheCodeTables();
    void acceptedWithoutMessageShowsNoToast_data();
    void acceptedWithoutMessageShowsNoToast();

private:
    // Both arguments default to the user whose server record holds two vehicles; passing the 10003
    // login gives a user who starts with none.
    MyCarViewController *open(const QString &userId = QStringLiteral("10001"),
                              const QString &password = QStringLiteral("lanhe123"));
    VehicleCell *cell(int row) const;
    void pressLong(int row, int ms);
    void confirmDelete(int row);
    CarDetailsViewController *details(int row);

    // Rebuilt in init and reset in cleanup, so server overrides, the network flag, the toast log
    // and the sent log never carry from one test into the next.
    std::unique_ptr<VehicleWorld> w;
    // Set by open(); cell, pressLong, confirmDelete and details all read it, so open() must have
    // succeeded before any of them is used.
    MyCarViewController *m_list = nullptr;
};

void TestMyCars::init()
{
    w = std::make_unique<VehicleWorld>();
}

void TestMyCars::cleanup()
{
    // The list pointer is dropped before the world goes, so no pointer into the finished world is
    // left behind.
    m_list = nullptr;
    w.reset();
}

// Gets its result by logging in, pushing the list and polling until the refresh header stops
// refreshing, which marks the first load as answered. It returns null when that wait times out, so
// each test can QVERIFY the call.
MyCarViewController *TestMyCars::open(const QString &userId, const QString &password)
{
    w->logIn(userId, password);
    m_list = w->push(new MyCarViewController);
    // QTest::qWaitFor polls for up to five seconds by default before it gives up.
    if (!QTest::qWaitFor([this] { return !m_list->refreshHeader()->isRefreshing(); }))
        return nullptr;
    w->settle();
    return m_list;
}

VehicleCell *TestMyCars::cell(int row) const
{
    // Rows are addressed as {section 0, row}; the static_cast relies on every row of this table
    // being a VehicleCell.
    return static_cast<VehicleCell *>(m_list->tableview()->cellForRow({0, row}));
}

void TestMyCars::pressLong(int row, int ms)
{
    // Presses the centre of the row's content view and moves the environment clock by ms without
    // releasing, so the caller decides whether the press ends as a tap or stays down past the
    // threshold.
    QWidget *content = cell(row)->contentView();
    const QPoint at = content->rect().center();
    QTest::mousePress(content, Qt::LeftButton, {}, at);
    w->env->advance(ms);
}

void TestMyCars::confirmDelete(int row)
{
    // Holds for exactly LongPressMs, the length the long-press test shows is enough to raise the
    // confirmation. It then releases and picks button 1, which is the confirm button because the
    // titles run cancel, confirm.
    pressLong(row, VehicleCell::LongPressMs);
    AlertView *alert = VehicleWorld::alert();
    QVERIFY(alert);
    // The release comes only after the alert is up; the long-press test shows that a release made
    // this way opens no details.
    QTest::mouseRelease(cell(row)->contentView(), Qt::LeftButton);
    alert->clickButton(1);
}

CarDetailsViewController *TestMyCars::details(int row)
{
    // Returns null when the tap left some other screen on top, which lets callers QVERIFY the
    // result.
    m_list->tableview()->tapRow({0, row});
    w->settle();
    return w->top<CarDetailsViewController>();
}

void TestMyCars::listShowsTheServersVehicles()
{
    QVERIFY(open());
    QCOMPARE(m_list->title(), QStringLiteral("我的车辆"));
    // The list refuses the back-swipe gesture.
    QVERIFY(m_list->isGestureProtected());
    // Opening the list records the my_vehicle event and begins the MyCarView page in analytics.
    QVERIFY(w->analytics->events().contains(QStringLiteral("my_vehicle")));
    QVERIFY(w->analytics->pagesBegun().contains(QStringLiteral("MyCarView")));
    // The list request carries the logged-in user's id and nothing else.
    const SentRequest sent = w->env->lastSent(kVehiclesCall);
    QCOMPARE(sent.info, QJsonObject({{QStringLiteral("userId"), QStringLiteral("10001")}}));
    // The default user has two vehicles: row 0 is subscribed and row 1 is not, and the delete and
    // subscription tests below depend on that split.
    QCOMPARE(m_list->tableview()->numberOfRows(0), 2);
    // The title keeps its leading space and the whole plate, province prefix included.
    QCOMPARE(cell(0)->titleLab()->text(), QStringLiteral(" 车牌号码: 岚A8K261"));
    QCOMPARE(cell(0)->detailLab()->text(), QStringLiteral("已经订阅"));
    QCOMPARE(cell(1)->detailLab()->text(), QStringLiteral("还未订阅"));
    QCOMPARE(m_list->tableview()->rectForRow({0, 0}).height(), 60.0);
    // The state is in 14 points in the row's right quarter; where it has less room its font
    // shrinks to fit rather than the text being cut.
    auto *state = qobject_cast<TruncatingLabel *>(cell(0)->detailLab());
    QVERIFY(state);
    QCOMPARE(state->shownFont().pixelSize(), 14);
    // The state text is drawn in the blue given by 0, 0.502, 1.0 in RGB fractions.
    QCOMPARE(state->palette().color(QPalette::WindowText), QColor::fromRgbF(0, 0.502, 1.0));
    QVERIFY(!m_list->emptyLabel()->isVisible());
    QCOMPARE(m_list->addButton()->text(), QStringLiteral("添 加"));
    // The screenshot is taken before the label is squeezed, so it shows the normal layout.
    saveScreenshot(Application::shared().window(), QStringLiteral("vehicles-mycars"));
    // At 45 pixels wide the label has too little room for 14-pixel text, so it takes the shrinking
    // path: the font drops below 14 while the shown text stays whole.
    state->resize(45, state->height());
    QVERIFY(state->shownFont().pixelSize() < 14);
    QCOMPARE(state->shownText(), QStringLiteral("已经订阅"));

    // Opened from the menu the left item is the menu button: it pops nothing.
    m_list->navigationItem()->leftBarButtonItem()->trigger();
    w->settle();
    QCOMPARE(w->top<MyCarViewController>(), m_list);
}

void TestMyCars::callerMarkerGivesTheBackItem()
{
    w->logIn();
    registerVehicleScreens();
    // Opening the first row of the user centre hands the list the MyZOR marker. With that marker
    // the left item pops back to the centre, unlike the menu case, where it pops nothing.
    auto *centre = w->push(new MyZORViewController);
    centre->openRow(0);
    w->settle();
    auto *cars = w->top<MyCarViewController>();
    QVERIFY(cars);
    QCOMPARE(cars->Myzor(), QStringLiteral("MyZOR"));
    // QTRY_VERIFY polls for up to five seconds by default, so the first load has ended before back
    // is triggered.
    QTRY_VERIFY(!cars->refreshHeader()->isRefreshing());
    cars->navigationItem()->leftBarButtonItem()->trigger();
    w->settle();
    QCOMPARE(w->nav->topViewController(), centre);
}

void TestMyCars::emptyListAndRefusals()
{
    // A user with no vehicle.
    QVERIFY(open(QStringLiteral("10003"), QStringLiteral("qwerty12")));
    QCOMPARE(m_list->tableview()->numberOfRows(0), 0);
    QVERIFY(m_list->emptyLabel()->isVisible());
    QCOMPARE(m_list->emptyLabel()->text(), QStringLiteral("暂无车辆信息。"));
    // Exactly one child named emptyLabel exists in the view, so showing the text again has not
    // stacked a second label.
    QCOMPARE(m_list->view()->findChildren<QLabel *>(QStringLiteral("emptyLabel")).size(), 1);
    saveScreenshot(Application::shared().window(), QStringLiteral("vehicles-mycars-empty"));

    // A reply with vehicles hides the text again; one without the key counts as none.
    // Entries that are not objects describe no vehicle: no blank rows.
    const QJsonObject one{{QStringLiteral("vehicleNum"), QStringLiteral("岚C3M915")},
                          {QStringLiteral("vehicleId"), QStringLiteral("V9")}};
    // The array holds a number, one object, a string, a null and an empty array. Only the object
    // becomes a row, so exactly one row appears, and with no feed id it shows as unsubscribed.
    w->server().replyWith(kVehiclesCall,
                          {{QStringLiteral("errCode"), QStringLiteral("0")},
                           {QStringLiteral("vehicles"),
                            QJsonArray{7, one, QStringLiteral("V8"), QJsonValue(), QJsonArray{}}}});
    m_list->refreshHeader()->beginRefreshing();
    QTRY_COMPARE(m_list->tableview()->numberOfRows(0), 1);
    QVERIFY(!m_list->emptyLabel()->isVisible());
    QCOMPARE(cell(0)->detailLab()->text(), QStringLiteral("还未订阅"));

    // A refusal leaves the rows that were there.
    w->server().refuse(kVehiclesCall, QStringLiteral("6"), QStringLiteral("请先登录"));
    m_list->refreshHeader()->beginRefreshing();
    QTRY_VERIFY(VehicleWorld::toastShown(QStringLiteral("请先登录")));
    QVERIFY(!m_list->refreshHeader()->isRefreshing());
    QCOMPARE(m_list->tableview()->numberOfRows(0), 1);
    QVERIFY(!m_list->emptyLabel()->isVisible());

    // An accepted reply with no vehicles key at all empties the table and brings the empty text
    // back.
    w->server().replyWith(kVehiclesCall, {{QStringLiteral("errCode"), QStringLiteral("0")}});
    m_list->refreshHeader()->beginRefreshing();
    QTRY_COMPARE(m_list->tableview()->numberOfRows(0), 0);
    QVERIFY(m_list->emptyLabel()->isVisible());

    // A refresh hides the text; a refused or failed one leaves it hidden over the empty list,
    // and only the next list brings it back.
    enum Ending { Refused, Failed };
    // Each pass starts with the text visible. The refresh hides it at once and it stays hidden
    // after the refusal or the 500. After 3000 ms an empty accepted list shows it again, which
    // leaves it visible for the next pass.
    for (const Ending ending : {Refused, Failed}) {
        if (ending == Refused)
            w->server().refuse(kVehiclesCall, QStringLiteral("6"), QStringLiteral("请先登录"));
        else
            w->server().failWithStatus(kVehiclesCall, 500);
        m_list->refreshHeader()->beginRefreshing();
        QVERIFY(!m_list->emptyLabel()->isVisible());
        // replies() must report true before the refresh state is read, so the header is checked
        // after the answer has come back.
        QVERIFY(w->replies());
        QVERIFY(!m_list->refreshHeader()->isRefreshing());
        QVERIFY(!m_list->emptyLabel()->isVisible());
        w->settle(3000);
        w->server().replyWith(kVehiclesCall, {{QStringLiteral("errCode"), QStringLiteral("0")}});
        m_list->refreshHeader()->beginRefreshing();
        QVERIFY(w->replies());
        QVERIFY(m_list->emptyLabel()->isVisible());
    }
    // Without network nothing goes out, and the text stays as it was.
    w->session()->setNetWorking(false);
    m_list->refreshHeader()->beginRefreshing();
    QVERIFY(VehicleWorld::toastShown(QStringLiteral("网络不可用，请检查网络连接。")));
    QVERIFY(m_list->emptyLabel()->isVisible());
}

void TestMyCars::noNetworkEndsTheRefresh()
{
    QVERIFY(open());
    // The log is cleared after the first load, so the zero count below covers the offline refresh
    // alone; the two rows loaded earlier stay.
    w->env->clearSent();
    w->session()->setNetWorking(false);
    m_list->refreshHeader()->beginRefreshing();
    QVERIFY(VehicleWorld::toastShown(QStringLiteral("网络不可用，请检查网络连接。")));
    QVERIFY(!m_list->refreshHeader()->isRefreshing());
    QCOMPARE(w->env->sentCount(kVehiclesCall), 0);
    QCOMPARE(m_list->tableview()->numberOfRows(0), 2);
}

void TestMyCars::longPressAsksBeforeDeleting()
{
    QVERIFY(open());
    w->env->clearSent();
    // A shorter press asks nothing: let go, it is a tap that opens the vehicle.
    pressLong(1, VehicleCell::LongPressMs - 100);
    QVERIFY(!VehicleWorld::alert());
    QTest::mouseRelease(cell(1)->contentView(), Qt::LeftButton);
    w->settle(100);
    QVERIFY(!VehicleWorld::alert());
    QVERIFY(w->top<CarDetailsViewController>());
    // Popping without animation brings the list back, and it starts a reload. That reload is
    // waited out and its request cleared, so it does not spoil the empty-log check below.
    w->nav->popViewController(false);
    w->settle();
    QTRY_VERIFY(!m_list->refreshHeader()->isRefreshing());
    w->env->clearSent();

    // At 1.0 s the confirmation comes while the finger is still down.
    pressLong(1, VehicleCell::LongPressMs);
    AlertView *alert = VehicleWorld::alert();
    QVERIFY(alert);
    QCOMPARE(alert->title(), QStringLiteral("删除提示"));
    QCOMPARE(alert->message(), QStringLiteral("确定删除该车辆？"));
    QCOMPARE(alert->buttonTitles(), QStringList({QStringLiteral("取消"), QStringLiteral("确定")}));
    QTest::mouseRelease(cell(1)->contentView(), Qt::LeftButton);
    saveScreenshot(Application::shared().window(), QStringLiteral("vehicles-mycars-delete"));
    // Button 0 is cancel: nothing is sent and the list stays on top.
    alert->clickButton(0);
    w->settle();
    QVERIFY(w->env->sent().isEmpty());
    // The press opened no details either.
    QCOMPARE(w->top<MyCarViewController>(), m_list);
}

void TestMyCars::deleteOfAnUnsubscribedVehicle()
{
    QVERIFY(open());
    w->env->clearSent();
    // Row 1 has no subscription, so the delete goes out alone and names its vehicle id.
    confirmDelete(1);
    QCOMPARE(calls(w->env->sent()), QStringList{Delete});
    QCOMPARE(w->env->lastSent(Delete).info,
             QJsonObject({{QStringLiteral("vehicleId"), QStringLiteral("V10002")}}));
    QTRY_VERIFY(VehicleWorld::toastShown(QStringLiteral("删除成功")));
    // The list is not edited in place: it reloads from the server.
    QTRY_COMPARE(m_list->tableview()->numberOfRows(0), 1);
    QCOMPARE(calls(w->env->sent()), QStringList({Delete, kVehiclesCall}));
    QCOMPARE(cell(0)->titleLab()->text(), QStringLiteral(" 车牌号码: 岚A8K261"));
}

void TestMyCars::deleteOfASubscribedVehicleCancelsFirst()
{
    QVERIFY(open());
    w->env->clearSent();
    // Holding the unsubscribe keeps it unanswered, so right after the confirmation it is the only
    // call sent: the delete waits for its answer.
    w->server().hold(Unsubscribe);
    confirmDelete(0);
    QCOMPARE(calls(w->env->sent()), QStringList{Unsubscribe});
    QCOMPARE(w->env->lastSent(Unsubscribe).info,
             QJsonObject({{QStringLiteral("feedId"), QStringLiteral("F20001")}}));
    // The cancel runs without an overlay.
    QVERIFY(ProgressOverlay::overlaysOn(m_list->view()).isEmpty());
    QTRY_COMPARE(w->server().heldCount(Unsubscribe), 1);
    // Once the held reply is released, the delete and then the reload follow in that order, and
    // the server keeps one vehicle for the user.
    w->server().release(Unsubscribe);
    QTRY_COMPARE(m_list->tableview()->numberOfRows(0), 1);
    QCOMPARE(calls(w->env->sent()), QStringList({Unsubscribe, Delete, kVehiclesCall}));
    QCOMPARE(VehicleService::vehiclesOf(w->server(), QStringLiteral("10001")).size(), 1);
}

void TestMyCars::firstOfTheTwoCallsFailing()
{
    QVERIFY(open());
    w->env->clearSent();
    // A refused unsubscribe stops the chain. The toast is the generic delete failure rather than
    // the server's text, no delete is sent, and row 0 stays subscribed.
    w->server().refuse(Unsubscribe, QStringLiteral("2"), QStringLiteral("未找到该订阅"));
    confirmDelete(0);
    QTRY_VERIFY(VehicleWorld::toastShown(QStringLiteral("删除失败，请稍后重试。")));
    w->settle();
    QCOMPARE(calls(w->env->sent()), QStringList{Unsubscribe});
    QCOMPARE(m_list->tableview()->numberOfRows(0), 2);
    QCOMPARE(cell(0)->detailLab()->text(), QStringLiteral("已经订阅"));

    // clearOverrides drops the refusal first, so the 500 is the only override in force; an HTTP
    // failure gives the server-error toast and still stops before the delete.
    w->server().clearOverrides();
    w->server().failWithStatus(Unsubscribe, 500);
    w->env->clearSent();
    confirmDelete(0);
    QTRY_VERIFY(VehicleWorld::toastShown(QStringLiteral("服务器异常，请稍后再试。")));
    w->settle();
    QCOMPARE(calls(w->env->sent()), QStringList{Unsubscribe});
}

void TestMyCars::secondOfTheTwoCallsFailing()
{
    QVERIFY(open());
    w->env->clearSent();
    // Here the unsubscribe succeeds and the delete is refused. This time the server's own message
    // is the toast.
    w->server().refuse(Delete, QStringLiteral("2"), QStringLiteral("车辆删除失败"));
    confirmDelete(0);
    QTRY_VERIFY(VehicleWorld::toastShown(QStringLiteral("车辆删除失败")));
    // The subscription is gone on the server: the list reloads and says so.
    QTRY_COMPARE(calls(w->env->sent()), QStringList({Unsubscribe, Delete, kVehiclesCall}));
    QTRY_VERIFY(!m_list->refreshHeader()->isRefreshing());
    QCOMPARE(m_list->tableview()->numberOfRows(0), 2);
    QCOMPARE(cell(0)->detailLab()->text(), QStringLiteral("还未订阅"));
}

void TestMyCars::subscriptionKeepsButtonAndIdInStep()
{
    QVERIFY(open());
    // values() lists the record's four shown fields in order; the last one is the type's name,
    // looked up from the stored type code.
    CarDetailsViewController *screen = details(1);
    QVERIFY(screen);
    QCOMPARE(screen->title(), QStringLiteral("车辆详情"));
    QCOMPARE(screen->values(),
             QStringList({QStringLiteral("TZ210XS0052607"),
                          QStringLiteral("LGXC74C40P0052607"),
                          QStringLiteral("岚BD5207"),
                          QStringLiteral("小型新能源汽车")}));
    QCOMPARE(screen->cancelBtn()->text(), QStringLiteral("订阅违法信息"));
    saveScreenshot(Application::shared().window(), QStringLiteral("vehicles-car-details"));

    // cancelBtn both subscribes and cancels, depending on whether the record holds a feed id. This
    // first tap subscribes with the plate, the type code and the user id.
    VehicleWorld::tap(screen->cancelBtn());
    QCOMPARE(w->env->lastSent(Subscribe).info,
             QJsonObject({{QStringLiteral("CPHM"), QStringLiteral("岚BD5207")},
                          {QStringLiteral("CPZL"), QStringLiteral("52")},
                          {QStringLiteral("userId"), QStringLiteral("10001")}}));
    // The submitting overlay is up at once, before the reply arrives.
    QCOMPARE(ProgressOverlay::overlaysOn(screen->view()).first()->text(),
             QStringLiteral("正在提交中..."));
    QTRY_COMPARE(screen->cancelBtn()->text(), QStringLiteral("取消订阅"));
    QVERIFY(VehicleWorld::toastShown(QStringLiteral("订阅成功")));
    // The feed id from the reply is stored on the screen's model, and the list's record for the
    // same row carries the same id.
    const QString feedId = screen->model()->feedId;
    QVERIFY(!feedId.isEmpty());
    QCOMPARE(m_list->carsArray().at(1)->feedId, feedId); // the list's own record

    VehicleWorld::tap(screen->cancelBtn());
    // Cancelling sends that id, then clears it and turns the button back to subscribe.
    QCOMPARE(w->env->lastSent(Unsubscribe).info, QJsonObject({{QStringLiteral("feedId"), feedId}}));
    QTRY_COMPARE(screen->cancelBtn()->text(), QStringLiteral("订阅违法信息"));
    QCOMPARE(screen->model()->feedId, QString());

    // A refusal changes nothing.
    w->server().refuse(Subscribe, QStringLiteral("1"), QStringLiteral("该车辆已订阅违法信息"));
    VehicleWorld::tap(screen->cancelBtn());
    QTRY_VERIFY(VehicleWorld::toastShown(QStringLiteral("该车辆已订阅违法信息")));
    QCOMPARE(screen->cancelBtn()->text(), QStringLiteral("订阅违法信息"));
    QCOMPARE(screen->model()->feedId, QString());
    // Overrides are cleared so the next tap gets the server's normal acceptance.
    w->server().clearOverrides();

    // Back on the list, which reloads and shows what the server holds.
    VehicleWorld::tap(screen->cancelBtn());
    QTRY_COMPARE(screen->cancelBtn()->text(), QStringLiteral("取消订阅"));
    // Back on the list the reload shows the subscription the server now holds for row 1.
    w->nav->popViewController(false);
    w->settle();
    QTRY_VERIFY(!m_list->refreshHeader()->isRefreshing());
    QCOMPARE(cell(1)->detailLab()->text(), QStringLiteral("已经订阅"));

    // No network: nothing sent.
    screen = details(1);
    w->env->clearSent();
    w->session()->setNetWorking(false);
    VehicleWorld::tap(screen->cancelBtn());
    QVERIFY(VehicleWorld::toastShown(QStringLiteral("网络不可用，请检查网络连接。")));
    QVERIFY(w->env->sent().isEmpty());
}

void TestMyCars::subscribeReplyWithoutId()
{
    QVERIFY(open());
    CarDetailsViewController *screen = details(1);
    // The reply is accepted with a message but has no feederId: the message becomes the toast, no
    // id is stored, and a further tap subscribes again.
    w->server().replyWith(Subscribe,
                          {{QStringLiteral("errCode"), QStringLiteral("0")},
                           {QStringLiteral("msg"), QStringLiteral("订阅已受理")}});
    VehicleWorld::tap(screen->cancelBtn());
    QTRY_VERIFY(VehicleWorld::toastShown(QStringLiteral("订阅已受理")));
    // Nothing to cancel later: the button offers the subscription again.
    QCOMPARE(screen->cancelBtn()->text(), QStringLiteral("订阅违法信息"));
    QCOMPARE(screen->model()->feedId, QString());
    w->env->clearSent();
    VehicleWorld::tap(screen->cancelBtn());
    QCOMPARE(calls(w->env->sent()), QStringList{Subscribe});
}

void TestMyCars::detailsQueryTheStoredVehicle()
{
    QVERIFY(open());
    CarDetailsViewController *screen = details(0);
    // The query splits the stored plate: for 岚A8K261, FZJG gets the first two characters, 岚A, and
    // HPHM the remaining five, 8K261. HPZL is the type code and pageNo asks for page 1.
    VehicleWorld::tap(screen->queryButton());
    const QJsonObject expected{{QStringLiteral("CLSBDH"), QStringLiteral("LFV2A21K0N3018261")},
                               {QStringLiteral("FDJH"), QStringLiteral("N3018261")},
                               {QStringLiteral("FZJG"), QStringLiteral("岚A")},
                               {QStringLiteral("HPHM"), QStringLiteral("8K261")},
                               {QStringLiteral("HPZL"), QStringLiteral("02")},
                               {QStringLiteral("pageNo"), QStringLiteral("1")}};
    QCOMPARE(w->env->lastSent(Violations).info, expected);
    QTRY_VERIFY(w->top<WeiZhangViewController>());
    w->settle();
    // The violations screen shows three rows, and the details screen's back item has an empty
    // title.
    QCOMPARE(w->top<WeiZhangViewController>()->tableView()->numberOfRows(0), 3);
    QCOMPARE(screen->navigationItem()->backBarButtonItem()->title(), QString());

    // A stored plate in lower case goes as it is; one too short to split is not sent.
    auto car = std::make_shared<VehicleModel>();
    // The lower-case plate is split the same way, and 8k261 goes out unchanged, not upper-cased;
    // type code 02 shows as 小型汽车.
    car->vehicleNum = QStringLiteral("岚a8k261");
    car->vehicleType = QStringLiteral("02");
    auto *lower = new CarDetailsViewController;
    lower->setModel(car);
    w->push(lower);
    QCOMPARE(lower->values().at(3), QStringLiteral("小型汽车"));
    VehicleWorld::tap(lower->queryButton());
    QCOMPARE(w->env->lastSent(Violations).info.value(QStringLiteral("HPHM")).toString(),
             QStringLiteral("8k261"));
    w->settle();
    // The same model is reused. A one-character plate cannot be split, so the plate toast shows
    // and nothing is sent; the unknown type code 77 shows as 未知.
    car->vehicleNum = QStringLiteral("岚");
    car->vehicleType = QStringLiteral("77");
    auto *broken = new CarDetailsViewController;
    broken->setModel(car);
    w->push(broken);
    QCOMPARE(broken->values().at(3), QStringLiteral("未知"));
    w->env->clearSent();
    VehicleWorld::tap(broken->queryButton());
    QVERIFY(VehicleWorld::toastShown(QStringLiteral("请输入正确的车牌号码")));
    QVERIFY(w->env->sent().isEmpty());
}

void TestMyCars::detailsQueryFailures()
{
    QVERIFY(open());
    CarDetailsViewController *screen = details(0);
    // A refused query shows the generic query-failed toast; the server's message never reaches the
    // toast log.
    w->server().refuse(Violations, QStringLiteral("2"), QStringLiteral("服务端说明"));
    VehicleWorld::tap(screen->queryButton());
    QTRY_VERIFY(VehicleWorld::toastShown(QStringLiteral("查询失败")));
    QVERIFY(!w->toastLog().contains(QStringLiteral("服务端说明")));

    // A time-out on the client's clock, while the service holds the reply.
    w->server().clearOverrides();
    // The held query gets no reply. Moving the client clock on 16000 ms brings the timeout toast,
    // and the overlay is gone or fading out.
    w->server().hold(Violations);
    VehicleWorld::tap(screen->queryButton());
    QTRY_COMPARE(w->server().heldCount(Violations), 1);
    w->env->advance(16000);
    QTRY_VERIFY(VehicleWorld::toastShown(QStringLiteral("请求超时。")));
    QVERIFY(ProgressOverlay::overlaysOn(screen->view()).isEmpty()
            || ProgressOverlay::overlaysOn(screen->view()).first()->isHiding());
    // The reply released after the timeout pushes nothing: the details screen stays on top.
    w->server().release(Violations);
    w->settle();
    QCOMPARE(w->top<CarDetailsViewController>(), screen);
}

void TestMyCars::addFormChecks_data()
{
    // Each row gives the network state, the plate and the identifier typed, and the one toast
    // expected.
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("plate");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("toast");
    // Offline, the network check comes first, even with every field empty.
    QTest::newRow("no network, empty form") << false << ""
                                            << "" << QStringLiteral("网络不可用，请检查网络连接。");
    // A plate of three characters with no identifier gets the completeness toast, so completeness
    // is checked before the plate format.
    QTest::newRow("completeness before the plate") << true << "6P3"
                                                   << "" << QStringLiteral("填写信息不完整。");
    // With all fields filled, a four-character plate is still rejected by the plate check.
    QTest::newRow("four characters")
        << true << "6P30"
        << "LHGCR2650N8061630" << QStringLiteral("请输入正确的车牌号码");
}

void TestMyCars::addFormChecks()
{
    QFETCH(bool, network);
    QFETCH(QString, plate);
    QFETCH(QString, identifier);
    QFETCH(QString, toast);
    QVERIFY(open());
    VehicleWorld::tap(m_list->addButton());
    w->settle();
    // The form is presented, not pushed, so presentedTop finds it.
    auto *form = w->presentedTop<AddCarViewController>();
    QVERIFY(form);
    typeText(form->HPHM(), plate);
    typeText(form->CLSBDH(), identifier);
    // The network is switched only after typing, so only the confirm tap runs offline.
    w->session()->setNetWorking(network);
    w->env->clearSent();
    VehicleWorld::tap(form->confirmButton());
    QVERIFY(VehicleWorld::toastShown(toast));
    // No add request goes out, and the form stays presented.
    QCOMPARE(w->env->sentCount(Add), 0);
    QCOMPARE(w->presentedTop<AddCarViewController>(), form);
}

void TestMyCars::addFormTypingAndRefusals()
{
    QVERIFY(open());
    VehicleWorld::tap(m_list->addButton());
    w->settle();
    auto *form = w->presentedTop<AddCarViewController>();
    QCOMPARE(form->title(), QStringLiteral("请正确填写车辆信息"));
    // The form opens on the small-car type and on the prefix for the session's city.
    QCOMPARE(form->CheType()->text(), QStringLiteral("小型汽车"));
    QCOMPARE(form->FZJG()->text(), QStringLiteral("岚A")); // the capital, the session's city
    // Typed plate text is upper-cased and cut to five characters: 6p30qz becomes 6P30Q.
    typeText(form->HPHM(), QStringLiteral("6p30qz"));
    QCOMPARE(form->HPHM()->text(), QStringLiteral("6P30Q"));
    typeText(form->CLSBDH(), QStringLiteral("lhgcr2650n8061630"));
    QCOMPARE(form->CLSBDH()->text(), QStringLiteral("LHGCR2650N8061630"));
    typeText(form->FDJH(), QStringLiteral("r20a"));
    QCOMPARE(form->FDJH()->text(), QStringLiteral("R20A"));
    // A letter typed in the middle is upper-cased where it went, the cursor staying after it.
    for (TextField *field : {form->CLSBDH(), form->FDJH()}) {
        const QString typed = field->text();
        field->setCursorPosition(2);
        QTest::keyClick(field, 'x');
        QCOMPARE(field->text(), QString(typed.left(2) + QLatin1Char('X') + typed.mid(2)));
        QCOMPARE(field->cursorPosition(), 3);
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), typed);
    }
    saveScreenshot(Application::shared().window(), QStringLiteral("vehicles-add"));

    // The wrong engine number: the server's "1" keeps the form with its message.
    VehicleWorld::tap(form->confirmButton());
    // vehicleNum joins the prefix and the plate, 岚A plus 6P30Q. HPZL 02 is the small-car default,
    // and the identifier and engine number go upper-cased.
    QCOMPARE(w->env->lastSent(Add).info,
             QJsonObject({{QStringLiteral("CLSBDH"), QStringLiteral("LHGCR2650N8061630")},
                          {QStringLiteral("FDJH"), QStringLiteral("R20A")},
                          {QStringLiteral("HPZL"), QStringLiteral("02")},
                          {QStringLiteral("userId"), QStringLiteral("10001")},
                          {QStringLiteral("vehicleNum"), QStringLiteral("岚A6P30Q")}}));
    // No override is set, and the simulated server answers this engine number with code 1 and its
    // message. Even after a full CloseDelayMs the form stays.
    QTRY_VERIFY(VehicleWorld::toastShown(QStringLiteral("发动机号与登记信息不符")));
    w->settle(AddCarViewController::CloseDelayMs);
    QCOMPARE(w->presentedTop<AddCarViewController>(), form);

    // Any other refusal code hides the overlay and shows nothing; the form stays.
    w->clearToastLog();
    // Codes 2 and 6 each end with the overlay gone and no toast at all, so the toast log is still
    // empty after both.
    for (const QString &code : {QStringLiteral("2"), QStringLiteral("6")}) {
        w->server().refuse(Add, code, QStringLiteral("系统维护中"));
        VehicleWorld::tap(form->confirmButton());
        QVERIFY(w->replies());
        w->settle();
        QVERIFY(ProgressOverlay::overlaysOn(form->view()).isEmpty());
    }
    QCOMPARE(w->toastLog(), QStringList());
    // A "1" without a message still says something went wrong.
    w->server().replyWith(Add, {{QStringLiteral("errCode"), QStringLiteral("1")}});
    VehicleWorld::tap(form->confirmButton());
    QTRY_VERIFY(VehicleWorld::toastShown(QStringLiteral("服务器异常，请稍后再试。")));
    w->settle(AddCarViewController::CloseDelayMs);
    w->server().failWithStatus(Add, 500);
    VehicleWorld::tap(form->confirmButton());
    QTRY_VERIFY(VehicleWorld::toastShown(QStringLiteral("服务器异常，请稍后再试。")));
    w->settle(AddCarViewController::CloseDelayMs);
    QCOMPARE(w->presentedTop<AddCarViewController>(), form);
    QCOMPARE(form->HPHM()->text(), QStringLiteral("6P30Q"));

    // The prefix picker opens on the field's row; a chosen type is the type sent.
    form->FZJG()->becomeFirstResponder();
    // Row 4 of the prefix picker confirms as 岚E, and reopening the field selects row 4 again. Row
    // 1 of the type picker makes HPZL 01.
    turnPicker(form->pickers()->prefixPicker(), 4);
    pressAccessory(form->FZJG(), QStringLiteral("确定"));
    QCOMPARE(form->FZJG()->text(), QStringLiteral("岚E"));
    form->FZJG()->becomeFirstResponder();
    QCOMPARE(form->pickers()->prefixPicker()->selectedRow(0), 4);
    pressAccessory(form->FZJG(), QStringLiteral("确定"));
    form->CheType()->becomeFirstResponder();
    turnPicker(form->pickers()->typePicker(), 1);
    w->server().clearOverrides();
    typeText(form->HPHM(), QStringLiteral("71K09"));
    typeText(form->CLSBDH(), QStringLiteral("LZZ5BLSF9N1071909"));
    // An empty engine number is sent as an empty string and the add is still accepted.
    form->FDJH()->clear();
    VehicleWorld::tap(form->confirmButton());
    const QJsonObject info = w->env->lastSent(Add).info;
    QCOMPARE(info.value(QStringLiteral("HPZL")).toString(), QStringLiteral("01"));
    QCOMPARE(info.value(QStringLiteral("FDJH")).toString(), QString());
    QCOMPARE(info.value(QStringLiteral("vehicleNum")).toString(), QStringLiteral("岚E71K09"));
    QTRY_VERIFY(VehicleWorld::toastShown(QStringLiteral("添加成功")));
    // A second tap while the form waits to close adds nothing.
    VehicleWorld::tap(form->confirmButton());
    // Six adds went out in this test: the code-1 message, codes 2 and 6, the bare code 1, the 500
    // and the success. The tap made after the success is not among them.
    QCOMPARE(w->env->sentCount(Add), 6);
}

void TestMyCars::addedVehicleShowsInTheList()
{
    // The user who starts with no vehicles, so the new vehicle is the only row once the list
    // reloads.
    QVERIFY(open(QStringLiteral("10003"), QStringLiteral("qwerty12")));
    VehicleWorld::tap(m_list->addButton());
    w->settle();
    auto *form = w->presentedTop<AddCarViewController>();
    typeText(form->HPHM(), QStringLiteral("6P30Q"));
    typeText(form->CLSBDH(), QStringLiteral("LHGCR2650N8061630"));
    typeText(form->FDJH(), QStringLiteral("R20A61630"));
    VehicleWorld::tap(form->confirmButton());
    // The adding overlay is up straight after the tap.
    QCOMPARE(ProgressOverlay::overlaysOn(form->view()).first()->text(),
             QStringLiteral("车辆添加中..."));
    QTRY_VERIFY(VehicleWorld::toastShown(QStringLiteral("添加成功")));
    w->env->clearSent();
    // The form closes by itself between CloseDelayMs - 100 and CloseDelayMs + 100 after the
    // success toast.
    w->settle(AddCarViewController::CloseDelayMs - 100);
    QCOMPARE(w->presentedTop<AddCarViewController>(), form);
    w->settle(200);
    QVERIFY(!w->presentedTop<AddCarViewController>());
    // Back on screen, the list reloads with the new vehicle.
    QTRY_COMPARE(m_list->tableview()->numberOfRows(0), 1);
    // Returning to the list triggers exactly one list fetch.
    QCOMPARE(w->env->sentCount(kVehiclesCall), 1);
    QVERIFY(!m_list->emptyLabel()->isVisible());
    QCOMPARE(cell(0)->titleLab()->text(), QStringLiteral(" 车牌号码: 岚A6P30Q"));
}

void TestMyCars::addFormWithoutTheCodeTables()
{
    // A reference database that cannot be read: no types, no prefixes, the usual type's name.
    QFile bundled(Environment::current().paths().bundleFile(QStringLiteral("zor.db")));
    QVERIFY(bundled.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bundled.write(QByteArray(4096, 'x'));
    bundled.close();
    QVERIFY(open());
    VehicleWorld::tap(m_list->addButton());
    w->settle();
    auto *form = w->presentedTop<AddCarViewController>();
    QVERIFY(form);
    QCOMPARE(form->CheType()->text(), QStringLiteral("小型汽车"));
    QVERIFY(form->FZJG()->text().isEmpty());
    QVERIFY(!form->pickers()->vehicleType());
    typeText(form->HPHM(), QStringLiteral("6P30Q"));
    typeText(form->CLSBDH(), QStringLiteral("LHGCR2650N8061630"));
    w->env->clearSent();
    VehicleWorld::tap(form->confirmButton());
    // With the prefix empty, a filled plate and identifier still get the completeness toast, and
    // no add is sent.
    QVERIFY(VehicleWorld::toastShown(QStringLiteral("填写信息不完整。")));
    QCOMPARE(w->env->sentCount(Add), 0);

    // The help picture stands on red.
    QTest::mouseClick(form->hintLink(), Qt::LeftButton);
    AlertView *alert = VehicleWorld::alert();
    QVERIFY(alert);
    auto *picture = qobject_cast<ImageView *>(alert->contentView());
    QVERIFY(picture);
    QCOMPARE(picture->objectName(), QStringLiteral("document_vehicle"));
    w->settle(0);
    // The picture's rounded corner lets the ground show.
    QCOMPARE(picture->grab().toImage().pixelColor(0, 0), QColor(Qt::red));
    saveScreenshot(Application::shared().window(), QStringLiteral("vehicles-add-hint"));
    alert->clickButton(0);
}

// An accepted reply tells its message; one without words shows no empty box, and the screen
// goes on as after any acceptance.
void TestMyCars::acceptedWithoutMessageShowsNoToast_data()
{
    // Each row pairs a call name with an empty message; one add row uses spaces and an ideographic
    // space (U+3000) only, which must count as empty too.
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("msg");
    QTest::newRow("delete") << Delete << QString();
    QTest::newRow("subscribe") << Subscribe << QString();
    QTest::newRow("unsubscribe") << Unsubscribe << QString();
    QTest::newRow("add a vehicle") << Add << QString();
    QTest::newRow("add a vehicle, blanks only") << Add << QStringLiteral(" \u3000 ");
    QTest::newRow("add a licence") << QStringLiteral("card_addDriverLicense") << QString();
}

void TestMyCars::acceptedWithoutMessageShowsNoToast()
{
    QFETCH(QString, call);
    QFETCH(QString, msg);
    // Adds run as the user who starts with no vehicles; every other call runs as the default user
    // with two.
    const bool adding = call == Add;
    QVERIFY(adding ? open(QStringLiteral("10003"), QStringLiteral("qwerty12")) : open());
    QJsonObject reply{{QStringLiteral("errCode"), QStringLiteral("0")},
                      {QStringLiteral("msg"), msg}};
    // A subscription names its id, so taking it shows on the button.
    if (call == Subscribe)
        reply.insert(QStringLiteral("feederId"), QStringLiteral("F77"));
    w->server().replyWith(call, reply);
    w->clearToastLog();
    w->env->clearSent();
    if (call == Delete) {
        confirmDelete(1);
        // Accepted: the list reloads.
        QTRY_COMPARE(calls(w->env->sent()), QStringList({Delete, kVehiclesCall}));
    } else if (call == Subscribe || call == Unsubscribe) {
        // Row 0 is subscribed, row 1 is not.
        CarDetailsViewController *screen = details(call == Subscribe ? 1 : 0);
        QVERIFY(screen);
        VehicleWorld::tap(screen->cancelBtn());
        // The overlay clearing marks the reply as handled, and exactly one request of the call was
        // sent.
        QTRY_VERIFY(ProgressOverlay::overlaysOn(screen->view()).isEmpty());
        QCOMPARE(w->env->sentCount(call), 1);
        // Accepted: the button turns round, and the record holds the subscription's id.
        const bool subscribing = call == Subscribe;
        QCOMPARE(screen->cancelBtn()->text(),
                 subscribing ? QStringLiteral("取消订阅") : QStringLiteral("订阅违法信息"));
        QCOMPARE(screen->model()->feedId, subscribing ? QStringLiteral("F77") : QString());
    } else if (adding) {
        VehicleWorld::tap(m_list->addButton());
        w->settle();
        auto *form = w->presentedTop<AddCarViewController>();
        QVERIFY(form);
        typeText(form->HPHM(), QStringLiteral("6P30Q"));
        typeText(form->CLSBDH(), QStringLiteral("LHGCR2650N8061630"));
        typeText(form->FDJH(), QStringLiteral("R20A61630"));
        VehicleWorld::tap(form->confirmButton());
        QTRY_VERIFY(ProgressOverlay::overlaysOn(form->view()).isEmpty());
        // 100 ms past CloseDelayMs the form has closed, just as after an add accepted with a
        // message.
        w->settle(AddCarViewController::CloseDelayMs + 100);
        QVERIFY(!w->presentedTop<AddCarViewController>());
    } else {
        // The licence case goes through the licence screen; its add button sends
        // card_addDriverLicense once.
        auto *screen = w->push(new JiashizhengViewController);
        typeText(screen->Account(), QStringLiteral("110105198803150029"));
        typeText(screen->CLSBDH(), QStringLiteral("990100456781"));
        VehicleWorld::tap(screen->addButton());
        QTRY_VERIFY(ProgressOverlay::overlaysOn(screen->view()).isEmpty());
        QCOMPARE(w->env->sentCount(call), 1);
    }
    // A further 1000 ms passes before the check, so a toast raised late would still show up in the
    // log.
    w->settle(1000);
    QCOMPARE(w->toastLog(), QStringList());
}

// TestMyCars declares Q_OBJECT inside this .cpp, so the moc output generated from it is included
// after the class and the test main.
ZOR_TEST_MAIN(TestMyCars)
#include "tst_mycars.moc"
