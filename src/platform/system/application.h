#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class Environment;
class ViewController;

// The application object: one phone-sized window with a root screen, the background,
// foreground and memory-warning notifications, URLs and the badge.
class Application final : public QObject
{
    Q_OBJECT
public:
    static constexpr int ScreenWidth = 320;
    static constexpr int ScreenHeight = 568;

    // Names of the notifications posted through NotificationCenter::defaultCenter().
    static const QString DidEnterBackgroundNotification;
    static const QString WillEnterForegroundNotification;
    static const QString DidBecomeActiveNotification;
    static const QString DidReceiveMemoryWarningNotification;

    enum class State { Active, Background };

    // The environment's application (a kit, created on first use).
    static Application &shared();
    // Whether the installed environment has created its application yet.
    static bool exists();
    static std::unique_ptr<Application> createDefault(Environment &environment);
    // Before the QApplication is made: on a worker thread, reads the system's font
    // configuration and its caches, the slowest part of listing the fonts, while Qt starts.
    // The fonts themselves are loaded where they are used: Qt keeps a font's engines and faces
    // per thread, so a worker loading them spares the main thread nothing, and while it holds
    // the font database the main thread waits.
    static void warmUpFontConfiguration();
    // At start, before anything large is allocated: a block of 512 kB or more (a reply's body,
    // a decoded photo) gets pages of its own, which go back to the system as it is freed;
    // smaller ones come from the heap, which keeps what is freed for the next allocation (up to
    // 1 MB at its top, which it gives back beyond that) until an idle point gives it back. So a
    // block of a few hundred kilobytes costs no system call and no page fault each time, as it
    // did with every block of 128 kB or more getting pages of its own. Left to itself, the
    // library raises that size to the largest block freed (up to 32 MB), and the heap's top it
    // keeps to twice that: a hostile tour then peaked at 115 MB and grew from tour to tour.
    // Nothing is done without the GNU C library.
    static void useIdleTrimming();
    // Gives the memory the run has freed back to the system now.
    static void returnFreedBlocks();
    // An idle point: a screen has gone (popped, dismissed, replaced), the run went to the
    // background or was warned of memory. The freed memory goes back once the run has been
    // quiet for IdleTrimDelayMs (on the scheduler): a burst of such points gives it back once.
    static void returnFreedBlocksWhenIdle();
    static constexpr int IdleTrimDelayMs = 1000;
    // How often the memory has gone back at an idle point (for tests).
    int idleTrims() const { return m_idleTrims; }
    // With ZOR_STARTUP_TRACE set, prints "mark <step> <nanoseconds>" on the machine's
    // monotonic clock to standard output, for the start-up benchmark; nothing otherwise.
    static void markStartup(const char *step);
    ~Application() override;

    QWidget *window();
    // The colour behind the screens (black until set).
    void setWindowColor(const QColor &color);
    // Installs `controller` as the root screen (the application owns it; the previous root is
    // released after it has disappeared).
    void setRootViewController(ViewController *controller);
    ViewController *rootViewController() const;
    // The screen at the top: the root, or the last screen presented over it.
    ViewController *topViewController() const;
    void showWindow();
    // Runs `work` (unless `context` is gone by then) once the window has painted its first
    // frame: for start-up work that the first frame need not wait for. Such work runs in the
    // order it was handed in, one piece a turn of the event loop; without a frame to wait for
    // (the window still hidden on the next turn) it starts on that turn.
    void afterFirstFrame(QObject *context, std::function<void()> work);
    // Runs at once, in order, the work still waiting for the first frame: for a tap that
    // needs some of it before the frame is up.
    void finishStartupWork();

    State state() const { return m_state; }
    // On the desktop: the window minimised or hidden is the background, shown is the
    // foreground. Tests call these directly.
    void enterBackground();
    void enterForeground();
    void receiveMemoryWarning();

    // Opens http and https addresses in the system browser; any other scheme is refused.
    // False (and the reason logged) when refused or when no browser could be started.
    bool openUrl(const QUrl &url);
    static bool canOpenUrl(const QUrl &url);
    // Replaces the browser (tests record the address instead of opening it).
    void setUrlOpener(std::function<bool(const QUrl &)> opener) { m_opener = std::move(opener); }

    int badgeNumber() const { return m_badge; }
    void setBadgeNumber(int number);

Q_SIGNALS:
    void badgeNumberChanged(int number);
    void stateChanged(Application::State state);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class ApplicationWindow;
    class FirstFrameWatcher;
    Application();
    void firstFramePainted();
    void runStartupWorkSoon();
    bool runNextStartupWork();

    QPointer<QWidget> m_window;
    QPointer<ViewController> m_root;
    State m_state = State::Active;
    int m_badge = 0;
    std::function<bool(const QUrl &)> m_opener;
    bool m_framePainted = false;
    bool m_frameCheckPending = false;
    bool m_runnerPending = false;
    FirstFrameWatcher *m_frameWatcher = nullptr;
    quint64 m_idleTrim = 0; // the scheduler's timer, when one is due
    int m_idleTrims = 0;
    QList<std::pair<QPointer<QObject>, std::function<void()>>> m_afterFrame;
};
