/*
 * Drives the vehicle violation query form, its result list and a violation's details as a user
 * would, through the VehicleWorld harness, which pushes screens, taps, settles and fakes the
 * server. The form takes its plate prefix from the session's city and its type from pickers,
 * checks the network and its fields before sending, and pushes the list with the parsed reply. The
 * list builds its rows from VehiclesApi::violationsOf, and tapping a row pushes the details, which
 * name the plate type from its code. Each test gets a fresh VehicleWorld from init, and open
 * stores the pushed form in m_screen for fill and the checks.
 */
#include "pickertesting.h"
#include "testmain.h"
#include "vehicletesting.h"

#include "vehicles/addcarviewcontroller.h"
#include "vehicles/carviewcell.h"
#include "vehicles/carviewcontroller.h"
#include "vehicles/weizhangviewcontroller.h"
#include "vehicles/wzdetailsviewcontroller.h"
#include "widgets/accountform.h"
#include "widgets/borderedbutton.h"
#include "widgets/platepickers.h"

#include "platform/ui/controls/imageview.h"
#include "platform/ui/table/tableview.h"

#include <QJsonArray>

namespace {
// A five-character plate number that passes the form's length check; with the default prefix it
// names the fixture vehicle.
const QString Plate = QStringLiteral("8K261");
const QString Identifier = QStringLiteral("018261"); // the end of LFV2A21K0N3018261
// The service call the query sends, used to count, hold, fail and inspect its requests.
const QString Call = QStringLiteral("trafficInfo_selectJDCWZXX");

// Builds one violation record in the shape the service sends, with fixed fields for the fixture
// vehicle. Passing an undefined wfbh leaves that key out, which the details screen shows as its
// no-number message.
QJsonObject violation(const QString &wfsj, const QJsonValue &wfbh, const QString &wfxw)
{
    QJsonObject v{{QStringLiteral("clbj"), QStringLiteral("未处理")},
                  {QStringLiteral("fkje"), QStringLiteral("200")},
                  {QStringLiteral("hphm"), QStringLiteral("岚A8K261")},
                  {QStringLiteral("hpzl"), QStringLiteral("02")},
                  {QStringLiteral("wfdz"), QStringLiteral("澜州市滨河区长澜路")},
                  {QStringLiteral("wfjfs"), QStringLiteral("3")},
                  {QStringLiteral("wfsj"), wfsj},
                  {QStringLiteral("wfxw"), wfxw}};
    if (!wfbh.isUndefined())
        v.insert(QStringLiteral("wfbh"), wfbh);
    return v;
}
} // namespace

// The violation query, its list and a violation's details, driven as a user would.
class TestViolationQuery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void formStartsFromTheTablesAndTheCity();
    void typingIsUpperCasedAndCut();
    void checksStopTheQuery_data();
    void checksStopTheQuery();
    void pickersShowWhatIsSent();
    void queryOpensTheListWithTheReply();
    void listOfZeroOneAndMany_data();
    void listOfZeroOneAndMany();
    void detailsNameThePlateType();
    void refusalShowsTheMessage();
    void replyAfterLeavingOpensNothing();
    void addingHandsTheVehicleToTheForm();
    void hintShowsWhereTheNumberStands();

private:
    // Pushes a new query form and keeps it in m_screen, which fill and the checks read.
    CarViewController *open();
    // Types into the plate number and identifier fields only; the prefix and the type stay as the
    // pickers set them.
    void fill(const QString &plate, const QString &identifier);

    // Rebuilt by init for every test and every data row.
    std::unique_ptr<VehicleWorld> w;
    CarViewController *m_screen = nullptr;
};

void TestViolationQuery::init()
{
    w = std::make_unique<VehicleWorld>();
}

void TestViolationQuery::cleanup()
{
    // Cleared before the world goes, because the form is torn down with it.
    m_screen = nullptr;
    w.reset();
}

CarViewController *TestViolationQuery::open()
{
    m_screen = w->push(new CarViewController);
    return m_screen;
}

void TestViolationQuery::fill(const QString &plate, const QString &identifier)
{
    typeText(m_screen->HPHM(), plate);
    typeText(m_screen->CLSBDH(), identifier);
}

