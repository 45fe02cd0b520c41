/*
 * Lists the tour's stops in order: each names the screen class expected, describes how the user
 * reaches it, and gives a route that drives a TourGuide there and returns the screen reached.
 * Routes start from where goToStop(index) leaves the guide, so the first two rely on the
 * introduction and later ones begin at the home screen. Helpers in the anonymous namespace are
 * shorter routes that longer ones repeat before adding steps. A route returns null as soon as a
 * screen it expects is not there. A few entries carry a trailing true.
 */
#include "tourstops.h"
#include "tourguide.h"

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
#include "shell/appdelegate.h"
#include "shell/intropagescontroller.h"
#include "usercentre/carddetailsviewcontroller.h"
#include "usercentre/mycardviewcontroller.h"
#include "usercentre/myzorviewcontroller.h"
#include "vehicles/cardetailsviewcontroller.h"
#include "vehicles/jiashizhengviewcontroller.h"
#include "vehicles/mycarviewcontroller.h"
#include "widgets/accountform.h"
#include "widgets/borderedbutton.h"
#include "widgets/filledkvbtn.h"

#include <QTest>

namespace {

// Steps shared by several stops.
ViewController *userCentre(TourGuide &t)
{
    // Menu row 1 is the user centre; menuRow passes a gesture check if one stands in front.
    return t.menuRow(1);
}

ViewController *centreRow(TourGuide &t, const QString &title)
{
    userCentre(t);
    // The row is found by its title in the centre's row list, so the route follows the table's own
    // order.
    return t.row(int(MyZORViewController::rowTitles().indexOf(title)));
}

ViewController *firstCar(TourGuide &t)
{
    t.menuRow(2);
    // Row 0 of the car list; row() waits for the list to fill.
    return t.row(0);
}

ViewController *violations(TourGuide &t)
{
    // qobject_cast gives null when the route lands anywhere else, which ends the route.
    auto *car = qobject_cast<CarDetailsViewController *>(firstCar(t));
    if (!car)
        return nullptr;
    t.click(car->queryButton());
    return t.top();
}

ViewController *licenceQuery(TourGuide &t)
{
    auto *form = qobject_cast<JiashizhengViewController *>(t.grid(1));
    if (!form)
        return nullptr;
    // Fixed values typed into the form's two fields as the keyboard would, before the query button
    // sends them.
    t.type(form->Account(), QStringLiteral("110105198803150029"));
    t.type(form->CLSBDH(), QStringLiteral("990100456781"));
    t.click(form->queryButton());
    return t.top();
}

ViewController *exitEntry(TourGuide &t, int button)
{
    auto *hub = qobject_cast<ChurujingViewController *>(t.grid(3));
    if (!hub)
        return nullptr;
    // value() gives null for a button index out of range, which click ignores.
    t.click(hub->buttons().value(button));
    return t.top();
}

ViewController *exitEntryResult(TourGuide &t)
{
    // Button 1 of the exit-entry hub opens the progress query form.
    auto *query = qobject_cast<CRJZJViewController *>(exitEntry(t, 1));
    if (!query)
        return nullptr;
    // A fixed acceptance number is typed before the query.
    t.type(query->searchText(), QStringLiteral("SL202603010001"));
    t.click(query->queryButton());
    return t.top();
}

ViewController *business(TourGuide &t, const QString &tabTitle, int row)
{
    centreRow(t, QStringLiteral("我的业务"));
    // The tab is tapped by its title text, then the first table's row.
    t.tap(tabTitle);
    return t.row(row);
}

ViewController *guideTab(TourGuide &t, const QString &title, const QString &childClass)
{
    // Bar button 1 opens the business guide, whose tabs are then looked in.
    t.bar(1);
    return t.tab(title, childClass);
}

ViewController *bureauItems(TourGuide &t)
{
    auto *bureaus = qobject_cast<HuzhengViewController *>(
        t.registry(QStringLiteral("HuzhengViewController")));
    if (!bureaus)
        return nullptr;
    DeptPickList *list = bureaus->pickList();
    // Two levels, each opened, given 300 ms to show its wheel, picked at row 0, and given 300 ms
    // again, as pickRow does not settle. pickRow's result is not used.
    for (int level = 0; level < 2; ++level) {
        list->open(level);
        t.settle(300);
        t.pickRow(list->picker(level), 0);
        t.settle(300);
    }
    t.click(bureaus->queryButton());
    return t.top();
}

ViewController *gestureCheck(TourGuide &t)
{
    t.leaveAndReturn();
    // leaveAndReturn makes the check due; passGesture off leaves the check in front instead of
    // passing it.
    return t.grid(0, false);
}

ViewController *loginFromCheck(TourGuide &t)
{
    gestureCheck(t);
    // Taps the check's own text link, on the check that gestureCheck left in front.
    return t.tap(QStringLiteral("忘记手势密码?"));
}

// The settings' gesture switch, confirmed with the password as the user does.
ViewController *switchLock(TourGuide &t)
{
    // Needs the settings screen in front and its gesture switch present.
    auto *settings = qobject_cast<ZORSettingViewController *>(t.top());
    if (!settings || !settings->mySwitch2())
        return nullptr;
    t.click(settings->mySwitch2());
    // With no password field after the click, the switch took effect without a confirmation.
    if (!settings->passWord())
        return t.top();
    t.type(settings->passWord(), TourGuide::Password);
    // The alert's button 1 confirms the typed password, then a settle lets the switch apply.
    settings->alert()->clickButton(1);
    t.settle();
    return t.top();
}

ViewController *cameraSnapshot(TourGuide &t)
{
    // Bar button 0 is the traffic map.
    auto *map = qobject_cast<MapViewController *>(t.bar(0));
    if (!map)
        return nullptr;
    t.click(map->menu()->centerView());
    // Opens the popout menu, then its item with that identifier, which fills tmpArr with
    // annotations.
    t.click(map->menu()->getPopoutViewWithIndentifier(QStringLiteral("TWO")));
    // No annotations loaded means no pin to click.
    if (map->tmpArr().isEmpty())
        return nullptr;
    MapAnnotationView *pin = map->mapView()->viewForAnnotation(map->tmpArr().constFirst());
    if (!pin)
        return nullptr;
    // The click goes straight to the map view, not through tapAt, at the pin's centre mapped into
    // the map view's coordinates; a settle follows.
    QTest::mouseClick(
        map->mapView(), Qt::LeftButton, {}, pin->mapTo(map->mapView(), pin->rect().center()));
    t.settle();
    return t.top();
}

ViewController *avatarCropper(TourGuide &t)
{
    auto *centre = qobject_cast<MyZORViewController *>(userCentre(t));
    if (!centre)
        return nullptr;
    // A 600×400 solid-colour image is the photo handed to the picker.
    QImage photo(600, 400, QImage::Format_RGB32);
    photo.fill(QColor(70, 130, 180));
    t.click(centre->userImage());
    // Taken after the click; the last visible sheet is the one the avatar opened.
    const auto sheets = ActionSheet::visibleSheets();
    if (sheets.isEmpty())
        return nullptr;
    // choosePhoto runs the lambda to open the picker; its first button is clicked. The capture by
    // reference is used only during this call.
    t.choosePhoto(photo, [&] { sheets.constLast()->clickButton(0); });
    t.settle();
    // The presented controller itself, not top(), which would give the top of a presented
    // navigation controller.
    return Application::shared().topViewController();
}

} // namespace

