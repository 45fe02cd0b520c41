#pragma once

class QWidget;

// What a view shows about the work going on (a progress overlay, a toast) stays above the
// view's own children, whatever is added, raised or shown there later (an empty list's text,
// a picture that arrives): the overlays above the view's children, the toasts above both. An
// overlay over a whole window lies beneath the alerts and sheets open there.
namespace FeedbackLayer {

enum class Level { Overlay = 1, Toast = 2 };

// Puts `widget` on its level above its siblings now and keeps it there while it lives.
void keepOnTop(QWidget *widget, Level level);

} // namespace FeedbackLayer
