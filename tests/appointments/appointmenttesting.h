#pragma once

#include "../core/referencedbtesting.h"
#include "../query/querytesting.h"
#include "screenworld.h"

#include "appointments/appointmentscreens.h"
#include "core/sharemodel.h"
#include "core/stringhelpers.h"
#include "devserver.h"
#include "platform/kits/analytics.h"
#include "platform/ui/feedback/alertview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

// The window of the appointment screen tests: the bundled reference database and the
// appointment screens, over a plain root screen.
class AppointmentWorld : public ScreenWorld
{
public:
    AppointmentWorld()
    {
        installBundledReferenceDb();
        registerAppointmentScreens();
        showRoot();
    }
};
