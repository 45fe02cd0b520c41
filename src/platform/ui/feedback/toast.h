#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QWidget;

// A short message over a view: a rounded dark label 230 × 50 that fades in over 0.5 s and out
// over 2.0 s, then goes. Toasts do not queue: several in a row lie on top of each other. A
// toast takes no touch: taps reach the control beneath it.
class Toast
{
public:
    static constexpr int FadeInMs = 500;
    static constexpr int FadeOutMs = 2000;

    // Shows `text` in the middle of `view`, on top of its other content, wherever the view
    // stands in its parent. Returns the label, which deletes itself when it has faded out.
    static QLabel *show(QWidget *view, const QString &text);
    // The texts of the toasts on `view` or on any view inside it that show (or would, were
    // `view` shown), oldest first; a toast counts until it has faded out.
    static QStringList shownOn(const QWidget *view);

    // Called by shownOn() with each toast it counts: lets tests check every toast they look
    // at (where it lies, what it covers). None by default.
    using Inspector = std::function<void(const QLabel *toast)>;
    static void setInspector(Inspector inspector);
};
