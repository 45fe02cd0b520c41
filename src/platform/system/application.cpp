#include "platform/system/application.h"

#include "platform/system/environment.h"
#include "platform/system/notificationcenter.h"
#include "platform/system/scheduler.h"
#include "platform/ui/feedback/modalstack.h"
#include "platform/ui/screenstyle.h"
#include "platform/ui/tabchain.h"
#include "platform/ui/viewcontroller.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <QThreadPool>
#include <QTimer>

#include <fontconfig/fontconfig.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

Q_LOGGING_CATEGORY(lcApplication, "zor.platform.application")

const QString Application::DidEnterBackgroundNotification
    = QStringLiteral("ApplicationDidEnterBackground");
const QString Application::WillEnterForegroundNotification
    = QStringLiteral("ApplicationWillEnterForeground");
const QString Application::DidBecomeActiveNotification
    = QStringLiteral("ApplicationDidBecomeActive");
const QString Application::DidReceiveMemoryWarningNotification
    = QStringLiteral("ApplicationDidReceiveMemoryWarning");

namespace {

// The font of every screen leads with the CJK font, which also draws Latin text and digits,
// and goes on to the colour emoji font: the desktop's default sans font has black-and-white
// drawings of some emoji, which would otherwise come before the colour ones.
void useScreenFont()
{
    const QStringList families{QStringLiteral("WenQuanYi Micro Hei"),
                               QStringLiteral("Noto Color Emoji")};
    QFont font = QApplication::font();
    if (font.families() == families)
        return;
    font.setFamilies(families);
    QApplication::setFont(font);
}

} // namespace

// The window paints its own colour: a style sheet there would be inherited by every screen's
// widgets, and make each of them slower to set up.
class Application::ApplicationWindow final : public QWidget
{
public:
    QColor color = Qt::black;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), color); }
};

Application &Application::shared()
{
    return Environment::current().kit<Application>();
}

bool Application::exists()
{
    return Environment::existingKit<Application>() != nullptr;
}

std::unique_ptr<Application> Application::createDefault(Environment &)
{
    return std::unique_ptr<Application>(new Application);
}

Application::Application() = default;

Application::~Application()
{
    if (m_root)
        ViewController::release(m_root);
    if (m_window)
        m_window->removeEventFilter(this);
    delete m_window;
}

void Application::setWindowColor(const QColor &color)
{
    auto *applicationWindow = static_cast<ApplicationWindow *>(window());
    applicationWindow->color = color;
    applicationWindow->update();
}

QWidget *Application::window()
{
    if (!m_window) {
        ScreenStyle::install();
        useScreenFont();
        // Tab goes through the fields a user sees, in reading order.
        TabChain::watch();
        m_window = new ApplicationWindow;
        m_window->setObjectName(QStringLiteral("applicationWindow"));
        // The display name the application gave itself ("众安行").
        m_window->setWindowTitle(QGuiApplication::applicationDisplayName());
        m_window->setFixedSize(ScreenWidth, ScreenHeight);
        m_window->installEventFilter(this);
    }
    return m_window;
}

ViewController *Application::rootViewController() const
{
    return m_root;
}

void Application::setRootViewController(ViewController *controller)
{
    if (controller == m_root)
        return;
    QPointer<ViewController> old = m_root;
    const bool shown = window()->isVisible();
    if (old && shown)
        old->beginAppearanceTransition(false, false);
    m_root = controller;
    if (controller) {
        controller->setParent(this);
        QWidget *view = controller->view();
        view->setParent(window());
        view->setGeometry(window()->rect());
        if (shown)
            controller->beginAppearanceTransition(true, false);
        view->show();
        // Over the old root, beneath what is open over the window (an alert stays on top).
        ModalStack::raise(view);
    }
    if (old) {
        if (shown)
            old->endAppearanceTransition();
        if (old->isViewLoaded())
            old->view()->hide();
        old->deleteLater();
    }
    if (controller && shown)
        controller->endAppearanceTransition();
}

ViewController *Application::topViewController() const
{
    ViewController *top = m_root;
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

void Application::showWindow()
{
    QWidget *w = window();
    if (w->isVisible())
        return;
    if (m_root)
        m_root->beginAppearanceTransition(true, false);
    w->show();
    if (m_root)
        m_root->endAppearanceTransition();
}

// Watches every paint until one reaches the application's window (the window itself paints
// nothing when its screens cover it).
class Application::FirstFrameWatcher final : public QObject
{
public:
    explicit FirstFrameWatcher(Application *application)
        : QObject(application)
        , m_application(application)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_application->m_window) {
            // The rest of the frame is painted before the work queued now runs.
            m_application->firstFramePainted();
        }
        return false;
    }

private:
    Application *m_application;
};

void Application::warmUpFontConfiguration()
{
    static std::once_flag asked;
    std::call_once(asked, [] {
        QThreadPool::globalInstance()->start([] {
            FcInit();
            markStartup("fontconfig-ready");
        });
    });
}

