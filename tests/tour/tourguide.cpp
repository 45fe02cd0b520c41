/*
 * Implements TourGuide's gestures on top of four hooks a subclass supplies: settle, waitFor, tapAt
 * and answerUpdateOffer. Screens are found from the AppDelegate's slide container each time, never
 * stored: the front navigation stack, the menu at the top of the rear stack, and the home screen
 * at the root of the front stack. Each gesture taps through tapAt, settles, and most then report
 * top(). A gesture check that comes up in front is passed by drawing the fixture pattern, and
 * after that the interrupted gesture is repeated where that is needed.
 */
#include "tourguide.h"

#include "typetext.h"

#include "../account/gesturetesting.h"

#include "account/verifygesturepasswordviewcontroller.h"
#include "home/homeviewcontroller.h"
#include "home/kvfdbtn.h"
#include "platform/system/application.h"
#include "platform/system/screenregistry.h"
#include "platform/ui/barbuttonitem.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/pickerview.h"
#include "platform/ui/feedback/actionsheet.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/navigationitem.h"
#include "platform/ui/scrollview.h"
#include "platform/ui/table/tableview.h"
#include "shell/appdelegate.h"
#include "shell/intropagescontroller.h"
#include "shell/leftmenuviewcontroller.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QPointer>

MenuSlideController *TourGuide::container() const
{
    // The AppDelegate's root controller; every other finder starts from it and yields null when it
    // is null.
    return AppDelegate::shared()->viewController();
}

NavigationController *TourGuide::frontNav() const
{
    MenuSlideController *slide = container();
    // Only a NavigationController in front counts; anything else gives null, and so do home() and
    // the front-stack branch of top().
    return slide ? qobject_cast<NavigationController *>(slide->frontViewController()) : nullptr;
}

LeftMenuViewController *TourGuide::menu() const
{
    MenuSlideController *slide = container();
    auto *nav = slide ? qobject_cast<NavigationController *>(slide->rearViewController()) : nullptr;
    // The menu is whatever sits at the top of the rear navigation stack, if it is a
    // LeftMenuViewController.
    return nav ? qobject_cast<LeftMenuViewController *>(nav->topViewController()) : nullptr;
}

HomeViewController *TourGuide::home() const
{
    // Home is the root of the front stack, so it stays non-null while other screens are pushed
    // over it; goHome relies on this to pop to it.
    NavigationController *nav = frontNav();
    return nav && !nav->viewControllers().isEmpty()
               ? qobject_cast<HomeViewController *>(nav->viewControllers().constFirst())
               : nullptr;
}

ViewController *TourGuide::top() const
{
    // Precedence: something presented over the window, then the open menu, then the front stack's
    // top. The delegate's own nav as top controller counts as nothing presented.
    ViewController *presented = Application::shared().topViewController();
    if (presented && presented != AppDelegate::shared()->nav()) {
        auto *nav = qobject_cast<NavigationController *>(presented);
        // A presented navigation controller is reported by the screen on its top, not by itself.
        return nav ? nav->topViewController() : presented;
    }
    // Any position other than FrontViewPositionLeft means the menu is showing.
    if (container() && container()->frontViewPosition() != FrontViewPositionLeft)
        return menu();
    NavigationController *nav = frontNav();
    return nav ? nav->topViewController() : nullptr;
}

