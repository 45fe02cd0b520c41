/*
 * Registers the appointment area's screens by class name, so each can be created from its name,
 * and registers the query screens alongside them.
 */
#include "appointmentscreens.h"

#include "huzhengdetailsviewcontroller.h"
#include "huzhengviewcontroller.h"
#include "myyuyueviewcontroller.h"
#include "yuyuedetailsviewcontroller.h"
#include "yuyueviewcontroller.h"

#include "platform/system/screenregistry.h"
#include "query/queryscreens.h"

void registerAppointmentScreens()
{
    // The query screens are registered here as well, so any caller of this function also gets the
    // query screens that these screens use.
    registerQueryScreens();
    ScreenRegistry::registerScreen<MyYuYueViewController>(QStringLiteral("MyYuYueViewController"));
    ScreenRegistry::registerScreen<YuYueDetailsViewController>(
        QStringLiteral("YuYueDetailsViewController"));
    // The booking chain: no screen opens it, it stands ready by name.
    ScreenRegistry::registerScreen<HuzhengViewController>(QStringLiteral("HuzhengViewController"));
    ScreenRegistry::registerScreen<HuZhengDetailsViewController>(
        QStringLiteral("HuZhengDetailsViewController"));
    ScreenRegistry::registerScreen<YUYUEViewController>(QStringLiteral("YUYUEViewController"));
}
