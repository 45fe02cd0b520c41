#pragma once

#include <QPointF>
#include <QWidget>

// A view that takes raw touches: subclasses override the four touch operations.
class TouchView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    virtual void touchesBegan(QPointF) {}
    virtual void touchesMoved(QPointF) {}
    virtual void touchesEnded(QPointF) {}
    virtual void touchesCancelled() {}

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool m_down = false;
};
