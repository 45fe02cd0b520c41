#include "platform/ui/feedback/feedbacklayer.h"

#include "platform/ui/feedback/modalstack.h"

#include <QChildEvent>
#include <QWidget>

#include <algorithm>

namespace FeedbackLayer {
namespace {

const char kLevelProperty[] = "zorFeedbackLevel";
const char kSequenceProperty[] = "zorFeedbackSequence";

int levelOf(const QObject *object)
{
    return object->property(kLevelProperty).toInt();
}

// Within a level the later one lies on top.
bool below(const QWidget *a, const QWidget *b)
{
    if (levelOf(a) != levelOf(b))
        return levelOf(a) < levelOf(b);
    return a->property(kSequenceProperty).toULongLong()
           < b->property(kSequenceProperty).toULongLong();
}

// Watches one view and its children: when an ordinary child is added, raised or shown, the
// view's feedback is raised above it again, overlays first, then toasts.
class Stacker final : public QObject
{
public:
    explicit Stacker(QWidget *view)
        : QObject(view)
        , m_view(view)
    {
        view->installEventFilter(this);
        const QObjectList children = view->children();
        for (QObject *child : children)
            watch(child);
    }

    static Stacker *of(QWidget *view)
    {
        const QObjectList children = view->children();
        for (QObject *child : children) {
            if (auto *stacker = dynamic_cast<Stacker *>(child))
                return stacker;
        }
        return new Stacker(view);
    }

    void restack()
    {
        QList<QWidget *> widgets;
        QList<QWidget *> feedback;
        const QObjectList children = m_view->children();
        for (QObject *child : children) {
            if (!child->isWidgetType())
                continue;
            widgets.append(static_cast<QWidget *>(child));
            if (levelOf(child) > 0)
                feedback.append(static_cast<QWidget *>(child));
        }
        std::sort(feedback.begin(), feedback.end(), below);
        // Already on top in their order: nothing to redraw.
        if (widgets.mid(widgets.size() - feedback.size()) == feedback)
            return;
        for (QWidget *widget : std::as_const(feedback)) {
            // An overlay over the whole window still lies beneath its open alerts and sheets,
            // which keep the taps; toasts read above them.
            if (m_view->isWindow() && levelOf(widget) == int(Level::Overlay))
                ModalStack::raise(widget);
            else
                widget->raise();
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view) {
            if (event->type() == QEvent::ChildAdded) {
                QObject *child = static_cast<QChildEvent *>(event)->child();
                watch(child);
                if (child->isWidgetType() && levelOf(child) == 0)
                    restack();
            }
            return false;
        }
        if ((event->type() == QEvent::ZOrderChange || event->type() == QEvent::Show)
            && levelOf(watched) == 0 && watched->parent() == m_view)
            restack();
        return false;
    }

private:
    void watch(QObject *child)
    {
        if (child->isWidgetType())
            child->installEventFilter(this);
    }

    QWidget *m_view;
};

} // namespace

void keepOnTop(QWidget *widget, Level level)
{
    static quint64 sequence = 0;
    QWidget *view = widget->parentWidget();
    widget->setProperty(kLevelProperty, int(level));
    if (!widget->property(kSequenceProperty).isValid())
        widget->setProperty(kSequenceProperty, ++sequence);
    if (!view) {
        widget->raise();
        return;
    }
    Stacker::of(view)->restack();
}

} // namespace FeedbackLayer