// On opening, the form gets the default type code "02", a prefix taken from the session's city,
// two analytics events and the CarView page begun.
void TestViolationQuery::formStartsFromTheTablesAndTheCity()
{
    w->session()->setCity(QStringLiteral("禾阳"));
    open();
    QCOMPARE(m_screen->title(), QStringLiteral("机动车违法查询"));
    QCOMPARE(w->analytics->events(),
             QStringList({QStringLiteral("vehicle_violation"), QStringLiteral("jdc_weizhang_cx")}));
    QVERIFY(w->analytics->pagesBegun().contains(QStringLiteral("CarView")));
    QCOMPARE(m_screen->CheType()->text(), QStringLiteral("小型汽车"));
    QCOMPARE(m_screen->pickers()->vehicleType()->dm_code, QStringLiteral("02"));
    // The city's prefix, stored as "岚 B", without its blank.
    QCOMPARE(m_screen->FZJG()->text(), QStringLiteral("岚B"));
    QCOMPARE(m_screen->HPHM()->placeholderText(), QStringLiteral("输入车牌号码"));
    // The button title has two spaces between its characters.
    QCOMPARE(m_screen->queryButton()->text(), QStringLiteral("查  询"));
    saveScreenshot(Application::shared().window(), QStringLiteral("vehicles-query"));
}

// The plate field upper-cases its input and keeps five characters, so "8k2619" becomes "8K261".
// The identifier field keeps six characters.
void TestViolationQuery::typingIsUpperCasedAndCut()
{
    open();
    typeText(m_screen->HPHM(), QStringLiteral("8k2619"));
    QCOMPARE(m_screen->HPHM()->text(), QStringLiteral("8K261"));
    typeText(m_screen->CLSBDH(), QStringLiteral("n30182x"));
    QCOMPARE(m_screen->CLSBDH()->text(), QStringLiteral("N30182"));
    // The picker fields take no typing.
    typeText(m_screen->FZJG(), QStringLiteral("X"));
    // Typing leaves the default prefix in place.
    QCOMPARE(m_screen->FZJG()->text(), QStringLiteral("岚A"));
}

// Each row must end with a toast and no request sent: one row with no network, two with incomplete
// fields, and two with a plate number that has too few characters or a Chinese character.
void TestViolationQuery::checksStopTheQuery_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("plate");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("toast");
    QTest::newRow("no network") << false << Plate << Identifier
                                << QStringLiteral("网络不可用，请检查网络连接。");
    QTest::newRow("all empty") << true << ""
                               << "" << QStringLiteral("填写信息不完整。");
    // An identifier of only blanks counts as empty.
    QTest::newRow("blank identifier")
        << true << Plate << "   " << QStringLiteral("填写信息不完整。");
    QTest::newRow("four characters")
        << true << "8K26" << Identifier << QStringLiteral("请输入正确的车牌号码");
    QTest::newRow("chinese character")
        << true << "8K2澜" << Identifier << QStringLiteral("请输入正确的车牌号码");
}

// The network state is set after filling, so typing is not affected. After 100 ms of simulated
// time nothing has been sent, the form is still on top and the typed plate is kept.
void TestViolationQuery::checksStopTheQuery()
{
    QFETCH(bool, network);
    QFETCH(QString, plate);
    QFETCH(QString, identifier);
    QFETCH(QString, toast);
    open();
    fill(plate, identifier);
    w->session()->setNetWorking(network);
    VehicleWorld::tap(m_screen->queryButton());
    QVERIFY(VehicleWorld::toastShown(toast));
    w->env->advance(100);
    QCOMPARE(w->env->sentCount(Call), 0);
    QCOMPARE(w->top<CarViewController>(), m_screen);
    QCOMPARE(m_screen->HPHM()->text(), plate);
}

