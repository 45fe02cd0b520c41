/*
 * Tests switchCityViewController, the department picker, against a local development server inside
 * a ScreenWorld that each test builds fresh. A test presents the picker in its own navigation
 * controller or pushes it, waits for the replies to dept_selectChildDept, and picks rows through
 * choose(). The server can hold, release, override, refuse or break replies to that call, which
 * lets tests order replies against picks. The environment records each request sent, so tests
 * check the parent id sent in PBMBH and how many loads went out. The picker reports its result
 * through setReturnCity into m_returned. Checks cover texts, field visibility and geometry,
 * alerts, toasts, overlays, wide names, and whether the fixtures agree with the reference
 * database.
 */
#include "../core/referencedbtesting.h"
#include "longvalues.h"
#include "querytesting.h"
#include "testmain.h"

#include "core/db/referencedatabase.h"
#include "core/sharemodel.h"
#include "devserver.h"
#include "fixtures.h"
#include "platform/system/application.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/pickerview.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/displaytext.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/feedback/progressoverlay.h"
#include "platform/ui/navigationcontroller.h"
#include "query/deptpicklist.h"
#include "query/switchcityviewcontroller.h"
#include "widgets/accountform.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QTest>

#include <memory>

namespace {

// The one service call behind every level's load. Holds, overrides and sent-request counts are all
// keyed by it.
const QString Call = QStringLiteral("dept_selectChildDept");

// ORGNAMEs in list order, for comparing a level's rows as one list.
QStringList names(const QList<GAModel> &list)
{
    QStringList out;
    for (const GAModel &m : list)
        out << m.ORGNAME;
    return out;
}

} // namespace

// The department picker against the local service: presented in its own navigation
// controller (as the same-name query opens it) and pushed onto a stack.
class TestDeptPicker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void fixturesFollowTheReferenceDatabase();
    void confirmWithoutPicking_data();
    void confirmWithoutPicking();
    void pickBureauAndUnit();
    void anotherBureauKeepsTheUnitUntilOneIsPicked();
    void emptyUnitListLeavesTheField();
    void lateReplyOfAnEarlierBureauIsDropped();
    void emptyFirstLevelRefusesToOpen();
    void noNetworkWhileALevelLoads();
    void refusalShowsTheMessage();
    void pushedFormClosesToo();
    void closedPickerIgnoresItsReply();
    void localCityBureausJoinTheFirstLevel();
    void longNamesShowTheirStart_data();
    void longNamesShowTheirStart();

private:
    switchCityViewController *present();
    // Lets timers, animations and replies run; see ScreenWorld::settle. Shorter waits are used
    // where only a picker has to open or close.
    void settle(qint64 ms = 1000) { m_world->settle(ms); }
    // Opens the field of `level` and turns its picker to `row`.
    void choose(switchCityViewController *picker, int level, int row);

    // Rebuilt in init and dropped in cleanup, so overrides, held replies and screens that are
    // still shown do not carry over to the next test.
    std::unique_ptr<ScreenWorld> m_world;
    // The outer optional tells whether the return callback has run at all, the inner one whether
    // it passed a department or nothing.
    std::optional<std::optional<GAModel>> m_returned;
};

void TestDeptPicker::init()
{
    m_world = std::make_unique<ScreenWorld>();
    m_world->showRoot();
    // Cleared so a result from an earlier test can never satisfy a later has_value check.
    m_returned.reset();
}

void TestDeptPicker::cleanup()
{
    m_world.reset();
}

// Presents the picker from the top controller in a NavigationController of its own. The settle
// lets the first level's request go out and, unless the test holds Call, be answered. The pointer
// returned does not outlive the picker, which is destroyed once it closes (see
// closedPickerIgnoresItsReply).
switchCityViewController *TestDeptPicker::present()
{
    auto *picker = new switchCityViewController;
    picker->setReturnCity([this](const std::optional<GAModel> &chosen) { m_returned = chosen; });
    auto *navigation = new NavigationController(picker);
    m_world->nav->topViewController()->present(navigation, true);
    settle();
    return picker;
}

