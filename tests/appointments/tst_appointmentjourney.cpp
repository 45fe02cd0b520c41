/*
 * Runs one whole appointment story through the launched shell instead of a bare world. init builds
 * a ScreenWorld, installs the reference database, registers the appointment and user-centre
 * screens, launches the shell and logs in as account 10003; cleanup drops the world.
 * bookFindAndOpen moves through the chain screen by screen and reads the topmost screen through
 * front() after each tap, settling between steps so replies and layout land before the next check.
 * The bill number the local server stores links the booking, the user-centre list, the search and
 * the details.
 */
#include "appointmenttesting.h"
#include "launchedshell.h"
#include "testmain.h"

#include "appointments/huzhengdetailsviewcontroller.h"
#include "appointments/huzhengviewcontroller.h"
#include "appointments/myyuyueviewcontroller.h"
#include "appointments/yuyuedetailsviewcontroller.h"
#include "appointments/yuyueviewcontroller.h"
#include "handlers_appointments.h"
#include "platform/system/screenregistry.h"
#include "platform/system/userdefaults.h"
#include "platform/ui/barbuttonitem.h"
#include "platform/ui/controls/datepicker.h"
#include "platform/ui/controls/pickerview.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/textscrollview.h"
#include "platform/ui/controls/toolbar.h"
#include "platform/ui/refreshcontrol.h"
#include "platform/ui/table/tableview.h"
#include "query/deptpicklist.h"
#include "usercentre/myzorviewcontroller.h"
#include "usercentre/usercentrescreens.h"
#include "widgets/borderedbutton.h"
#include "widgets/filledkvbtn.h"
#include "widgets/searchbar.h"

using LaunchedShell::front;

namespace {
using AppointmentFixture::Father;
using AppointmentFixture::Mother;
} // namespace

// A logged-in user, in the launched application against the local service: books a birth
// registration through the bureau, station, item and form, sees it in the appointments the
// booking opens, then finds it again from the user centre by its number and opens its details.
class TestAppointmentJourney : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void bookFindAndOpen();

private:
    // Passes ms, 1000 unless given, to the world's settle so pending replies and layout can finish
    // before the next check.
    void settle(qint64 ms = 1000) { m_world->settle(ms); }
    void choose(HuzhengViewController *screen, int level, const QString &name);

    // The shell makes the window: the world shows no root of its own.
    std::unique_ptr<ScreenWorld> m_world;
};

void TestAppointmentJourney::init()
{
    // The screens are registered before the shell launches, so they exist when the menu and the
    // chain create them by name.
    m_world = std::make_unique<ScreenWorld>();
    installBundledReferenceDb();
    registerAppointmentScreens();
    registerUserCentreScreens();
    LaunchedShell::launch(*m_world);
    // This account must match the one whose bills are read back from the server after booking.
    m_world->logIn(QStringLiteral("10003"), QStringLiteral("qwerty12"));
}

void TestAppointmentJourney::cleanup()
{
    // Dropping the world here means the next init builds a fresh one, starting again from the home
    // screen.
    m_world.reset();
}

void TestAppointmentJourney::choose(HuzhengViewController *screen, int level, const QString &name)
{
    // The row is found by a linear scan of the level's names; an absent name leaves row at the
    // list's size, and the field-text comparison at the end then fails.
    DeptPickList *list = screen->pickList();
    int row = 0;
    while (row < list->levels().items(level).size()
           && list->levels().items(level).at(row).ORGNAME != name)
        ++row;
    list->open(level);
    settle(300);
    // A pick can send a request for the next level's items, so the test waits for replies before
    // reading the field.
    QueryTesting::tapPickerRow(list->picker(level), row);
    QVERIFY(m_world->env->waitForReplies());
    settle(300);
    QCOMPARE(list->field(level)->text(), name);
}

