#include "testmain.h"
#include "tourworld.h"

#include "devserver.h"

#include "../query/querytesting.h"

#include "account/accountform.h"
#include "account/borderedbutton.h"
#include "account/creategesturepwdviewcontroller.h"
#include "account/zorsettingviewcontroller.h"
#include "appointments/huzhengviewcontroller.h"
#include "carmove/carmovingviewcontroller.h"
#include "home/homeviewcontroller.h"
#include "maps/mapviewcontroller.h"
#include "maps/popoutmenu.h"
#include "platform/kits/imagepicker.h"
#include "platform/kits/map/mapannotationview.h"
#include "platform/kits/map/mapview.h"
#include "platform/system/application.h"
#include "platform/system/screenregistry.h"
#include "platform/ui/controls/imageview.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/switch.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/feedback/actionsheet.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/scrollview.h"
#include "progress/churujingviewcontroller.h"
#include "progress/crjzjviewcontroller.h"
#include "query/deptpicklist.h"
#include "query/filledkvbtn.h"
#include "shell/appdelegate.h"
#include "shell/intropagescontroller.h"
#include "usercentre/carddetailsviewcontroller.h"
#include "usercentre/mycardviewcontroller.h"
#include "usercentre/myzorviewcontroller.h"
#include "vehicles/cardetailsviewcontroller.h"
#include "vehicles/jiashizhengviewcontroller.h"
#include "vehicles/mycarviewcontroller.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <functional>

