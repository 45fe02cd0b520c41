/*
 * Builds the fault-matrix rows for the appointment area. Each row makes a fresh AppointmentWorld
 * in the Stage, logs in and opens its screen up to the moment before the call. It then returns the
 * user's action that makes the call. The two helpers wait for their screen's own load to arrive,
 * so the trigger alone meets the fault. The booking row walks from a station's items to the form
 * it pushes.
 */
#include "../appointments/appointmenttesting.h"
#include "faultmatrix.h"

#include "appointments/huzhengdetailsviewcontroller.h"
#include "appointments/huzhengviewcontroller.h"
#include "appointments/myyuyueviewcontroller.h"
#include "appointments/yuyueviewcontroller.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/refreshcontrol.h"
#include "platform/ui/table/tableview.h"
#include "widgets/borderedbutton.h"
#include "widgets/filledkvbtn.h"
#include "widgets/searchbar.h"

// The appointments: my appointments and the search by number, the booking chain's items of
// a station and the booking itself.

using namespace FaultMatrix;

namespace {

// The user's appointments, listed.
MyYuYueViewController *openBookings(Stage &s)
{
    // The returned reference stays valid while the Stage holds the world, so the triggers below
    // can capture it for the whole cell.
    AppointmentWorld &w = s.make<AppointmentWorld>();
    w.logIn();
    auto *list = w.push(new MyYuYueViewController);
    // The list's own load must have arrived here, before any trigger runs; otherwise the search
    // row's fault would also hit this first call.
    s.settleReplies();
    return list;
}

// The items of the capital's 城关 station, listed.
HuZhengDetailsViewController *openItems(Stage &s)
{
    AppointmentWorld &w = s.make<AppointmentWorld>();
    w.logIn();
    auto *items = new HuZhengDetailsViewController;
    items->setPcs(QStringLiteral("990101000000"));
    w.push(items);
    s.settleReplies();
    return items;
}

} // namespace

QList<Row> FaultMatrix::appointmentRows()
{
    return {
        {QStringLiteral("user_selectBiLLList"),
         QStringLiteral("my appointments"),
         [](Stage &s) -> Trigger {
             // The trigger captures `w` by reference, which is valid only because the Stage keeps
             // the world alive.
             AppointmentWorld &w = s.make<AppointmentWorld>();
             w.logIn();
             // Pushing the list is itself the call, so nothing is loaded beforehand.
             return [&w] {
                 w.push(new MyYuYueViewController);
             };
         }},
        {QStringLiteral("yuyue_selectBillById"),
         QStringLiteral("appointment search"),
         [](Stage &s) -> Trigger {
             MyYuYueViewController *list = openBookings(s);
             typeText(list->searchText(), QStringLiteral("YY202602180001"));
             return [list] {
                 tap(list->searchBar()->button());
             };
         },
         // Only the refusal "2" is told ("查询失败"); others show nothing.
         Texts().refusingWith(QString())},
        {QStringLiteral("yuyue_getYYItmesByGuid"),
         QStringLiteral("booking: the station's items"),
         [](Stage &s) -> Trigger {
             AppointmentWorld &w = s.make<AppointmentWorld>();
             w.logIn();
             auto *bureaus = w.push(new HuzhengViewController);
             // The bureau list's own replies come in first, so only the items call that follows
             // the tap meets the fault.
             s.settleReplies();
             return [bureaus] {
                 tap(bureaus->queryButton());
             };
         }},
        {QStringLiteral("yuyue_addBill"),
         QStringLiteral("booking form"),
         [](Stage &s) -> Trigger {
             HuZhengDetailsViewController *items = openItems(s);
             const QList<HZModel> list = items->resultArry();
             // Every row whose caseName matches is tapped. If none matches, no form is pushed, the
             // cast below yields null and the row gives no trigger.
             for (int i = 0; i < list.size(); ++i) {
                 if (list.at(i).caseName == QStringLiteral("迁往市外"))
                     items->tableview()->tapRow({0, i});
             }
             s.settle();
             auto *form = qobject_cast<YUYUEViewController *>(
                 items->navigationController()->topViewController());
             // Returns an empty trigger without the notReady warning.
             if (!form)
                 return {};
             typeText(form->field(200), QStringLiteral("林晓岚"));
             typeText(form->field(201), QStringLiteral("110105198803150029"));
             return [form] {
                 tap(form->submitButton());
             };
         }},
    };
}
