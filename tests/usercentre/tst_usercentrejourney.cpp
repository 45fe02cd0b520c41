/*
 * Runs the launched application end to end against the local service. init builds a fresh
 * CentreWorld, registers the screens the shell and menu open, runs the app delegate's launch and
 * only then logs in; cleanup dismisses any alert still showing before the world is dropped.
 * wholeJourney is one long test in which each step starts from the screen the previous one left in
 * front. The helpers share w: front() reads the top of the shell's front navigation stack,
 * settle() runs queued work before advancing time, listRead() waits out a card list's refresh, and
 * back() pops one screen.
 */
#include "testmain.h"
#include "usercentretesting.h"

#include "handlers_usercentre.h"
#include "handlers_vehicles.h"
#include "usercentre/addcardviewcontroller.h"
#include "usercentre/carddetailsviewcontroller.h"
#include "usercentre/mycardviewcontroller.h"
#include "usercentre/myzorviewcontroller.h"
#include "widgets/accountform.h"
#include "widgets/borderedbutton.h"
#include "widgets/emptystatelabel.h"

#include "account/gesturescreens.h"
#include "appointments/appointmentscreens.h"
#include "appointments/myyuyueviewcontroller.h"
#include "home/homescreens.h"
#include "home/notificationcenterviewcontroller.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/imagecropper.h"
#include "platform/ui/refreshcontrol.h"
#include "platform/ui/table/tableview.h"
#include "progress/progressscreens.h"
#include "progress/woywviewcontroller.h"
#include "progress/yewulistviewcontroller.h"
#include "shell/appdelegate.h"
#include "shell/base2viewcontroller.h"
#include "shell/leftmenuviewcontroller.h"
#include "vehicles/jiashidetailsviewcontroller.h"
#include "vehicles/mycarviewcontroller.h"

#include <QJsonArray>

namespace {
// The front screen the shell starts with, standing in for the home screen.
class JourneyHome : public Base2ViewController
{
public:
    // Only sets a title, so the journey can tell the home screen apart from the pushed screens.
    JourneyHome() { setTitle(QStringLiteral("首页")); }
};
} // namespace

// A logged-in user, in the launched application against the local service, opens the user
// centre from the menu: sets an avatar; adds, edits, certifies and deletes documents; queries
// a driving licence; and reaches vehicles, appointments, business and messages.
class TestUserCentreJourney : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void wholeJourney();

private:
    ViewController *front() const;
    void settle(qint64 ms = 1000);
    bool listRead(MyCardViewController *list);
    void back();

    std::unique_ptr<CentreWorld> w;
};

void TestUserCentreJourney::init()
{
    w = std::make_unique<CentreWorld>();
    // Registered under the name "ViewController", and before didFinishLaunching, so the screen the
    // shell asks for by that name is JourneyHome.
    ScreenRegistry::registerScreen<JourneyHome>(QStringLiteral("ViewController"));
    registerGestureScreens();
    registerHomeScreens();
    registerAppointmentScreens();
    registerProgressScreens();
    w->env->defaults().setValue(QStringLiteral("everLaunched"), true);
    AppDelegate::shared()->didFinishLaunching();
    settle(0);
    // Logging in comes after launch, so the session exists only once the shell is up.
    w->logInAs(QStringLiteral("10002"), QStringLiteral("Hehe_2026"));
}

void TestUserCentreJourney::cleanup()
{
    // Alerts are dismissed first, while the world they were shown in still exists.
    for (AlertView *alert : AlertView::visibleAlerts())
        alert->dismiss();
    w.reset();
}

void TestUserCentreJourney::settle(qint64 ms)
{
    // Queued work runs before the clock moves, so replies and queued calls land within the same
    // settle.
    w->env->runQueued();
    w->settle(ms);
}

ViewController *TestUserCentreJourney::front() const
{
    // Returns null when the front controller is not a navigation controller.
    auto *nav = qobject_cast<NavigationController *>(
        AppDelegate::shared()->viewController()->frontViewController());
    return nav ? nav->topViewController() : nullptr;
}

bool TestUserCentreJourney::listRead(MyCardViewController *list)
{
    // qWaitFor returns false if the list is still refreshing when it times out; the settle
    // afterwards runs either way, so the reloaded rows are in place before the caller counts them.
    const bool done = QTest::qWaitFor([list] { return !list->refreshHeader()->isRefreshing(); });
    settle();
    return done;
}

