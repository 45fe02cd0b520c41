#pragma once

#include "platform/ui/feedback/toast.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

class QLabel;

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

// Why a shown toast could not be read or would be in the way, "" when it is well placed: all
// of it inside its window and inside every view it lies in, letting taps through, under no
// alert that shows (one shown on the alert itself belongs to it), clear of the box of the
// alert that shows and of every other toast that shows.
QString toastPlacementProblem(const QLabel *toast);

// Every toast a test looks at (Toast::shownOn, shownToasts) must be well placed: a misplaced
// one fails the test that looks. The test main installs this for every test program.
void checkToastPlacement();
// For recorders that note each toast as it shows: checks it as above once the events queued
// now have run (a screen that shows it may still be on its way to its place).
void checkToastPlacementSoon(const QLabel *toast);
