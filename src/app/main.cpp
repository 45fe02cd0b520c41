#include "account/accountscreens.h"
#include "account/gesturegate.h"
#include "account/gesturescreens.h"
#include "account/logingate.h"
#include "account/settingsscreens.h"
#include "appointments/appointmentscreens.h"
#include "carmove/carmovescreens.h"
#include "core/startup.h"
#include "guide/guidescreens.h"
#include "home/homescreens.h"
#include "maps/mapscreens.h"
#include "platform/system/environment.h"
#include "progress/progressscreens.h"
#include "shell/appdelegate.h"
#include "shell/gates.h"
#include "usercentre/usercentrescreens.h"
#include "vehicles/vehiclescreens.h"

#include <QApplication>

#include <cstdio>

namespace {
int fail(const QString &message)
{
    std::fprintf(stderr, "zor: %s\n", qPrintable(message));
    return 1;
}

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}
} // namespace

int main(int argc, char *argv[])
{
    if (!hasDisplay())
        return fail(QStringLiteral("no display: set DISPLAY (X11) or WAYLAND_DISPLAY to open "
                                   "the application window"));
    // The screens are laid out in phone points; scale them up for a desktop screen.
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "1.5");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zor"));
    QApplication::setApplicationDisplayName(QStringLiteral("众安行"));
    QApplication::setApplicationVersion(QStringLiteral(ZOR_VERSION));

    StartupOptions options;
    QString error;
    if (!readStartupOptions(QApplication::arguments(), QProcessEnvironment::systemEnvironment(),
                            &options, &error))
        return fail(error);
    if (options.showHelp) {
        std::fputs(qPrintable(startupUsage()), stdout);
        return 0;
    }

    auto environment = Environment::createProduction(options.config, &error);
    if (!environment)
        return fail(error);
    Environment::install(std::move(environment));

    // Screens are created by class name: each area registers its own.
    registerHomeScreens();
    registerVehicleScreens();
    registerAppointmentScreens();
    registerGuideScreens();
    registerMapScreens();
    registerProgressScreens();
    registerUserCentreScreens();
    registerAccountScreens();
    registerGestureScreens();
    registerSettingsScreens();
    registerCarMoveScreens();
    // The login gate of the menu and the guarded screens; the invitation after a login goes
    // onto the root navigation controller.
    Gates::setLoginGate(&LoginGate::loginOnline);
    GestureGate::setRootNavigationProvider([] { return AppDelegate::shared()->nav(); });

    // The window (320 × 568), the outside kits, the root screens, the network monitor.
    AppDelegate::shared()->didFinishLaunching();

    const int status = app.exec();
    Environment::uninstall();
    return status;
}