void Application::useIdleTrimming()
{
#ifdef __GLIBC__
    // Setting either bound stops the library moving them.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}

void Application::returnFreedBlocks()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void Application::returnFreedBlocksWhenIdle()
{
    // Not while the environment or the application goes: nothing would run the trim.
    Application *application = Environment::existingKit<Application>();
    if (!application)
        return;
    Scheduler &scheduler = Environment::current().scheduler();
    if (application->m_idleTrim)
        scheduler.cancel(application->m_idleTrim);
    application->m_idleTrim = scheduler.after(IdleTrimDelayMs, application, [application] {
        application->m_idleTrim = 0;
        ++application->m_idleTrims;
        returnFreedBlocks();
    });
}

void Application::markStartup(const char *step)
{
    static const bool enabled = qEnvironmentVariableIsSet("ZOR_STARTUP_TRACE");
    if (!enabled)
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The thread's processor time too: on a busy machine it tells work from waiting.
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    std::printf(
        "mark %s %lld %lld\n",
        step,
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
        static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec);
    std::fflush(stdout);
}

void Application::afterFirstFrame(QObject *context, std::function<void()> work)
{
    m_afterFrame.append({QPointer<QObject>(context), std::move(work)});
    if (m_framePainted) {
        runStartupWorkSoon();
        return;
    }
    if (!m_frameWatcher)
        m_frameWatcher = new FirstFrameWatcher(this);
    // Work handed in while the application launches waits for the window it is about to show;
    // on the next turn it is known whether a frame is coming at all.
    if (m_frameCheckPending)
        return;
    m_frameCheckPending = true;
    QTimer::singleShot(0, this, [this] {
        m_frameCheckPending = false;
        if (!m_framePainted && (!m_window || !m_window->isVisible()))
            runStartupWorkSoon();
    });
}

void Application::finishStartupWork()
{
    while (runNextStartupWork()) {
    }
}

void Application::runStartupWorkSoon()
{
    if (m_runnerPending || m_afterFrame.isEmpty())
        return;
    m_runnerPending = true;
    QTimer::singleShot(0, this, [this] {
        m_runnerPending = false;
        if (runNextStartupWork())
            runStartupWorkSoon();
    });
}

bool Application::runNextStartupWork()
{
    while (!m_afterFrame.isEmpty()) {
        const auto [context, work] = m_afterFrame.takeFirst();
        if (context) {
            work();
            return true;
        }
    }
    return false;
}

void Application::firstFramePainted()
{
    if (m_framePainted)
        return;
    m_framePainted = true;
    markStartup("first-paint");
    m_frameWatcher->deleteLater();
    m_frameWatcher = nullptr;
    runStartupWorkSoon();
}

void Application::enterBackground()
{
    if (m_state == State::Background)
        return;
    m_state = State::Background;
    Q_EMIT stateChanged(m_state);
    NotificationCenter::defaultCenter().post(DidEnterBackgroundNotification, this);
    returnFreedBlocksWhenIdle();
}

void Application::enterForeground()
{
    if (m_state == State::Active)
        return;
    NotificationCenter::defaultCenter().post(WillEnterForegroundNotification, this);
    m_state = State::Active;
    Q_EMIT stateChanged(m_state);
    NotificationCenter::defaultCenter().post(DidBecomeActiveNotification, this);
}

void Application::receiveMemoryWarning()
{
    NotificationCenter::defaultCenter().post(DidReceiveMemoryWarningNotification, this);
    returnFreedBlocksWhenIdle();
}

namespace {
QtMessageHandler g_handlerBeforeBrowser = nullptr;

// Qt quotes the whole address when it finds no browser to start; the query may hold the
// user's values, so that line goes (ours names the page without its query).
void withoutAddresses(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("Unable to detect a web browser")))
        return;
    if (g_handlerBeforeBrowser)
        g_handlerBeforeBrowser(type, context, message);
}

bool openInBrowser(const QUrl &url)
{
    g_handlerBeforeBrowser = qInstallMessageHandler(withoutAddresses);
    const bool opened = QDesktopServices::openUrl(url);
    qInstallMessageHandler(g_handlerBeforeBrowser);
    return opened;
}
} // namespace

bool Application::canOpenUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool Application::openUrl(const QUrl &url)
{
    if (!canOpenUrl(url)) {
        qCWarning(lcApplication) << "refused to open an address of scheme" << url.scheme();
        return false;
    }
    const bool opened = m_opener ? m_opener(url) : openInBrowser(url);
    if (!opened) {
        // The query may hold the user's values: the log names the page without it.
        qCWarning(lcApplication).noquote()
            << "no browser could be started for"
            << url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)
                   .toString();
    }
    return opened;
}

void Application::setBadgeNumber(int number)
{
    number = qMax(0, number);
    if (number == m_badge)
        return;
    m_badge = number;
    Q_EMIT badgeNumberChanged(number);
}

bool Application::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::WindowStateChange:
            if (m_window->isMinimized())
                enterBackground();
            else if (m_window->isVisible())
                enterForeground();
            break;
        case QEvent::Hide:
            if (!m_window->isVisible() || m_window->isMinimized())
                enterBackground();
            break;
        case QEvent::Show:
            if (!m_window->isMinimized())
                enterForeground();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
