#pragma once

// What the screen tests of the query and guide areas share besides the screen world.

#include "platform/ui/controls/pickerview.h"
#include "screenworld.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>

namespace QueryTesting {

// Turns an open picker to `row` as a finger would: a tap on that row.
inline void tapPickerRow(PickerView *picker, int row)
{
    auto *list = picker->findChild<QListWidget *>();
    QVERIFY(list && list->isVisible());
    QVERIFY(row < list->count());
    list->scrollToItem(list->item(row));
    QTest::mouseClick(
        list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

} // namespace QueryTesting