namespace {

using Reach = std::function<ViewController *(TourWorld &)>;

// One screen of the tour: its class name, how the user reaches it (for the gallery) and the
// steps that reach it from the home screen. Adding a screen is adding a row.
struct Stop
{
    QString className;
    QString how;
    Reach reach;
    // A screen that shows nothing below its bar, by design.
    bool empty = false;
};

// Steps shared by several stops.
ViewController *userCentre(TourWorld &t)
{
    return t.menuRow(1);
}

ViewController *centreRow(TourWorld &t, const QString &title)
{
    userCentre(t);
    return t.row(int(MyZORViewController::rowTitles().indexOf(title)));
}

ViewController *firstCar(TourWorld &t)
{
    t.menuRow(2);
    return t.row(0);
}

ViewController *violations(TourWorld &t)
{
    auto *car = qobject_cast<CarDetailsViewController *>(firstCar(t));
    if (!car)
        return nullptr;
    t.click(car->queryButton());
    return t.top();
}

ViewController *licenceQuery(TourWorld &t)
{
    auto *form = qobject_cast<JiashizhengViewController *>(t.grid(1));
    if (!form)
        return nullptr;
    typeText(form->Account(), QStringLiteral("110105198803150029"));
    typeText(form->CLSBDH(), QStringLiteral("990100456781"));
    t.click(form->queryButton());
    return t.top();
}

ViewController *exitEntry(TourWorld &t, int button)
{
    auto *hub = qobject_cast<ChurujingViewController *>(t.grid(3));
    if (!hub)
        return nullptr;
    t.click(hub->buttons().value(button));
    return t.top();
}

ViewController *exitEntryResult(TourWorld &t)
{
    auto *query = qobject_cast<CRJZJViewController *>(exitEntry(t, 1));
    if (!query)
        return nullptr;
    typeText(query->searchText(), QStringLiteral("SL202603010001"));
    t.click(query->queryButton());
    return t.top();
}

ViewController *business(TourWorld &t, const QString &tabTitle, int row)
{
    centreRow(t, QStringLiteral("我的业务"));
    t.tap(tabTitle);
    return t.row(row);
}

ViewController *guideTab(TourWorld &t, const QString &title, const QString &childClass)
{
    t.bar(1);
    return t.tab(title, childClass);
}

ViewController *bureauItems(TourWorld &t)
{
    auto *bureaus = qobject_cast<HuzhengViewController *>(
        t.registry(QStringLiteral("HuzhengViewController")));
    if (!bureaus)
        return nullptr;
    DeptPickList *list = bureaus->pickList();
    for (int level = 0; level < 2; ++level) {
        list->open(level);
        t.settle(300);
        QueryTesting::tapPickerRow(list->picker(level), 0);
        t.settle(300);
    }
    t.click(bureaus->queryButton());
    return t.top();
}

ViewController *gestureCheck(TourWorld &t)
{
    t.leaveAndReturn();
    return t.grid(0, false);
}

ViewController *loginFromCheck(TourWorld &t)
{
    gestureCheck(t);
    return t.tap(QStringLiteral("忘记手势密码?"));
}

// The settings' gesture switch, confirmed with the password as the user does.
ViewController *switchLock(TourWorld &t)
{
    auto *settings = qobject_cast<ZORSettingViewController *>(t.top());
    if (!settings || !settings->mySwitch2())
        return nullptr;
    t.click(settings->mySwitch2());
    if (!settings->passWord())
        return t.top();
    typeText(settings->passWord(), TourWorld::Password);
    settings->alert()->clickButton(1);
    t.settle();
    return t.top();
}

ViewController *cameraSnapshot(TourWorld &t)
{
    auto *map = qobject_cast<MapViewController *>(t.bar(0));
    if (!map)
        return nullptr;
    t.click(map->menu()->centerView());
    t.click(map->menu()->getPopoutViewWithIndentifier(QStringLiteral("TWO")));
    if (map->tmpArr().isEmpty())
        return nullptr;
    MapAnnotationView *pin = map->mapView()->viewForAnnotation(map->tmpArr().constFirst());
    if (!pin)
        return nullptr;
    QTest::mouseClick(
        map->mapView(), Qt::LeftButton, {}, pin->mapTo(map->mapView(), pin->rect().center()));
    t.settle();
    return t.top();
}

ViewController *avatarCropper(TourWorld &t)
{
    auto *centre = qobject_cast<MyZORViewController *>(userCentre(t));
    if (!centre)
        return nullptr;
    QImage photo(600, 400, QImage::Format_RGB32);
    photo.fill(QColor(70, 130, 180));
    t.picker->queueImage(photo);
    t.click(centre->userImage());
    const auto sheets = ActionSheet::visibleSheets();
    if (sheets.isEmpty())
        return nullptr;
    sheets.constLast()->clickButton(0);
    t.settle();
    return Application::shared().topViewController();
}

QList<Stop> stops()
{
    const auto s = [](const char *text) {
        return QString::fromUtf8(text);
    };
    return {
        // The shell.
        {s("IntroPagesController"),
         s("第一次启动时的介绍页"),
         [](TourWorld &) {
             return AppDelegate::shared()->introductionView();
         }},
        {s("ViewController"),
         s("介绍页最后一页的「进入」按钮；以后每次启动"),
         [](TourWorld &t) {
             return static_cast<ViewController *>(t.home());
         }},
        {s("LeftMenuViewController"), s("首页左上角的菜单按钮"), &TourWorld::openMenu},
        {s("VerifyGesturePasswordViewController"),
         s("回到前台后点首页功能按钮（手势锁已开）"),
         gestureCheck},
        {s("LoginViewController"), s("手势验证页「忘记手势密码?」"), loginFromCheck},
        {s("ZhuCeViewController"),
         s("登录页「注册」"),
         [](TourWorld &t) {
             loginFromCheck(t);
             return t.tap(QStringLiteral("注   册"));
         }},
        // Home grid and bar.
        {s("CarViewController"),
         s("首页「机动车违法查询」"),
         [](TourWorld &t) {
             return t.grid(0);
         }},
        {s("JiashizhengViewController"),
         s("首页「驾驶证详情查询」"),
         [](TourWorld &t) {
             return t.grid(1);
         }},
        {s("JiaShiDetailsViewController"), s("驾驶证查询页填写后「查询」"), licenceQuery},
        {s("BanlijinduViewController"),
         s("首页「办理进度查询」"),
         [](TourWorld &t) {
             return t.grid(2);
         }},
        {s("OnlineBLJDViewController"),
         s("办理进度查询「网上事项」标签"),
         [](TourWorld &t) {
             return TourWorld::shown(t.grid(2), QStringLiteral("OnlineBLJDViewController"));
         }},
        {s("SFZBLJDViewController"),
         s("办理进度查询「身份证业务」标签"),
         [](TourWorld &t) {
             t.grid(2);
             return t.tab(QStringLiteral("身份证业务"), QStringLiteral("SFZBLJDViewController"));
         }},
        {s("SearchBLJDViewController"),
         s("办理进度查询「出入境查询」标签"),
         [](TourWorld &t) {
             t.grid(2);
             return t.tab(QStringLiteral("出入境查询"), QStringLiteral("SearchBLJDViewController"));
         }},
        {s("ChurujingViewController"),
         s("首页「出入境业务」"),
         [](TourWorld &t) {
             return t.grid(3);
         }},
        {s("BanshizhinanViewController"),
         s("出入境业务「出入境办事指南」"),
         [](TourWorld &t) {
             return exitEntry(t, 0);
         }},
        {s("CRJZJViewController"),
         s("出入境业务「出入境证件办理进度」"),
         [](TourWorld &t) {
             return exitEntry(t, 1);
         }},
        {s("CRJSearchDetailsViewController"),
         s("出入境进度查询页填写受理编号后「查询」"),
         exitEntryResult},
        {s("CarMovingViewController"),
         s("首页「挪车服务」"),
         [](TourWorld &t) {
             return t.grid(4);
         }},
        {s("selectMapViewController"),
         s("挪车页「点击选择位置」链接"),
         [](TourWorld &t) {
             auto *form = qobject_cast<CarMovingViewController *>(t.grid(4));
             t.click(form ? form->locationLink() : nullptr);
             return t.top();
         }},
        // The tour's user has asked for no move yet: the history is an empty list.
        {s("CarMovedViewController"),
         s("挪车页右上角「挪车记录」"),
         [](TourWorld &t) {
             t.grid(4);
             return t.rightItem();
         },
         true},
        {s("ChengcheViewController"),
         s("首页「乘车备案」"),
         [](TourWorld &t) {
             return t.grid(5);
         }},
        {s("MapViewController"),
         s("首页底栏「路况」"),
         [](TourWorld &t) {
             return t.bar(0);
         }},
        {s("PlayerViewController"), s("路况地图打开摄像头后点一个摄像头"), cameraSnapshot},
        {s("YewuViewController"),
         s("首页底栏「业务指南」"),
         [](TourWorld &t) {
             return t.bar(1);
         }},
        {s("zhiNanViewController"),
         s("业务指南的第一个标签"),
         [](TourWorld &t) {
             return TourWorld::shown(t.bar(1), QStringLiteral("zhiNanViewController"));
         }},
        {s("ZNDetailsController"),
         s("业务指南分类列表的一行"),
         [](TourWorld &t) {
             t.bar(1);
             return t.row(0);
         }},
        {s("addressDetailsController"),
         s("业务指南「业务办理地点」按钮"),
         [](TourWorld &t) {
             t.bar(1);
             return t.tap(QStringLiteral("业务办理地点"));
         }},
        {s("switchCityViewController"),
         s("业务指南右上角「切换城市」"),
         [](TourWorld &t) {
             t.bar(1);
             return t.rightItem();
         }},
        {s("BSZNDetailsViewController"),
         s("业务指南「户政业务」标签的一行"),
         [](TourWorld &t) {
             guideTab(t, QStringLiteral("户政业务"), QStringLiteral("BanshizhinanViewController"));
             return t.row(0);
         }},
        {s("TFDViewController"),
         s("办事指南详情的「办理流程」行"),
         [](TourWorld &t) {
             guideTab(t, QStringLiteral("户政业务"), QStringLiteral("BanshizhinanViewController"));
             t.row(0);
             return t.row(5);
         }},
        {s("JingqingViewController"),
         s("首页底栏「警情」"),
         [](TourWorld &t) {
             return t.bar(2);
         }},
        {s("NewsDetailsViewController"),
         s("首页轮播图片"),
         [](TourWorld &t) {
             t.touch(t.home()->bbView());
             return t.top();
         }},
        {s("RollingNewsViewController"),
         s("首页滚动公告条"),
         [](TourWorld &t) {
             t.touch(t.home()->page());
             return t.top();
         }},
        {s("RollingDetailsViewController"),
         s("滚动公告列表的一行"),
         [](TourWorld &t) {
             t.touch(t.home()->page());
             return t.row(0);
         }},
        // The menu.
        {s("MyZORViewController"), s("菜单「我的众安行」"), userCentre},
        {s("MyCarViewController"),
         s("菜单「我的车辆」"),
         [](TourWorld &t) {
             return t.menuRow(2);
         }},
        {s("CarDetailsViewController"), s("我的车辆列表的一行"), firstCar},
        {s("WeiZhangViewController"), s("车辆详情「查询」"), violations},
        {s("wzDetailsViewController"),
         s("违法列表的一行"),
         [](TourWorld &t) {
             violations(t);
             return t.row(0);
         }},
        {s("AddCarViewController"),
         s("我的车辆「添加车辆」"),
         [](TourWorld &t) {
             auto *cars = qobject_cast<MyCarViewController *>(t.menuRow(2));
             t.click(cars ? cars->addButton() : nullptr);
             return t.top();
         }},
        {s("NewsCenterViewController"),
         s("菜单「新闻中心」"),
         [](TourWorld &t) {
             return t.menuRow(3);
         }},
        {s("SameNameViewController"),
         s("菜单「趣查」"),
         [](TourWorld &t) {
             return t.menuRow(4);
         }},
        {s("ZORFeedbackViewController"),
         s("菜单「反馈」"),
         [](TourWorld &t) {
             return t.menuRow(5);
         }},
        {s("ZORSettingViewController"),
         s("菜单「设置」"),
         [](TourWorld &t) {
             return t.menuRow(6);
         }},
        {s("AboutViewController"),
         s("设置「关于」"),
         [](TourWorld &t) {
             t.menuRow(6);
             return t.row(3);
         }},
        // The user centre.
        {s("MyCardViewController"),
         s("我的众安行「我的证件」"),
         [](TourWorld &t) {
             return centreRow(t, QStringLiteral("我的证件"));
         }},
        {s("CardDetailsViewController"),
         s("我的证件列表的一行"),
         [](TourWorld &t) {
             centreRow(t, QStringLiteral("我的证件"));
             return t.row(0);
         }},
        {s("addCardViewController"),
         s("我的证件「添加证件」，选「驾驶证」"),
         [](TourWorld &t) {
             auto *cards
                 = qobject_cast<MyCardViewController *>(centreRow(t, QStringLiteral("我的证件")));
             t.click(cards ? cards->addButton() : nullptr);
             const auto sheets = ActionSheet::visibleSheets();
             if (sheets.isEmpty())
                 return static_cast<ViewController *>(nullptr);
             sheets.constLast()->clickButton(0);
             t.settle();
             return t.top();
         }},
        {s("ImageCropViewController"), s("我的众安行点头像，从相册选一张"), avatarCropper},
        {s("WoYwViewController"),
         s("我的众安行「我的业务」"),
         [](TourWorld &t) {
             return centreRow(t, QStringLiteral("我的业务"));
         }},
        {s("YeWuListViewController"),
         s("我的业务的一个标签"),
         [](TourWorld &t) {
             return TourWorld::shown(centreRow(t, QStringLiteral("我的业务")),
                                     QStringLiteral("YeWuListViewController"));
         }},
        {s("WSSXXQViewController"),
         s("我的业务「网上事项」的一行"),
         [](TourWorld &t) {
             return business(t, QStringLiteral("网上事项"), 0);
         }},
        {s("YWSFZDetailsViewController"),
         s("我的业务「身份证业务」的一行"),
         [](TourWorld &t) {
             return business(t, QStringLiteral("身份证业务"), 0);
         }},
        {s("YWCRJDetailsViewController"),
         s("我的业务「出入境业务」的一行"),
         [](TourWorld &t) {
             return business(t, QStringLiteral("出入境业务"), 0);
         }},
        {s("MyYuYueViewController"),
         s("我的众安行「我的预约」"),
         [](TourWorld &t) {
             return centreRow(t, QStringLiteral("我的预约"));
         }},
        {s("YuYueDetailsViewController"),
         s("我的预约列表的一行"),
         [](TourWorld &t) {
             centreRow(t, QStringLiteral("我的预约"));
             return t.row(0);
         }},
        {s("NotificationCenterViewController"),
         s("我的众安行「消息中心」"),
         [](TourWorld &t) { return centreRow(t, QStringLiteral("消息中心")); },
         true},
        {s("ChangePWDViewController"),
         s("我的众安行「修改密码」"),
         [](TourWorld &t) {
             return centreRow(t, QStringLiteral("修改密码"));
         }},
        {s("ZORPhoneViewController"),
         s("我的众安行「修改电话」"),
         [](TourWorld &t) {
             return centreRow(t, QStringLiteral("修改电话"));
         }},
        // The booking screens, which no control opens.
        {s("HuzhengViewController"),
         s("（无控件打开）由注册表打开"),
         [](TourWorld &t) {
             return t.registry(QStringLiteral("HuzhengViewController"));
         }},
        {s("HuZhengDetailsViewController"), s("户政预约页选分局和派出所后「查询」"), bureauItems},
        {s("YUYUEViewController"),
         s("派出所预约事项的一行"),
         [](TourWorld &t) {
             bureauItems(t);
             return t.row(0);
         }},
        {s("weatherViewController"),
         s("（无控件打开）由注册表打开"),
         [](TourWorld &t) {
             return t.registry(QStringLiteral("weatherViewController"));
         }},
        {s("FunnySearchesViewController"),
         s("（无控件打开）由注册表打开"),
         [](TourWorld &t) {
             return t.registry(QStringLiteral("FunnySearchesViewController"));
         }},
        {s("selectCityViewController"),
         s("（无控件打开）由注册表打开"),
         [](TourWorld &t) {
             return t.registry(QStringLiteral("selectCityViewController"));
         }},
        // Its page is read by nothing yet: the screen stays empty.
        {s("SearchGJJViewController"),
         s("（无控件打开）由注册表打开"),
         [](TourWorld &t) {
             return t.registry(QStringLiteral("SearchGJJViewController"));
         },
         true},
        // The gesture lock, last: switching it changes what the gates ask.
        {s("EnableUserGesturePasswordController"),
         s("设置「手势密码」开关关上再打开，输入登录密码"),
         [](TourWorld &t) {
             t.menuRow(6);
             switchLock(t);
             return switchLock(t);
         }},
        {s("CreateGesturePwdViewController"),
         s("由注册表打开（应用在登录后显示的创建手势密码邀请）"),
         [](TourWorld &t) {
             return t.registry(QStringLiteral("CreateGesturePwdViewController"));
         }},
        {s("GesturePasswordController"),
         s("创建手势密码邀请页「创建」"),
         [](TourWorld &t) {
             auto *invitation = qobject_cast<CreateGesturePwdViewController *>(
                 t.registry(QStringLiteral("CreateGesturePwdViewController")));
             t.click(invitation ? invitation->createButton() : nullptr);
             return t.top();
         }},
    };
}

} // namespace

