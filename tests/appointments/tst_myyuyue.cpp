/*
 * Drives the "my appointments" screens end to end against a local service: the list loaded on
 * opening or on a pull, the search by appointment number, and the details screen it opens. Each
 * test function gets a fresh AppointmentWorld from init, logs in as needed, sets how the service
 * answers the List and Search calls, then acts through the UI and checks rows, labels, toasts,
 * overlays and what was sent. The open, cell and search helpers all work through m_list, so open
 * or a direct push must set it before they are used. Tests that hold replies release them at a
 * chosen moment to check the order of events.
 */
#include "appointmenttesting.h"
#include "testmain.h"

#include "appointments/myyuyuecell.h"
#include "appointments/myyuyueviewcontroller.h"
#include "appointments/yuyuedetailsviewcontroller.h"
#include "platform/ui/animation.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/textscrollview.h"
#include "platform/ui/feedback/progressoverlay.h"
#include "platform/ui/refreshcontrol.h"
#include "platform/ui/table/tableview.h"
#include "usercentre/myzorviewcontroller.h"
#include "widgets/emptystatelabel.h"
#include "widgets/filledkvbtn.h"
#include "widgets/searchbar.h"

#include <QJsonArray>
#include <QScrollBar>

#include <algorithm>

namespace {
// Key for the call that loads the list; it is used both to set the server's answer and to read
// what was sent, which carries the userId.
const QString List = QStringLiteral("user_selectBiLLList");
// Key for the call that looks one appointment up; what is sent carries only the billId.
const QString Search = QStringLiteral("yuyue_selectBillById");
using AppointmentFixture::ServerError;

// How searchOutcomes has the Search call answered: Normal keeps the service's own answer, Given
// replies with the row's object, Refused gives code "1" with a message, Status500 is a transport
// failure and NotJson is a body that cannot be parsed.
enum class ListReply { Normal, Given, Refused, Status500, NotJson };
} // namespace

// Lets QTest::addColumn<ListReply> and QFETCH carry the enum through the data table.
Q_DECLARE_METATYPE(ListReply)

// My appointments: the list, the search by number and the details, against the local service.
class TestMyYuYue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void listAndDetails();
    void emptyListAndRefusals();
    void withoutNetwork();
    void pullAfterAFailedFirstLoad();
    void sessionWithoutUserId();
    void searchOutcomes_data();
    void searchOutcomes();
    void typingAndBlankSearches();
    void secondSearchTapWhileOnItsWay();
    void closedScreenIgnoresReplies();
    void openedFromTheUserCentre();
    void longSummaryScrollsInItsBox_data();
    void longSummaryScrollsInItsBox();

private:
    // Returns nullptr if the first refresh has not ended within the wait, so QVERIFY(open()) fails
    // rather than testing a half-loaded screen.
    MyYuYueViewController *open();
    // Rows are always in section 0; qobject_cast gives null if the cell there is not a
    // MyYuYueCell.
    MyYuYueCell *cell(int row) const;
    void search(const QString &billId);
    // No label over the table says the list is empty.
    bool noEmptyText() const;

    // Built anew in init and dropped in cleanup, so no session, override or sent log leaks from
    // one test function into the next.
    std::unique_ptr<AppointmentWorld> w;
    // Not owned; the navigation stack owns the controller, and the pointer must be cleared once
    // the screen is popped.
    MyYuYueViewController *m_list = nullptr;
};

void TestMyYuYue::init()
{
    w = std::make_unique<AppointmentWorld>();
}

void TestMyYuYue::cleanup()
{
    // Cleared before the world goes, since resetting the world destroys the controller this points
    // at.
    m_list = nullptr;
    w.reset();
}

MyYuYueViewController *TestMyYuYue::open()
{
    m_list = w->push(new MyYuYueViewController);
    // QTest::qWaitFor gives up after its default 5000 ms.
    if (!QTest::qWaitFor([this] { return !m_list->refreshHeader()->isRefreshing(); }))
        return nullptr;
    w->settle();
    return m_list;
}

MyYuYueCell *TestMyYuYue::cell(int row) const
{
    return qobject_cast<MyYuYueCell *>(m_list->tableview()->cellForRow({0, row}));
}

