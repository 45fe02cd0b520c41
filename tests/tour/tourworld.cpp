#include "tourworld.h"

#include "account/gesturepasswordview.h"
#include "account/verifygesturepasswordviewcontroller.h"
#include "appscreens.h"
#include "carmove/carmovescreens.h"
#include "core/gesturepasswordstore.h"
#include "core/sharemodel.h"
#include "core/storedlogin.h"
#include "core/stringhelpers.h"
#include "home/homeviewcontroller.h"
#include "home/kvfdbtn.h"
#include "platform/kits/imagepicker.h"
#include "platform/kits/map/replaylocationprovider.h"
#include "platform/system/application.h"
#include "platform/system/screenregistry.h"
#include "platform/system/userdefaults.h"
#include "platform/ui/animation.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/feedback/actionsheet.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/scrollview.h"
#include "platform/ui/table/tableview.h"
#include "shell/appdelegate.h"
#include "shell/gates.h"
#include "shell/leftmenuviewcontroller.h"

#include "../account/gesturetesting.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

TourWorld::TourWorld(bool firstLaunch)
{
    m_env = std::make_unique<TestEnvironment>();
    Animator::setInstant(true);
    installBundledReferenceDb();
    // A device that stays silent where the user is: the city stays the saved one.
    m_env->env().setKit<LocationProvider>(std::make_unique<ReplayLocationProvider>());
    auto album = std::make_unique<FakeImagePickerKit>();
    picker = album.get();
    m_env->env().setKit<ImagePickerKit>(std::move(album));

    // The fixture user, logged in on an earlier start, with the gesture lock on: the check
    // is due, as after every start.
    StoredLogin::save(Mobile, NSStringEx::md5(Password));
    GesturePasswordStore::save(Pattern);
    m_env->defaults().setBool(QStringLiteral("PWDEnabled"), true);
    m_env->defaults().setBool(QStringLiteral("userGesturePasswordEnabled"), true);
    if (!firstLaunch)
        m_env->defaults().setValue(QStringLiteral("everLaunched"), true);

    installApplicationScreens();
    AppDelegate::shared()->didFinishLaunching();
    startRideService();
    settle();
}

