#include "carmovetesting.h"
#include "testmain.h"

#include "carmove/carmovedcell.h"
#include "carmove/carmovedviewcontroller.h"
#include "carmove/carmovingviewcontroller.h"
#include "carmove/dynamicscrollview.h"
#include "carmove/selectmapviewcontroller.h"
#include "core/storedlogin.h"
#include "home/homescreens.h"
#include "home/homeviewcontroller.h"
#include "home/kvfdbtn.h"
#include "platform/system/screenregistry.h"
#include "platform/system/userdefaults.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/navigationbar.h"
#include "platform/ui/table/tableview.h"
#include "shell/appdelegate.h"
#include "widgets/accountform.h"
#include "widgets/filledkvbtn.h"

// A returning user, in the launched application against the local service: logged in again by
// the home screen, opens "挪车服务" on its grid, picks the place on the map, gives both plates
// and two photos, sends the request and finds it at the top of the history.
class TestCarMoveJourney : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pickSendAndFindInHistory();

private:
    NavigationController *frontNav() const;
    void settle(qint64 ms = 1000);

    std::unique_ptr<CarMoveWorld> m_world;
};

void TestCarMoveJourney::init()
{
    m_world = std::make_unique<CarMoveWorld>(false);
    // Logged out, with the login the last session kept.
    ShareModel *session = m_world->session();
    session->setOnline(false);
    session->setMuserid(QString());
    session->setMobile(QString());
    QVERIFY(StoredLogin::save(QStringLiteral("15800000003"),
                              NSStringEx::md5(QStringLiteral("qwerty12"))));
    registerHomeScreens();
    m_world->env->defaults().setValue(QStringLiteral("everLaunched"), true);
    AppDelegate::shared()->didFinishLaunching();
    settle(0);
}

void TestCarMoveJourney::cleanup()
{
    m_world.reset();
}

void TestCarMoveJourney::settle(qint64 ms)
{
    m_world->settle(ms);
}

NavigationController *TestCarMoveJourney::frontNav() const
{
    return qobject_cast<NavigationController *>(
        AppDelegate::shared()->viewController()->frontViewController());
}

void TestCarMoveJourney::pickSendAndFindInHistory()
{
    NavigationController *nav = frontNav();
    QVERIFY(nav);
    auto *home = qobject_cast<HomeViewController *>(nav->topViewController());
    QVERIFY(home);
    // Logged in again at start; the offer of a newer reference database is put off.
    QTRY_VERIFY(m_world->session()->Online());
    QCOMPARE(m_world->session()->muserid(), QStringLiteral("10003"));
    settle(HomeViewController::UpdateDelayMs);
    QTRY_VERIFY(CarMoveWorld::alert());
    QCOMPARE(CarMoveWorld::alert()->title(), QStringLiteral("更新提示"));
    CarMoveWorld::alert()->clickButton(0);
    settle();

    // "挪车服务" on the home grid opens the form at once for a logged-in user.
    KvFDBtn *button = home->featureButtons().at(4);
    QCOMPARE(button->titleLabel()->text(), QStringLiteral("挪车服务"));
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    auto *form = qobject_cast<CarMovingViewController *>(nav->topViewController());
    QVERIFY(form);

    // The device has no position: the place is picked on the map.
    QTest::mouseClick(form->locationLink(), Qt::LeftButton);
    settle();
    auto *picker = qobject_cast<selectMapViewController *>(nav->topViewController());
    QVERIFY(picker);
    picker->mapView()->setCenterCoordinate({25.8118, 123.4412});
    settle(0);
    QTRY_VERIFY2(picker->label()->text().contains(QStringLiteral("澜东区")),
                 qPrintable(picker->label()->text()));
    const QString place = picker->label()->text();
    picker->confirm();
    settle();
    QCOMPARE(nav->topViewController(), form);
    QCOMPARE(form->Address()->text(), place);

    typeText(form->HPHM1(), QStringLiteral("c7x21"));
    typeText(form->HPHM2(), QStringLiteral("k3092"));
    for (const QColor &color : {QColor(Qt::red), QColor(Qt::darkGreen)}) {
        m_world->picker->queueImage(CarMoveWorld::picture(color));
        QTest::mouseClick(form->dynamicScrollView()->addBtn(), Qt::LeftButton);
        settle(500);
        QVERIFY(!ActionSheet::visibleSheets().isEmpty());
        ActionSheet::visibleSheets().last()->clickButton(0);
        settle();
        m_world->env->advance(1);
    }
    QCOMPARE(form->dynamicScrollView()->photoFileNames().size(), 2);

    CarMoveWorld::tap(form->submitButton());
    settle(0);
    QVERIFY(CarMoveWorld::answerAlert(QStringLiteral("确认提交挪车？"), 1));
    QTRY_VERIFY(CarMoveWorld::alert());
    QVERIFY(CarMoveWorld::answerAlert(QStringLiteral("短信已发送至车主，请耐心等待！"), 0));
    settle();

    // "历史" lists it first.
    form->selectCarMoved();
    settle();
    auto *history = qobject_cast<CarMovedViewController *>(nav->topViewController());
    QVERIFY(history);
    QTRY_COMPARE(history->tableView()->numberOfRows(0), 3);
    settle();
    auto *cell = qobject_cast<CarMovedCell *>(history->tableView()->cellForRow({0, 0}));
    QVERIFY(cell);
    QCOMPARE(cell->storeName()->text(), QStringLiteral("岚AC7X21"));
    QCOMPARE(cell->apart()->text(), place);
    saveScreenshot(Application::shared().window(), QStringLiteral("carmove_journey_history"));
}

ZOR_TEST_MAIN(TestCarMoveJourney)
#include "tst_carmovejourney.moc"
