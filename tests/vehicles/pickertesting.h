#pragma once

#include "platform/ui/controls/pickerview.h"
#include "platform/ui/controls/textfield.h"

#include <QListWidget>
#include <QTest>
#include <QToolButton>

// Turns the picker's wheel to `row`, as the user would.
inline void turnPicker(PickerView *picker, int row)
{
    auto *wheel = picker->findChild<QListWidget *>();
    QVERIFY(wheel);
    wheel->setCurrentRow(row);
}

// Taps `row` on the picker's wheel, as the user does: the wheel takes the focus.
inline void tapPickerRow(PickerView *picker, int row)
{
    auto *wheel = picker->findChild<QListWidget *>();
    QVERIFY(wheel);
    QVERIFY(wheel->item(row));
    wheel->scrollToItem(wheel->item(row));
    QTest::mouseClick(
        wheel->viewport(), Qt::LeftButton, {}, wheel->visualItemRect(wheel->item(row)).center());
}

// Presses the button titled `title` in the bar above a field's picker or keyboard.
inline void pressAccessory(TextField *field, const QString &title)
{
    QWidget *bar = field->inputAccessoryView();
    QVERIFY(bar);
    for (QToolButton *button : bar->findChildren<QToolButton *>()) {
        if (button->text() == title) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no accessory button ") + title));
}
