#pragma once

#include "../core/referencedbtesting.h"
#include "screenworld.h"

#include "core/sharemodel.h"
#include "devserver.h"
#include "platform/kits/analytics.h"
#include "platform/system/application.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/feedback/progressoverlay.h"
#include "platform/ui/navigationcontroller.h"
#include "vehicles/vehiclescreens.h"

#include <QTest>

// The call that lists the user's vehicles.
inline const QString kVehiclesCall = QStringLiteral("vehicle_selectVehicle");

// The window of the vehicle screen tests: the bundled reference database and the vehicle
// screens over a plain root screen, as the home screen pushes the queries.
class VehicleWorld : public ScreenWorld
{
public:
    VehicleWorld()
    {
        installBundledReferenceDb();
        registerVehicleScreens();
        showRoot();
    }
};