// The 300 ms wait lets the field's picker open before its input panel is checked and the row is
// tapped.
void TestDeptPicker::choose(switchCityViewController *picker, int level, int row)
{
    DeptPickList *list = picker->pickList();
    list->open(level);
    settle(300);
    QVERIFY(list->field(level)->isInputPanelVisible());
    // Toasts of the pick are still up when this returns.
    QueryTesting::tapPickerRow(list->picker(level), row);
}

// Each of the reference database's city bureaus and each of their child organisations must find
// its fixture row by ORGID, with the same ORGNAME and PARENTGUID. matched counts every row that
// matches, so a missing row leaves it below local.size(), and a row repeated for one ORGID pushes
// it above.
void TestDeptPicker::fixturesFollowTheReferenceDatabase()
{
    // The service's departments are the reference database's organisations.
    const auto rows = ReferenceDatabase(builtReferenceDb()).cityBureaus();
    QVERIFY(rows.ok());
    const QList<GAModel> bureaus = rows.value();
    QList<GAModel> local = bureaus;
    const QJsonArray fixture = Fixtures::load(QStringLiteral("guide_departments")).toArray();
    QVERIFY(!fixture.isEmpty());
    for (const GAModel &bureau : bureaus) {
        const auto units
            = ReferenceDatabase(builtReferenceDb()).childOrganisations(bureau.ORGID).value();
        local += units;
    }
    int matched = 0;
    for (const GAModel &org : std::as_const(local)) {
        for (const QJsonValue &v : fixture) {
            const QJsonObject row = v.toObject();
            if (row.value(QStringLiteral("ORGID")).toString() == org.ORGID) {
                QCOMPARE(row.value(QStringLiteral("ORGNAME")).toString(), org.ORGNAME);
                QCOMPARE(row.value(QStringLiteral("PARENTGUID")).toString(), org.PARENTGUID);
                ++matched;
            }
        }
    }
    QCOMPARE(matched, local.size());
}

// When the first level has not arrived, its request is held, so the confirm button is pressed
// while the load is still outstanding.
void TestDeptPicker::confirmWithoutPicking_data()
{
    QTest::addColumn<bool>("arrived");
    QTest::addColumn<QString>("returned"); // "-" for none
    QTest::newRow("first level on its way") << false << "-";
    QTest::newRow("first level arrived") << true << "澜禾省";
}

void TestDeptPicker::confirmWithoutPicking()
{
    QFETCH(bool, arrived);
    QFETCH(QString, returned);
    if (!arrived)
        m_world->server().hold(Call);
    switchCityViewController *picker = present();
    if (arrived)
        QTRY_COMPARE(picker->Items1().size(), 14);
    // The first field names the province whether or not the first level has arrived, and the
    // second field stays hidden either way.
    QCOMPARE(picker->textFieldGAJ()->text(), QStringLiteral("澜禾省"));
    QVERIFY(!picker->textFieldPCS()->isVisible());
    // The overlay covers the screen only: "确定" stays usable while the level loads.
    picker->navigationItem()->rightBarButtonItem()->trigger();
    settle();
    // The callback must have run even while loading, and it passes the province only once the
    // first level has arrived.
    QVERIFY(m_returned.has_value());
    QCOMPARE(m_returned->has_value() ? (*m_returned)->ORGNAME : QStringLiteral("-"), returned);
    if (m_returned->has_value())
        QCOMPARE((*m_returned)->ORGID, QStringLiteral("990000000000"));
    // Presented: closed.
    QVERIFY(!m_world->nav->topViewController()->presentedViewController());
    // The first level is asked for under the province's id, with type "6".
    const SentRequest sent = m_world->env->lastSent(Call);
    QCOMPARE(sent.info.value(QStringLiteral("PBMBH")).toString(), QStringLiteral("990000000000"));
    QCOMPARE(sent.info.value(QStringLiteral("type")).toString(), QStringLiteral("6"));
}