// Picker state and the sent request agree: a picker opens on the row the field shows, turning it
// writes to the field at once, and the query sends the current picker values.
void TestViolationQuery::pickersShowWhatIsSent()
{
    w->session()->setCity(QStringLiteral("禾阳"));
    open();
    // The prefix picker opens on the row the field shows, so confirming keeps it.
    m_screen->FZJG()->becomeFirstResponder();
    QCOMPARE(m_screen->pickers()->prefixPicker()->selectedRow(0), 1);
    pressAccessory(m_screen->FZJG(), QStringLiteral("确定"));
    QCOMPARE(m_screen->FZJG()->text(), QStringLiteral("岚B"));
    // Turning it puts the row's prefix in the field at once; "确定" moves on to the plate
    // number and the picker goes, also when the wheel had the focus.
    m_screen->FZJG()->becomeFirstResponder();
    // Row 0 is 岚A, so the field changes before any confirm.
    tapPickerRow(m_screen->pickers()->prefixPicker(), 0);
    QCOMPARE(m_screen->FZJG()->text(), QStringLiteral("岚A"));
    QVERIFY(m_screen->FZJG()->isInputPanelVisible());
    pressAccessory(m_screen->FZJG(), QStringLiteral("确定"));
    w->settle(0);
    QVERIFY(m_screen->HPHM()->isEditing());
    QVERIFY(!m_screen->FZJG()->isInputPanelVisible());

    m_screen->CheType()->becomeFirstResponder();
    QCOMPARE(m_screen->pickers()->typePicker()->selectedRow(0), 0);
    QCOMPARE(m_screen->pickers()->typePicker()->titleForRow(2, 0),
             QStringLiteral("小型新能源汽车"));
    // Row 2 is the small new-energy type, which the request below sends as code "52".
    turnPicker(m_screen->pickers()->typePicker(), 2);
    QCOMPARE(m_screen->CheType()->text(), QStringLiteral("小型新能源汽车"));
    pressAccessory(m_screen->CheType(), QStringLiteral("下一项"));
    saveScreenshot(Application::shared().window(), QStringLiteral("vehicles-query-prefix-picker"));
    // "下一项" moves on to the prefix field, whose picker shows row 0 for the 岚A that the field
    // holds.
    QCOMPARE(m_screen->pickers()->prefixPicker()->selectedRow(0), 0);

    // The lower-case plate number is sent upper-cased.
    fill(QStringLiteral("d5207"), QStringLiteral("052607"));
    m_screen->FZJG()->becomeFirstResponder();
    turnPicker(m_screen->pickers()->prefixPicker(), 1);
    VehicleWorld::tap(m_screen->queryButton());
    // The tap sends at once, so the last request can be read without waiting.
    const SentRequest sent = w->env->lastSent(Call);
    QCOMPARE(sent.info.value(QStringLiteral("HPZL")).toString(), QStringLiteral("52"));
    QCOMPARE(sent.info.value(QStringLiteral("FZJG")).toString(), QStringLiteral("岚B"));
    QCOMPARE(sent.info.value(QStringLiteral("HPHM")).toString(), QStringLiteral("D5207"));
    QTRY_VERIFY(w->top<WeiZhangViewController>());
}

// Holding the request shows the in-flight state: one request despite two taps, and one progress
// overlay with its text.
void TestViolationQuery::queryOpensTheListWithTheReply()
{
    open();
    fill(QStringLiteral("8k261"), QStringLiteral("018261"));
    w->server().hold(Call);
    VehicleWorld::tap(m_screen->queryButton());
    VehicleWorld::tap(m_screen->queryButton()); // a second tap while the first is on its way
    QCOMPARE(w->env->sentCount(Call), 1);
    const SentRequest sent = w->env->lastSent(Call);
    // FDJH goes out as an empty string, and pageNo is "1".
    const QJsonObject expected{{QStringLiteral("CLSBDH"), QStringLiteral("018261")},
                               {QStringLiteral("FDJH"), QString()},
                               {QStringLiteral("FZJG"), QStringLiteral("岚A")},
                               {QStringLiteral("HPHM"), QStringLiteral("8K261")},
                               {QStringLiteral("HPZL"), QStringLiteral("02")},
                               {QStringLiteral("pageNo"), QStringLiteral("1")}};
    QCOMPARE(sent.info, expected);
    const QList<ProgressOverlay *> overlays = ProgressOverlay::overlaysOn(m_screen->view());
    QCOMPARE(overlays.size(), 1);
    QCOMPARE(overlays.first()->text(), QStringLiteral("正在查询..."));
    // Waits until the server has received and parked the request before releasing it.
    QTRY_COMPARE(w->server().heldCount(Call), 1);
    w->server().release(Call);

    QTRY_VERIFY(w->top<WeiZhangViewController>());
    w->settle();
    auto *list = w->top<WeiZhangViewController>();
    QVERIFY(w->server().lastRequest(Call).authOk);
    // The fixture's reply for this vehicle holds three violations.
    QCOMPARE(list->violations().size(), 3);
    QCOMPARE(list->tableView()->numberOfRows(0), 3);
    QCOMPARE(list->title(), QStringLiteral("机动车违法记录(点击进入违法详情)"));
    // The query's back item has no title, so the list's back button is the arrow alone.
    QVERIFY(m_screen->navigationItem()->backBarButtonItem());
    QCOMPARE(m_screen->navigationItem()->backBarButtonItem()->title(), QString());
    // The form keeps its texts for the next query.
    QCOMPARE(m_screen->HPHM()->text(), QStringLiteral("8K261"));
    saveScreenshot(Application::shared().window(), QStringLiteral("vehicles-violations"));

    // Popping without animation returns to the same form instance.
    w->nav->popViewController(false);
    w->settle();
    QCOMPARE(w->top<CarViewController>(), m_screen);
}

