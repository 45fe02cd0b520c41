#pragma once

#include <QList>
#include <QString>

#include <functional>

class TourGuide;
class ViewController;

// One screen of the tour: its class name, how the user reaches it (for the gallery) and the
// steps that reach it from the home screen. Adding a screen is adding a row.
struct TourStop
{
    using Reach = std::function<ViewController *(TourGuide &)>;

    QString className;
    QString how;
    Reach reach;
    // A screen that shows nothing below its bar, by design.
    bool empty = false;
};

// Every screen the application registers, in the order the tour visits them: the shell
// first, the gesture lock last (switching it changes what the gates ask).
QList<TourStop> tourStops();
