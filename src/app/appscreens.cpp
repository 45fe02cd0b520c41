#include "appscreens.h"

#include "account/accountscreens.h"
#include "account/gesturegate.h"
#include "account/gesturescreens.h"
#include "account/logingate.h"
#include "account/settingsscreens.h"
#include "appointments/appointmentscreens.h"
#include "carmove/carmovescreens.h"
#include "core/selectcityviewcontroller.h"
#include "guide/guidescreens.h"
#include "home/homescreens.h"
#include "maps/mapscreens.h"
#include "platform/system/screenregistry.h"
#include "progress/progressscreens.h"
#include "shell/appdelegate.h"
#include "shell/gates.h"
#include "usercentre/usercentrescreens.h"
#include "vehicles/vehiclescreens.h"

void installApplicationScreens()
{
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
    ScreenRegistry::registerScreen<selectCityViewController>(
        QStringLiteral("selectCityViewController"));
    // The login gate of the menu and the guarded screens; the invitation after a login goes
    // onto the root navigation controller.
    Gates::setLoginGate(&LoginGate::loginOnline);
    GestureGate::setRootNavigationProvider([] { return AppDelegate::shared()->nav(); });
}
