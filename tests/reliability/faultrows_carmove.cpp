#include "../carmove/carmovetesting.h"
#include "faultmatrix.h"

#include "carmove/carmovedviewcontroller.h"
#include "carmove/carmovingviewcontroller.h"
#include "carmove/dynamicscrollview.h"
#include "platform/ui/controls/textfield.h"
#include "query/filledkvbtn.h"

// Move-my-car: the request with its photo, and the history of requests.

using namespace FaultMatrix;

QList<Row> FaultMatrix::carMoveRows()
{
    Texts request;
    // A refusal shows in an alert of the form, in the service's words.
    request.refusalInAlert = true;
    return {
        {QStringLiteral("vehicle_moveVehicle"),
         QStringLiteral("move-my-car request"),
         [](Stage &s) -> Trigger {
             CarMoveWorld &w = s.make<CarMoveWorld>();
             auto *form = w.push(new CarMovingViewController);
             w.settle();
             // Located beside the bureau: its address is filled in.
             if (!QTest::qWaitFor([form] {
                     return form->Address()->text() == QStringLiteral("澜州市公安局,长澜路100号");
                 }))
                 return {};
             typeText(form->HPHM1(), QStringLiteral("B12CD"));
             typeText(form->HPHM2(), QStringLiteral("K3092"));
             w.picker->queueImage(CarMoveWorld::picture(Qt::red));
             tap(form->dynamicScrollView()->addBtn());
             w.settle(500);
             const auto sheets = ActionSheet::visibleSheets();
             if (sheets.isEmpty())
                 return {};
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
