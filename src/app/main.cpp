#include "appscreens.h"
#include "carmove/carmovescreens.h"
#include "core/db/database.h"
#include "core/startup.h"
#include "platform/kits/audioplayer.h"
#include "platform/system/application.h"
#include "platform/system/environment.h"
#include "platform/system/securestore.h"
#include "platform/system/userdefaults.h"
#include "shell/appdelegate.h"

#ifdef ZOR_WITH_TEST_DRIVER
#include "testdriver.h"
#endif

#include <QApplication>
#include <QScopeGuard>

#include <cstdio>
#include <cstdlib>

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

    Application::useIdleTrimming();
    AudioPlayerKit::selectMediaBackend();

    Application::warmUpFontConfiguration();
    QApplication app(argc, argv);
    askForSecretServiceAhead();
    Database::warmUpDriver();
    QApplication::setApplicationName(QStringLiteral("zor"));
    QApplication::setApplicationDisplayName(QStringLiteral("众安行"));
    QApplication::setApplicationVersion(QStringLiteral(ZOR_VERSION));

    StartupOptions options;
    QString error;
    if (!readStartupOptions(
            QApplication::arguments(), QProcessEnvironment::systemEnvironment(), &options, &error))
        return fail(error);
    if (options.showHelp) {
        std::fputs(qPrintable(startupUsage()), stdout);
        return 0;
    }

    auto environment = Environment::createProduction(options.config, &error);
    if (!environment)
        return fail(error);
    Environment::install(std::move(environment));
    // What the run owns (the environment, its kits, the window and every screen) goes here,
    // before the application object, however main() is left. A run ended by `exit()` (the
    // platform plugin's, when the display goes) unwinds no stack and leaves it all standing,
    // as an ordinary program's widgets on main()'s stack stay.
    const auto uninstall = qScopeGuard([] { Environment::uninstall(); });
    // Settings reach their file from the event loop; a run ended by `exit()` does not return
    // there, so what was set last is written on the way out.
    std::atexit([] {
        if (Environment::isInstalled())
            Environment::current().userDefaults().synchronize();
    });
#ifdef ZOR_WITH_TEST_DRIVER
    // Debug builds only, and only for the real-window test, which names its socket in
    // ZOR_TEST_DRIVER: a driver that goes through the screens as the user does.
    TestDriver::startIfAsked();
#endif

    installApplicationScreens();

    // The window (320 × 568), the outside kits, the root screens, the network monitor.
    AppDelegate::shared()->didFinishLaunching();
    // A ride left running by an earlier run goes on.
    startRideService();

    return app.exec();
}
