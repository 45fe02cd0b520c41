#pragma once

// The call that gives a camera's snapshot address.
inline const QString kSnapshotCall = QStringLiteral("bmfw_querySxtjtUrl");

// The window of the maps screens' tests: a recorded location source (silent until a test
// gives it a track), the session's city, and the map screens over a root screen titled as the
// home screen.

#include "screenworld.h"

#include "core/sharemodel.h"
#include "devserver.h"
#include "maps/mapscreens.h"
#include "platform/kits/analytics.h"
#include "platform/kits/map/replaylocationprovider.h"
#include "platform/system/application.h"
#include "platform/system/screenregistry.h"
#include "platform/ui/animation.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/viewcontroller.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <memory>

class MapsWorld : public ScreenWorld
{
public:
    MapsWorld()
    {
        auto provider = std::make_unique<ReplayLocationProvider>();
        location = provider.get();
        env->env().setKit<LocationProvider>(std::move(provider));
        registerMapScreens();
        ShareModel::shareInstance()->setCity(QStringLiteral("澜州"));
        showRoot(QStringLiteral("首页"));
    }

    ~MapsWorld() override { Application::shared().setRootViewController(nullptr); }

    ReplayLocationProvider *location = nullptr;
};