// The resultData cases are a missing key, an empty array, one entry, twelve entries, and one
// object mixed with non-objects.
void TestViolationQuery::listOfZeroOneAndMany_data()
{
    QTest::addColumn<QJsonValue>("resultData");
    QTest::addColumn<int>("rows");
    QJsonArray many;
    for (int i = 0; i < 12; ++i)
        many.append(violation(QStringLiteral("2015-05-%1 08:00:00").arg(i + 10), "1", "闯红灯"));
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0;
    QTest::newRow("empty") << QJsonValue(QJsonArray()) << 0;
    QTest::newRow("one") << QJsonValue(QJsonArray{violation("2015-03-12 08:41:07", "1", "x")}) << 1;
    QTest::newRow("many") << QJsonValue(many) << 12;
    // Entries that are not objects describe no violation: no blank rows.
    QTest::newRow("entries that are not objects")
        << QJsonValue(QJsonArray{violation("2015-03-12 08:41:07", "1", "x"), 7, "x", QJsonValue()})
        << 1;
}

// Builds the reply by hand and parses it with VehiclesApi::violationsOf, with no server call. With
// no rows, an empty label at a fixed rect shows the no-result text; otherwise the label is absent
// and rows are 100 high.
void TestViolationQuery::listOfZeroOneAndMany()
{
    QFETCH(QJsonValue, resultData);
    QFETCH(int, rows);
    QJsonObject reply{{QStringLiteral("errCode"), QStringLiteral("0")},
                      {QStringLiteral("msg"), QStringLiteral("查询成功")}};
    if (!resultData.isUndefined())
        reply.insert(QStringLiteral("resultData"), resultData);
    auto *list = new WeiZhangViewController;
    list->setViolations(VehiclesApi::violationsOf(reply));
    w->push(list);
    QCOMPARE(list->tableView()->numberOfRows(0), rows);
    // The empty label exists only when there are no rows.
    QCOMPARE(bool(list->emptyLabel()), rows == 0);
    if (rows == 0) {
        QCOMPARE(list->emptyLabel()->text(), QStringLiteral("未查询到该车辆未处理的违法信息"));
        QCOMPARE(list->emptyLabel()->geometry(), QRect(20, 100, 280, 40));
        QVERIFY(list->emptyLabel()->isVisible());
        saveScreenshot(Application::shared().window(), QStringLiteral("vehicles-violations-none"));
        return;
    }
    auto *first = static_cast<CarViewCell *>(list->tableView()->cellForRow({0, 0}));
    QVERIFY(first);
    QCOMPARE(list->tableView()->rectForRow({0, 0}).height(), 100.0);
    QCOMPARE(first->label04()->text(),
             resultData.toArray().at(0)[QStringLiteral("wfsj")].toString());
    QCOMPARE(first->label05()->text(), QStringLiteral("澜州市滨河区长澜路"));
    QCOMPARE(first->label06()->text(), QStringLiteral("未处理"));
    QVERIFY(first->label04()->alignment() & Qt::AlignRight);
    if (rows > 1) {
        auto *second = static_cast<CarViewCell *>(list->tableView()->cellForRow({0, 1}));
        QCOMPARE(second->label04()->text(), QStringLiteral("2015-05-11 08:00:00"));
    }
}

