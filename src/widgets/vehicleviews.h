#pragma once

#include <QColor>
#include <QString>

#include <functional>

class BorderedButton;
class QWidget;
class TapLabel;
class TextField;
class Toolbar;

// Pieces the vehicle and licence screens share with the documents and move-my-car forms.
namespace VehicleViews {

// The top of a form's first row: 80 points below the top of a screen that runs under the
// 64-point bar, so 16 below the bar here.
inline constexpr int FormTop = 16;

// Keeps `child` covering `parent` below `top`, through every resize.
void fillBelow(QWidget *child, QWidget *parent, int top = 0);
// The picture "zz_background" behind a form, filling the view.
void setBackgroundPicture(QWidget *view);
// A text field of the forms: rounded 1-point border in 80 % white.
TextField *formField(QWidget *parent, const QString &placeholder = {});
// A form field named `name` across the whole row at `y` (10 in from both sides), 40 high.
TextField *formRow(QWidget *parent, const QString &placeholder, const QString &name, int y);
// A 320 × 44 bar with a flexible space and one done-style button, the accessory of a field's
// picker or keyboard.
Toolbar *accessoryBar(const QString &title, std::function<void()> action);
// The underlined dark-blue link (0, 40, 120) under a form that shows where the numbers stand:
// a tap shows `picture` in an alert with the one button "确定", on `ground` where one is
// given. Right-aligned with its right edge at `right`, as wide as its text, 20 high.
TapLabel *hintLink(QWidget *parent,
                   const QString &text,
                   const QString &picture,
                   int right,
                   int y,
                   const QColor &ground = {});
// Shows the picture (over `ground`, where valid) as the content of an alert with no title
// and the button "确定".
void showPicture(const QString &picture, QWidget *host, const QColor &ground = {});
// The forms' action button: black title, corner radius 10, a 1.5-point border (255, 190, 0).
BorderedButton *actionButton(QWidget *parent, const QString &title);

} // namespace VehicleViews
