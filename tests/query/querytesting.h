#pragma once

// What the screen tests of the query and guide areas share.

#include "platform/ui/controls/pickerview.h"
#include "platform/ui/feedback/alertview.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>

namespace QueryTesting {

// Whether a toast (or any shown label) reads `text`.
inline bool labelShown(const QString &text)
{
    const auto widgets = QApplication::allWidgets();
    for (QWidget *w : widgets) {
        auto *label = qobject_cast<QLabel *>(w);
        if (label && label->text() == text && label->isVisible())
            return true;
    }
    return false;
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