// The first violation has no wfbh and a long offence text repeated three times; the second has a
// number and a short text.
void TestViolationQuery::detailsNameThePlateType()
{
    const QString longOffence
        = QString(QStringLiteral("机动车违反规定停放、临时停车，妨碍其他车辆、行人通行的"))
              .repeated(3);
    const QJsonArray items{
        violation("2015-03-12 08:41:07", QJsonValue(QJsonValue::Undefined), longOffence),
        violation("2015-04-02 17:15:44", "9901011500123456", "闯红灯")};
    auto *list = new WeiZhangViewController;
    list->setViolations(VehiclesApi::violationsOf(
        {{QStringLiteral("errCode"), QStringLiteral("0")}, {QStringLiteral("resultData"), items}}));
    w->push(list);
    list->tableView()->tapRow({0, 0});
    w->settle();
    auto *details = w->top<wzDetailsViewController>();
    QVERIFY(details);
    QCOMPARE(details->title(), QStringLiteral("机动车违法详情"));
    QCOMPARE(list->navigationItem()->backBarButtonItem()->title(), QString());
    // These records show nine detail rows.
    QCOMPARE(details->tableView()->numberOfRows(0), 9);
    QCOMPARE(details->valueForRow(0), QStringLiteral("小型汽车"));
    QCOMPARE(details->valueForRow(2), QStringLiteral("因此单未处理或未缴款,暂无违法编号"));
    QCOMPARE(details->valueForRow(5), longOffence);
    // Row 5 grows to fit the long offence text, while a one-line row stays 40 high.
    QVERIFY(details->tableView()->rectForRow({0, 5}).height() > 40);
    QCOMPARE(details->tableView()->rectForRow({0, 4}).height(), 40.0);
    auto *state = details->tableView()->cellForRow({0, 8})->findChild<QLabel *>("label04");
    QCOMPARE(state->text(), QStringLiteral("未处理"));
    // The state value is drawn in red, and the place value is not.
    QCOMPARE(state->palette().color(QPalette::WindowText), QColor(Qt::red));
    auto *place = details->tableView()->cellForRow({0, 4})->findChild<QLabel *>("label04");
    QVERIFY(place->palette().color(QPalette::WindowText) != QColor(Qt::red));
    saveScreenshot(Application::shared().window(), QStringLiteral("vehicles-violation-details"));

    w->nav->popViewController(false);
    w->settle();
    list->tableView()->tapRow({0, 1});
    w->settle();
    details = w->top<wzDetailsViewController>();
    QCOMPARE(details->valueForRow(2), QStringLiteral("9901011500123456"));
    QCOMPARE(details->tableView()->rectForRow({0, 5}).height(), 40.0);

    // A code with another letter case, or none the table has, names no type.
    wzModel odd;
    // The table maps "02", so a bare "2" finds nothing and the type reads as unknown.
    odd.hpzl = QStringLiteral("2");
    auto *unknown = new wzDetailsViewController;
    unknown->setModel(odd);
    w->push(unknown);
    QCOMPARE(unknown->valueForRow(0), QStringLiteral("未知"));
}

// A mismatching identifier makes the server's refusal message appear as a toast; the form stays
// and the overlay goes. A 500 status gives the generic server-error toast instead.
void TestViolationQuery::refusalShowsTheMessage()
{
    open();
    fill(Plate, QStringLiteral("999999"));
    VehicleWorld::tap(m_screen->queryButton());
    QTRY_VERIFY(VehicleWorld::toastShown(QStringLiteral("车辆信息不符，请核对后再试")));
    QCOMPARE(w->server().lastRequest(Call).info.value(QStringLiteral("CLSBDH")).toString(),
             QStringLiteral("999999"));
    w->settle();
    QCOMPARE(w->top<CarViewController>(), m_screen);
    QVERIFY(ProgressOverlay::overlaysOn(m_screen->view()).isEmpty());

    w->server().failWithStatus(Call, 500);
    VehicleWorld::tap(m_screen->queryButton());
    QTRY_VERIFY(VehicleWorld::toastShown(QStringLiteral("服务器异常，请稍后再试。")));
    w->settle();
    QCOMPARE(w->top<CarViewController>(), m_screen);
}

// Leaves the form while its request is held; the late reply must push nothing, leaving only the
// home screen.
void TestViolationQuery::replyAfterLeavingOpensNothing()
{
    open();
    fill(Plate, Identifier);
    w->server().hold(Call);
    VehicleWorld::tap(m_screen->queryButton());
    QTRY_COMPARE(w->server().heldCount(Call), 1);
    w->nav->popViewController(false);
    w->settle();
    w->server().release(Call);
    // Waits until the environment has delivered every reply.
    QVERIFY(w->env->waitForReplies());
    w->settle();
    QCOMPARE(w->nav->topViewController(), w->home);
    QCOMPARE(w->nav->viewControllers().size(), 1);
}

