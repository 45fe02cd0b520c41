#include "appdelegate.h"

#include "core/gesturepasswordstore.h"
#include "core/stringhelpers.h"
#include "gates.h"
#include "intropagescontroller.h"
#include "leftmenuviewcontroller.h"
#include "shelllog.h"

#include "core/analyticsservice.h"
#include "core/networkstatusmonitor.h"
#include "core/nshelper.h"
#include "core/sharemodel.h"
#include "core/startup.h"
#include "platform/kits/shareservice.h"
#include "platform/system/application.h"
#include "platform/system/environment.h"
#include "platform/system/notificationcenter.h"
#include "platform/system/scheduler.h"
#include "platform/system/screenregistry.h"
#include "platform/system/userdefaults.h"
#include "platform/ui/artwork.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/viewhelpers.h"

#include <QJsonDocument>
#include <QJsonObject>

// Notification payloads may carry personal text: only under this category, off by default.
Q_LOGGING_CATEGORY(lcPushPayload, "zor.shell.push.payload", QtWarningMsg)

namespace {
// How long the background task may run before it is ended.
constexpr int kBackgroundTimeMs = 180 * 1000;
} // namespace

AppDelegate *AppDelegate::shared()
{
    return &Environment::current().kit<AppDelegate>();
}

std::unique_ptr<AppDelegate> AppDelegate::createDefault(Environment &)
{
    return std::unique_ptr<AppDelegate>(new AppDelegate);
}

AppDelegate::AppDelegate()
{
    m_settingsOpener = [](const QUrl &url) {
        return Application::shared().openUrl(url);
    };
}

AppDelegate::~AppDelegate()
{
    if (m_viewController)
        m_viewController->setDelegate(nullptr);
    // While the introduction is shown the root screens belong to no one else; once they are
    // the root, the application releases them (and may have done so already).
    if (m_nav && (!Application::exists() || Application::shared().rootViewController() != m_nav))
        ViewController::release(m_nav);
    delete m_alert.data();
}

QWidget *AppDelegate::window() const
{
    return Application::shared().window();
}

bool AppDelegate::didFinishLaunching(const QVariantMap &launchOptions)
{
    observeApplicationEvents();
    setUpPushNotifications(launchOptions);
    observeCustomMessages();
    AnalyticsService::start();
    setUpSharing();
    Application::markStartup("kits");
    applyBarAndWindowLook();
    Application::markStartup("window");
    recordLaunch();
    armGestureCheck();
    buildRootScreens();
    Application::markStartup("root-screens");
    installRoot();
    Application::markStartup("root-installed");
    Application::shared().showWindow();
    Application::markStartup("window-shown");
    registerForNotifications();
    isNetWorkReachable();
    Application::markStartup("launched");
    return true;
}

void AppDelegate::observeApplicationEvents()
{
    auto &center = NotificationCenter::defaultCenter();
    // The delegate hears the application's events before any screen does.
    center.addObserver(this,
                       Application::DidEnterBackgroundNotification,
                       [this](const Notification &) { applicationDidEnterBackground(); });
    center.addObserver(this,
                       Application::WillEnterForegroundNotification,
                       [this](const Notification &) { applicationWillEnterForeground(); });
    center.addObserver(this,
                       Application::DidBecomeActiveNotification,
                       [this](const Notification &) { applicationDidBecomeActive(); });
}

// Push notifications, tagged with the capital city.
void AppDelegate::setUpPushNotifications(const QVariantMap &launchOptions)
{
    PushService &push = Environment::current().kit<PushService>();
    push.registerForRemoteNotificationTypes(PushService::TypeBadge | PushService::TypeSound
                                            | PushService::TypeAlert);
    push.setupWithOption(launchOptions);
    push.setBadge(0);
    push.setTags({ShareModel::capitalCityName()},
                 this,
                 [this](int code, const QSet<QString> &tags, const QString &alias) {
                     tagsAliasCallback(code, tags, alias);
                 });
    // A local notification that comes due reaches the delegate like the phone's would.
    QObject::connect(
        &push,
        &PushService::localNotificationFired,
        this,
        [this](const PushService::LocalNotification &n) { didReceiveLocalNotification(n); });
}

void AppDelegate::observeCustomMessages()
{
    NotificationCenter::defaultCenter().addObserver(
        this, PushService::NetworkDidReceiveMessageNotification, [this](const Notification &n) {
            networkDidReceiveMessage(n);
        });
}

// Sharing: the chat apps' public ids only.
void AppDelegate::setUpSharing()
{
    Environment &env = Environment::current();
    ShareService &share = env.kit<ShareService>();
    const QString website = env.config().string(ConfigKey::shareWebsite);
    share.setAppKey(env.config().string(ConfigKey::shareAppKey));
    share.setWXAppId(env.config().string(ConfigKey::shareWechatAppId), website);
    share.setQQWithAppId(env.config().string(ConfigKey::shareQqAppId), website);
}