// The whole application, screen by screen, as the user reaches each one: for every screen a
// screenshot, a check that it drew more than an empty page, and that nothing it shows lies
// outside the window. The tour knows every screen the application registers.
class TestTour : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyRegisteredScreenIsOnTheTour();
    void everyScreenOpensWithoutItsUsualInput();
    void repliesAndTimersNeverReachAClosedScreen();
    void tour();
};

void TestTour::everyRegisteredScreenIsOnTheTour()
{
    TourWorld world(false);
    QStringList onTour;
    for (const Stop &stop : stops())
        onTour << stop.className;
    QStringList missing;
    for (const QString &name : ScreenRegistry::names()) {
        if (!onTour.contains(name))
            missing << name;
    }
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("not on the tour: ") + missing.join(", ")));
}

void TestTour::everyScreenOpensWithoutItsUsualInput()
{
    // Opened by name alone (no record, no list row behind it), a screen shows what it can
    // and says nothing is wrong.
    TourWorld world(false);
    world.answerUpdateOffer();
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    for (const QString &name : ScreenRegistry::names()) {
        world.goHome();
        ViewController *screen = world.registry(name);
        QVERIFY2(TourWorld::shown(screen, name), qPrintable(name));
        world.settle(3000);
    }
    world.goHome();
}

