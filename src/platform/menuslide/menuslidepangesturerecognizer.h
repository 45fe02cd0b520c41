#pragma once

#include "platform/ui/gesturerecognizer.h"

#include <QPointF>

// A pan that becomes a menu drag only when it first moves sideways: 5 points across makes
// it a drag, 5 points up or down first makes it fail.
class MenuSlidePanGestureRecognizer final : public PanGestureRecognizer
{
    Q_OBJECT
public:
    using PanGestureRecognizer::PanGestureRecognizer;

    void touchBegan(QPointF pos) override;
    void touchMoved(QPointF pos) override;
    bool isDragging() const { return m_dragging; }

private:
    bool m_dragging = false;
    QPointF m_beginPoint;
};
