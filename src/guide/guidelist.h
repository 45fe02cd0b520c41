#pragma once

#include "core/db/referencerecords.h"

class BorderedButton;
class TableView;
class ViewController;
class QWidget;

// What the guide's list screens share: the button "业务办理地点" above the list, and the
// screens a list opens.
namespace GuideList {

// The reference database's items of `policeType`, its rows one after another. `emptyText`
// says whether the list's empty text shows: only when the type has rows and they hold no
// item (no row of the type, or a database that does not open, leaves the list just empty).
QList<znModel> databaseItems(const QString &policeType, bool *emptyText);

// The gold-bordered "业务办理地点" on `root`.
BorderedButton *addressButton(QWidget *root);
// Places the list on `root`: with a button, the button 5 below the top, 30 in from either
// side and 35 high, and the table from 5 below it to the other edges; without, the table fills
// the view.
void layout(QWidget *root, QWidget *button, TableView *table);

// Pushes `screen` onto the navigation controller of `from` (a tab's is its container's).
void push(ViewController *from, ViewController *screen);
// Pushes the service addresses of `policeType` over `from`.
void openAddresses(ViewController *from, const QString &policeType);
// Pushes the service's details of `item` over `from`.
void openDetails(ViewController *from, const znModel &item);

} // namespace GuideList
