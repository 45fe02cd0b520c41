#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

// Types `text` into `field` as a user would: a line edit is emptied first (select all,
// backspace), then key by key; "\n" is Return, characters beyond ASCII (Chinese, emoji) go in
// as text events. Header-only, so the real application's test driver types the same way.
inline void typeText(QWidget *field, const QString &text)
{
    field->setFocus();
    if (auto *line = qobject_cast<QLineEdit *>(field)) {
        line->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
    }
    for (int i = 0; i < text.size(); ++i) {
        const int n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString key = text.mid(i, n);
        i += n - 1;
        if (key == QLatin1String("\n")) {
            QTest::keyClick(field, Qt::Key_Return);
            continue;
        }
        if (key.size() == 1 && key.at(0).unicode() < 0x80) {
            QTest::keyClick(field, key.at(0).toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, key);
        QApplication::sendEvent(field, &release);
    }
}
