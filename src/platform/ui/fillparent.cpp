/*
 * Keeps a child widget sized to its parent: fillParent makes a helper owned by the view that
 * watches the parent's events and copies the parent's rect into the view at once and again on each
 * resize.
 */
#include "platform/ui/fillparent.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {
class ParentFiller final : public QObject
{
public:
    explicit ParentFiller(QWidget *view)
        : QObject(view)
        , m_view(view)
    {
        view->parentWidget()->installEventFilter(this);
        view->setGeometry(view->parentWidget()->rect());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && m_view && watched == m_view->parentWidget())
            m_view->setGeometry(m_view->parentWidget()->rect());
        // Returning false lets the parent still handle its own resize.
        return false;
    }

private:
    QPointer<QWidget> m_view;
};
} // namespace

void fillParent(QWidget *view)
{
    if (view && view->parentWidget())
        new ParentFiller(view);
}
