#pragma once

#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QWidget;

// A short message over a view: a rounded dark label 230 × 50 that fades in over 0.5 s and out
// over 2.0 s, then goes. Toasts do not queue: several in a row show at once; but the same
// words shown again over the same view while they still show do not add a second toast: the
// one showing starts its time again. A toast takes no touch: taps reach the control beneath it.
//
// A toast lies above everything of its view (its overlays, and what is added there later) and
// above what covers its view as it shows (a presented screen, an alert, a sheet) and the
// alerts and sheets shown after it (a screen presented later covers it, as it covers its
// view), centred on its screen (middleOf()); but never over the box of the alert that shows
// (its buttons would be hidden while the taps go through to them), nor over a toast shown
// before it that still shows: then it stands as near the middle as it is clear of them.
class Toast
{
public:
    static constexpr int FadeInMs = 500;
    static constexpr int FadeOutMs = 2000;

    // Shows `text` centred on middleOf(`view`), on top of its other content, wherever the
    // view stands in its parent, and keeps it there as the view changes size.
    // Returns the label, which deletes itself when it has faded out (the one that shows the
    // same words there already, when there is one); a text that is empty or only blanks shows
    // nothing (null).
    static QLabel *show(QWidget *view, const QString &text);
    // What shows of the screen `view` belongs to, in its coordinates: all of it but a
    // navigation bar across its top. A toast moved off the middle to stand clear of others
    // stays inside it, off the bar.
    static QRect visibleArea(const QWidget *view);
    // Where a toast over `view` is centred, in its coordinates: the middle of the view; but a
    // view that fills the room under a navigation bar (a screen) reaches up under the bar, as
    // on the phone, where the screens' views span the whole window beneath a see-through bar:
    // its toasts stand at the window's middle, like those of a screen without a bar, of its
    // navigation controller's view and of the window.
    static QPointF middleOf(const QWidget *view);
    // Moves the toasts of `modal`'s window that lie under it (in a view it covers) above it,
    // and stands every toast of the window clear of the box of the alert that now shows.
    static void liftAbove(QWidget *modal);
    // The texts of the toasts on `view` or on any view inside it that show (or would, were
    // `view` shown), wherever they lie (above an alert too); a toast counts until it has faded
    // out.
    static QStringList shownOn(const QWidget *view);

    // Called by shownOn() with each toast it counts: lets tests check every toast they look
    // at (where it lies, what it covers). None by default.
    using Inspector = std::function<void(const QLabel *toast)>;
    static void setInspector(Inspector inspector);
};
