#pragma once

#include <QList>
#include <QWidget>

// What lies on top of a window: the screens presented over it, its alerts and its action
// sheets, in their stacking order. Keys, taps and toasts all ask here: the topmost one that
// is still open takes the keys (a key meant for anything outside it goes to it instead, and
// Tab goes round its own fields), lies above the toasts of the views it covers, and is what a
// tap reaches. One being answered (an alert going, a sheet or a screen sliding out) no longer
// counts: what lies beneath it has the keys and the taps again at once.
//
// As on the phone, where alerts have a window of their own above the application's screens,
// there are two layers: presented screens below, alerts and sheets above. Within a layer the
// one that entered last lies on top; a screen presented while an alert or a sheet is open
// goes beneath it. The stack puts each modal where it lies as it enters.
//
// A modal remembers where the focus was as it enters (or was moved to beneath it since), and
// gives it back as it leaves: a modal that shows again after a newer one left gets back its
// own field. A modal that keeps itself open (a form inside an alert that asks again) keeps
// the focus where it is. One that hides before it leaves (a dialog closing) lets go of the
// focus as it hides, which Qt would otherwise hand on to the next field of the window.
//
// An alert or a sheet takes no click (press, release or double click) within the platform's
// double-click interval after it shows, as the phone takes no touch while one comes in: the
// second click of a double click that opened it does not answer it unseen. Nothing in its
// window takes one within that interval after the one on top is answered or goes, as the
// phone's alert takes the taps of its going: the second click of a double click that answered
// it reaches nothing that lay beneath it. A click whose press was refused takes no release
// either, and the next click is no double click of it. Keys are not held back.
//
// Modals enter as they show, while they are a child of the window they cover (or are their
// own window), and leave as they are answered, dismissed or deleted.
namespace ModalStack {

enum class Layer { Screen, Alert };

// `modal` shows over its window now, on top of its layer. Entering again while open changes
// nothing.
void enter(QWidget *modal, Layer layer);
// `modal`, open but hidden beneath a newer one, shows again now: it takes no click for a
// while, as when it entered.
void showsAgain(QWidget *modal);
// `modal` is answered or goes: from now on it no longer counts, even while it still shows.
// When it was on top, the focus goes back to the modal that is now on top, else to where it
// was as `modal` entered.
void leave(QWidget *modal);
// The modal on top of `window`; null when none is open there.
QWidget *top(const QWidget *window);
// Whether `view` lies beneath the modal on top of its window.
bool covers(const QWidget *view);
// Raises `view`, a child of its window that is no modal (a picker's panel, the root screen),
// as high as it may go: beneath the modals that cover `owner` (the field the panel serves;
// `view` itself when null), so it never lies above an open alert.
void raise(QWidget *view, const QWidget *owner = nullptr);
// The open modals of `window` from the bottom up; of every window in the order they entered
// when `window` is null.
QList<QWidget *> open(const QWidget *window = nullptr);

// Those of them that are a `T` (the alerts, the sheets), in the same order.
template<typename T>
QList<T *> openOf(const QWidget *window = nullptr)
{
    QList<T *> found;
    const QList<QWidget *> modals = open(window);
    for (QWidget *modal : modals) {
        if (auto *one = qobject_cast<T *>(modal))
            found.append(one);
    }
    return found;
}

} // namespace ModalStack