// Logged out, the add button only shows a toast. Logged in, it presents the add form with the
// query's plate, prefix and type.
void TestViolationQuery::addingHandsTheVehicleToTheForm()
{
    open();
    fill(QStringLiteral("6P30Q"), QStringLiteral("061630"));
    VehicleWorld::tap(m_screen->addButton());
    QVERIFY(VehicleWorld::toastShown(QStringLiteral("请先注册登录。")));
    w->settle();
    QVERIFY(!w->presentedTop<AddCarViewController>());
    // Refused: what was typed stays.
    QCOMPARE(m_screen->HPHM()->text(), QStringLiteral("6P30Q"));

    w->logIn();
    VehicleWorld::tap(m_screen->addButton());
    w->settle();
    auto *form = w->presentedTop<AddCarViewController>();
    QVERIFY(form);
    QCOMPARE(form->HPHM()->text(), QStringLiteral("6P30Q"));
    QCOMPARE(form->FZJG()->text(), QStringLiteral("岚A"));
    QCOMPARE(form->CheType()->text(), QStringLiteral("小型汽车"));
    QCOMPARE(form->pickers()->vehicleType()->dm_code, QStringLiteral("02"));
    // The identifier typed on the query form is not carried into the add form.
    QCOMPARE(form->CLSBDH()->text(), QString());
    QCOMPARE(form->FDJH()->text(), QString());
    // The form has the vehicle: the query's plate number and identification number are
    // emptied as it opens; the plate type and the prefix stay.
    QCOMPARE(m_screen->HPHM()->text(), QString());
    QCOMPARE(m_screen->CLSBDH()->text(), QString());
    QCOMPARE(m_screen->FZJG()->text(), QStringLiteral("岚A"));
    QCOMPARE(m_screen->CheType()->text(), QStringLiteral("小型汽车"));
    VehicleWorld::tap(form->cancelButton());
    w->settle();
    QVERIFY(!w->presentedTop<AddCarViewController>());
    QCOMPARE(m_screen->HPHM()->text(), QString());

    // Empty fields open the form too, with nothing in it.
    VehicleWorld::tap(m_screen->addButton());
    w->settle();
    form = w->presentedTop<AddCarViewController>();
    QVERIFY(form);
    QCOMPARE(form->HPHM()->text(), QString());
    typeText(form->HPHM(), QStringLiteral("6P30Q"));
    // The add form accepts a lower-case identifier.
    typeText(form->CLSBDH(), QStringLiteral("lhgcr2650n8061630"));
    VehicleWorld::tap(form->confirmButton());
    QTRY_VERIFY(VehicleWorld::toastShown(QStringLiteral("添加成功")));
    // Waits the form's close delay after success, so the form has been dismissed.
    w->settle(AddCarViewController::CloseDelayMs);
    QVERIFY(!w->presentedTop<AddCarViewController>());
}

// The underlined hint opens an alert with a picture as its content and one confirm button;
// clicking the button leaves no visible alert.
void TestViolationQuery::hintShowsWhereTheNumberStands()
{
    open();
    QCOMPARE(m_screen->hintLink()->text(), QStringLiteral("车辆识别代码在哪里?"));
    QVERIFY(m_screen->hintLink()->font().underline());
    QTest::mouseClick(m_screen->hintLink(), Qt::LeftButton);
    AlertView *alert = VehicleWorld::alert();
    QVERIFY(alert);
    QCOMPARE(alert->buttonTitles(), QStringList{QStringLiteral("确定")});
    auto *picture = qobject_cast<ImageView *>(alert->contentView());
    QVERIFY(picture);
    QVERIFY(!picture->image().isNull());
    w->settle(0);
    saveScreenshot(Application::shared().window(), QStringLiteral("vehicles-query-hint"));
    alert->clickButton(0);
    w->settle();
    QVERIFY(AlertView::visibleAlerts().isEmpty());
}

ZOR_TEST_MAIN(TestViolationQuery)
#include "tst_violationquery.moc"