// Every navigation bar gets the bar artwork and white titles; the window is white. The artwork
// is read on a worker thread while the first screens are built; the first bar to paint takes it.
void AppDelegate::applyBarAndWindowLook()
{
    const QString bar = QStringLiteral("BarColor");
    Artwork::readAhead({bar}, ImageUtil::screenScale());
    NavigationBar::setDefaultBackgroundImage([bar] { return ImageUtil::pixmapNamed(bar); });
    Application::shared().setWindowColor(Qt::white);
}

void AppDelegate::recordLaunch()
{
    UserDefaults &defaults = Environment::current().userDefaults();
    // Written, and the file saved, only when a value changes: a later launch usually finds
    // "firstLaunch" NO already.
    if (defaults.boolValue(ShellKeys::everLaunched)) {
        if (!defaults.contains(ShellKeys::firstLaunch)
            || defaults.boolValue(ShellKeys::firstLaunch)) {
            defaults.setBool(ShellKeys::firstLaunch, false);
            defaults.synchronize();
        }
    } else {
        defaults.setBool(ShellKeys::everLaunched, true);
        defaults.setBool(ShellKeys::firstLaunch, true);
        defaults.synchronize();
    }
}

// Every run starts with the gesture check pending, as after an entry into the background: a run
// may end without one (a quit, a signal, a crash), and a check passed in it must not carry over.
// Set before any screen can ask the gate.
void AppDelegate::armGestureCheck()
{
    if (!GesturePasswordStore::isCheckPending())
        GesturePasswordStore::setCheckPending(true);
}

void AppDelegate::buildRootScreens()
{
    // The menu is hidden at start: its screen is made once the first frame is up, before the
    // other work that waits for that frame (or at once, when the user reaches for the menu
    // earlier).
    auto *menuNav = new NavigationController(nullptr);
    QPointer<NavigationController> menu(menuNav);
    Application::shared().afterFirstFrame(this, [menu] {
        if (!menu || !menu->viewControllers().isEmpty())
            return;
        menu->pushViewController(new LeftMenuViewController, false);
        menu->navigationBar()->setTintColor(Qt::white);
    });
    ViewController *home = ScreenRegistry::create(QStringLiteral("ViewController"));
    if (!home) {
        qCWarning(lcShell) << "no home screen registered";
        home = new ViewController;
    }
    auto *homeNav = new NavigationController(home);
    homeNav->navigationBar()->setTintColor(Qt::white);
    auto *container = new MenuSlideController(menuNav, homeNav);
    container->setDelegate(this);
    m_viewController = container;
    m_nav = new NavigationController(container);
    m_nav->setNavigationBarHidden(true);
    m_nav->navigationBar()->setTintColor(Qt::white);
}

// The introduction comes first on the first launch; the root screens otherwise.
void AppDelegate::installRoot()
{
    if (!Environment::current().userDefaults().boolValue(ShellKeys::firstLaunch)) {
        Application::shared().setRootViewController(m_nav);
        return;
    }
    auto *intro = new IntroPagesController({QStringLiteral("launch00.jpg"),
                                            QStringLiteral("launch01.jpg"),
                                            QStringLiteral("launch02.jpg"),
                                            QStringLiteral("launch03.jpg"),
                                            QStringLiteral("launch04.jpg")});
    m_introductionView = intro;
    QPointer<AppDelegate> weak(this);
    intro->setDidSelectedEnter([weak] {
        if (weak)
            weak->enterMain();
    });
    Application::shared().setRootViewController(intro);
}

// Registration with the notification service.
void AppDelegate::registerForNotifications()
{
    const bool oldSystem = NSHelper::SysVersion().toDouble() < 8.0;
    if (!oldSystem)
        didRegisterUserNotificationSettings(PushService::TypeBadge | PushService::TypeSound
                                            | PushService::TypeAlert);
    Environment::current().kit<PushService>().registerForRemoteNotifications(
        this, [this](const QByteArray &token, const QString &error) {
            if (error.isEmpty())
                didRegisterForRemoteNotificationsWithDeviceToken(token);
            else
                didFailToRegisterForRemoteNotificationsWithError(error);
        });
}

void AppDelegate::revealControllerPanGestureBegan(MenuSlideController *)
{
    Application::shared().finishStartupWork();
}

void AppDelegate::enterMain()
{
    if (!m_introductionView)
        return;
    if (m_introductionView->isViewLoaded())
        m_introductionView->view()->hide();
    m_introductionView = nullptr;
    // The application releases the introduction once it has left.
    Application::shared().setRootViewController(m_nav);
}

// -- network state

void AppDelegate::isNetWorkReachable()
{
    QPointer<AppDelegate> weak(this);
    NetworkStatusMonitor::StartWithBlock([weak](int status) {
        if (!weak)
            return;
        ShareModel *session = ShareModel::shareInstance();
        if (status != 0) {
            session->setNetWorking(true);
            return;
        }
        session->setNetWorking(false);
        Environment::current().scheduler().after(
            NetworkCheckDelayMs, weak, [weak] { weak->showAlertNetWorking(); });
    });
}

