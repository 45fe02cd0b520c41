#pragma once

#include "../core/referencedbtesting.h"
#include "testenvironment.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class HomeViewController;
class LeftMenuViewController;
class MenuSlideController;
class NavigationController;
class QAbstractButton;
class TableView;
class ViewController;
class FakeImagePickerKit;

// The launched application against the local service, as the user finds it: every screen
// registered as the application registers them, the gates wired, the fixture user's stored
// login (the home screen logs in with it) and a gesture lock with the user's pattern. The
// helpers act as the user does, from whatever is on the screen now.
class TourWorld
{
public:
    // The fixture user: the login kept from a previous start, and the lock pattern.
    static inline const QString UserId = QStringLiteral("10001");
    static inline const QString Mobile = QStringLiteral("13900000001");
    static inline const QString Password = QStringLiteral("lanhe123");
    static inline const QString Pattern = QStringLiteral("01258");

    // Launches the application; the first launch shows the introduction.
    explicit TourWorld(bool firstLaunch);
    ~TourWorld();

    TestEnvironment &env() { return *m_env; }

    // Lets transitions, replies and what they start run; `ms` on the manual clock.
    void settle(qint64 ms = 1000);
    // Whether settling waits for the replies on their way (not while the service holds them).
    void setWaitForReplies(bool wait) { m_waitForReplies = wait; }

    // What is in front: the menu while it is open, the top of what is presented over the
    // window, or the top of the front navigation controller.
    ViewController *top() const;
    NavigationController *frontNav() const;
    MenuSlideController *container() const;
    LeftMenuViewController *menu() const;
    HomeViewController *home() const;

    // Back to the home screen with nothing over it: alerts and sheets answered, presented
    // screens closed, the menu shut, the front stack popped (or the menu's "首页" chosen when
    // another screen stands in front).
    void goHome();
    // Declines the newer guide database a new home screen offers, as the user does.
    void answerUpdateOffer();

    // The user's gestures. Each settles; a gesture check that comes up is passed with the
    // user's pattern unless `passGesture` is off.
    void click(QWidget *widget);
    // A tap in the middle of `widget`, on the child drawn there.
    void touch(QWidget *widget);
    ViewController *openMenu();
    ViewController *menuRow(int row);
    ViewController *grid(int index, bool passGesture = true);
    ViewController *bar(int index);
    // A row of the biggest table the top screen shows, once it has that many rows.
    ViewController *row(int row, int section = 0);
    ViewController *row(TableView *table, int row, int section = 0);
    // The visible button (or label the user taps) that reads `text`.
    ViewController *tap(const QString &text);
    ViewController *rightItem();
    // A tab of a tabbed screen: the child screen it shows.
    ViewController *tab(const QString &title, const QString &childClass);
    // A screen no control reaches, pushed as a feature is.
    ViewController *registry(const QString &className);
    // Background and foreground, as the user leaves and returns: the gesture check is due.
    void leaveAndReturn();
    bool passGestureCheck();

    // The visible child screen of `parent` (or `parent` itself) of that class.
    static ViewController *shown(ViewController *parent, const QString &className);
    template<class T>
    T *topAs() const
    {
        return qobject_cast<T *>(top());
    }

    FakeImagePickerKit *picker = nullptr;

private:
    std::unique_ptr<TestEnvironment> m_env;
    bool m_waitForReplies = true;
};

// What a screen looks like in the window, for the checks of every stop.
namespace ScreenCheck {
// The share of the screen's area that differs from its most common colour, in 0..1.
double drawnShare(const QImage &window, const QRect &area);
// Visible controls (buttons, fields, texts) of `screen` that reach outside the window, as
// "ClassName 'text' at x,y w×h". Controls in a scrolling view may run past the bottom.
QStringList outsideWindow(QWidget *window, QWidget *screen);
} // namespace ScreenCheck