void TestUserCentreJourney::back()
{
    // Pops without animation; front() must not be null here.
    front()->navigationController()->popViewController(false);
    settle();
}

void TestUserCentreJourney::wholeJourney()
{
    // The menu's "我的众安行".
    AppDelegate::shared()->viewController()->revealToggle();
    // Zero ms: the menu is revealed without advancing the clock.
    settle(0);
    auto *menuNav = qobject_cast<NavigationController *>(
        AppDelegate::shared()->viewController()->rearViewController());
    auto *menu = qobject_cast<LeftMenuViewController *>(menuNav->topViewController());
    QVERIFY(menu);
    // Row 1 of the menu opens the user centre.
    menu->tableview()->tapRow({0, 1});
    settle();
    auto *centre = qobject_cast<MyZORViewController *>(front());
    QVERIFY(centre);
    QCOMPARE(centre->textfield()->text(), QStringLiteral("暂无信息"));

    // A new avatar from the album. The location alert left open over the home screen went
    // with it, and takes the taps of its going: the user's tap comes after.
    settle(QApplication::doubleClickInterval());
    // The queued 900×600 picture is what the album picker hands back once the sheet's first button
    // opens it.
    w->picker->queueImage(CentreWorld::quarters(900, 600));
    QTest::mouseClick(centre->userImage(), Qt::LeftButton);
    settle(0);
    CentreWorld::sheet()->clickButton(0);
    settle();
    auto *cropper
        = qobject_cast<ImageCropViewController *>(Application::shared().topViewController());
    QVERIFY(cropper);
    cropper->confirm();
    w->env->advance(0); // the upload starts once the cropper has gone
    QTRY_VERIFY(CentreWorld::toastShown(QStringLiteral("头像上传成功")));
    QVERIFY(w->session()->img().contains(QStringLiteral("/zor/files/")));
    // Advances 3000 ms before the next step, so the upload's toast has had its time.
    settle(3000);

    // The documents: the ID card and the licence the user keeps.
    centre->tableview()->tapRow({0, 1});
    settle();
    auto *list = qobject_cast<MyCardViewController *>(front());
    QVERIFY(list);
    QVERIFY(listRead(list));
    // The fixture account holds two documents: the ID card and a driving licence.
    QCOMPARE(list->tableview()->numberOfRows(0), 2);

    // Add a second driving licence.
    CentreWorld::tap(list->addButton());
    settle();
    CentreWorld::sheet()->clickButton(0); // "驾驶证", the only choice
    settle();
    auto *form = w->presentedTop<addCardViewController>();
    QVERIFY(form);
    typeText(form->licenceField(), QStringLiteral("33010619920607017x"));
    typeText(form->fileNumberField(), QStringLiteral("990100993017"));
    CentreWorld::tap(form->confirmButton());
    QTRY_VERIFY(CentreWorld::toastShown(QStringLiteral("添加成功")));
    // Polled because the list reloads only after the add reply; the new licence is at row 2, which
    // the steps below use.
    QTRY_COMPARE(list->tableview()->numberOfRows(0), 3);
    QVERIFY(listRead(list));

    // Edit the ID card's holder name.
    list->tableview()->tapRow({0, 0});
    settle();
    auto *details = qobject_cast<CardDetailsViewController *>(front());
    QVERIFY(details);
    typeText(details->nameField(), QStringLiteral("周 禾"));
    CentreWorld::tap(details->button());
    // Fails if the outstanding replies do not all arrive.
    QVERIFY(w->env->waitForReplies());
    settle();
    // Reads the service's own store rather than the screen: the first card's "ckname" must be the
    // name typed above, space included.
    QCOMPARE(UserCentreService::cardsOf(w->server(), QStringLiteral("10002"))
                 .at(0)[QStringLiteral("ckname")]
                 .toString(),
             QStringLiteral("周 禾"));
    back();

    // Query the new licence from its details.
    list->tableview()->tapRow({0, 2});
    settle();
    details = qobject_cast<CardDetailsViewController *>(front());
    QVERIFY(details);
    CentreWorld::tap(details->button());
    QTRY_VERIFY(qobject_cast<JiaShiDetailsViewController *>(front()));
    settle();
    // Row 2 of the query result holds the file number typed when the licence was added.
    QCOMPARE(qobject_cast<JiaShiDetailsViewController *>(front())->valueForRow(2),
             QStringLiteral("990100993017"));
    saveScreenshot(Application::shared().window(), QStringLiteral("usercentre-journey-licence"));
    back();
    // Two pops: from the query result to the details, then from the details to the list.
    back();

    // Delete it again.
    QWidget *content = list->tableview()->cellForRow({0, 2})->contentView();
    // A long press: press, advance the clock by the cell's long-press time, then release, which
    // brings up the delete alert.
    QTest::mousePress(content, Qt::LeftButton, {}, content->rect().center());
    w->env->advance(cardsCell::LongPressMs);
    QTest::mouseRelease(content, Qt::LeftButton, {}, content->rect().center());
    QVERIFY(CentreWorld::alert());
    // Button 1 of the alert confirms the delete.
    CentreWorld::alert()->clickButton(1);
    QTRY_VERIFY(CentreWorld::toastShown(QStringLiteral("删除成功")));
    QTRY_COMPARE(list->tableview()->numberOfRows(0), 2);
    QVERIFY(listRead(list));

    // Ask for certification.
    auto *idRow = static_cast<cardsCell *>(list->tableview()->cellForRow({0, 0}));
    CentreWorld::tap(idRow->detailLab());
    QTRY_VERIFY(CentreWorld::toastShown(QStringLiteral("实名认证申请已提交")));
    // The cell is fetched again because the reload after the request can give row 0 a different
    // cell.
    idRow = static_cast<cardsCell *>(list->tableview()->cellForRow({0, 0}));
    QCOMPARE(idRow->detailLab()->text(), QStringLiteral("申请认证中"));
    // Status "5" on the account is the same status the centre's header shows as "申请认证中".
    QCOMPARE(w->server().fixtures().accountById(QStringLiteral("10002"))->authStatus,
             QStringLiteral("5"));
    saveScreenshot(Application::shared().window(), QStringLiteral("usercentre-journey-cards"));
    back();
    QCOMPARE(front(), centre);
    QCOMPARE(centre->textfield()->text(), QStringLiteral(" 身份证号: (申请认证中)"));
    // The avatar comes back from the service's address.
    QCOMPARE(centre->userImage()->imageUrl().toString(), w->session()->img());
    // 280×280 is the size of the picture uploaded at the start of the journey.
    QTRY_COMPARE(centre->userImage()->image().size(), QSize(280, 280));
    saveScreenshot(Application::shared().window(), QStringLiteral("usercentre-journey-centre"));

    // The other records.
    centre->tableview()->tapRow({0, 0});
    settle();
    auto *cars = qobject_cast<MyCarViewController *>(front());
    QVERIFY(cars);
    // The vehicle list is left only once its refresh has ended.
    QTRY_VERIFY(!cars->refreshHeader()->isRefreshing());
    settle();
    back();
    const QList<QPair<int, QString>> others{{2, QStringLiteral("我的业务")},
                                            {3, QStringLiteral("我的预约")},
                                            {4, QStringLiteral("消息中心")}};
    // Each row is opened from the centre and popped again, so front() is the centre at the top of
    // every pass.
    for (const auto &[row, title] : others) {
        QCOMPARE(front(), centre);
        centre->tableview()->tapRow({0, row});
        settle();
        QVERIFY(front() != centre);
        QCOMPARE(front()->title(), title);
        if (row == 2) {
            // Nothing saved yet: the first list, once read, is empty.
            auto *business = qobject_cast<WoYwViewController *>(front());
            QVERIFY(business);
            // value(0) gives null when there are no views, which the QVERIFY below turns into a
            // failure.
            auto *list = qobject_cast<YeWuListViewController *>(business->Views().value(0));
            QVERIFY(list);
            QTRY_VERIFY(!list->refreshHeader()->isRefreshing());
            settle();
            QCOMPARE(list->tableview()->numberOfRows(0), 0);
            saveScreenshot(Application::shared().window(),
                           QStringLiteral("usercentre-journey-business"));
        }
        if (row == 3)
            QVERIFY(qobject_cast<MyYuYueViewController *>(front()));
        if (row == 4)
            QVERIFY(qobject_cast<NotificationCenterViewController *>(front()));
        back();
    }
}

ZOR_TEST_MAIN(TestUserCentreJourney)
#include "tst_usercentrejourney.moc"