TourWorld::~TourWorld()
{
    for (AlertView *alert : AlertView::visibleAlerts())
        alert->dismiss();
    Gates::setLoginGate({});
    m_env.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TourWorld::settle(qint64 ms)
{
    m_env->runQueued();
    if (m_waitForReplies)
        m_env->waitForReplies(3000);
    for (int i = 0; i < 4; ++i)
        m_env->advance(0);
    m_env->advance(ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_env->advance(0);
}

MenuSlideController *TourWorld::container() const
{
    return AppDelegate::shared()->viewController();
}

NavigationController *TourWorld::frontNav() const
{
    MenuSlideController *slide = container();
    return slide ? qobject_cast<NavigationController *>(slide->frontViewController()) : nullptr;
}

LeftMenuViewController *TourWorld::menu() const
{
    MenuSlideController *slide = container();
    auto *nav = slide ? qobject_cast<NavigationController *>(slide->rearViewController()) : nullptr;
    return nav ? qobject_cast<LeftMenuViewController *>(nav->topViewController()) : nullptr;
}

HomeViewController *TourWorld::home() const
{
    NavigationController *nav = frontNav();
    return nav && !nav->viewControllers().isEmpty()
               ? qobject_cast<HomeViewController *>(nav->viewControllers().constFirst())
               : nullptr;
}

ViewController *TourWorld::top() const
{
    ViewController *presented = Application::shared().topViewController();
    if (presented && presented != AppDelegate::shared()->nav()) {
        auto *nav = qobject_cast<NavigationController *>(presented);
        return nav ? nav->topViewController() : presented;
    }
    if (container() && container()->frontViewPosition() != FrontViewPositionLeft)
        return menu();
    NavigationController *nav = frontNav();
    return nav ? nav->topViewController() : nullptr;
}

void TourWorld::goHome()
{
    for (int round = 0; round < 10; ++round) {
        for (AlertView *alert : AlertView::visibleAlerts())
            alert->dismiss();
        for (ActionSheet *sheet : ActionSheet::visibleSheets())
            sheet->clickButton(sheet->cancelButtonIndex());
        ViewController *presented = Application::shared().topViewController();
        if (presented && presented != AppDelegate::shared()->nav()) {
            presented->dismiss(false);
            settle(0);
            continue;
        }
        if (container()->frontViewPosition() != FrontViewPositionLeft) {
            container()->setFrontViewPosition(FrontViewPositionLeft, false);
            settle(0);
        }
        if (home()) {
            frontNav()->popToRootViewController(false);
            settle(0);
            return;
        }
        menuRow(0);
        answerUpdateOffer();
    }
}

void TourWorld::answerUpdateOffer()
{
    // A new home screen offers the newer guide database the service has; the user declines.
    settle(HomeViewController::UpdateDelayMs);
    HomeViewController *screen = home();
    if (screen && screen->updateOffer() && screen->updateOffer()->isVisible())
        screen->updateOffer()->clickButton(0);
    settle(0);
}

void TourWorld::click(QWidget *widget)
{
    if (!widget)
        return;
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
}

void TourWorld::touch(QWidget *widget)
{
    if (!widget)
        return;
    // The finger lands on whatever is drawn there, as deep as it goes.
    const QPoint centre = widget->rect().center();
    QWidget *target = widget->childAt(centre);
    target = target ? target : widget;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(widget, centre));
    settle();
}

ViewController *TourWorld::openMenu()
{
    container()->revealToggle();
    settle(0);
    return menu();
}

ViewController *TourWorld::menuRow(int row)
{
    if (container()->frontViewPosition() == FrontViewPositionLeft)
        openMenu();
    menu()->tableview()->tapRow({0, row});
    settle();
    // The check stands in front of the screen; once passed, the user chooses again.
    if (passGestureCheck())
        return menuRow(row);
    return top();
}

ViewController *TourWorld::grid(int index, bool passGesture)
{
    click(home()->featureButtons().value(index));
    if (passGesture && passGestureCheck())
        click(home()->featureButtons().value(index));
    return top();
}

ViewController *TourWorld::bar(int index)
{
    click(home()->barButtons().value(index));
    return top();
}

ViewController *TourWorld::row(int row, int section)
{
    ViewController *screen = top();
    if (!screen)
        return nullptr;
    // The table that takes most of the screen.
    TableView *biggest = nullptr;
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

ViewController *TourWorld::row(TableView *table, int row, int section)
{
    if (!table)
        return nullptr;
    QPointer<TableView> guard(table);
    // A list fills from the service: wait until the row is there.
    (void)QTest::qWaitFor([&] {
        m_env->advance(0);
        return !guard
               || (guard->numberOfSections() > section && guard->numberOfRows(section) > row);
    });
    if (!guard || guard->numberOfSections() <= section || guard->numberOfRows(section) <= row)
        return nullptr;
    guard->tapRow({section, row});
    settle();
    return top();
}

namespace {
QString textOf(QWidget *widget)
{
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    return QString();
}
} // namespace

ViewController *TourWorld::tap(const QString &text)
{
    QWidget *window = Application::shared().window();
    const auto widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (widget->isVisible() && !widget->visibleRegion().isEmpty()
            && textOf(widget).trimmed() == text) {
            click(widget);
            passGestureCheck();
            return top();
        }
    }
    qWarning("tour: nothing on the screen reads %s", qPrintable(text));
    return nullptr;
}

ViewController *TourWorld::rightItem()
{
    ViewController *screen = top();
    if (!screen || !screen->navigationItem()->rightBarButtonItem())
        return nullptr;
    screen->navigationItem()->rightBarButtonItem()->trigger();
    settle();
    return top();
}

ViewController *TourWorld::tab(const QString &title, const QString &childClass)
{
    ViewController *screen = tap(title);
    return screen ? shown(screen, childClass) : nullptr;
}

ViewController *TourWorld::registry(const QString &className)
{
    ViewController *screen = ScreenRegistry::create(className);
    if (!screen)
        return nullptr;
    frontNav()->pushViewController(screen, false);
    settle();
    return top();
}

void TourWorld::leaveAndReturn()
{
    AppDelegate::shared()->applicationDidEnterBackground();
    Application::shared().enterBackground();
    settle(0);
    AppDelegate::shared()->applicationWillEnterForeground();
    Application::shared().enterForeground();
    settle(0);
}

bool TourWorld::passGestureCheck()
{
    auto *check = qobject_cast<VerifyGesturePasswordViewController *>(top());
    if (!check)
        return false;
    drawPattern(check->gesturePasswordView(), Pattern);
    settle();
    return true;
}

ViewController *TourWorld::shown(ViewController *parent, const QString &className)
{
    if (!parent)
        return nullptr;
    const auto matches = [&className](ViewController *screen) {
        return screen->objectName() == className
               || QLatin1String(screen->metaObject()->className()) == className;
    };
    if (matches(parent))
        return parent;
    const auto children = parent->findChildren<ViewController *>();
    for (ViewController *child : children) {
        if (matches(child) && child->isViewLoaded() && child->view()->isVisible())
            return child;
    }
    return nullptr;
}

namespace ScreenCheck {

double drawnShare(const QImage &window, const QRect &area)
{
    const QRect box = area.intersected(window.rect());
    if (box.isEmpty())
        return 0;
    QHash<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x)
            ++counts[window.pixel(x, y)];
    }
    int most = 0;
    for (int count : std::as_const(counts))
        most = std::max(most, count);
    const int total = box.width() * box.height();
    return double(total - most) / total;
}

namespace {
bool isControl(QWidget *widget)
{
    if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget)
        || qobject_cast<QTextEdit *>(widget) || qobject_cast<QPlainTextEdit *>(widget)
        || qobject_cast<QAbstractSpinBox *>(widget))
        return true;
    auto *label = qobject_cast<QLabel *>(widget);
    return label && !label->text().trimmed().isEmpty();
}

bool scrolls(QWidget *widget)
{
    for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<ScrollView *>(up))
            return true;
    }
    return false;
}
} // namespace

QStringList outsideWindow(QWidget *window, QWidget *screen)
{
    QStringList outside;
    const QRect bounds = window->rect();
    const auto widgets = screen->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!widget->isVisible() || widget->visibleRegion().isEmpty() || !isControl(widget))
            continue;
        const QRect box(widget->mapTo(window, QPoint(0, 0)), widget->size());
        const bool across = box.left() < bounds.left() || box.right() > bounds.right();
        const bool below = box.top() < bounds.top() || box.bottom() > bounds.bottom();
        if (across || (below && !scrolls(widget))) {
            outside << QStringLiteral("%1 '%2' at %3,%4 %5×%6")
                           .arg(QLatin1String(widget->metaObject()->className()),
                                textOf(widget).left(20))
                           .arg(box.x())
                           .arg(box.y())
                           .arg(box.width())
                           .arg(box.height());
        }
    }
    return outside;
}

} // namespace ScreenCheck