QList<TourStop> tourStops()
{
    // The literals are UTF-8 text, read with fromUtf8.
    const auto s = [](const char *text) {
        return QString::fromUtf8(text);
    };
    // Each entry: expected class name, how the user gets there, the route, and an optional
    // trailing flag.
    return {
        // The shell.
        {s("IntroPagesController"),
         s("第一次启动时的介绍页"),
         [](TourGuide &) {
             // goToStop(0) does nothing, so on a first launch the introduction is still shown.
             return AppDelegate::shared()->introductionView();
         }},
        {s("ViewController"),
         s("介绍页最后一页的「进入」按钮；以后每次启动"),
         [](TourGuide &t) {
             // goToStop(1) has already pressed the enter button, so home is in front; the cast
             // gives the lambda the ViewController return type.
             return static_cast<ViewController *>(t.home());
         }},
        {s("LeftMenuViewController"),
         s("首页左上角的菜单按钮"),
         [](TourGuide &t) {
             // Opens the menu from the home screen.
             return t.openMenu();
         }},
        {s("VerifyGesturePasswordViewController"),
         s("回到前台后点首页功能按钮（手势锁已开）"),
         gestureCheck},
        {s("LoginViewController"), s("手势验证页「忘记手势密码?」"), loginFromCheck},
        {s("ZhuCeViewController"),
         s("登录页「注册」"),
         [](TourGuide &t) {
             loginFromCheck(t);
             // The register button's text has inner spaces; tap matches them exactly.
             return t.tap(QStringLiteral("注   册"));
         }},
        // Home grid and bar.
        {s("CarViewController"),
         s("首页「机动车违法查询」"),
         [](TourGuide &t) {
             // Grid indices follow the home screen's featureButtons order; indices 0 to 5 are used
             // below.
             return t.grid(0);
         }},
        {s("JiashizhengViewController"),
         s("首页「驾驶证详情查询」"),
         [](TourGuide &t) {
             return t.grid(1);
         }},
        {s("JiaShiDetailsViewController"), s("驾驶证查询页填写后「查询」"), licenceQuery},
        {s("BanlijinduViewController"),
         s("首页「办理进度查询」"),
         [](TourGuide &t) {
             return t.grid(2);
         }},
        {s("OnlineBLJDViewController"),
         s("办理进度查询「网上事项」标签"),
         [](TourGuide &t) {
             // On a tabbed screen the first tab's child is visible without a tap.
             return TourGuide::shown(t.grid(2), QStringLiteral("OnlineBLJDViewController"));
         }},
        {s("SFZBLJDViewController"),
         s("办理进度查询「身份证业务」标签"),
         [](TourGuide &t) {
             t.grid(2);
             // The tab title is tapped before the child is looked for.
             return t.tab(QStringLiteral("身份证业务"), QStringLiteral("SFZBLJDViewController"));
         }},
        {s("SearchBLJDViewController"),
         s("办理进度查询「出入境查询」标签"),
         [](TourGuide &t) {
             t.grid(2);
             return t.tab(QStringLiteral("出入境查询"), QStringLiteral("SearchBLJDViewController"));
         }},
        {s("ChurujingViewController"),
         s("首页「出入境业务」"),
         [](TourGuide &t) {
             return t.grid(3);
         }},
        {s("BanshizhinanViewController"),
         s("出入境业务「出入境办事指南」"),
         [](TourGuide &t) {
             return exitEntry(t, 0);
         }},
        {s("CRJZJViewController"),
         s("出入境业务「出入境证件办理进度」"),
         [](TourGuide &t) {
             // Button 1 of the exit-entry hub.
             return exitEntry(t, 1);
         }},
        {s("CRJSearchDetailsViewController"),
         s("出入境进度查询页填写受理编号后「查询」"),
         exitEntryResult},
        {s("CarMovingViewController"),
         s("首页「挪车服务」"),
         [](TourGuide &t) {
             return t.grid(4);
         }},
        {s("selectMapViewController"),
         s("挪车页「点击选择位置」链接"),
         [](TourGuide &t) {
             auto *form = qobject_cast<CarMovingViewController *>(t.grid(4));
             // A null form makes click do nothing, and top() reports whatever is in front.
             t.click(form ? form->locationLink() : nullptr);
             return t.top();
         }},
        // The tour's user has asked for no move yet: the history is an empty list.
        {s("CarMovedViewController"),
         s("挪车页右上角「挪车记录」"),
         [](TourGuide &t) {
             t.grid(4);
             // The right bar item of the car-moving screen.
             return t.rightItem();
         },
         true},
        {s("ChengcheViewController"),
         s("首页「乘车备案」"),
         [](TourGuide &t) {
             return t.grid(5);
         }},
        {s("MapViewController"),
         s("首页底栏「路况」"),
         [](TourGuide &t) {
             return t.bar(0);
         }},
        {s("PlayerViewController"), s("路况地图打开摄像头后点一个摄像头"), cameraSnapshot},
        {s("YewuViewController"),
         s("首页底栏「业务指南」"),
         [](TourGuide &t) {
             return t.bar(1);
         }},
        {s("zhiNanViewController"),
         s("业务指南的第一个标签"),
         [](TourGuide &t) {
             // The business guide's first tab shows without a tap.
             return TourGuide::shown(t.bar(1), QStringLiteral("zhiNanViewController"));
         }},
        {s("ZNDetailsController"),
         s("业务指南分类列表的一行"),
         [](TourGuide &t) {
             t.bar(1);
             // Row 0 of the biggest table on the business guide.
             return t.row(0);
         }},
        {s("addressDetailsController"),
         s("业务指南「业务办理地点」按钮"),
         [](TourGuide &t) {
             t.bar(1);
             return t.tap(QStringLiteral("业务办理地点"));
         }},
        {s("switchCityViewController"),
         s("业务指南右上角「切换城市」"),
         [](TourGuide &t) {
             t.bar(1);
             return t.rightItem();
         }},
        {s("BSZNDetailsViewController"),
         s("业务指南「户政业务」标签的一行"),
         [](TourGuide &t) {
             guideTab(t, QStringLiteral("户政业务"), QStringLiteral("BanshizhinanViewController"));
             // Row 0 of the household tab's table.
             return t.row(0);
         }},
        {s("TFDViewController"),
         s("办事指南详情的「办理流程」行"),
         [](TourGuide &t) {
             guideTab(t, QStringLiteral("户政业务"), QStringLiteral("BanshizhinanViewController"));
             t.row(0);
             // Row 0 opens the details; row 5 is then taken from the details' biggest table.
             return t.row(5);
         }},
        {s("JingqingViewController"),
         s("首页底栏「警情」"),
         [](TourGuide &t) {
             return t.bar(2);
         }},
        {s("NewsDetailsViewController"),
         s("首页轮播图片"),
         [](TourGuide &t) {
             // touch lands on the deepest child drawn in the middle of the carousel.
             t.touch(t.home()->bbView());
             return t.top();
         }},
        {s("RollingNewsViewController"),
         s("首页滚动公告条"),
         [](TourGuide &t) {
             t.touch(t.home()->page());
             return t.top();
         }},
        {s("RollingDetailsViewController"),
         s("滚动公告列表的一行"),
         [](TourGuide &t) {
             t.touch(t.home()->page());
             // Row 0 of the list the announcement bar opened.
             return t.row(0);
         }},
        // The menu.
        {s("MyZORViewController"), s("菜单「我的众安行」"), userCentre},
        {s("MyCarViewController"),
         s("菜单「我的车辆」"),
         [](TourGuide &t) {
             // Menu row 2 is the car list.
             return t.menuRow(2);
         }},
        {s("CarDetailsViewController"), s("我的车辆列表的一行"), firstCar},
        {s("WeiZhangViewController"), s("车辆详情「查询」"), violations},
        {s("wzDetailsViewController"),
         s("违法列表的一行"),
         [](TourGuide &t) {
             violations(t);
             return t.row(0);
         }},
        {s("AddCarViewController"),
         s("我的车辆「添加车辆」"),
         [](TourGuide &t) {
             auto *cars = qobject_cast<MyCarViewController *>(t.menuRow(2));
             // A null screen makes click do nothing.
             t.click(cars ? cars->addButton() : nullptr);
             return t.top();
         }},
        {s("NewsCenterViewController"),
         s("菜单「新闻中心」"),
         [](TourGuide &t) {
             return t.menuRow(3);
         }},
        {s("SameNameViewController"),
         s("菜单「趣查」"),
         [](TourGuide &t) {
             return t.menuRow(4);
         }},
        {s("ZORFeedbackViewController"),
         s("菜单「反馈」"),
         [](TourGuide &t) {
             return t.menuRow(5);
         }},
        {s("ZORSettingViewController"),
         s("菜单「设置」"),
         [](TourGuide &t) {
             // Menu row 6 is the settings.
             return t.menuRow(6);
         }},
        {s("AboutViewController"),
         s("设置「关于」"),
         [](TourGuide &t) {
             t.menuRow(6);
             // Row 3 of the settings' table.
             return t.row(3);
         }},
        // The user centre.
        {s("MyCardViewController"),
         s("我的众安行「我的证件」"),
         [](TourGuide &t) {
             return centreRow(t, QStringLiteral("我的证件"));
         }},
        {s("CardDetailsViewController"),
         s("我的证件列表的一行"),
         [](TourGuide &t) {
             centreRow(t, QStringLiteral("我的证件"));
             return t.row(0);
         }},
        {s("addCardViewController"),
         s("我的证件「添加证件」，选「驾驶证」"),
         [](TourGuide &t) {
             // The card list's add button brings up a sheet.
             auto *cards
                 = qobject_cast<MyCardViewController *>(centreRow(t, QStringLiteral("我的证件")));
             t.click(cards ? cards->addButton() : nullptr);
             const auto sheets = ActionSheet::visibleSheets();
             if (sheets.isEmpty())
                 return static_cast<ViewController *>(nullptr);
             // Button 0 of the sheet the add button opened.
             sheets.constLast()->clickButton(0);
             t.settle();
             return t.top();
         }},
        {s("ImageCropViewController"), s("我的众安行点头像，从相册选一张"), avatarCropper},
        {s("WoYwViewController"),
         s("我的众安行「我的业务」"),
         [](TourGuide &t) {
             return centreRow(t, QStringLiteral("我的业务"));
         }},
        {s("YeWuListViewController"),
         s("我的业务的一个标签"),
         [](TourGuide &t) {
             // The business screen's first tab shows without a tap.
             return TourGuide::shown(centreRow(t, QStringLiteral("我的业务")),
                                     QStringLiteral("YeWuListViewController"));
         }},
        {s("WSSXXQViewController"),
         s("我的业务「网上事项」的一行"),
         [](TourGuide &t) {
             // The tab is picked by title, then its row 0.
             return business(t, QStringLiteral("网上事项"), 0);
         }},
        {s("YWSFZDetailsViewController"),
         s("我的业务「身份证业务」的一行"),
         [](TourGuide &t) {
             return business(t, QStringLiteral("身份证业务"), 0);
         }},
        {s("YWCRJDetailsViewController"),
         s("我的业务「出入境业务」的一行"),
         [](TourGuide &t) {
             return business(t, QStringLiteral("出入境业务"), 0);
         }},
        {s("MyYuYueViewController"),
         s("我的众安行「我的预约」"),
         [](TourGuide &t) {
             return centreRow(t, QStringLiteral("我的预约"));
         }},
        {s("YuYueDetailsViewController"),
         s("我的预约列表的一行"),
         [](TourGuide &t) {
             centreRow(t, QStringLiteral("我的预约"));
             return t.row(0);
         }},
        {s("NotificationCenterViewController"),
         s("我的众安行「消息中心」"),
         [](TourGuide &t) { return centreRow(t, QStringLiteral("消息中心")); },
         true},
        {s("ChangePWDViewController"),
         s("我的众安行「修改密码」"),
         [](TourGuide &t) {
             return centreRow(t, QStringLiteral("修改密码"));
         }},
        {s("ZORPhoneViewController"),
         s("我的众安行「修改电话」"),
         [](TourGuide &t) {
             return centreRow(t, QStringLiteral("修改电话"));
         }},
        // The booking screens, which no control opens.
        {s("HuzhengViewController"),
         s("（无控件打开）由注册表打开"),
         [](TourGuide &t) {
             // Opened from the registry, as no control reaches it.
             return t.registry(QStringLiteral("HuzhengViewController"));
         }},
        {s("HuZhengDetailsViewController"), s("户政预约页选分局和派出所后「查询」"), bureauItems},
        {s("YUYUEViewController"),
         s("派出所预约事项的一行"),
         [](TourGuide &t) {
             bureauItems(t);
             // Row 0 of the bureau's items, once the query has run.
             return t.row(0);
         }},
        {s("weatherViewController"),
         s("（无控件打开）由注册表打开"),
         [](TourGuide &t) {
             // Opened from the registry.
             return t.registry(QStringLiteral("weatherViewController"));
         }},
        {s("FunnySearchesViewController"),
         s("（无控件打开）由注册表打开"),
         [](TourGuide &t) {
             return t.registry(QStringLiteral("FunnySearchesViewController"));
         }},
        {s("selectCityViewController"),
         s("（无控件打开）由注册表打开"),
         [](TourGuide &t) {
             return t.registry(QStringLiteral("selectCityViewController"));
         }},
        // Its page is read by nothing yet: the screen stays empty.
        {s("SearchGJJViewController"),
         s("（无控件打开）由注册表打开"),
         [](TourGuide &t) { return t.registry(QStringLiteral("SearchGJJViewController")); },
         true},
        // The gesture lock, last: switching it changes what the gates ask.
        {s("EnableUserGesturePasswordController"),
         s("设置「手势密码」开关关上再打开，输入登录密码"),
         [](TourGuide &t) {
             // Settings first, then the switch is clicked twice; switchLock returns whatever is in
             // front after the second switch.
             t.menuRow(6);
             switchLock(t);
             return switchLock(t);
         }},
        {s("CreateGesturePwdViewController"),
         s("由注册表打开（应用在登录后显示的创建手势密码邀请）"),
         [](TourGuide &t) {
             // Opened from the registry.
             return t.registry(QStringLiteral("CreateGesturePwdViewController"));
         }},
        {s("GesturePasswordController"),
         s("创建手势密码邀请页「创建」"),
         [](TourGuide &t) {
             auto *invitation = qobject_cast<CreateGesturePwdViewController *>(
                 t.registry(QStringLiteral("CreateGesturePwdViewController")));
             // A null invitation makes click do nothing; top() then reports whatever is in front.
             t.click(invitation ? invitation->createButton() : nullptr);
             return t.top();
         }},
    };
}
