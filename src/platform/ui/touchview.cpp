/*
 * Turns left-button mouse presses, moves and releases into touch calls, with m_down tracking the
 * one touch in progress. Moves without a press are ignored, and hiding the widget during a touch
 * cancels it.
 */
#include "platform/ui/touchview.h"

#include <QEvent>
#include <QMouseEvent>

void TouchView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_down = true;
    touchesBegan(event->position());
}

void TouchView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_down)
        touchesMoved(event->position());
}

void TouchView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_down || event->button() != Qt::LeftButton)
        return;
    m_down = false;
    // A release far outside (a gesture took the touch) is a cancelled touch.
    if (event->position().x() < -10000)
        touchesCancelled();
    else
        touchesEnded(event->position());
}

bool TouchView::event(QEvent *event)
{
    // Without this, a touch in progress on a widget that gets hidden would never be ended or
    // cancelled.
    if (event->type() == QEvent::Hide && m_down) {
        m_down = false;
        touchesCancelled();
    }
    return QWidget::event(event);
}