bool TestMyYuYue::noEmptyText() const
{
    // Any EmptyStateLabel counts as empty-state text, whether or not it is visible.
    if (!m_list->view()->findChildren<EmptyStateLabel *>().isEmpty())
        return false;
    // Otherwise only a visible label whose text begins with the empty-list wording counts.
    const QList<QLabel *> labels = m_list->view()->findChildren<QLabel *>();
    return std::none_of(labels.begin(), labels.end(), [](const QLabel *label) {
        return label->isVisible() && label->text().startsWith(QStringLiteral("暂无预约"));
    });
}

void TestMyYuYue::search(const QString &billId)
{
    // Typing and tapping are kept apart from this helper where a test needs to tap without typing
    // again.
    typeText(m_list->searchText(), billId);
    AppointmentWorld::tap(m_list->searchBar()->button());
}

void TestMyYuYue::listAndDetails()
{
    w->logIn();
    QVERIFY(open());
    QCOMPARE(m_list->title(), QStringLiteral("我的预约"));
    QVERIFY(w->analytics->events().contains(QStringLiteral("my_appointment")));
    QVERIFY(w->analytics->pagesBegun().contains(QStringLiteral("MyYuYueView")));
    // The list call carries the logged-in user's id as userId and nothing else.
    QCOMPARE(w->env->lastSent(List).info, QJsonObject({{"userId", "10001"}}));
    QCOMPARE(m_list->searchText()->placeholderText(), QStringLiteral("请输入预约编号"));
    QCOMPARE(m_list->searchBar()->button()->text(), QStringLiteral("搜索"));

    QCOMPARE(m_list->tableview()->numberOfRows(0), 2);
    // Each row is 90 high.
    QCOMPARE(m_list->tableview()->rectForRow({0, 0}).height(), 90.0);
    QCOMPARE(cell(0)->status()->text(), QStringLiteral("预约信息:"));
    QCOMPARE(cell(0)->Num()->text(), QStringLiteral("预约编号:"));
    QCOMPARE(cell(0)->time()->text(), QStringLiteral("预约时间:"));
    QCOMPARE(cell(0)->statusLab()->text(), QStringLiteral("预约成功，请于2026-02-19办理"));
    QCOMPARE(cell(0)->NumLab()->text(), QStringLiteral("YY202602180001"));
    QCOMPARE(cell(0)->timeLab()->text(), QStringLiteral("2026-02-18 09:12:30"));
    // A null message reads "暂无信息".
    QCOMPARE(cell(1)->statusLab()->text(), QStringLiteral("暂无信息"));
    saveScreenshot(Application::shared().window(), QStringLiteral("appointments-list"));

    // The second row holds the record with a null message, so the details must also show the
    // placeholder text.
    m_list->tableview()->tapRow({0, 1});
    w->settle();
    auto *details = w->top<YuYueDetailsViewController>();
    QVERIFY(details);
    QCOMPARE(details->title(), QStringLiteral("预约详情"));
    QVERIFY(w->analytics->pagesBegun().contains(QStringLiteral("YuYueDetailsView")));
    QCOMPARE(details->Num()->text(), QStringLiteral("预约编号:"));
    QCOMPARE(details->NumLab()->text(), QStringLiteral("YY202603020002"));
    QCOMPARE(details->timeLab()->text(), QStringLiteral("2026-03-02 15:40:05"));
    QCOMPARE(details->statusLab()->text(), QStringLiteral("暂无信息"));
    // The summary is built one field to a line, each line ending in a blank before the next "\n".
    QCOMPARE(details->summaryView()->text(),
             QStringLiteral("预约类型:1 \n办理人姓名:高远 \n办理人身份证号:110105198506210013 "
                            "\n办理地点:澜州市公安局东门派出所"));
    // The summary scrolls but never takes keyboard focus.
    QCOMPARE(details->summaryView()->focusPolicy(), Qt::NoFocus);
    saveScreenshot(Application::shared().window(), QStringLiteral("appointments-details"));
    details->navigationController()->popViewController(false);
    w->settle();
    // Going back returns to the same list object, and the count below shows it does not load
    // again.
    QCOMPARE(w->top<MyYuYueViewController>(), m_list);
    QCOMPARE(w->env->sentCount(List), 1);
}