void TestTour::repliesAndTimersNeverReachAClosedScreen()
{
    TourWorld world(false);
    world.answerUpdateOffer();
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    int screensWithReplies = 0;
    for (const QString &name : ScreenRegistry::names()) {
        // What the screen asks the service for as it opens.
        world.goHome();
        world.env().clearSent();
        world.registry(name);
        world.settle(3000);
        QSet<QString> calls;
        for (const SentRequest &request : world.env().sent()) {
            if (!request.call.isEmpty())
                calls.insert(request.call);
        }
        world.goHome();
        if (calls.isEmpty())
            continue;
        // Opened again and left before the replies come; they arrive, and the clock runs
        // past every timer the screen had started.
        for (const QString &call : std::as_const(calls))
            world.env().server().hold(call);
        world.setWaitForReplies(false);
        QPointer<ViewController> screen = world.registry(name);
        QVERIFY2(screen, qPrintable(name));
        world.goHome();
        QVERIFY2(!screen, qPrintable(name + QStringLiteral(" stayed after it was closed")));
        QVERIFY(QTest::qWaitFor([&] {
            int held = 0;
            for (const QString &call : std::as_const(calls))
                held += world.env().server().heldCount(call);
            return held > 0;
        }));
        for (const QString &call : std::as_const(calls))
            world.env().server().release(call);
        world.setWaitForReplies(true);
        world.settle(60000);
        ++screensWithReplies;
    }
    // Most screens ask the service for something as they open.
    QVERIFY(screensWithReplies > 10);
}

