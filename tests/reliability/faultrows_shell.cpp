#include "../account/settingstesting.h"
#include "../core/referencedbtesting.h"
#include "faultmatrix.h"

#include "account/accountscreens.h"
#include "account/changepwdviewcontroller.h"
#include "account/gesturescreens.h"
#include "account/logingate.h"
#include "account/loginviewcontroller.h"
#include "account/settingsscreens.h"
#include "account/zhuceviewcontroller.h"
#include "account/zorfeedbackviewcontroller.h"
#include "account/zorphoneviewcontroller.h"
#include "core/db/cachedatabase.h"
#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "core/stringhelpers.h"
#include "devserver.h"
#include "fixtures.h"
#include "guide/guidescreens.h"
#include "guide/samenameviewcontroller.h"
#include "home/homescreens.h"
#include "home/jingqingviewcontroller.h"
#include "home/newscenterviewcontroller.h"
#include "home/notificationcenterviewcontroller.h"
#include "platform/kits/analytics.h"
#include "platform/system/application.h"
#include "platform/system/screenregistry.h"
#include "platform/system/securestore.h"
#include "platform/system/userdefaults.h"
#include "platform/ui/animation.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/textview.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/feedback/progressoverlay.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/table/tableview.h"
#include "query/queryscreens.h"
#include "shell/appdelegate.h"
#include "shell/base2viewcontroller.h"
#include "shell/gates.h"
#include "shell/leftmenuviewcontroller.h"
#include "vehicles/addcarviewcontroller.h"
#include "vehicles/cardetailsviewcontroller.h"
#include "vehicles/carviewcontroller.h"
#include "vehicles/jiashizhengviewcontroller.h"
#include "vehicles/mycarviewcontroller.h"
#include "vehicles/vehiclecell.h"
#include "vehicles/vehiclescreens.h"
#include "widgets/accountform.h"
#include "widgets/borderedbutton.h"
#include "widgets/filledkvbtn.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <memory>

// Every "app/" call the client makes, crossed with every fault of the local service. A row
// opens its screen and makes the call as a user would; each cell then checks what the user
// sees (the toast), that nothing is left stuck (overlay, disabled button), that the session,
// the stores and the files are unchanged, and that what the user typed is still there.
// The calls come from the client's own sources: a call without a row fails the test.

// The calls of the launched shell: the account, the vehicles, the news and the queries that
// the side menu opens.

using namespace FaultMatrix;

namespace {

const QString kMobile = ShellWorld::Mobile;
const QString kPassword = ShellWorld::Password;

// A stand-in home screen, so the shell starts without the home screen's own calls.
class MatrixHome : public Base2ViewController
{
public:
    MatrixHome() { setTitle(QStringLiteral("首页")); }
};

// The launched shell against the local service, every screen in main registered.
class World : public ShellWorld
{
public:
    World()
        : ShellWorld([] {
            installBundledReferenceDb();
            // The cache database as an earlier start left it: a failed call must not change
            // it.
            CacheDatabase().ensureTables();
            Gates::setLoginGate({});
            registerHomeScreens();
            registerAccountScreens();
            registerVehicleScreens();
            registerQueryScreens();
            registerGuideScreens();
            ScreenRegistry::registerScreen<MatrixHome>(QStringLiteral("ViewController"));
        })
    {
        settle();
    }

    // Pushes `screen` onto the front navigation controller and lets a second go by.
    template<class T>
    T *push(T *screen)
    {
        frontNav()->pushViewController(screen, false);
        settle();
        return screen;
    }

    // Opens a screen whose opening makes the call: the clock stands still, so what the reply
    // shows is still there when the cell looks.
    template<class T>
    T *open(T *screen)
    {
        frontNav()->pushViewController(screen, false);
        env->advance(0);
        return screen;
    }

    template<class T>
    T *create(const char *className)
    {
        return qobject_cast<T *>(ScreenRegistry::create(QString::fromLatin1(className)));
    }

    LoginViewController *openLogin()
    {
        LoginGate::loginOnline(frontNav()->topViewController(), {});
        settle();
        return presentedTop<LoginViewController>();
    }
};

// The registration screen, opened from the login screen.
ZhuCeViewController *openRegistration(World &w)
{
    LoginViewController *login = w.openLogin();
    tap(login->registerButton());
    w.settle();
    auto *screen
        = qobject_cast<ZhuCeViewController *>(login->navigationController()->topViewController());
    typeText(screen->mobile(), QStringLiteral("13911112222"));
    return screen;
}

// The logged-in user's vehicle list, loaded.
MyCarViewController *openVehicles(World &w)
{
    w.logIn();
    auto *list = w.push(new MyCarViewController);
    if (!w.replies())
        QTest::qFail("the vehicle list's reply did not come", __FILE__, __LINE__);
    return list;
}

// The subscription button of a vehicle's details: the fixture's first vehicle is subscribed
// to violation notices, its second is not.
Trigger subscriptionOf(World &w, int row)
{
    openVehicles(w)->tableview()->tapRow({0, row});
    w.settle();
    auto *screen = qobject_cast<CarDetailsViewController *>(w.frontNav()->topViewController());
    return [screen] {
        tap(screen->cancelBtn());
    };
}

// The licence query with a licence and file number typed in.
JiashizhengViewController *openLicence(World &w)
{
    auto *screen = w.push(new JiashizhengViewController);
    typeText(screen->Account(), QStringLiteral("110105198803150029"));
    typeText(screen->CLSBDH(), QStringLiteral("990100456781"));
    return screen;
}

} // namespace