void TestDeptPicker::pickBureauAndUnit()
{
    switchCityViewController *picker = present();
    QTRY_COMPARE(picker->Items1().size(), 14);
    QCOMPARE(names(picker->Items1()).mid(0, 3),
             QStringList({"澜禾省", "澜州市公安局", "禾阳市公安局"}));
    // Row 1 is the first bureau after the province. Its request carries the bureau's id in PBMBH.
    choose(picker, 0, 1);
    QCOMPARE(picker->textFieldGAJ()->text(), QStringLiteral("澜州市公安局"));
    QCOMPARE(m_world->env->lastSent(Call).info.value(QStringLiteral("PBMBH")).toString(),
             QStringLiteral("990100000000"));
    QTRY_VERIFY(picker->textFieldPCS()->isVisible());
    QCOMPARE(names(picker->Items2()),
             QStringList({"城关派出所", "东门派出所", "西湖派出所", "城东分局", "城西分局"}));
    QCOMPARE(picker->textFieldPCS()->height(), 50);
    // QRect::bottom() is top + height - 1, so + 1 is the first row below the first field and + 10
    // is the gap: a first field at y 100, 50 high, ends at 149, and the second then starts at 160.
    QCOMPARE(picker->textFieldPCS()->y(), picker->textFieldGAJ()->geometry().bottom() + 1 + 10);
    choose(picker, 1, 3);
    QCOMPARE(picker->textFieldPCS()->text(), QStringLiteral("城东分局"));
    // Row 3 of the second level is the unit whose id is checked here.
    QCOMPARE(picker->tmpGAmodel()->ORGID, QStringLiteral("990120000000"));
    // Only two levels here: no third list is asked for.
    QCOMPARE(m_world->env->sentCount(Call), 2);
    QVERIFY(!picker->textFidld3()->isVisible());
    saveScreenshot(Application::shared().window(), QStringLiteral("deptpicker_presented"));
    // A picker fills these fields: keys typed into an open one change neither what it shows
    // nor what is chosen.
    QVERIFY(picker->textFieldPCS()->isInputPanelVisible());
    typeText(picker->textFieldPCS(), QStringLiteral("x禾阳"));
    QCOMPARE(picker->textFieldPCS()->text(), QStringLiteral("城东分局"));
    QCOMPARE(picker->tmpGAmodel()->ORGNAME, QStringLiteral("城东分局"));
    picker->selectInformation();
    settle();
    QCOMPARE((*m_returned)->ORGNAME, QStringLiteral("城东分局"));
    // The unit returned carries its bureau's id as PARENTGUID.
    QCOMPARE((*m_returned)->PARENTGUID, QStringLiteral("990100000000"));
}

void TestDeptPicker::anotherBureauKeepsTheUnitUntilOneIsPicked()
{
    switchCityViewController *picker = present();
    QTRY_COMPARE(picker->Items1().size(), 14);
    choose(picker, 0, 1);
    QTRY_VERIFY(picker->textFieldPCS()->isVisible());
    choose(picker, 1, 0);
    QCOMPARE(picker->textFieldPCS()->text(), QStringLiteral("城关派出所"));
    // Picking a second bureau while a unit of the first one is chosen.
    choose(picker, 0, 2);
    // The new bureau is the choice; the first bureau's unit still shows until a row of the
    // new list is picked.
    QCOMPARE(picker->tmpGAmodel()->ORGNAME, QStringLiteral("禾阳市公安局"));
    QTRY_COMPARE(names(picker->Items2()).value(0), QStringLiteral("南桥派出所"));
    QVERIFY(picker->textFieldPCS()->isVisible());
    QCOMPARE(picker->textFieldPCS()->text(), QStringLiteral("城关派出所"));
    // The wheel of the second field is rebuilt for the new list rather than keeping the old
    // bureau's rows.
    QCOMPARE(picker->picker0()->numberOfRows(0), picker->Items2().size());
    saveScreenshot(Application::shared().window(), QStringLiteral("deptpicker_new_bureau"));
    picker->selectInformation();
    settle();
    QCOMPARE((*m_returned)->ORGNAME, QStringLiteral("禾阳市公安局"));
}

