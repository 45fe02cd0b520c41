#pragma once

#include <QAccessibleWidget>

class TextField;

// What accessibility learns of a secure field: a password field whose value is the bullets it
// draws, and nothing of its text. It offers no text interface: the line edit announces every
// change with the characters typed or removed, and the desktop's accessibility bridge passes
// those on for an object that has one.
class SecureFieldAccessible final : public QAccessibleWidget
{
public:
    explicit SecureFieldAccessible(TextField *field);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    // The interface of a secure field, none for any other object (which keeps the line
    // edit's): installed once, as an accessibility factory.
    static QAccessibleInterface *create(const QString &className, QObject *object);

private:
    TextField *field() const;
};
