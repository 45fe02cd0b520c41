#pragma once

#include "../core/referencedbtesting.h"
#include "testenvironment.h"
#include "toasttesting.h"

#include "carmove/carmovescreens.h"
#include "core/nshelper.h"
#include "core/sharemodel.h"
#include "core/stringhelpers.h"
#include "devserver.h"
#include "platform/kits/analytics.h"
#include "platform/kits/imagepicker.h"
#include "platform/kits/map/replaylocationprovider.h"
#include "platform/system/application.h"
#include "platform/ui/animation.h"
#include "platform/ui/feedback/actionsheet.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/navigationcontroller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <memory>

// The place the device is at in the move-my-car tests: next to the capital's police bureau.
inline MapCoordinate bureauPlace()
{
    return {25.8013, 123.4009};
}

// The window of the move-my-car tests: the bundled reference database, a device that is at
// `bureauPlace()` (or has no position), a photo picker that answers with queued pictures, an
// analytics kit that keeps its reports, a root navigation controller over a plain screen, and
// the local service with user 10003 logged in.
class CarMoveWorld
{
public:
    explicit CarMoveWorld(bool located = true)
    {
        env = std::make_unique<TestEnvironment>();
        auto kit = std::make_unique<MemoryAnalytics>();
        analytics = kit.get();
        env->env().setKit<Analytics>(std::move(kit));
        auto pickers = std::make_unique<FakeImagePickerKit>();
        picker = pickers.get();
        env->env().setKit<ImagePickerKit>(std::move(pickers));
        QList<TrackPoint> track;
        if (located) {
            TrackPoint point;
            point.fix.coordinate = bureauPlace();
            point.fix.horizontalAccuracy = 10;
            track.append(point);
        }
        auto provider = std::make_unique<ReplayLocationProvider>(track);
        location = provider.get();
        env->env().setKit<LocationProvider>(std::move(provider));
        Animator::setInstant(true);
        installBundledReferenceDb();
        registerCarMoveScreens();
        ShareModel *s = ShareModel::shareInstance();
        s->setMuserid(QStringLiteral("10003"));
        s->setMobile(QStringLiteral("15800000003"));
        s->setPasswordWithMd5(NSStringEx::md5(QStringLiteral("qwerty12")));
        s->setOnline(true);
        home = new ViewController;
        nav = new NavigationController(home);
        Application::shared().setRootViewController(nav);
        Application::shared().showWindow();
        env->advance(0);
    }

    ~CarMoveWorld()
    {
        for (AlertView *alert : AlertView::visibleAlerts())
            alert->dismiss();
        env.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    DevServer &server() { return env->server(); }
    ShareModel *session() { return ShareModel::shareInstance(); }

    // Lets transitions, queued answers and closed screens finish.
    void settle(qint64 ms = 1000)
    {
        for (int i = 0; i < 6; ++i)
            env->advance(0);
        env->advance(ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template<class T>
    T *push(T *screen)
    {
        nav->pushViewController(screen, false);
        settle(0);
        return screen;
    }

    template<class T>
    T *top() const
    {
        return qobject_cast<T *>(nav->topViewController());
    }

    // A picture file in the upload folder, as another screen keeps one there.
    static QString uploadFile(const QString &name)
    {
        return NSHelper::readDocumentsWithFileName(name);
    }

    static QImage picture(const QColor &color)
    {
        QImage image(200, 150, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }

    static bool toastShown(const QString &text) { return shownToasts().contains(text); }

    static AlertView *alert()
    {
        const auto alerts = AlertView::visibleAlerts();
        return alerts.isEmpty() ? nullptr : alerts.last();
    }

    // The one alert shown now reads `message`; it is closed with its button `index`.
    static bool answerAlert(const QString &message, int index)
    {
        AlertView *a = alert();
        if (!a || a->message() != message)
            return false;
        a->clickButton(index);
        return true;
    }

    static void tap(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    std::unique_ptr<TestEnvironment> env;
    MemoryAnalytics *analytics = nullptr;
    FakeImagePickerKit *picker = nullptr;
    ReplayLocationProvider *location = nullptr;
    ViewController *home = nullptr;
    NavigationController *nav = nullptr;
};
