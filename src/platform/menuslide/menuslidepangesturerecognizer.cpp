#include "platform/menuslide/menuslidepangesturerecognizer.h"

#include <cmath>

void MenuSlidePanGestureRecognizer::touchBegan(QPointF pos)
{
    PanGestureRecognizer::touchBegan(pos);
    m_beginPoint = pos;
    m_dragging = false;
}

void MenuSlidePanGestureRecognizer::touchMoved(QPointF pos)
{
    if (!m_dragging && m_state != Failed) {
        if (std::abs(pos.x() - m_beginPoint.x()) > 5)
            m_dragging = true;
        else if (std::abs(pos.y() - m_beginPoint.y()) > 5)
            m_state = Failed;
    }
    PanGestureRecognizer::touchMoved(pos);
}
