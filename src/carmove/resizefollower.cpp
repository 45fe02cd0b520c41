/*
 * Runs a layout function at once and again on each resize of a widget, through an event filter
 * that the widget owns, so the filter goes away with it.
 */
#include "resizefollower.h"

#include <QEvent>
#include <QWidget>

namespace {

class ResizeFollower final : public QObject
{
public:
    ResizeFollower(QWidget *view, std::function<void()> layout)
        : QObject(view)
        , m_layout(std::move(layout))
    {
        view->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_layout();
        // The event is passed on, never swallowed.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_layout;
};

} // namespace

void followResize(QWidget *view, std::function<void()> layout)
{
    layout();
    new ResizeFollower(view, std::move(layout));
}