void TestDeptPicker::emptyUnitListLeavesTheField()
{
    switchCityViewController *picker = present();
    QTRY_COMPARE(picker->Items1().size(), 14);
    choose(picker, 0, 1);
    QTRY_VERIFY(picker->textFieldPCS()->isVisible());
    choose(picker, 1, 1);
    // A bureau whose list arrives empty: the second field stays with its old text, and a tap
    // on it finds nothing to pick.
    m_world->server().replyWith(Call, DevServer::success(QJsonArray()));
    choose(picker, 0, 2);
    QVERIFY(m_world->replies());
    settle(0);
    QVERIFY(picker->Items2().isEmpty());
    QVERIFY(picker->textFieldPCS()->isVisible());
    QCOMPARE(picker->textFieldPCS()->text(), QStringLiteral("东门派出所"));
    // Closes whatever picker is open, so the following click lands on the field itself.
    AccountForm::endEditing(picker->view());
    settle(300);
    QTest::mouseClick(picker->textFieldPCS(), Qt::LeftButton);
    settle(300);
    // The empty level refuses to open its picker and shows one alert instead.
    QVERIFY(!picker->textFieldPCS()->isInputPanelVisible());
    QCOMPARE(AlertView::visibleAlerts().size(), 1);
    QCOMPARE(AlertView::visibleAlerts().constFirst()->message(), QStringLiteral("暂无数据"));
    AlertView::visibleAlerts().constFirst()->clickButton(0);
    // The alert takes the taps of its going.
    settle(QApplication::doubleClickInterval());

    // Back to the province: the second field goes.
    choose(picker, 0, 0);
    QVERIFY(!picker->textFieldPCS()->isVisible());
    QCOMPARE(picker->tmpGAmodel()->ORGID, QStringLiteral("990000000000"));
}

void TestDeptPicker::lateReplyOfAnEarlierBureauIsDropped()
{
    switchCityViewController *picker = present();
    QTRY_COMPARE(picker->Items1().size(), 14);
    // Held after the first level has arrived, so only the two bureau loads stay pending.
    m_world->server().hold(Call);
    choose(picker, 0, 1); // 澜州
    choose(picker, 0, 3); // 青屿
    // Three requests in all: the first level and one per bureau picked.
    QCOMPARE(m_world->env->sentCount(Call), 3);
    QTRY_COMPARE(m_world->server().heldCount(Call), 2);
    m_world->server().release(Call);
    QVERIFY(m_world->replies());
    // Both held replies are released. Only the list of the bureau picked last shows, and no
    // progress overlay is left on the view.
    QCOMPARE(names(picker->Items2()), QStringList({"江北派出所", "高新派出所", "滨江派出所"}));
    QVERIFY(picker->textFieldPCS()->isVisible());
    QVERIFY(ProgressOverlay::overlaysOn(picker->view()).isEmpty());
}

