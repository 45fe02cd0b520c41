#pragma once

#include <QString>

class QLabel;
class QWidget;

// A short message over a view: a rounded dark label that fades in and out by itself.
// Several toasts in a row stack, the newest on top.
class Toast
{
public:
    // Shows `text` centred on `view`'s centre as its parent reports it. Returns the label,
    // which deletes itself when it has faded out.
    static QLabel *show(QWidget *view, const QString &text);
};
