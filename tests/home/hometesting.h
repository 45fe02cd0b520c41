#pragma once

#include "../core/referencedbtesting.h"
#include "screenworld.h"

#include "core/db/cachedatabase.h"
#include "core/gesturepasswordstore.h"
#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "core/storedlogin.h"
#include "core/stringhelpers.h"
#include "devserver.h"
#include "home/homeapi.h"
#include "home/homelocation.h"
#include "home/homescreens.h"
#include "home/homeviewcontroller.h"
#include "home/kvfdbtn.h"
#include "platform/kits/analytics.h"
#include "platform/kits/map/replaylocationprovider.h"
#include "platform/kits/pushservice.h"
#include "platform/system/application.h"
#include "platform/system/screenregistry.h"
#include "platform/system/userdefaults.h"
#include "platform/ui/animation.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/feedback/progressoverlay.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/table/tableview.h"
#include "shell/gates.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QTest>

#include <memory>
#include <optional>

// The window of the home screen tests: the bundled reference database, a location source
// that stays silent until a test places the device, the home area's screens with stand-ins
// for the screens the grid, the bar and the gesture gate open (each named after its class),
// and a login gate that keeps its completion. The home screen itself is made by start(), so a
// test can prepare the stored state first.
class HomeWorld : public ScreenWorld
{
public:
    // The fixture user's mobile.
    static inline const QString Mobile = QStringLiteral("13900000001");

    static QStringList standInNames()
    {
        return {QStringLiteral("CarViewController"),
                QStringLiteral("JiashizhengViewController"),
                QStringLiteral("BanlijinduViewController"),
                QStringLiteral("ChurujingViewController"),
                QStringLiteral("CarMovingViewController"),
                QStringLiteral("ChengcheViewController"),
                QStringLiteral("MapViewController"),
                QStringLiteral("YewuViewController"),
                QStringLiteral("VerifyGesturePasswordViewController")};
    }

    explicit HomeWorld(const TestEnvironment::Options &environment = {})
        : ScreenWorld(Options{environment, true})
    {
        installBundledReferenceDb();
        env->env().setKit<LocationProvider>(std::make_unique<ReplayLocationProvider>());
        registerHomeScreens();
        for (const QString &name : standInNames()) {
            ScreenRegistry::registerFactory(name, [name] {
                auto *screen = new ViewController;
                screen->setObjectName(name);
                screen->setTitle(name);
                return screen;
            });
        }
        Gates::setLoginGate([this](ViewController *presenter, Gates::Completion completion) {
            loginPresenter = presenter;
            loginCompletion = std::move(completion);
            ++loginGateCalls;
        });
    }

    ~HomeWorld() override { Gates::setLoginGate({}); }

    // The home screen, made by its class name as the app makes its root, in the window.
    HomeViewController *start()
    {
        home = qobject_cast<HomeViewController *>(
            ScreenRegistry::create(QStringLiteral("ViewController")));
        showRoot(home);
        return home;
    }

    UserDefaults &defaults() { return env->env().userDefaults(); }
    PushService &pushService() { return env->env().kit<PushService>(); }

    void setGestureFlags(bool pending, bool lockOn)
    {
        defaults().setBool(QStringLiteral("userGesturePasswordEnabled"), pending);
        defaults().setBool(QStringLiteral("PWDEnabled"), lockOn);
        // A lock counts only with a pattern to check against.
        if (lockOn)
            QVERIFY(GesturePasswordStore::save(QStringLiteral("01258")));
    }

    // The screen presented over the window, or the top of the navigation controller
    // presented, if anything is.
    ViewController *presented() const
    {
        ViewController *top = Application::shared().topViewController();
        if (top == nav)
            return nullptr;
        auto *presentedNav = qobject_cast<NavigationController *>(top);
        return presentedNav ? presentedNav->topViewController() : top;
    }

    KvFDBtn *featureButton(int tag) const { return home->featureButtons().value(tag - 101); }

    QStringList carouselTitles() const
    {
        QStringList titles;
        for (const AdModel &record : home->bbView()->parameters())
            titles << NewsRecords::text(record.title);
        return titles;
    }

    // The strips on the home screen's view (one at most).
    QList<PageLabel *> strips() const
    {
        return home->view()->findChildren<PageLabel *>(QString(), Qt::FindDirectChildrenOnly);
    }

    // Where the device is: a location source that reports that place from now on, or refuses
    // to locate. Set before start(): the home screen locates when it appears.
    ReplayLocationProvider *placeDevice(const MapCoordinate &at,
                                        LocationAuthorization status
                                        = LocationAuthorization::AuthorizedWhenInUse)
    {
        LocationFix fix;
        fix.coordinate = at;
        fix.horizontalAccuracy = 30;
        TrackPoint point;
        point.fix = fix;
        auto provider = std::make_unique<ReplayLocationProvider>(QList<TrackPoint>{point});
        provider->setAuthorizationStatus(status);
        ReplayLocationProvider *raw = provider.get();
        env->env().setKit<LocationProvider>(std::move(provider));
        return raw;
    }

    // An answer of the reverse geocoding naming `city` (none: an answer without an address).
    void answerLocated(const std::optional<QString> &city)
    {
        ReGeocodeSearchResponse response;
        if (city) {
            response.regeocode = MapReGeocode();
            response.regeocode->addressComponent.city = *city;
        }
        home->onReGeocodeSearchDone(home->search(), ReGeocodeSearchRequest(), response);
        settle(0);
    }

    // The home screen once start() has made it (the world's root screen, by its own type).
    HomeViewController *home = nullptr;
    ViewController *loginPresenter = nullptr;
    Gates::Completion loginCompletion;
    int loginGateCalls = 0;
};