void TourGuide::goHome()
{
    // Each round peels one layer: alerts and sheets, then a presented screen, then the menu, then
    // the stack. After ten rounds without reaching home it gives up silently.
    for (int round = 0; round < 10; ++round) {
        // Both lists are taken before answering, since dismissing changes what is visible.
        const QList<AlertView *> alerts = AlertView::visibleAlerts();
        const QList<ActionSheet *> sheets = ActionSheet::visibleSheets();
        for (AlertView *alert : alerts)
            alert->dismiss();
        for (ActionSheet *sheet : sheets)
            sheet->clickButton(sheet->cancelButtonIndex());
        // What they covered takes no tap while they go.
        if (!alerts.isEmpty() || !sheets.isEmpty())
            settle(QApplication::doubleClickInterval());
        ViewController *presented = Application::shared().topViewController();
        if (presented && presented != AppDelegate::shared()->nav()) {
            // Dismissed without animation; the loop starts over, as another presented screen may
            // lie beneath.
            presented->dismiss(false);
            settle(0);
            continue;
        }
        if (container()->frontViewPosition() != FrontViewPositionLeft) {
            // The menu is shut without animation before the stack is looked at.
            container()->setFrontViewPosition(FrontViewPositionLeft, false);
            settle(0);
        }
        if (home()) {
            // Home is the root, so popping to root leaves it alone in front.
            frontNav()->popToRootViewController(false);
            settle(0);
            return;
        }
        // The front root is not home: menu row 0 replaces it, and the offer a new home screen
        // brings is declined before the next round checks again.
        menuRow(0);
        answerUpdateOffer();
    }
}

void TourGuide::goToStop(int index)
{
    // Stop 0 is the introduction itself, so a first launch needs nothing done.
    if (index == 0)
        return;
    if (index > 1) {
        goHome();
        return;
    }
    // The introduction's last page has the button into the application.
    if (IntroPagesController *intro = AppDelegate::shared()->introductionView()) {
        ScrollView *pages = intro->pagingScrollView();
        // Scrolling to the maximum offset shows the last page, where the enter button lies;
        // settling first lets the scroll finish before the click.
        pages->setContentOffset(pages->maximumOffset());
        settle(0);
        click(intro->enterButton());
    }
    // Declined whether or not an introduction was shown.
    answerUpdateOffer();
}

void TourGuide::click(QWidget *widget)
{
    if (!widget)
        return;
    // The centre of the widget's own rectangle, in its local coordinates.
    tapAt(widget, widget->rect().center());
    settle();
}

void TourGuide::touch(QWidget *widget)
{
    if (!widget)
        return;
    // The finger lands on whatever is drawn there, as deep as it goes.
    const QPoint centre = widget->rect().center();
    // childAt returns the deepest child at that point; mapFrom converts the centre into that
    // child's coordinates.
    QWidget *target = widget->childAt(centre);
    target = target ? target : widget;
    tapAt(target, target->mapFrom(widget, centre));
    settle();
}

ViewController *TourGuide::openMenu()
{
    // revealToggle flips the menu, so on an open menu this would close it; menuRow checks the
    // position first.
    container()->revealToggle();
    settle(0);
    return menu();
}

ViewController *TourGuide::menuRow(int row)
{
    if (container()->frontViewPosition() == FrontViewPositionLeft)
        openMenu();
    // Row `row` of section 0 of the menu's table.
    menu()->tableview()->tapRow({0, row});
    settle();
    // The check stands in front of the screen; once passed, the user chooses again.
    if (passGestureCheck())
        return menuRow(row);
    return top();
}

ViewController *TourGuide::grid(int index, bool passGesture)
{
    // QList::value yields null for an index out of range, and click ignores null.
    click(home()->featureButtons().value(index));
    if (passGesture && passGestureCheck())
        click(home()->featureButtons().value(index));
    return top();
}

ViewController *TourGuide::bar(int index)
{
    click(home()->barButtons().value(index));
    return top();
}

ViewController *TourGuide::row(int row, int section)
{
    ViewController *screen = top();
    if (!screen)
        return nullptr;
    // The table that takes most of the screen.
    TableView *biggest = nullptr;
    // Starting at zero, a table of no area is never chosen and ties keep the first found; of a
    // 375×600 and a 375×200 table the first wins.
    int area = 0;
    for (TableView *table : screen->view()->findChildren<TableView *>()) {
        const int tableArea = table->width() * table->height();
        if (table->isVisible() && tableArea > area) {
            biggest = table;
            area = tableArea;
        }
    }
    return this->row(biggest, row, section);
}

