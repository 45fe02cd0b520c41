#pragma once

#include "platform/ui/gesturerecognizer.h"

#include <QList>
#include <QPointF>
#include <QPointer>

class ScrollView;

// A pan that becomes a menu drag only when it first moves sideways: 5 points across makes
// it a drag, 5 points up or down first makes it fail. A sideways movement that begins on a
// scroll view which can still scroll that way fails it too: the scroll view keeps the touch.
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
    // The scroll views under the touch's start, innermost first.
    QList<QPointer<ScrollView>> m_scrollViews;
};