QList<Row> FaultMatrix::shellRows()
{
    return {
        {QStringLiteral("user_login"),
         QStringLiteral("login"),
         [](Stage &s) -> Trigger {
             World &w = s.make<World>();
             LoginViewController *login = w.openLogin();
             typeText(login->account(), kMobile);
             typeText(login->password(), kPassword);
             return [login] {
                 tap(login->loginButton());
             };
         },
         {}},
        {QStringLiteral("user_register"),
         QStringLiteral("registration"),
         [](Stage &s) -> Trigger {
             World &w = s.make<World>();
             ZhuCeViewController *screen = openRegistration(w);
             typeText(screen->password01(), kPassword);
             typeText(screen->password02(), kPassword);
             typeText(screen->captcha(), QStringLiteral("123456"));
             return [screen] {
                 tap(screen->registerButton());
             };
         },
         {}},
        {QStringLiteral("msg_selectCaptcha"),
         QStringLiteral("registration's SMS code"),
         [](Stage &s) -> Trigger {
             World &w = s.make<World>();
             ZhuCeViewController *screen = openRegistration(w);
             return [screen] {
                 tap(screen->getCodeBtn());
             };
         },
         {}},
        {QStringLiteral("user_retrieve_password"),
         QStringLiteral("forgotten password"),
         [](Stage &s) -> Trigger {
             World &w = s.make<World>();
             LoginViewController *login = w.openLogin();
             QTest::mouseClick(login->forgotLabel(), Qt::LeftButton);
             w.settle();
             auto *screen = qobject_cast<ChangePWDViewController *>(
                 login->navigationController()->topViewController());
             typeText(screen->mobile(), kMobile);
             typeText(screen->yzm(), QStringLiteral("123456"));
             typeText(screen->password02(), QStringLiteral("lanhe456"));
             return [screen] {
                 tap(screen->submitButton());
             };
         },
         {}},
        {QStringLiteral("user_modifyPassword"),
         QStringLiteral("change of password"),
         [](Stage &s) -> Trigger {
             World &w = s.make<World>();
             w.logIn();
             auto *screen = w.create<ChangePWDViewController>("ChangePWDViewController");
             screen->setTitle(ChangePWDViewController::changeTitle());
             w.push(screen);
             typeText(screen->fieldWithTag(ChangePWDViewController::OldPasswordTag), kPassword);
             typeText(screen->fieldWithTag(ChangePWDViewController::NewPasswordTag),
                      QStringLiteral("lanhe456"));
             typeText(screen->fieldWithTag(ChangePWDViewController::ConfirmTag),
                      QStringLiteral("lanhe456"));
             return [screen] {
                 tap(screen->submitButton());
             };
         },
         {}},
        {QStringLiteral("msg_modifyMobile"),
         QStringLiteral("change of mobile"),
         [](Stage &s) -> Trigger {
             World &w = s.make<World>();
             w.logIn();
             auto *screen = w.push(w.create<ZORPhoneViewController>("ZORPhoneViewController"));
             typeText(screen->newMobile(), QStringLiteral("13911112222"));
             typeText(screen->oldMobile(), kMobile);
             typeText(screen->vCode(), QStringLiteral("123456"));
             return [screen] {
                 tap(screen->submitButton());
             };
         },
         {}},
        {QStringLiteral("system_feedBack"),
         QStringLiteral("feedback"),
         [](Stage &s) -> Trigger {
             World &w = s.make<World>();
             auto *screen
                 = w.push(w.create<ZORFeedbackViewController>("ZORFeedbackViewController"));
             typeText(screen->tfEmail(), QStringLiteral("a@b.cn"));
             typeText(screen->tfContent(), QStringLiteral("地图加载太慢"));
             return [screen] {
                 tap(screen->submitButton());
             };
         },
         {}},
        {QStringLiteral("mediaNews_sendNews_Page"),
         QStringLiteral("news centre"),
         [](Stage &s) -> Trigger {
             World &w = s.make<World>();
             return [&w] {
                 w.open(w.create<NewsCenterViewController>("NewsCenterViewController"));
             };
         },
         // A refused page reads "获取失败"; the list keeps its cached first page.
         Texts().refusingWith(QStringLiteral("获取失败"))},
        {QStringLiteral("rollingNews_selectPlainInfo"),
         QStringLiteral("message centre"),
         [](Stage &s) -> Trigger {
             World &w = s.make<World>();
             // Nothing on the screen starts this call: the matrix makes it as the screen
             // would.
             auto *screen = w.push(
                 w.create<NotificationCenterViewController>("NotificationCenterViewController"));
             return [screen] {
                 screen->loadDataSource();
             };
         },
         Texts::failingWith(QStringLiteral("服务器繁忙。"))},
        {QStringLiteral("jingqing_selectAnnounce"),
         QStringLiteral("police alerts"),
         [](Stage &s) -> Trigger {
             World &w = s.make<World>();
             return [&w] {
                 w.open(w.create<JingqingViewController>("JingqingViewController"));
             };
         },
         // Only errCode "2" is told ("获取失败"); any other refusal shows nothing.
         Texts().refusingWith(QString())},
        {QStringLiteral("vehicle_selectVehicle"),
         QStringLiteral("my vehicles"),
         [](Stage &s) -> Trigger {
             World &w = s.make<World>();
             w.logIn();
             return [&w] {
                 w.open(new MyCarViewController);
             };
         },
         {}},
        {QStringLiteral("vehicle_addVehicle"),
         QStringLiteral("add a vehicle"),
         [](Stage &s) -> Trigger {
             World &w = s.make<World>();
             w.logIn();
             auto *screen = w.push(new AddCarViewController);
             typeText(screen->HPHM(), QStringLiteral("6P30Q"));
             typeText(screen->CLSBDH(), QStringLiteral("LHGCR2650N8061630"));
             typeText(screen->FDJH(), QStringLiteral("R20A"));
             return [screen] {
                 tap(screen->confirmButton());
             };
         },
         // Only the refusal "1" is told; others leave the form as it is.
         Texts().refusingWith(QString())},
        {QStringLiteral("vehicle_delVehicle"),
         QStringLiteral("delete a vehicle"),
         [](Stage &s) -> Trigger {
             World &w = s.make<World>();
             MyCarViewController *list = openVehicles(w);
             return [&w, list] {
                 auto *cell = static_cast<VehicleCell *>(list->tableview()->cellForRow({0, 1}));
                 QTest::mousePress(cell->contentView(), Qt::LeftButton);
                 w.env->advance(VehicleCell::LongPressMs);
                 QTest::mouseRelease(cell->contentView(), Qt::LeftButton);
                 const auto alerts = AlertView::visibleAlerts();
                 QVERIFY(!alerts.isEmpty());
                 alerts.last()->clickButton(1);
             };
         },
         {}},
        {QStringLiteral("feeder_addRss"),
         QStringLiteral("subscribe to violations"),
         [](Stage &s) { return subscriptionOf(s.make<World>(), 1); },
         {}},
        {QStringLiteral("feeder_delRss"),
         QStringLiteral("unsubscribe from violations"),
         [](Stage &s) { return subscriptionOf(s.make<World>(), 0); },
         {}},
        {QStringLiteral("trafficInfo_selectJDCWZXX"),
         QStringLiteral("violation query"),
         [](Stage &s) -> Trigger {
             World &w = s.make<World>();
             auto *screen = w.push(new CarViewController);
             typeText(screen->HPHM(), QStringLiteral("d5207"));
             typeText(screen->CLSBDH(), QStringLiteral("052607"));
             return [screen] {
                 tap(screen->queryButton());
             };
         },
         {}},
        {QStringLiteral("trafficInfo_selectJSYWZXX"),
         QStringLiteral("licence query"),
         [](Stage &s) -> Trigger {
             World &w = s.make<World>();
             JiashizhengViewController *screen = openLicence(w);
             return [screen] {
                 tap(screen->queryButton());
             };
         },
         // Every refusal reads as a licence that was not found.
         Texts().refusingWith(QStringLiteral("查不到该证件信息，请核对之后再次尝试。"))},
        {QStringLiteral("card_addDriverLicense"),
         QStringLiteral("add a licence"),
         [](Stage &s) -> Trigger {
             World &w = s.make<World>();
             w.logIn();
             JiashizhengViewController *screen = openLicence(w);
             return [screen] {
                 tap(screen->addButton());
             };
         },
         {}},
        {QStringLiteral("name_QuerySameName"),
         QStringLiteral("same-name query"),
         [](Stage &s) -> Trigger {
             World &w = s.make<World>();
             auto *screen = w.choose<SameNameViewController>(4);
             typeText(screen->textField(), QStringLiteral("张伟"));
             return [screen] {
                 tap(screen->queryButton());
             };
         },
         {}},
        {QStringLiteral("dept_selectChildDept"),
         QStringLiteral("same-name query's region picker"),
         [](Stage &s) -> Trigger {
             World &w = s.make<World>();
             auto *screen = w.choose<SameNameViewController>(4);
             return [&w, screen] {
                 screen->tableview()->tapRow({1, 0});
                 w.env->advance(0);
             };
         },
         {}},
    };
}
