/*
 * Builds the launched application for the tour tests and measures what its screens show. The
 * constructor installs the bundled reference database, a location provider that reports nothing
 * new and a fake album, stores a logged-in fixture user with the gesture lock on, registers the
 * application's screens and runs the delegate's launch before one settle. settle drains queued
 * work, can check that replies came, lets the screen world settle and advances the manual clock by
 * zero; waitFor and answerUpdateOffer build on it. The ScreenCheck functions judge a window grab
 * by its colours and a screen's controls by their geometry against the window.
 */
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
    m_world = std::make_unique<ScreenWorld>();
    installBundledReferenceDb();
    // A device that stays silent where the user is: the city stays the saved one.
    env().env().setKit<LocationProvider>(std::make_unique<ReplayLocationProvider>());
    auto album = std::make_unique<FakeImagePickerKit>();
    // Only a raw pointer is kept; the kit itself moves into the environment on the next line, so
    // the pointer is good only while the environment holds that kit.
    picker = album.get();
    env().env().setKit<ImagePickerKit>(std::move(album));

    // The fixture user, logged in on an earlier start, with the gesture lock on: the check
    // is due, as after every start.
    StoredLogin::save(Mobile, NSStringEx::md5(Password));
    GesturePasswordStore::save(Pattern);
    env().defaults().setBool(QStringLiteral("PWDEnabled"), true);
    env().defaults().setBool(QStringLiteral("userGesturePasswordEnabled"), true);
    // Left unset on a first launch, so the application shows its introduction.
    if (!firstLaunch)
        env().defaults().setValue(QStringLiteral("everLaunched"), true);

    installApplicationScreens();
    AppDelegate::shared()->didFinishLaunching();
    startRideService();
    settle();
}

TourWorld::~TourWorld()
{
    // The login gate is global; it is emptied before the world goes, so no later test finds a gate
    // this world set up.
    Gates::setLoginGate({});
    m_world.reset();
}

void TourWorld::settle(qint64 ms)
{
    // Queued work runs first, so the requests it sends are on their way before the wait for their
    // replies.
    env().runQueued();
    if (m_waitForReplies)
        QVERIFY2(m_world->replies(), "a reply did not come");
    m_world->settle(ms);
    // Advancing by zero fires what is due at the current time without moving the clock.
    env().advance(0);
}

bool TourWorld::waitFor(const std::function<bool()> &done, int timeoutMs)
{
    // qWaitFor keeps the event loop running and calls the lambda until it is true or the time is
    // up; it returns false on timeout.
    return QTest::qWaitFor(
        [&] {
            env().advance(0);
            return done();
        },
        timeoutMs);
}

void TourWorld::answerUpdateOffer()
{
    // A new home screen offers the newer guide database the service has; the user declines.
    settle(HomeViewController::UpdateDelayMs);
    HomeViewController *screen = home();
    // The offer can be missing or already hidden; button 0 is the decline.
    if (screen && screen->updateOffer() && screen->updateOffer()->isVisible()) {
        screen->updateOffer()->clickButton(0);
        // The home screen takes no tap while the offer goes.
        settle(QApplication::doubleClickInterval());
    }
    // Drains what the decline started without moving the clock.
    settle(0);
}

void TourWorld::choosePhoto(const QImage &photo, const std::function<void()> &openPicker)
{
    picker->queueImage(photo);
    openPicker();
}

void TourWorld::tapAt(QWidget *widget, QPoint pos)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
}

namespace ScreenCheck {

double drawnShare(const QImage &window, const QRect &area)
{
    // Clipping to the image keeps pixel() inside it; an area wholly outside gives 0.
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
    // For a 100×50 box with 4990 pixels of one colour: (5000 − 4990) / 5000 = 0.002.
    return double(total - most) / total;
}

namespace {
bool isControl(QWidget *widget)
{
    // Inputs and buttons always count.
    if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget)
        || qobject_cast<QTextEdit *>(widget) || qobject_cast<QPlainTextEdit *>(widget)
        || qobject_cast<QAbstractSpinBox *>(widget))
        return true;
    auto *label = qobject_cast<QLabel *>(widget);
    // A label counts only when its text is not blank, so empty labels used as backgrounds are not
    // reported.
    return label && !label->text().trimmed().isEmpty();
}

bool scrolls(QWidget *widget)
{
    // Walks every ancestor, beyond the screen itself, up to the top-level widget.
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
        // Skips hidden widgets, those clipped away completely, and anything that is not a control.
        if (!widget->isVisible() || widget->visibleRegion().isEmpty() || !isControl(widget))
            continue;
        // The box in window coordinates; mapTo needs `window` to be an ancestor of the widget.
        const QRect box(widget->mapTo(window, QPoint(0, 0)), widget->size());
        // QRect::right() is left + width − 1, so a widget exactly as wide as the window is not
        // across.
        const bool across = box.left() < bounds.left() || box.right() > bounds.right();
        const bool below = box.top() < bounds.top() || box.bottom() > bounds.bottom();
        // Running past the sides is always reported; running past the top or bottom is allowed
        // inside a ScrollView.
        if (across || (below && !scrolls(widget))) {
            outside << QStringLiteral("%1 '%2' at %3,%4 %5×%6")
                           .arg(QLatin1String(widget->metaObject()->className()),
                                TourGuide::textOf(widget).left(20))
                           .arg(box.x())
                           .arg(box.y())
                           .arg(box.width())
                           .arg(box.height());
        }
    }
    return outside;
}

} // namespace ScreenCheck
