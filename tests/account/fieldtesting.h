#pragma once

#include <QImage>
#include <QWidget>

// How far, in pixels, the first dark pixel (the text of the field's left label) lies from the
// field's left edge, as the user sees the field; -1 when the left half holds no text.
inline int leftLabelGap(QWidget *field)
{
    const QImage image = field->grab().toImage();
    for (int x = 0; x < image.width() / 2; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y).lightness() < 120)
                return x;
        }
    }
    return -1;
}
