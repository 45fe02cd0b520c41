/*
 * Helpers shared by the guide's list screens. They load a police type's items from the reference
 * database, build the address button and lay it out above a table, and open the address or details
 * screen from a list. Both open functions go through push, which hands the new screen to the
 * caller's navigation controller or releases it.
 */
#include "guidelist.h"

#include "addressdetailscontroller.h"
#include "bszndetailsviewcontroller.h"
#include "guidelog.h"

#include "core/db/referencedatabase.h"

#include "platform/ui/navigationcontroller.h"
#include "platform/ui/table/tableview.h"
#include "widgets/borderedbutton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace GuideList {

QList<znModel> databaseItems(const QString &policeType, bool *emptyText)
{
    // A failed open is only logged; the result's value is still taken below.
    auto rows = ReferenceDatabase().caseListData(policeType);
    if (rows.isOpenFailure())
        qCWarning(lcGuide) << "数据库打开失败";
    const QStringList texts = rows.takeValue();
    QList<znModel> items;
    // Each database row can hold several items; they are appended in row order.
    for (const QString &text : texts)
        items.append(ReferenceDatabase::guideItems(text));
    *emptyText = !texts.isEmpty() && items.isEmpty();
    return items;
}

BorderedButton *addressButton(QWidget *root)
{
    auto *button = new BorderedButton(QStringLiteral("业务办理地点"), root);
    button->setObjectName(QStringLiteral("addressButton"));
    button->setFixedHeight(35);
    return button;
}

void layout(QWidget *root, QWidget *button, TableView *table)
{
    auto *column = new QVBoxLayout(root);
    // The 5-pixel top margin applies only when a button sits above the table.
    column->setContentsMargins(0, button ? 5 : 0, 0, 0);
    column->setSpacing(5);
    if (button) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(30, 0, 30, 0);
        row->addWidget(button);
        column->addLayout(row);
    }
    // Stretch 1 gives the table all the height the button row leaves.
    column->addWidget(table, 1);
}

void push(ViewController *from, ViewController *screen)
{
    if (NavigationController *navigation = from->navigationController())
        navigation->pushViewController(screen, true);
    else
        screen->deleteLater();
}

void openAddresses(ViewController *from, const QString &policeType)
{
    auto *addresses = new addressDetailsController;
    addresses->setPoliceType(policeType);
    push(from, addresses);
}

void openDetails(ViewController *from, const znModel &item)
{
    auto *details = new BSZNDetailsViewController;
    details->setGuid(item.GUID);
    push(from, details);
}

} // namespace GuideList
