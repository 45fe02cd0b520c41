#pragma once

#include "testenvironment.h"
#include "toasttesting.h"
#include "typetext.h"

#include "platform/system/application.h"
#include "platform/system/screenregistry.h"
#include "platform/ui/navigationcontroller.h"

#include <QStringList>

#include <memory>

class AlertView;
class DevServer;
class MemoryAnalytics;
class QAbstractButton;
class ShareModel;

// The world of a screen test: the test environment (local service, manual clock, recorded
// requests), an analytics kit that keeps its reports, animations as the test asks, and the
// window with a root navigation controller over a plain screen, as the home screen pushes
// the areas' screens. An area's world derives from it and adds only what is its own: its
// screens registered, its kits and fixtures, its ways to a screen.
//
// - settle(ms) lets the queued work run (transitions, replies already in, what they post),
//   moves the manual clock by `ms` and lets closed screens go. The default, 1000 ms, is what
//   a user waits after a tap; settle(0) lets no time pass.
// - replies() waits for every reply on its way and settles: QVERIFY(w.replies()).
// - Toasts: toastShown(text) and toastCount() read the toasts on screen now, the way
//   Toast::shownOn() finds them; toastLog() lists every toast shown since the world was made
//   (or since clearToastLog()), for toasts that come and go within one settle when animations
//   are instant.
class ScreenWorld
{
public:
    static inline const QString UserId = QStringLiteral("10001");
    static inline const QString Password = QStringLiteral("lanhe123");

    struct Options
    {
        TestEnvironment::Options environment;
        // Instant animations: transitions end at once, and a toast goes within a settle.
        // Without, they run on the manual clock.
        bool instantAnimations = true;
    };

    explicit ScreenWorld(const Options &options);
    ScreenWorld();
    virtual ~ScreenWorld();

    ScreenWorld(const ScreenWorld &) = delete;
    ScreenWorld &operator=(const ScreenWorld &) = delete;

    DevServer &server();
    static ShareModel *session();

    // A new run of the application over the same files and against the same service: the
    // environment installed again with a new analytics kit and the animations as before,
    // nobody logged in. The area installs its own kits and shows its root again.
    void restartApplication();

    // Puts a root navigation controller over a plain screen titled `title` in the window and
    // shows it. An area registers its screens before.
    void showRoot(const QString &title = {});
    // The same over the area's own root screen (the home screen, say).
    void showRoot(ViewController *root);

    void settle(qint64 ms = 1000);
    // Waits for the replies on their way, then settles without moving the clock. False when a
    // reply did not come (the service holds it, or it is lost).
    [[nodiscard]] bool replies();

    // A fixture user logged in, as the login screen leaves the session: online, the user's id
    // and mobile, signing with the digest of `password`.
    void logIn(const QString &userId = UserId, const QString &password = Password);

    // Pushes `screen` onto the root navigation controller without animation.
    template<class T>
    T *push(T *screen)
    {
        nav->pushViewController(screen, false);
        settle(0);
        return screen;
    }

    // Opens a screen by its class name as the app's buttons and menus do: made by the screen
    // registry and pushed. Null when no screen of type T is registered under that name.
    template<class T>
    T *open(const QString &className)
    {
        auto *screen = qobject_cast<T *>(ScreenRegistry::create(className));
        if (!screen)
            return nullptr;
        nav->pushViewController(screen, true);
        settle(0);
        return screen;
    }

    // The screen on top of the root navigation controller, if it is a T.
    template<class T = ViewController>
    T *top() const
    {
        return qobject_cast<T *>(nav->topViewController());
    }

    // The screen on top of the navigation controller presented over the window, if any.
    template<class T>
    T *presentedTop() const
    {
        auto *presented
            = qobject_cast<NavigationController *>(Application::shared().topViewController());
        return presented && presented != nav ? qobject_cast<T *>(presented->topViewController())
                                             : nullptr;
    }

    // Whether a toast on a shown window reads `text` now; how many show now.
    static bool toastShown(const QString &text);
    static int toastCount();
    // Every toast shown since the world was made or the log was cleared, oldest first.
    QStringList toastLog() const;
    void clearToastLog();
    // The log as it stands, cleared; the toast shown last ("" when none was).
    QStringList takeToastLog();
    QString lastToast() const;

    // The alert shown last, if any.
    static AlertView *alert();
    // The alert shown last reads `message`; it is closed with its button `index`.
    static bool answerAlert(const QString &message, int index);

    static void tap(QAbstractButton *button);
    static void type(QWidget *field, const QString &text) { typeText(field, text); }

    std::unique_ptr<TestEnvironment> env;
    MemoryAnalytics *analytics = nullptr;
    ViewController *home = nullptr;
    NavigationController *nav = nullptr;

private:
    void installAnalytics();

    class ToastLog;
    std::unique_ptr<ToastLog> m_toastLog;
    bool m_instantAnimations = true;
};
