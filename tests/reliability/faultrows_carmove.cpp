#include "../carmove/carmovetesting.h"
#include "faultmatrix.h"

#include "carmove/carmovedviewcontroller.h"
#include "carmove/carmovingviewcontroller.h"
#include "carmove/chengcheviewcontroller.h"
#include "carmove/dynamicscrollview.h"
#include "carmove/rideform.h"
#include "carmove/rideservice.h"
#include "platform/system/screenregistry.h"
#include "platform/ui/controls/textfield.h"
#include "widgets/filledkvbtn.h"

// Move-my-car: the request with its photo, and the history of requests. Ride registration:
// the start of a ride, and the route points it sends while it runs.

using namespace FaultMatrix;

namespace {

// The ride registration form, opened from the home grid by its class name, its passenger the
// logged-in user.
ChengcheViewController *openRideForm(Stage &s)
{
    CarMoveWorld &w = s.make<CarMoveWorld>();
    ShareModel::shareInstance()->setUsername(QStringLiteral("林小雨"));
    ShareModel::shareInstance()->setIdNum(QStringLiteral("110101199003071234"));
    w.nav->pushViewController(ScreenRegistry::create(QStringLiteral("ChengcheViewController")),
                              false);
    w.settle();
    return qobject_cast<ChengcheViewController *>(w.nav->topViewController());
}

} // namespace

QList<Row> FaultMatrix::carMoveRows()
{
    Texts request;
    // A refusal shows in an alert of the form, in the service's words; so does a failure.
    request.refusalInAlert = request.failureInAlert = true;
    Texts rideStart;
    rideStart.refusalInAlert = true;
    // Route points go on their own while a ride runs, and tell the user nothing.
    Texts routePoint = Texts::silent();
    return {
        {QStringLiteral("record_updateRecord"),
         QStringLiteral("ride registration's start"),
         [](Stage &s) -> Trigger {
             ChengcheViewController *form = openRideForm(s);
             if (!form)
                 return {};
             return [form] {
                 tap(form->btn00());
             };
         },
         rideStart},
        {QStringLiteral("record_addRecordMap"),
         QStringLiteral("ride's route point"),
         [](Stage &s) -> Trigger {
             ChengcheViewController *form = openRideForm(s);
             if (!form)
                 return {};
             tap(form->btn00());
             s.settleReplies();
             if (!RideService::shared()->isRunning())
                 return {};
             // The next point, half a minute on.
             return [&s] {
                 s.env().advance(RideForm::PointIntervalMs);
             };
         },
         routePoint},
        {QStringLiteral("vehicle_moveVehicle"),
         QStringLiteral("move-my-car request"),
         [](Stage &s) -> Trigger {
             CarMoveWorld &w = s.make<CarMoveWorld>();
             auto *form = w.push(new CarMovingViewController);
             w.settle();
             // Located beside the bureau: its address is filled in once the service named
             // the place, however long its replies take.
             if (!w.env->waitUntil([form] {
                     return form->Address()->text() == QStringLiteral("澜州市公安局,长澜路100号");
                 }))
                 return notReady("the located address");
             typeText(form->HPHM1(), QStringLiteral("B12CD"));
             typeText(form->HPHM2(), QStringLiteral("K3092"));
             w.picker->queueImage(CarMoveWorld::picture(Qt::red));
             tap(form->dynamicScrollView()->addBtn());
             w.settle(500);
             const auto sheets = ActionSheet::visibleSheets();
             if (sheets.isEmpty())
                 return notReady("the photo's action sheet");
             sheets.last()->clickButton(0);
             w.settle();
             return [&w, form] {
                 tap(form->submitButton());
                 w.env->advance(0);
                 // Asked to confirm (not when the form itself refuses to go).
                 CarMoveWorld::answerAlert(QStringLiteral("确认提交挪车？"), 1);
                 w.env->advance(0);
             };
         },
         request},
        {QStringLiteral("vehicle_moveVehicleHistry"),
         QStringLiteral("move-my-car history"),
         [](Stage &s) -> Trigger {
             CarMoveWorld &w = s.make<CarMoveWorld>();
             return [&w] {
                 w.nav->pushViewController(new CarMovedViewController, false);
             };
         }},
    };
}
