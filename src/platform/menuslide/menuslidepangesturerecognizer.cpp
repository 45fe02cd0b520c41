/*
 * Decides whether a touch becomes a menu drag. touchBegan records the start point and collects the
 * scroll views between the touched widget and the recognizer's view. Until touchMoved decides, a
 * move of more than 5 points sideways becomes a drag unless a collected scroll view can still
 * scroll that way; a vertical move of more than 5 points first fails the gesture.
 */
#include "platform/menuslide/menuslidepangesturerecognizer.h"

#include "platform/ui/scrollview.h"

#include <algorithm>
#include <cmath>

void MenuSlidePanGestureRecognizer::touchBegan(QPointF pos)
{
    PanGestureRecognizer::touchBegan(pos);
    m_beginPoint = pos;
    m_dragging = false;
    m_scrollViews.clear();
    QWidget *root = view();
    QWidget *touched = root ? root->childAt(pos.toPoint()) : nullptr;
    // Walks outward from the touched widget and stops before the root, so the recognizer's own
    // view is never collected.
    for (QWidget *w = touched; w && w != root; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<ScrollView *>(w))
            m_scrollViews.append(scroll);
    }
}

void MenuSlidePanGestureRecognizer::touchMoved(QPointF pos)
{
    if (!m_dragging && m_state != Failed) {
        const qreal dx = pos.x() - m_beginPoint.x();
        // Sideways is tested first, so a move of (6, 8) counts as sideways.
        if (std::abs(dx) > 5) {
            const bool scrolls = std::any_of(m_scrollViews.cbegin(),
                                             m_scrollViews.cend(),
                                             [dx](const QPointer<ScrollView> &scroll) {
                                                 return scroll && scroll->canScrollHorizontally(dx);
                                             });
            if (scrolls)
                m_state = Failed;
            else
                m_dragging = true;
        } else if (std::abs(pos.y() - m_beginPoint.y()) > 5) {
            m_state = Failed;
        }
    }
    PanGestureRecognizer::touchMoved(pos);
}