void TestMyYuYue::emptyListAndRefusals()
{
    // A user without appointments.
    w->logIn(QStringLiteral("10003"), QStringLiteral("qwerty12"));
    QVERIFY(open());
    QCOMPARE(m_list->tableview()->numberOfRows(0), 0);
    // The empty list shows no rows and no text of its own.
    QVERIFY(noEmptyText());
    saveScreenshot(Application::shared().window(), QStringLiteral("appointments-list-empty"));

    // Entries that are not objects are skipped; one without a time leaves its label empty.
    const QJsonObject one{{"billId", "YY9"}, {"msg", "待办理"}};
    // The array holds one object, a number and a string; only the object becomes a row, so the
    // count goes from 0 to 1.
    w->server().replyWith(List, {{"errCode", "0"}, {"resultData", QJsonArray{one, 7, "x"}}});
    // Each beginRefreshing sends a new List call with whatever answer is set at that moment.
    m_list->refreshHeader()->beginRefreshing();
    QTRY_COMPARE(m_list->tableview()->numberOfRows(0), 1);
    QTRY_VERIFY(!m_list->refreshHeader()->isRefreshing());
    QCOMPARE(cell(0)->NumLab()->text(), QStringLiteral("YY9"));
    QCOMPARE(cell(0)->timeLab()->text(), QString());

    // A refusal keeps the rows and ends the refreshing.
    w->server().refuse(List, QStringLiteral("6"), QStringLiteral("请先登录"));
    m_list->refreshHeader()->beginRefreshing();
    QTRY_VERIFY(AppointmentWorld::toastShown(QStringLiteral("请先登录")));
    QVERIFY(!m_list->refreshHeader()->isRefreshing());
    QCOMPARE(m_list->tableview()->numberOfRows(0), 1);

    // So does a transport failure.
    w->server().failWithStatus(List, 500);
    m_list->refreshHeader()->beginRefreshing();
    QTRY_VERIFY(AppointmentWorld::toastShown(ServerError));
    QVERIFY(!m_list->refreshHeader()->isRefreshing());
    QCOMPARE(m_list->tableview()->numberOfRows(0), 1);

    // A success without a list empties it.
    w->server().replyWith(List, {{"errCode", "0"}});
    m_list->refreshHeader()->beginRefreshing();
    QTRY_COMPARE(m_list->tableview()->numberOfRows(0), 0);
    QVERIFY(noEmptyText());
    QVERIFY(!m_list->refreshHeader()->isRefreshing());
    // The loading overlay is either gone or already on its way out.
    QVERIFY(ProgressOverlay::overlaysOn(m_list->view()).isEmpty()
            || ProgressOverlay::overlaysOn(m_list->view()).first()->isHiding());
}

void TestMyYuYue::withoutNetwork()
{
    w->logIn();
    // With the network off, the screen is pushed directly because open would wait on a refresh
    // that never starts.
    w->session()->setNetWorking(false);
    // Toasts go as the clock moves on: looked at before the screen settles.
    m_list = new MyYuYueViewController;
    w->nav->pushViewController(m_list, false);
    // The toast is checked at once, before the clock moves and it fades.
    QVERIFY(AppointmentWorld::toastShown(QStringLiteral("网络不可用，请检查网络连接。")));
    // A zero settle runs pending events without moving the clock.
    w->settle(0);
    QCOMPARE(w->env->sentCount(List), 0);
    QVERIFY(!m_list->refreshHeader()->isRefreshing());
    QCOMPARE(m_list->tableview()->numberOfRows(0), 0);
    QVERIFY(noEmptyText());

    // The clock moves 3000 on before the search, so the toast checked next comes from the search.
    w->settle(3000);
    search(QStringLiteral("YY202602180001"));
    QVERIFY(AppointmentWorld::toastShown(QStringLiteral("网络不可用，请检查网络连接。")));
    // No Search call goes out while the network is off.
    QCOMPARE(w->env->sentCount(Search), 0);
}