void TestDeptPicker::emptyFirstLevelRefusesToOpen()
{
    // An empty first level still gets the province row, so its field may open.
    m_world->server().replyWith(Call, DevServer::success(QJsonArray()));
    switchCityViewController *picker = present();
    QVERIFY(m_world->replies());
    QCOMPARE(names(picker->Items1()), QStringList({"澜禾省"}));
    QVERIFY(picker->pickList()->levels().canBeginEditing(0));
    // Drops the empty-reply override so that the second presentation gets the broken reply set up
    // next.
    m_world->server().clearOverrides();

    // Nothing arrived at all: a tap on the field refuses with "暂无数据".
    m_world->server().replyNotJson(Call);
    m_world->server().hold(Call);
    switchCityViewController *second = present();
    QTRY_COMPARE(m_world->server().heldCount(Call), 1);
    m_world->server().release(Call);
    QTRY_VERIFY(ScreenWorld::toastShown(QStringLiteral("服务器异常，请稍后再试。")));
    settle(0);
    // After a failed first level there is not even a province row.
    QVERIFY(second->Items1().isEmpty());
    QTest::mouseClick(second->textFieldGAJ(), Qt::LeftButton);
    settle(300);
    QVERIFY(!second->textFieldGAJ()->isInputPanelVisible());
    // The refused tap must not leave focus in the field either.
    QVERIFY(!second->textFieldGAJ()->hasFocus());
    QCOMPARE(AlertView::visibleAlerts().size(), 1);
    QCOMPARE(AlertView::visibleAlerts().constFirst()->message(), QStringLiteral("暂无数据"));
    QCOMPARE(AlertView::visibleAlerts().constFirst()->buttonTitles(), QStringList({"确定"}));
    AlertView::visibleAlerts().constFirst()->clickButton(0);
    // The alert takes the taps of its going; then the arrow asks the same guard.
    settle(QApplication::doubleClickInterval());
    // The arrow button goes through the same guard. The first alert was dismissed, so the count of
    // 1 here is a fresh alert.
    QTest::mouseClick(second->pickList()->arrowButton(0), Qt::LeftButton);
    settle(300);
    QVERIFY(!second->textFieldGAJ()->isInputPanelVisible());
    QCOMPARE(AlertView::visibleAlerts().size(), 1);
}

void TestDeptPicker::noNetworkWhileALevelLoads()
{
    switchCityViewController *picker = present();
    QTRY_COMPARE(picker->Items1().size(), 14);
    // Clears the flag in the shared ShareModel that tells whether the network is up.
    ShareModel::shareInstance()->setNetWorking(false);
    // Cleared so the count below covers the pick alone.
    m_world->env->clearSent();
    choose(picker, 0, 2);
    QVERIFY(ScreenWorld::toastShown(QStringLiteral("网络不可用，请检查网络连接。")));
    QCOMPARE(m_world->env->sentCount(Call), 0);
    QVERIFY(picker->Items2().isEmpty());
    QVERIFY(!picker->textFieldPCS()->isVisible());
    // With no network the pick still makes the bureau the choice, but sends no request and leaves
    // the second field hidden.
    QCOMPARE(picker->tmpGAmodel()->ORGNAME, QStringLiteral("禾阳市公安局"));
}

void TestDeptPicker::refusalShowsTheMessage()
{
    switchCityViewController *picker = present();
    QTRY_COMPARE(picker->Items1().size(), 14);
    // Refusal with code "3": its message is shown as a toast, and the second level gets no rows.
    m_world->server().refuse(Call, QStringLiteral("3"), QStringLiteral("部门数据维护中"));
    choose(picker, 0, 1);
    QTRY_VERIFY(ScreenWorld::toastShown(QStringLiteral("部门数据维护中")));
    QVERIFY(picker->Items2().isEmpty());
    QVERIFY(!picker->textFieldPCS()->isVisible());
}

// The same picker pushed instead of presented: confirming pops it, leaving only the root
// controller on the stack.
void TestDeptPicker::pushedFormClosesToo()
{
    auto *picker = new switchCityViewController;
    picker->setReturnCity([this](const std::optional<GAModel> &chosen) { m_returned = chosen; });
    m_world->nav->pushViewController(picker, false);
    settle();
    QTRY_COMPARE(picker->Items1().size(), 14);
    choose(picker, 0, 4);
    QTRY_VERIFY(picker->textFieldPCS()->isVisible());
    settle(0);
    saveScreenshot(Application::shared().window(), QStringLiteral("deptpicker_pushed"));
    picker->navigationItem()->rightBarButtonItem()->trigger();
    settle();
    QCOMPARE((*m_returned)->ORGNAME, QStringLiteral("溪宁市公安局"));
    QCOMPARE(m_world->nav->viewControllers().size(), 1);
}

