#include "../guide/guidetesting.h"
#include "faultmatrix.h"

#include "guide/guideitems.h"
#include "guide/yewutableview.h"
#include "guide/yewuviewcontroller.h"
#include "platform/system/screenregistry.h"
#include "platform/ui/barbuttonitem.h"
#include "platform/ui/navigationitem.h"
#include "platform/ui/table/tableview.h"
#include "query/deptpicklist.h"
#include "query/switchcityviewcontroller.h"

// The business guide: an item's details from the service, and the lists of another city.

using namespace FaultMatrix;

namespace {

// The guide with the list of `code` shown.
YeWuTableView *openGuideList(Stage &s, YewuViewController **guideOut = nullptr)
{
    GuideWorld &w = s.make<GuideWorld>();
    w.session()->setCity(QStringLiteral("澜州"));
    auto *guide = qobject_cast<YewuViewController *>(
        ScreenRegistry::create(QStringLiteral("YewuViewController")));
    if (!guide)
        return nullptr;
    w.push(guide);
    if (guideOut)
        *guideOut = guide;
    // The exit-entry list.
    tap(guide->tabButton(int(GuideItems::tabCodes().indexOf(QStringLiteral("1")))));
    w.settle(0);
    return qobject_cast<YeWuTableView *>(guide->selectedViewController());
}

} // namespace

QList<Row> FaultMatrix::guideRows()
{
    return {
        {QStringLiteral("case_selectCaseDetail"),
         QStringLiteral("guide item's details"),
         [](Stage &s) -> Trigger {
             YeWuTableView *list = openGuideList(s);
             if (!list)
                 return {};
             return [list] {
                 list->tableView()->tapRow({0, 0});
             };
         }},
        {QStringLiteral("case_selectCaseListByTypeQuery"),
         QStringLiteral("guide lists of another city"),
         [](Stage &s) -> Trigger {
             YewuViewController *guide = nullptr;
             if (!openGuideList(s, &guide))
                 return {};
             guide->navigationItem()->rightBarButtonItem()->trigger();
             s.settle();
             auto *picker = qobject_cast<switchCityViewController *>(
                 guide->navigationController()->topViewController());
             if (!picker
                 || !s.env().waitUntil([picker] { return picker->Items1().size() > 2; }))
                 return notReady("the department picker's cities");
             picker->pickList()->open(0);
             s.settle(300);
             QueryTesting::tapPickerRow(picker->pickList()->picker(0), 2);
             // Every list of the guide asks for the city chosen; the guide comes back on its
             // first tab (its tabs are loaded anew), and the user turns to the exit-entry list.
             return [picker, guide] {
                 picker->selectInformation();
                 tap(guide->tabButton(
                     int(GuideItems::tabCodes().indexOf(QStringLiteral("1")))));
             };
         },
         // A refusal other than "2" leaves the lists as they were, without a word.
         Texts().refusingWith(QString())},
    };
}