void TestMyYuYue::pullAfterAFailedFirstLoad()
{
    // Animations on the clock, as the user sees them.
    Animator::setInstant(false);
    w->logIn();
    // The first load fails with status 500, yet open returns because the refresh still ends,
    // leaving no rows.
    w->server().failWithStatus(List, 500);
    QVERIFY(open());
    QCOMPARE(m_list->tableview()->numberOfRows(0), 0);
    // Without the overrides the next pull gets the service's normal list of two.
    w->server().clearOverrides();
    w->settle(3000);

    // The user pulls the empty list down and lets go; the list comes in.
    TableView *table = m_list->tableview();
    // The drag runs 200 down from near the table's top, far enough that the header is refreshing
    // once it is let go.
    w->env->drag(table, {160, 20}, {160, 220}, 8, 16);
    QVERIFY(m_list->refreshHeader()->isRefreshing());
    QList<qreal> offsets;
    // The QObject is the connection's context, so the connection ends when it goes out of scope,
    // before the captured locals do.
    QObject watch;
    connect(table, &ScrollView::didScroll, &watch, [&] { offsets << table->contentOffset().y(); });
    QVERIFY(w->replies());
    w->settle();
    QCOMPARE(table->numberOfRows(0), 2);
    QVERIFY(!m_list->refreshHeader()->isRefreshing());
    // From the pull's end the content only rises: to the header's place, then back to the
    // top, without anything dragging it down on the way.
    QString seen;
    // The offsets are written into a string so a failure shows every one of them.
    QDebug(&seen) << offsets;
    // is_sorted checks that the offsets never decrease; a single step down would mean the content
    // was dragged back down on the way up.
    QVERIFY2(std::is_sorted(offsets.begin(), offsets.end()), qPrintable(seen));
    // The first row at the table's top, the header out of sight above it.
    QCOMPARE(table->contentOffset().y(), 0.0);
    QCOMPARE(table->rectForRow({0, 0}).top(), 1.0);
    QVERIFY(m_list->refreshHeader()->geometry().bottom() < 0);
    saveScreenshot(Application::shared().window(), QStringLiteral("appointments-list-pulled"));
}

void TestMyYuYue::sessionWithoutUserId()
{
    // Nobody has logged in since the start: the list call carries no field.
    QVERIFY(w->session()->muserid().isNull());
    // The reply is let in after the screen has settled: a toast goes within a few turns of
    // the event loop, so it is looked at as soon as the reply is in.
    w->server().hold(List);
    m_list = w->push(new MyYuYueViewController);
    // With no user id the list call sends an empty object.
    QCOMPARE(w->env->lastSent(List).info, QJsonObject());
    // Waiting until the request is held proves it reached the server before it is released.
    QTRY_COMPARE(w->server().heldCount(List), 1);
    w->server().release(List);
    QVERIFY(w->env->waitForReplies());
    // Without a user id the service answers with a refusal whose message becomes the toast.
    QVERIFY(AppointmentWorld::toastShown(QStringLiteral("请先登录")));
    QVERIFY(!m_list->refreshHeader()->isRefreshing());
    QVERIFY(noEmptyText());
}

