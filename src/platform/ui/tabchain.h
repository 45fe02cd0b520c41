#pragma once

#include <QList>

class QKeyEvent;
class QWidget;

// Tab and Shift+Tab, as a keyboard attached to the phone moves between a form's fields.
//
// The stops are the fields a user can reach on the screen: line edits that take text or open
// a picker, editable text views, lists and boxes to choose from, that show, take taps
// (nothing lies over them) and lie within the window. A field below the fold of a scrolling form is
// one: reaching it scrolls the form to show it. One laid out beyond what holds it (past the
// window's edge, on a page of a pager that does not show) is none. Buttons never are.
//
// They come in reading order: top to bottom, then left to right along a row; the fields of
// a scrolling form come together, in its own reading order, where the form lies.
namespace TabChain {

// +1 for Tab, -1 for Shift+Tab (a back tab, or Tab with Shift held), 0 for any other key.
int direction(const QKeyEvent *event);

// The stops of `root` (a window, or a modal over it), in reading order.
QList<QWidget *> stops(QWidget *root);

// Moves the focus from `from` to the next stop of `root` (the previous one when `forward` is
// false), from the last round to the first; from anything that is no stop (a picker's own
// panel goes for its field) to the first (the last). A picker field reached opens its picker
// as a tap does; a field below the fold is scrolled into sight, above an open picker.
void move(QWidget *root, QWidget *from, bool forward);

// Takes Tab and Shift+Tab for every window from now on (once per environment): they go
// through the window's stops, or leave the keys where they are when it has none; while a
// modal is open, through the modal's own stops.
void watch();

} // namespace TabChain
