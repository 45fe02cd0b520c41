#pragma once

#include "platform/ui/feedback/toast.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

// The texts of the toasts on every shown window: what the user can read now.
inline QStringList shownToasts()
{
    QStringList texts;
    const auto windows = QApplication::topLevelWidgets();
    for (const QWidget *w : windows) {
        if (w->isVisible())
            texts << Toast::shownOn(w);
    }
    return texts;
}