void TestMyYuYue::searchOutcomes_data()
{
    QTest::addColumn<QString>("billId");
    QTest::addColumn<ListReply>("reply");
    QTest::addColumn<QJsonObject>("given");
    QTest::addColumn<QString>("toast");
    // "-" means no details opened; an empty string means the details opened for a record with an
    // empty billId.
    QTest::addColumn<QString>("opened"); // the number of the details opened, "-" for none

    QTest::newRow("own appointment") << "YY202602180001" << ListReply::Normal << QJsonObject() << ""
                                     << "YY202602180001";
    QTest::newRow("unknown number: code 2")
        << "YY209901010001" << ListReply::Normal << QJsonObject() << "查询失败"
        << "-";
    QTest::newRow("another user's appointment")
        << "YY202601090003" << ListReply::Normal << QJsonObject() << "查询失败"
        << "-";
    // A success whose message differs from the usual one shows that message and opens nothing,
    // even with a record.
    QTest::newRow("success with another message")
        << "YY1" << ListReply::Given
        << QJsonObject{{"errCode", "0"},
                       {"msg", "该预约已过期"},
                       {"resultData", QJsonObject{{"billId", "YY1"}}}}
        << "该预约已过期"
        << "-";
    // A success with a blank message falls back to the server-error toast.
    QTest::newRow("success with a blank message")
        << "YY1" << ListReply::Given << QJsonObject{{"errCode", "0"}, {"msg", ""}} << ServerError
        << "-";
    // The details open with empty rows.
    QTest::newRow("success without a record")
        << "YY1" << ListReply::Given << QJsonObject{{"errCode", "0"}, {"msg", "成功"}} << ""
        << "";
    // errCode given as the number 2 is handled like the string "2": "查询失败" and no details.
    QTest::newRow("a number as errCode 2")
        << "YY1" << ListReply::Given << QJsonObject{{"errCode", 2}, {"msg", "x"}} << "查询失败"
        << "-";
    // Every other refusal shows nothing.
    QTest::newRow("another code with a message")
        << "YY1" << ListReply::Refused << QJsonObject() << ""
        << "-";
    // Code "1" with no message gives no toast and opens nothing.
    QTest::newRow("another code without message")
        << "YY1" << ListReply::Given << QJsonObject{{"errCode", "1"}} << ""
        << "-";
    QTest::newRow("status 500") << "YY1" << ListReply::Status500 << QJsonObject() << ServerError
                                << "-";
    QTest::newRow("not JSON") << "YY1" << ListReply::NotJson << QJsonObject() << ServerError << "-";
}

void TestMyYuYue::searchOutcomes()
{
    QFETCH(QString, billId);
    QFETCH(ListReply, reply);
    QFETCH(QJsonObject, given);
    QFETCH(QString, toast);
    QFETCH(QString, opened);
    w->logIn();
    QVERIFY(open());
    // The override goes in after open, so the list has loaded with the service's normal answer.
    switch (reply) {
    case ListReply::Normal:
        break;
    case ListReply::Given:
        w->server().replyWith(Search, given);
        break;
    case ListReply::Refused:
        w->server().refuse(Search, QStringLiteral("1"), QStringLiteral("系统维护中"));
        break;
    case ListReply::Status500:
        w->server().failWithStatus(Search, 500);
        break;
    case ListReply::NotJson:
        w->server().replyNotJson(Search);
        break;
    }
    // Only the toasts from the search are then compared.
    w->clearToastLog();
    search(billId);
    // The billId is sent exactly as typed in the row.
    QCOMPARE(w->env->lastSent(Search).info, QJsonObject({{"billId", billId}}));
    QCOMPARE(ProgressOverlay::overlaysOn(m_list->view()).value(0)->text(),
             QStringLiteral("正在查询..."));
    QVERIFY(w->env->waitForReplies());
    w->settle();
    // An empty toast column means no toast at all; otherwise exactly that one.
    QCOMPARE(w->toastLog(), toast.isEmpty() ? QStringList() : QStringList{toast});
    auto *details = w->top<YuYueDetailsViewController>();
    QCOMPARE(details ? details->data().billId : QStringLiteral("-"), opened);
    // A search never changes the list.
    QCOMPARE(m_list->YuYueArray().size(), 2);
    if (details) {
        QCOMPARE(details->NumLab()->text(), opened);
        // Only the service's own answer carries a full record; a given reply has no time, so its
        // label stays empty.
        if (reply == ListReply::Normal) {
            QCOMPARE(details->timeLab()->text(), QStringLiteral("2026-02-18 09:12:30"));
            QVERIFY(details->summaryView()->text().contains(QStringLiteral("办理人姓名:林晓岚")));
        } else {
            QCOMPARE(details->timeLab()->text(), QString());
        }
    }
    // With no details opened, the search's overlay must be gone.
    if (!details)
        QVERIFY(ProgressOverlay::overlaysOn(m_list->view()).isEmpty());
}

