#pragma once

class QWidget;

// What lies on top of a window: the screens presented over it, its alerts and its action
// sheets, in their stacking order. Keys, taps and toasts all ask here: the topmost one that
// is still open takes the keys (a key meant for anything outside it is dropped, and Tab goes
// round its own fields), lies above the toasts of the views it covers, and is what a tap
// reaches. One being answered (an alert going, a sheet or a screen sliding out) no longer
// counts: what lies beneath it has the keys and the taps again at once.
//
// A modal remembers where the focus was as it enters, and gives it back as it leaves; one
// that shows again after a newer one left gets back its own field. A modal that keeps itself
// open (a form inside an alert that asks again) keeps the focus where it is.
//
// Modals enter as they show, while they are a child of the window they cover, and leave as
// they are answered, dismissed or deleted.
namespace ModalStack {

// `modal` shows over its window now: it is on top of those that entered before it. Entered
// again while it is open (shown again after a newer one went), it takes back the focus it
// had inside.
void enter(QWidget *modal);
// `modal` is answered or goes: from now on it no longer counts, even while it still shows,
// and the focus goes back to the modal that is now on top, else to where it was as `modal`
// entered.
void leave(QWidget *modal);
// The modal on top of `window`; null when none is open there.
QWidget *top(const QWidget *window);
// Whether `view` lies beneath the modal on top of its window.
bool covers(const QWidget *view);

} // namespace ModalStack
