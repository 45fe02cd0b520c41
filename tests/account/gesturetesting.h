#pragma once

#include "account/gesturepasswordview.h"
#include "platform/system/application.h"
#include "platform/ui/feedback/toast.h"

#include <QImage>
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

// Whether the text of `widget` stands out from what lies behind it, as the user sees the
// window: enough of its pixels differ clearly from the colour at its corner.
inline bool readableOnScreen(QWidget *widget)
{
    if (!widget->isVisible())
        return false;
    const QImage shot = widget->window()->grab().toImage();
    const QRect area(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    const int background = shot.pixelColor(area.topLeft()).lightness();
    int strong = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            strong += qAbs(shot.pixelColor(x, y).lightness() - background) > 90 ? 1 : 0;
    }
    return strong >= 10;
}
