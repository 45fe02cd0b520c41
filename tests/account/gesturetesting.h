#pragma once

#include "account/gesturepasswordview.h"
#include "platform/system/application.h"
#include "platform/ui/feedback/toast.h"

#include <QTest>

// Draws `pattern` on the pad as a finger would: down on the first dot, through the middle of
// every dot in turn (with samples between them), up on the last.
inline void drawPattern(GesturePasswordView *pad, const QString &pattern)
{
    TentacleView *layer = pad->tentacleView();
    auto centre = [pad](QChar digit) {
        return pad->buttons().at(digit.digitValue())->geometry().center();
    };
    const QPoint start = pattern.isEmpty() ? QPoint(140, 140) : centre(pattern.at(0));
    QTest::mousePress(layer, Qt::LeftButton, {}, start);
    QPoint last = start;
    for (QChar digit : pattern) {
        const QPoint to = centre(digit);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(layer, last + (to - last) * step / 4 + QPoint(1, 0));
        last = to;
    }
    QTest::mouseRelease(layer, Qt::LeftButton, {}, last);
}

// Whether a toast in the application's window reads `text`.
inline bool toastShown(const QString &text)
{
    return Toast::shownOn(Application::shared().window()).contains(text);
}