void AppDelegate::showAlertNetWorking()
{
    if (ShareModel::shareInstance()->NetWorking())
        return;
    QPointer<AppDelegate> weak(this);
    Environment::current().scheduler().after(0, this, [weak] {
        if (weak && !weak->alert()->isOpen())
            weak->alert()->show(weak->window());
    });
}

AlertView *AppDelegate::alert()
{
    // Kept while it is up, so repeated losses show one alert; an answered alert goes.
    if (!m_alert) {
        auto *alert = new AlertView(QString(),
                                    QStringLiteral("请为众安行打开网络服务"),
                                    QString(),
                                    {QStringLiteral("设置"), QStringLiteral("取消")});
        alert->setDelegate(this);
        alert->setTag(NetworkAlertTag);
        m_alert = alert;
    }
    return m_alert;
}

void AppDelegate::alertViewClickedButtonAtIndex(AlertView *alert, int buttonIndex)
{
    if (!alert || alert->tag() != NetworkAlertTag || buttonIndex != 0)
        return;
    // The desktop has no settings page to open: the user is told where to look instead.
    if (!m_settingsOpener || !m_settingsOpener(QUrl(QStringLiteral("prefs:root"))))
        NSHelper::showAlertTitle(networkSettingsHint(), window());
}

// -- application events

bool AppDelegate::openUrl(const QUrl &url, const QString &sourceApplication)
{
    Q_UNUSED(sourceApplication)
    return Environment::current().kit<ShareService>().handleOpenURL(url);
}

void AppDelegate::applicationDidBecomeActive()
{
    Environment::current().kit<ShareService>().applicationDidBecomeActive();
}

void AppDelegate::applicationDidEnterBackground()
{
    GesturePasswordStore::setCheckPending(true);
    Application::shared().setBadgeNumber(0);
    backgroundHandler();
}

void AppDelegate::backgroundHandler()
{
    const int task = m_nextTask++;
    m_backgroundTask = task;
    QPointer<AppDelegate> weak(this);
    // When the background time runs out the task is marked ended.
    Environment::current().scheduler().after(kBackgroundTimeMs, this, [weak, task] {
        if (weak && weak->m_backgroundTask == task)
            weak->m_backgroundTask = 0;
    });
}

void AppDelegate::applicationWillEnterForeground()
{
    Application::shared().setBadgeNumber(0);
    // The scheduled local notifications go (a running ride's reminder with them), and so do
    // those already delivered.
    PushService &push = Environment::current().kit<PushService>();
    push.cancelAllLocalNotifications();
    push.removeAllDeliveredNotifications();
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &token)
{
    // The token identifies the device: it is handed on, not logged.
    qCInfo(lcShell) << "Device Token received";
    Environment::current().kit<PushService>().registerDeviceToken(token);
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(const QString &error)
{
    qCWarning(lcShell) << "did Fail To Register For Remote Notifications With Error:" << error;
}

void AppDelegate::didReceiveRemoteNotification(
    const QVariantMap &payload, const std::function<void(FetchResult)> &completionHandler)
{
    Environment::current().kit<PushService>().handleRemoteNotification(payload);
    qCDebug(lcPushPayload).noquote()
        << "收到通知:"
        << QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(payload)).toJson());
    if (completionHandler)
        completionHandler(FetchResultNewData);
}

void AppDelegate::didReceiveLocalNotification(const PushService::LocalNotification &notification)
{
    Environment::current().kit<PushService>().showLocalNotificationAtFront(notification);
}

void AppDelegate::networkDidReceiveMessage(const Notification &notification)
{
    const QVariantMap userInfo = notification.userInfo;
    const QVariantMap extras = userInfo.value(QStringLiteral("extras")).toMap();
    qCDebug(lcPushPayload) << "userInfo------" << userInfo;
    qCDebug(lcPushPayload) << "extras------" << extras;
    // Read as every outside text is: a list or an object is no title.
    const QString title = NSDictionaryExtend::stringForKey(extras, QStringLiteral("title"));
    AlertView::show(
        title,
        QString(),
        QStringLiteral("知道了"),
        {},
        [](int index) { qCDebug(lcShell) << "custom message alert button" << index; },
        window());
}

void AppDelegate::tagsAliasCallback(int resultCode, const QSet<QString> &tags, const QString &alias)
{
    qCInfo(lcShell).noquote() << "TagsAlias回调:" << resultCode << logSet(tags)
                              << QStringLiteral("alias:") << alias;
}

QString AppDelegate::logSet(const QSet<QString> &set)
{
    QStringList items(set.cbegin(), set.cend());
    items.sort();
    return QStringLiteral("{(") + items.join(QStringLiteral(", ")) + QStringLiteral(")}");
}