ViewController *TourGuide::row(TableView *table, int row, int section)
{
    if (!table)
        return nullptr;
    // The screen may replace or delete the table while waiting; QPointer turns that into null
    // instead of a dangling pointer.
    QPointer<TableView> guard(table);
    // A list fills from the service: wait until the row is there.
    (void)waitFor([&] {
        return !guard
               || (guard->numberOfSections() > section && guard->numberOfRows(section) > row);
    });
    if (!guard || guard->numberOfSections() <= section || guard->numberOfRows(section) <= row)
        return nullptr;
    guard->tapRow({section, row});
    settle();
    return top();
}

QString TourGuide::textOf(QWidget *widget)
{
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    return QString();
}

ViewController *TourGuide::tap(const QString &text)
{
    QWidget *window = Application::shared().window();
    const auto widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // An empty visibleRegion leaves out widgets fully covered or clipped. trimmed only strips
        // the ends, so inner spaces in `text` must match exactly. The first match in findChildren
        // order wins.
        if (widget->isVisible() && !widget->visibleRegion().isEmpty()
            && textOf(widget).trimmed() == text) {
            click(widget);
            // Its result is not needed: a check in front is passed, otherwise nothing happens.
            passGestureCheck();
            return top();
        }
    }
    qWarning("tour: nothing on the screen reads %s", qPrintable(text));
    return nullptr;
}

ViewController *TourGuide::rightItem()
{
    ViewController *screen = top();
    // A screen without a right bar item gives null and nothing is tapped.
    if (!screen || !screen->navigationItem()->rightBarButtonItem())
        return nullptr;
    screen->navigationItem()->rightBarButtonItem()->trigger();
    settle();
    return top();
}

ViewController *TourGuide::tab(const QString &title, const QString &childClass)
{
    ViewController *screen = tap(title);
    // The title is tapped as text, then the tabbed screen is searched for the child of that class.
    return screen ? shown(screen, childClass) : nullptr;
}

ViewController *TourGuide::registry(const QString &className)
{
    ViewController *screen = ScreenRegistry::create(className);
    if (!screen)
        return nullptr;
    // Pushed without animation on the front stack, as a feature is, so top() reports it.
    frontNav()->pushViewController(screen, false);
    settle();
    return top();
}

bool TourGuide::pickRow(PickerView *picker, int row)
{
    auto *list = picker ? picker->findChild<QListWidget *>() : nullptr;
    // False when the picker has no QListWidget, its wheel is hidden, or `row` is past the last
    // item.
    if (!list || !list->isVisible() || row >= list->count())
        return false;
    // Scrolling first puts the item inside the viewport, so its visual rectangle is where a tap
    // lands. No settle follows: callers settle.
    list->scrollToItem(list->item(row));
    tapAt(list->viewport(), list->visualItemRect(list->item(row)).center());
    return true;
}

void TourGuide::type(QWidget *field, const QString &text)
{
    if (field)
        typeText(field, text);
}

void TourGuide::leaveAndReturn()
{
    // The delegate's hook runs before the application changes state, in each direction, with a
    // settle between leaving and returning.
    AppDelegate::shared()->applicationDidEnterBackground();
    Application::shared().enterBackground();
    settle(0);
    AppDelegate::shared()->applicationWillEnterForeground();
    Application::shared().enterForeground();
    settle(0);
}

bool TourGuide::passGestureCheck()
{
    // A check is recognised only when it is the screen top() reports.
    auto *check = qobject_cast<VerifyGesturePasswordViewController *>(top());
    if (!check)
        return false;
    drawPattern(check->gesturePasswordView(), Pattern);
    settle();
    return true;
}

ViewController *TourGuide::shown(ViewController *parent, const QString &className)
{
    if (!parent)
        return nullptr;
    const auto matches = [&className](ViewController *screen) {
        // A screen matches by object name or by its class name.
        return screen->objectName() == className
               || QLatin1String(screen->metaObject()->className()) == className;
    };
    if (matches(parent))
        return parent;
    // findChildren searches all descendants. isViewLoaded is tested before view(), so a child
    // whose view was never loaded is skipped.
    const auto children = parent->findChildren<ViewController *>();
    for (ViewController *child : children) {
        if (matches(child) && child->isViewLoaded() && child->view()->isVisible())
            return child;
    }
    return nullptr;
}