void TestMyYuYue::typingAndBlankSearches()
{
    w->logIn();
    QVERIFY(open());
    // Small letters turn capital as they are typed.
    typeText(m_list->searchText(), QStringLiteral("yy202602180001"));
    QCOMPARE(m_list->searchText()->text(), QStringLiteral("YY202602180001"));
    QCOMPARE(AppointmentWorld::toastCount(), 0);

    // A hyphen is flagged, kept, and sent.
    typeText(m_list->searchText(), QStringLiteral("yy-1"));
    QVERIFY(AppointmentWorld::toastShown(QStringLiteral("输入字符无效")));
    QCOMPARE(m_list->searchText()->text(), QStringLiteral("YY-1"));
    AppointmentWorld::tap(m_list->searchBar()->button());
    // The call is sent as soon as the button is tapped, with the hyphen kept.
    QCOMPARE(w->env->lastSent(Search).info.value("billId").toString(), QStringLiteral("YY-1"));
    QVERIFY(w->env->waitForReplies());
    w->settle(3000);

    // Blanks only: nothing is sent.
    w->env->clearSent();
    search(QStringLiteral("   "));
    QVERIFY(AppointmentWorld::toastShown(QStringLiteral("请输入预约编号")));
    QCOMPARE(w->env->sentCount(Search), 0);
    w->settle(3000);

    // Blanks around a number go with it, and find nothing.
    search(QStringLiteral(" YY202602180001"));
    QCOMPARE(w->env->lastSent(Search).info.value("billId").toString(),
             QStringLiteral(" YY202602180001"));
    QTRY_VERIFY(AppointmentWorld::toastShown(QStringLiteral("查询失败")));
    QCOMPARE(w->top<MyYuYueViewController>(), m_list);
}

void TestMyYuYue::secondSearchTapWhileOnItsWay()
{
    w->logIn();
    QVERIFY(open());
    // The first search is held, so the second tap lands while it is still on its way.
    w->server().hold(Search);
    search(QStringLiteral("YY202602180001"));
    AppointmentWorld::tap(m_list->searchBar()->button());
    // The second tap sends nothing: only one Search call goes out.
    QCOMPARE(w->env->sentCount(Search), 1);
    QTRY_COMPARE(w->server().heldCount(Search), 1);
    w->server().release(Search);
    QTRY_VERIFY(w->top<YuYueDetailsViewController>());
    w->settle();
    // Home, the list and a single details screen: the held reply opened details once.
    QCOMPARE(w->nav->viewControllers().size(), 3);
}

void TestMyYuYue::closedScreenIgnoresReplies()
{
    w->logIn();
    w->server().hold(List);
    w->server().hold(Search);
    // The QPointer turns null when the controller is deleted, which shows that popping it
    // destroyed it.
    QPointer<MyYuYueViewController> list = w->push(new MyYuYueViewController);
    m_list = list;
    search(QStringLiteral("YY202602180001"));
    QTRY_COMPARE(w->server().heldCount(List), 1);
    QTRY_COMPARE(w->server().heldCount(Search), 1);
    // The screen is popped while both replies are still held.
    w->nav->popViewController(false);
    w->settle();
    QVERIFY(!list);
    // m_list is cleared so cleanup never touches the deleted controller.
    m_list = nullptr;
    w->server().release(List);
    w->server().release(Search);
    // Two settles give the released replies, and anything they might start, time to run.
    w->settle();
    w->settle();
    QCOMPARE(w->nav->topViewController(), w->home);
    // Replies that arrive after the screen is gone change nothing and show no toast.
    QCOMPARE(AppointmentWorld::toastCount(), 0);
}

void TestMyYuYue::openedFromTheUserCentre()
{
    w->logIn();
    auto *centre = w->push(new MyZORViewController);
    // The user centre's fourth row is titled for the appointment list; opening it pushes the list
    // screen.
    QCOMPARE(MyZORViewController::rowTitles().value(3), QStringLiteral("我的预约"));
    centre->openRow(3);
    w->settle();
    m_list = w->top<MyYuYueViewController>();
    QVERIFY(m_list);
    // The list loads after the push, so the row count is waited for.
    QTRY_COMPARE(m_list->tableview()->numberOfRows(0), 2);
}

