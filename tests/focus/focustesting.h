#pragma once

#include "../core/referencedbtesting.h"
#include "screenworld.h"

#include "appointments/yuyueviewcontroller.h"
#include "platform/kits/audioplayer.h"
#include "platform/kits/imagepicker.h"
#include "platform/kits/map/replaylocationprovider.h"
#include "platform/system/application.h"
#include "platform/ui/feedback/alertview.h"

#include <QGuiApplication>
#include <QTest>

#include <memory>

// What the focus tests share.
namespace FocusTesting {

// The kits the forms with pickers, photos and a map need (fakes, the device nowhere located)
// and the reference database of their pickers.
inline void installFormKits(ScreenWorld &world)
{
    Environment &env = world.env->env();
    env.setKit<AudioPlayerKit>(std::make_unique<FakeAudioPlayerKit>());
    env.setKit<ImagePickerKit>(std::make_unique<FakeImagePickerKit>());
    env.setKit<LocationProvider>(std::make_unique<ReplayLocationProvider>(QList<TrackPoint>()));
    installBundledReferenceDb();
}

// The booking form of a birth registration, whose birth date is a picker field.
inline YUYUEViewController *birthForm()
{
    auto *form = new YUYUEViewController;
    HZModel item;
    item.depName = QStringLiteral("澜州市公安局长澜派出所");
    item.caseName = QStringLiteral("出生登记");
    item.type = 1;
    form->setData(item);
    return form;
}

// A world in which the forms with pickers show in a real window: their kits installed, a
// fixture user logged in, the root shown. False where no real window shows (the tests run
// outside tests/support/with-xvfb.sh) or the first replies never came.
inline bool showFormWorld(std::unique_ptr<ScreenWorld> &world)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    world = std::make_unique<ScreenWorld>();
    installFormKits(*world);
    world->logIn(QStringLiteral("10003"), QStringLiteral("qwerty12"));
    world->showRoot();
    if (!QTest::qWaitForWindowExposed(Application::shared().window()) || !world->replies())
        return false;
    world->settle();
    return true;
}

// Ends a test's world: its alerts answered, its screens gone with it.
inline void endWorld(std::unique_ptr<ScreenWorld> &world)
{
    for (AlertView *alert : AlertView::visibleAlerts())
        alert->dismiss();
    world.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace FocusTesting
