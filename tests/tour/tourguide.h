#pragma once

#include <QImage>
#include <QPoint>
#include <QString>

#include <functional>

class HomeViewController;
class LeftMenuViewController;
class MenuSlideController;
class NavigationController;
class PickerView;
class QWidget;
class TableView;
class ViewController;

// The user's gestures over the running application, from whatever is on the screen now: the
// tour's route runs on them, in the offscreen tour (TourWorld, on the manual clock) and in the
// real application's window (the real-window test's driver, in real time). Each gesture
// settles; a gesture check that comes up is passed with the user's pattern unless
// `passGesture` is off.
class TourGuide
{
public:
    // The fixture user: the login kept from a previous start, and the lock pattern.
    static inline const QString UserId = QStringLiteral("10001");
    static inline const QString Mobile = QStringLiteral("13900000001");
    static inline const QString Password = QStringLiteral("lanhe123");
    static inline const QString Pattern = QStringLiteral("01258");

    virtual ~TourGuide() = default;

    // Lets transitions, replies and what they start run; `ms` on a manual clock.
    virtual void settle(qint64 ms = 1000) = 0;
    // Lets the application run until `done` holds, at most `timeoutMs`; whether it holds.
    virtual bool waitFor(const std::function<bool()> &done, int timeoutMs = 5000) = 0;
    // Declines the newer guide database a new home screen offers, as the user does.
    virtual void answerUpdateOffer() = 0;
    // Picks `photo` in the photo picker that `openPicker` brings up.
    virtual void choosePhoto(const QImage &photo, const std::function<void()> &openPicker) = 0;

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
    // Where the tour's stop `index` (of tourStops()) starts from, the tour going in order:
    // the introduction of a first launch for the first stop, its way into the application
    // ("进入" on the last page) for the second, the home screen for every later one.
    void goToStop(int index);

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
    // A row of an open picker's wheel; false when the wheel has no such row.
    bool pickRow(PickerView *picker, int row);
    // Types `text` into the field as the keyboard would.
    void type(QWidget *field, const QString &text);
    // Background and foreground, as the user leaves and returns: the gesture check is due.
    void leaveAndReturn();
    bool passGestureCheck();

    // The text a button or label shows; empty for other widgets.
    static QString textOf(QWidget *widget);
    // The visible child screen of `parent` (or `parent` itself) of that class.
    static ViewController *shown(ViewController *parent, const QString &className);
    template<class T>
    T *topAs() const
    {
        return qobject_cast<T *>(top());
    }

protected:
    // A press and release at `pos` of `widget` (no settling).
    virtual void tapAt(QWidget *widget, QPoint pos) = 0;
};