// The first level is held, and the picker is confirmed and closed before it arrives. The QPointer
// shows that the picker was destroyed.
void TestDeptPicker::closedPickerIgnoresItsReply()
{
    m_world->server().hold(Call);
    switchCityViewController *picker = present();
    QPointer<switchCityViewController> guard(picker);
    picker->selectInformation();
    settle();
    QVERIFY(!guard);
    m_world->server().release(Call);
    QVERIFY(m_world->replies());
    // The late reply changes nothing: the callback ran once, with no department, because the
    // province row never arrived.
    QVERIFY(!m_returned->has_value());
}

void TestDeptPicker::localCityBureausJoinTheFirstLevel()
{
    // Places the reference database where the app looks for its local database, so searchCarType()
    // finds the local city bureaus.
    QVERIFY(QFile::copy(builtReferenceDb(),
                        Environment::current().paths().documentsFile(QStringLiteral("zor.db"))));
    switchCityViewController *picker = present();
    QTRY_COMPARE(picker->Items1().size(), 14);
    picker->searchCarType();
    // The local bureaus are appended after the 14 served rows rather than merged, so a name
    // already served appears a second time at index 14.
    QCOMPARE(picker->Items1().size(), 27);
    QCOMPARE(picker->Items1().at(14).ORGNAME, QStringLiteral("澜州市公安局"));
}

// One row for each wide or awkward value that LongValues supplies, plus an ordinary bureau name to
// compare against.
void TestDeptPicker::longNamesShowTheirStart_data()
{
    QTest::addColumn<QString>("value");
    for (const auto &[kind, value] : LongValues::hostile())
        QTest::newRow(kind) << value;
    QTest::newRow("ordinary") << QStringLiteral("澜州市公安局");
}

void TestDeptPicker::longNamesShowTheirStart()
{
    QFETCH(QString, value);
    // Two bureaus with the same key and name, which the picker shows as three rows with the
    // province.
    const QJsonObject bureau{{"key", "990100000000"}, {"value", value}};
    m_world->server().replyWith(Call, DevServer::success(QJsonArray{bureau, bureau}));
    switchCityViewController *picker = present();
    QTRY_COMPARE(picker->Items1().size(), 3);
    DeptPickList *list = picker->pickList();
    list->open(0);
    settle(300);
    // The wheel does not scroll sideways: each row lies within it, a long name cut short.
    auto *wheel = list->picker(0)->findChild<QListWidget *>();
    QVERIFY(wheel && wheel->isVisible());
    for (int row = 0; row < wheel->count(); ++row) {
        const QRect rect = wheel->visualItemRect(wheel->item(row));
        QVERIFY2(rect.left() >= 0 && rect.right() < wheel->viewport()->width(),
                 qPrintable(QStringLiteral("row %1").arg(row)));
    }
    QCOMPARE(LongValues::sidewaysScrolling(Application::shared().window()), QStringList());
    saveScreenshot(Application::shared().window(),
                   QStringLiteral("deptpicker-long-%1").arg(QTest::currentDataTag()));

    // Picked, the name shows its start in the field once the picker has closed.
    QueryTesting::tapPickerRow(list->picker(0), 1);
    settle(0);
    // As every text of a reply is shown: a right-to-left name in an isolate of its own.
    QCOMPARE(picker->tmpGAmodel()->ORGNAME, DisplayText::neutralised(value));
    AccountForm::endEditing(picker->view());
    settle();
    // On one line, line feeds as blanks.
    const QString text = picker->textFieldGAJ()->text().replace(u'\n', u' ');
    QVERIFY(!text.isEmpty());
    QString shown = picker->textFieldGAJ()->shownText();
    // An elided text ends in LongValues::Ellipsis, one character that is chopped before the prefix
    // check.
    if (shown != text) {
        QVERIFY(shown.endsWith(LongValues::Ellipsis));
        shown.chop(1);
    }
    // More than three characters of the start must stay visible, and they must be a prefix of the
    // full text.
    QVERIFY(shown.size() > 3);
    QVERIFY(text.startsWith(shown));
    saveScreenshot(Application::shared().window(),
                   QStringLiteral("deptpicker-picked-long-%1").arg(QTest::currentDataTag()));
}

ZOR_TEST_MAIN(TestDeptPicker)
#include "tst_deptpicker.moc"
