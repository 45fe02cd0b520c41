#pragma once

#include "../core/referencedbtesting.h"
#include "screenworld.h"

#include "carmove/carmovescreens.h"
#include "core/nshelper.h"
#include "core/sharemodel.h"
#include "core/stringhelpers.h"
#include "devserver.h"
#include "platform/kits/analytics.h"
#include "platform/kits/audioplayer.h"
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
// `bureauPlace()` (or has no position), a photo picker that answers with queued pictures, a
// sound player, the move-my-car screens over a plain root screen, and user 10003 logged in.
class CarMoveWorld : public ScreenWorld
{
public:
    explicit CarMoveWorld(bool located = true)
        : m_located(located)
    {
        installKits();
        logInDriver();
        showRoot();
    }

    // A new run of the application over the same files and against the same service: the
    // kits of the world again, the root screen, and nobody logged in.
    void restart()
    {
        restartApplication();
        installKits();
        showRoot();
    }

    // User 10003 logs in, as the login screen leaves the session.
    void logInDriver() { logIn(QStringLiteral("10003"), QStringLiteral("qwerty12")); }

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

    FakeImagePickerKit *picker = nullptr;
    FakeAudioPlayerKit *audio = nullptr;
    ReplayLocationProvider *location = nullptr;

private:
    void installKits()
    {
        auto pickers = std::make_unique<FakeImagePickerKit>();
        picker = pickers.get();
        env->env().setKit<ImagePickerKit>(std::move(pickers));
        auto players = std::make_unique<FakeAudioPlayerKit>();
        audio = players.get();
        env->env().setKit<AudioPlayerKit>(std::move(players));
        QList<TrackPoint> track;
        if (m_located) {
            TrackPoint point;
            point.fix.coordinate = bureauPlace();
            point.fix.horizontalAccuracy = 10;
            track.append(point);
        }
        auto provider = std::make_unique<ReplayLocationProvider>(track);
        location = provider.get();
        env->env().setKit<LocationProvider>(std::move(provider));
        installBundledReferenceDb();
        registerCarMoveScreens();
    }

    bool m_located = true;
};