void TestMyYuYue::longSummaryScrollsInItsBox_data()
{
    QTest::addColumn<QString>("place");
    // How the summary ends as it shows.
    QTest::addColumn<QString>("end");
    const QString hall = QStringLiteral("澜州市公安局城东分局长澜派出所户政服务大厅");
    QTest::newRow("ordinary") << QStringLiteral("澜州市公安局东门派出所")
                              << QStringLiteral("东门派出所");
    // Three copies of the hall name wrap over more than three lines; the summary still ends with
    // one whole copy.
    QTest::newRow("a place over three lines") << hall.repeated(3) << hall;
    QTest::newRow("100,000 characters")
        << QStringLiteral("澜").repeated(100'000) + QStringLiteral("尾") << QStringLiteral("澜尾");
    QTest::newRow("a word of 100,000 letters")
        << QString(100'000, QLatin1Char('W')) + "E" << QStringLiteral("WE");
    // Lines of emoji cost most to lay out; ideographs joined by word joiners break nowhere.
    QTest::newRow("emoji") << QStringLiteral("🚗🚓").repeated(1500) + QStringLiteral("尾")
                           << QStringLiteral("🚓尾");
    QString joined;
    // 50,000 pairs of an ideograph and U+2060 make 100,000 characters with no break point between
    // them.
    for (int i = 0; i < 50'000; ++i)
        joined += QStringLiteral("澜\u2060");
    QTest::newRow("100,000 characters joined")
        << joined + QStringLiteral("尾") << QStringLiteral("\u2060尾");
    // 250,000 characters are more than the summary keeps, so it ends cut, with an ellipsis.
    QTest::newRow("more than a page holds, cut")
        << QStringLiteral("长").repeated(250'000) << QStringLiteral("长…");
}

void TestMyYuYue::longSummaryScrollsInItsBox()
{
    QFETCH(QString, place);
    QFETCH(QString, end);
    YuYueModel record;
    record.billId = QStringLiteral("YY202612140004");
    // The place goes into pcs1, the last field, so the summary ends with it.
    record.appInfo = {
        {"apptype", "14"}, {"xm1", "欧阳澜禾"}, {"sfzh1", "110105198803150029"}, {"pcs1", place}};
    auto *details = new YuYueDetailsViewController;
    // The data is set before the screen is pushed and laid out.
    details->setData(record);
    w->push(details);
    w->settle(0);
    TextScrollView *summary = details->summaryView();
    QVERIFY(summary->text().endsWith(end));
    // A box 100 high with its border, below the rows, inside the window.
    const QRect box = summary->parentWidget()->geometry();
    // The box sits 10 in from each side and 120 down: in a view 320 wide it is 300 wide and 100
    // high.
    QCOMPARE(box, QRect(10, 120, details->view()->width() - 20, 100));
    // The summary sits inside the 1-wide border, so for that box it is 298 by 98.
    QCOMPARE(summary->geometry(), QRect(1, 1, box.width() - 2, 98));
    saveScreenshot(Application::shared().window(),
                   QStringLiteral("appointments-details-") + QTest::currentDataTag());

    // Flicked up until it goes no further: there it shows the summary's last line.
    qreal offset = -1;
    // The loop stops once a drag leaves the offset unchanged, or after 500 drags.
    for (int i = 0; i < 500 && summary->contentOffset().y() != offset; ++i) {
        offset = summary->contentOffset().y();
        // Each drag moves 80 up inside the summary.
        w->env->drag(summary, QPoint(140, 90), QPoint(140, 10), 2, 16);
        w->settle(0);
    }
    QVERIFY(summary->isLaidOut());
    QCOMPARE(summary->contentOffset().y(), summary->maximumOffset().y());
    // When the content is shorter than the 98-high box, the visible bottom is the box's height.
    QCOMPARE(summary->visibleRect().bottom(), qMax(summary->contentSize().height(), 98.0));
    saveScreenshot(Application::shared().window(),
                   QStringLiteral("appointments-details-") + QTest::currentDataTag()
                       + QStringLiteral("-end"));
}

ZOR_TEST_MAIN(TestMyYuYue)
#include "tst_myyuyue.moc"
