/*
 * Draws the button as its icon alone, with no style panel, in the mode that fits its state,
 * centred at its on-screen size.
 */
#include "platform/ui/controls/picturebutton.h"

#include <QPainter>
#include <QStyle>

PictureButton::PictureButton(QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
}

void PictureButton::paintEvent(QPaintEvent *)
{
    if (icon().isNull())
        return;
    // Disabled outranks focus, and the Off picture is always taken, so checking the button never
    // changes what it shows.
    const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled
                             : hasFocus() ? QIcon::Active
                                          : QIcon::Normal;
    const QPixmap pixmap = icon().pixmap(iconSize(), devicePixelRatio(), mode, QIcon::Off);
    // The pixmap may come at a higher pixel ratio: 48×48 at ratio 2 covers and centres as 24×24.
    const QSize shown = (QSizeF(pixmap.size()) / pixmap.devicePixelRatio()).toSize();
    QPainter(this).drawPixmap(
        QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, shown, rect()), pixmap);
}
