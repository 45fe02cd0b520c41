#pragma once

// What the screen tests of the query and guide areas share.

#include "platform/ui/controls/pickerview.h"
#include "platform/ui/feedback/alertview.h"
#include "toasttesting.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>

namespace QueryTesting {

// Whether a toast on a shown window reads `text`.
inline bool labelShown(const QString &text)
{
    return shownToasts().contains(text);
}

// The alert shown last, if any.
inline AlertView *topAlert()
{
    const QList<AlertView *> alerts = AlertView::visibleAlerts();
    return alerts.isEmpty() ? nullptr : alerts.last();
}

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