void TestAppointmentJourney::bookFindAndOpen()
{
    // The launched shell must open on its home screen, titled 首页, before anything is pushed.
    QCOMPARE(front()->title(), QStringLiteral("首页"));

    // The chain stands ready by its name.
    auto *bureaus = qobject_cast<HuzhengViewController *>(
        ScreenRegistry::create(QStringLiteral("HuzhengViewController")));
    QVERIFY(bureaus);
    front()->navigationController()->pushViewController(bureaus, false);
    // The first level fills from a reply, so picking waits until it holds items.
    QTRY_VERIFY(!bureaus->Items1().isEmpty());
    settle();
    choose(bureaus, 0, QStringLiteral("澜州市公安局"));
    choose(bureaus, 1, QStringLiteral("城关派出所"));
    // With a bureau and a station picked, the query button pushes that station's items, six in the
    // fixture.
    AppointmentWorld::tap(bureaus->queryButton());
    settle();
    auto *items = qobject_cast<HuZhengDetailsViewController *>(front());
    QVERIFY(items);
    QTRY_COMPARE(items->tableview()->numberOfRows(0), 6);
    settle();
    // Row 0 is the birth registration item, so the form that opens must be of the Birth kind.
    items->tableview()->tapRow({0, 0});
    settle();

    // The birth form, its date from the picker.
    auto *form = qobject_cast<YUYUEViewController *>(front());
    QVERIFY(form);
    QCOMPARE(form->kind(), YuYueForm::Kind::Birth);
    // Tags 150 to 155 are the birth form's fields in order; the date, 153, is set only through the
    // picker, and 156 is the office.
    typeText(form->field(150), QStringLiteral("高远"));
    typeText(form->field(151), QStringLiteral("林晓岚"));
    typeText(form->field(152), QStringLiteral("高小禾"));
    QTest::mouseClick(form->textCSSJ(), Qt::LeftButton);
    settle(300);
    // The confirm item is matched by its exact title, trailing blanks included; if no title
    // matches, nothing is tapped and the date comparison below fails.
    for (BarButtonItem *item : form->dateBar()->items()) {
        if (item->title() == QStringLiteral("确定   "))
            QTest::mouseClick(form->dateBar()->widgetForItem(item), Qt::LeftButton);
    }
    settle(300);
    QCOMPARE(form->textCSSJ()->text(), QStringLiteral("2026-12-13"));
    typeText(form->field(154), Father);
    typeText(form->field(155), Mother);
    saveScreenshot(Application::shared().window(), QStringLiteral("journey-birth-form"));
    AppointmentWorld::tap(form->submitButton());

    // Booked: the appointments open over the form and hold it.
    QTRY_VERIFY(qobject_cast<MyYuYueViewController *>(front()));
    auto *list = qobject_cast<MyYuYueViewController *>(front());
    QTRY_VERIFY(!list->refreshHeader()->isRefreshing());
    QTRY_COMPARE(list->tableview()->numberOfRows(0), 1);
    settle();
    // The server's own record of the account's bills is the reference: exactly one bill, whose
    // billId must be what the list's first row holds.
    const QJsonArray kept = AppointmentService::billsOf(m_world->server(), QStringLiteral("10003"));
    QCOMPARE(kept.size(), 1);
    const QString billId = kept.at(0)[QStringLiteral("billId")].toString();
    QCOMPARE(list->YuYueArray().at(0).billId, billId);
    saveScreenshot(Application::shared().window(), QStringLiteral("journey-booked"));

    // Later, from the menu: the user centre, its row "我的预约", a search by the number.
    auto *centre = qobject_cast<MyZORViewController *>(LaunchedShell::chooseInMenu(*m_world, 1));
    QVERIFY(centre);
    // The row is looked up by its title, not a fixed index, so a change in the centre's row order
    // does not break the test.
    const int row = MyZORViewController::rowTitles().indexOf(QStringLiteral("我的预约"));
    QVERIFY(row >= 0);
    centre->tableview()->tapRow({0, row});
    settle();
    list = qobject_cast<MyYuYueViewController *>(front());
    QVERIFY(list);
    QTRY_COMPARE(list->tableview()->numberOfRows(0), 1);
    QTRY_VERIFY(!list->refreshHeader()->isRefreshing());
    settle();
    // The number is typed in lower case but reads back as billId itself, so the search field
    // changes the case of what is typed.
    typeText(list->searchText(), billId.toLower());
    QCOMPARE(list->searchText()->text(), billId);
    AppointmentWorld::tap(list->searchBar()->button());
    QTRY_VERIFY(qobject_cast<YuYueDetailsViewController *>(front()));
    settle();
    auto *details = qobject_cast<YuYueDetailsViewController *>(front());
    QCOMPARE(details->NumLab()->text(), billId);
    // Type, name, ID number and place each take one line, and every line but the last ends in a
    // blank; the place joins the bureau and station names.
    QCOMPARE(details->summaryView()->text(),
             QStringLiteral("预约类型:1 \n办理人姓名:高远 \n办理人身份证号:") + Father
                 + QStringLiteral(" \n办理地点:澜州市公安局城关派出所"));
    saveScreenshot(Application::shared().window(), QStringLiteral("journey-details"));
}

ZOR_TEST_MAIN(TestAppointmentJourney)
#include "tst_appointmentjourney.moc"