void TestTour::tour()
{
    TourWorld world(true);
    const QString folder = qEnvironmentVariable("ZOR_SCREENSHOTS");
    QWidget *window = Application::shared().window();
    QStringList faults;
    // The gallery's manifest: one line a screen, file, class name and how it is reached.
    QStringList manifest;
    int index = 0;
    for (const Stop &stop : stops()) {
        ++index;
        if (stop.className == QLatin1String("ViewController")) {
            // The introduction's last page has the button into the application.
            IntroPagesController *intro = AppDelegate::shared()->introductionView();
            if (intro) {
                ScrollView *pages = intro->pagingScrollView();
                pages->setContentOffset(pages->maximumOffset());
                world.settle(0);
                world.click(intro->enterButton());
            }
            world.answerUpdateOffer();
        } else if (index > 1) {
            world.goHome();
        }
        ViewController *screen = stop.reach(world);
        world.settle(3000);
        screen = TourWorld::shown(screen, stop.className);
        if (!screen) {
            ViewController *top = world.top();
            faults << QStringLiteral("%1: not reached by %2 (in front: %3)")
                          .arg(stop.className,
                               stop.how,
                               top ? QString::fromLatin1(top->metaObject()->className())
                                   : QStringLiteral("nothing"));
            continue;
        }
        const QString file
            = QStringLiteral("%1-%2").arg(index, 2, 10, QLatin1Char('0')).arg(stop.className);
        saveScreenshot(window, file);
        const QImage shot = window->grab().toImage();
        const QRect area(screen->view()->mapTo(window, QPoint(0, 0)), screen->view()->size());
        const double drawn = ScreenCheck::drawnShare(shot, area);
        if (!stop.empty && drawn < 0.002)
            faults << QStringLiteral("%1: a blank page (%2% drawn)")
                          .arg(stop.className)
                          .arg(drawn * 100, 0, 'f', 2);
        // The screen with its navigation bar; what it pushes aside (the menu moves the
        // front screen over) is not its to lay out.
        NavigationController *nav = screen->navigationController();
        const QStringList outside
            = ScreenCheck::outsideWindow(window, nav ? nav->view() : screen->view());
        if (!outside.isEmpty())
            faults << QStringLiteral("%1: outside the window: %2")
                          .arg(stop.className, outside.join(QStringLiteral("; ")));
        manifest << QStringList{file + QStringLiteral(".png"), stop.className, stop.how}.join(
            QLatin1Char('\t'));
    }
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        QFile out(QDir(folder).filePath(QStringLiteral("tour.tsv")));
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(manifest.join(QLatin1Char('\n')).toUtf8() + '\n');
    }
    for (const QString &fault : std::as_const(faults))
        qWarning().noquote() << fault;
    QVERIFY2(faults.isEmpty(), "screens that were not reached or drew badly: see above");
}

ZOR_TEST_MAIN(TestTour)
#include "tst_tour.moc"
