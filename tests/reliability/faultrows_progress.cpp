#include "../progress/progresstesting.h"
#include "faultmatrix.h"

#include "platform/ui/controls/textfield.h"
#include "progress/banlijinduviewcontroller.h"
#include "progress/progressqueryviewcontroller.h"
#include "progress/woywviewcontroller.h"
#include "widgets/borderedbutton.h"
#include "widgets/filledkvbtn.h"
#include "widgets/savefooter.h"
#include "widgets/searchbar.h"

// The progress queries of the hub's three tabs, saving a result as the user's business, and
// the user's saved business.

using namespace FaultMatrix;

namespace {

// The hub's tab `index` with `number` typed into its search field.
ProgressQueryViewController *typedQuery(Stage &s, int index, const QString &number)
{
    ProgressWorld &w = s.make<ProgressWorld>();
    w.logIn(QStringLiteral("10003"), QStringLiteral("qwerty12"));
    auto *hub = w.push(new BanlijinduViewController);
    tap(hub->tabButton(index));
    w.settle(0);
    auto *query = qobject_cast<ProgressQueryViewController *>(hub->Views().value(index));
    if (query)
        typeText(query->searchBar()->field(), number);
    return query;
}

Row queryRow(const QString &call,
             const QString &screen,
             int tab,
             const QString &number,
             const Texts &texts = {})
{
    return {call,
            screen,
            [tab, number](Stage &s) -> Trigger {
                ProgressQueryViewController *query = typedQuery(s, tab, number);
                if (!query)
                    return {};
                return [query] {
                    tap(query->searchBar()->button());
                };
            },
            texts};
}

} // namespace

QList<Row> FaultMatrix::progressRows()
{
    return {
        // Every refusal of an online item reads as no progress found.
        queryRow(QStringLiteral("projectAndIdCardQuery_selectBanJianInfo"),
                 QStringLiteral("online-item progress"),
                 0,
                 QStringLiteral("KJ20260315001"),
                 Texts().refusingWith(QStringLiteral("没有查到相关证件办理进度信息"))),
        queryRow(QStringLiteral("projectAndIdCardQuery_selectSFZBLStatus"),
                 QStringLiteral("ID-card progress"),
                 1,
                 QStringLiteral("440305197511230011")),
        // A refusal other than "2" leaves the tab as it was, without a word.
        queryRow(QStringLiteral("projectAndIdCardQuery_selectExitEntryInfo"),
                 QStringLiteral("exit-entry progress"),
                 2,
                 QStringLiteral("SL202603010001"),
                 Texts().refusingWith(QString())),
        {QStringLiteral("user_saveBussToUser"),
         QStringLiteral("saving a progress result"),
         [](Stage &s) -> Trigger {
             ProgressQueryViewController *query = typedQuery(s, 0, QStringLiteral("KJ20260402017"));
             if (!query)
                 return {};
             tap(query->searchBar()->button());
             s.settleReplies();
             if (!query->footerview() || !query->footerview()->isVisible())
                 return {};
             return [query] {
                 tap(query->footerview()->saveButton());
             };
         }},
        {QStringLiteral("user_selectBussList"),
         QStringLiteral("my business"),
         [](Stage &s) -> Trigger {
             ProgressWorld &w = s.make<ProgressWorld>();
             w.logIn();
             return [&w] {
                 w.push(new WoYwViewController);
             };
         },
         // A refusal other than "2" leaves the list as it was, without a word.
         Texts().refusingWith(QString())},
    };
}
