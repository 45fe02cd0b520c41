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

// The fixture family of the appointment tests and the service's refusal text.
namespace AppointmentFixture {
inline const QString Father = QStringLiteral("110105198506210013");
inline const QString Mother = QStringLiteral("110105198803150029");
inline const QString ServerError = QStringLiteral("服务器异常，请稍后再试。");
} // namespace AppointmentFixture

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
