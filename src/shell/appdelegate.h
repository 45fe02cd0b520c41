#pragma once

#include "platform/menuslide/menuslidecontroller.h"

#include "platform/kits/pushservice.h"
#include "platform/ui/feedback/alertview.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

#include "intropagescontroller.h"
#include "platform/ui/navigationcontroller.h"

class Environment;
struct Notification;

// The application delegate: the launch sequence (outside kits, bar look, window, first
// launch, root screens, notifications, network state) and the application's call-ins.
// A kit of the environment, so each test starts afresh.
class AppDelegate final :
    public QObject,
    public MenuSlideControllerDelegate,
    public AlertViewDelegate
{
    Q_OBJECT
public:
    // The result a remote-notification fetch reports.
    enum FetchResult { FetchResultNewData = 0, FetchResultNoData = 1, FetchResultFailed = 2 };
    static constexpr int NetworkAlertTag = 100;
    static constexpr int NetworkCheckDelayMs = 2000;

    static AppDelegate *shared();
    static std::unique_ptr<AppDelegate> createDefault(Environment &environment);
    ~AppDelegate() override;

    QWidget *window() const;
    // The root navigation controller (bar hidden); its root is the side-menu container.
    NavigationController *nav() const { return m_nav; }
    MenuSlideController *viewController() const { return m_viewController; }
    IntroPagesController *introductionView() const { return m_introductionView; }
    // The network alert while it is up (built on first use).
    AlertView *alert();
    bool hasAlert() const { return m_alert != nullptr; }

    // The launch sequence; returns true.
    bool didFinishLaunching(const QVariantMap &launchOptions = {});

    // Application call-ins.
    bool openUrl(const QUrl &url, const QString &sourceApplication = QString());
    void applicationDidBecomeActive();
    void applicationWillResignActive() {}
    void applicationWillTerminate() {}
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &token);
    void didFailToRegisterForRemoteNotificationsWithError(const QString &error);
    void didRegisterUserNotificationSettings(int types) { Q_UNUSED(types) }
    void didReceiveRemoteNotification(const QVariantMap &payload,
                                      const std::function<void(FetchResult)> &completionHandler);
    void didReceiveLocalNotification(const PushService::LocalNotification &notification);

    // Own operations.
    void networkDidReceiveMessage(const Notification &notification);
    void tagsAliasCallback(int resultCode, const QSet<QString> &tags, const QString &alias);
    static QString logSet(const QSet<QString> &set);
    void isNetWorkReachable();
    void showAlertNetWorking();
    void alertViewClickedButtonAtIndex(AlertView *alert, int buttonIndex) override;
    // A drag towards the menu before its screen is made waits for it.
    void revealControllerPanGestureBegan(MenuSlideController *controller) override;
    void backgroundHandler();
    // The background task under way (0 when none).
    int backgroundTask() const { return m_backgroundTask; }

    // Where "设置" of the network alert goes (tests record the address); false when the
    // system has no settings page to open.
    void setSettingsOpener(std::function<bool(const QUrl &)> opener)
    {
        m_settingsOpener = std::move(opener);
    }
    // Shown instead when the system settings cannot be opened.
    static QString networkSettingsHint() { return QStringLiteral("请在系统的网络设置中连接网络"); }

private:
    AppDelegate();
    // The launch, step by step in the order didFinishLaunching takes them.
    void observeApplicationEvents();
    void setUpPushNotifications(const QVariantMap &launchOptions);
    void observeCustomMessages();
    void setUpSharing();
    void applyBarAndWindowLook();
    void recordLaunch();
    void armGestureCheck();
    void buildRootScreens();
    void installRoot();
    void registerForNotifications();
    void enterMain();

    QPointer<NavigationController> m_nav;
    QPointer<MenuSlideController> m_viewController;
    QPointer<IntroPagesController> m_introductionView;
    QPointer<AlertView> m_alert;
    int m_backgroundTask = 0;
    int m_nextTask = 1;
    std::function<bool(const QUrl &)> m_settingsOpener;
};
