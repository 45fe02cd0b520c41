#include "platform/ui/feedback/modalstack.h"

#include "platform/system/environment.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {

// The open modals of every window, and the filter that keeps the keys for the one on top. A
// kit of the environment, so no test sees another's windows.
class Stack final : public QObject
{
public:
    struct Entry
    {
        QPointer<QWidget> modal;
        // Where the focus was as the modal entered (or was moved to beneath it since).
        QPointer<QWidget> returnTo;
        // The modal's own field that had the focus when a newer modal covered it.
        QPointer<QWidget> ownFocus;
    };

    static Stack &instance() { return Environment::current().kit<Stack>(); }
    static Stack *existing() { return Environment::existingKit<Stack>(); }

    ~Stack() override
    {
        if (m_installed && qApp)
            qApp->removeEventFilter(this);
    }

    Entry *find(const QWidget *modal)
    {
        prune();
        const auto it = std::find_if(m_entries.begin(), m_entries.end(), [modal](const Entry &e) {
            return e.modal == modal;
        });
        return it == m_entries.end() ? nullptr : &*it;
    }

    QWidget *top(const QWidget *window)
    {
        prune();
        QWidget *best = nullptr;
        for (const Entry &e : std::as_const(m_entries)) {
            if (e.modal->window() != window)
                continue;
            // Later entries win a tie: they entered over the others.
            if (!best || !below(e.modal, best))
                best = e.modal;
        }
        return best;
    }

    void enter(QWidget *modal)
    {
        if (!modal || modal->isWindow())
            return;
        watch();
        QWidget *focus = QApplication::focusWidget();
        if (Entry *open = find(modal)) {
            // Shown again after a newer one went: its own field takes the keys again.
            if (takesFocusBack(modal, open->ownFocus) && focus != open->ownFocus)
                open->ownFocus->setFocus(Qt::OtherFocusReason);
            return;
        }
        QWidget *window = modal->window();
        Entry entry{modal, nullptr, nullptr};
        if (focus && focus->window() == window && !modal->isAncestorOf(focus)) {
            if (QWidget *previous = top(window); previous && previous->isAncestorOf(focus)) {
                // A modal covered by a newer one keeps its field for when it shows again; the
                // focus does not wander off beneath it meanwhile.
                find(previous)->ownFocus = focus;
                focus->clearFocus();
            }
            entry.returnTo = focus;
        }
        m_entries.append(entry);
    }

    void leave(QWidget *modal)
    {
        Entry *found = find(modal);
        if (!found)
            return;
        const Entry left = *found;
        m_entries.removeIf([modal](const Entry &e) { return e.modal == modal; });
        // A newer modal that would give the focus back into this one gives it back to where
        // this one would have.
        for (Entry &e : m_entries) {
            if (e.returnTo && modal->isAncestorOf(e.returnTo))
                e.returnTo = left.returnTo;
        }
        // Taps go past it while it slides away.
        modal->setAttribute(Qt::WA_TransparentForMouseEvents);
        QWidget *window = modal->window();
        QWidget *now = top(window);
        QWidget *target = nullptr;
        if (now) {
            const Entry *shown = find(now);
            for (QWidget *candidate : {shown->ownFocus.data(), left.returnTo.data()}) {
                if (takesFocusBack(now, candidate)) {
                    target = candidate;
                    break;
                }
            }
        } else if (canTakeFocus(left.returnTo, window)) {
            target = left.returnTo;
        }
        QWidget *focus = QApplication::focusWidget();
        if (target) {
            if (focus != target)
                target->setFocus(Qt::OtherFocusReason);
        } else if (focus && modal->isAncestorOf(focus)) {
            // Nothing to go back to: the focus does not stay in what goes.
            focus->clearFocus();
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease
            && type != QEvent::ShortcutOverride && type != QEvent::InputMethod
            && type != QEvent::FocusIn)
            return false;
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        QWidget *modal = top(widget->window());
        if (!modal)
            return false;
        const bool inside = modal == widget || modal->isAncestorOf(widget);
        if (type == QEvent::FocusIn) {
            // Something beneath asked for the focus while the modal shows: that is where the
            // focus goes back to.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (!inside && !insideAny(widget) && reason != Qt::TabFocusReason
                && reason != Qt::BacktabFocusReason && reason != Qt::ActiveWindowFocusReason
                && reason != Qt::PopupFocusReason)
                find(modal)->returnTo = widget;
            return false;
        }
        if (inside) {
            // Tab goes round the modal's own fields, never out to what lies beneath.
            if (type != QEvent::KeyPress)
                return false;
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key != Qt::Key_Tab && key != Qt::Key_Backtab)
                return false;
            moveFocusWithin(modal, widget, key == Qt::Key_Tab);
            return true;
        }
        // Taken as an ordinary key (so no shortcut fires for it), then not delivered.
        event->accept();
        return true;
    }

private:
    void watch()
    {
        if (!m_installed && qApp) {
            qApp->installEventFilter(this);
            m_installed = true;
        }
    }

    void prune()
    {
        m_entries.removeIf([](const Entry &e) { return e.modal.isNull(); });
    }

    bool insideAny(const QWidget *widget)
    {
        return std::any_of(m_entries.cbegin(), m_entries.cend(), [widget](const Entry &e) {
            return e.modal && (e.modal == widget || e.modal->isAncestorOf(widget));
        });
    }

    // The child of `a`'s window that holds `a`: where it stands among the window's children.
    static QWidget *layerOf(QWidget *w)
    {
        while (w->parentWidget() && !w->parentWidget()->isWindow())
            w = w->parentWidget();
        return w;
    }

    // Whether `a` lies below `b` in their window's stacking order.
    static bool below(QWidget *a, QWidget *b)
    {
        QWidget *la = layerOf(a);
        QWidget *lb = layerOf(b);
        if (la == lb)
            return la->isAncestorOf(b) && a != b;
        const QObjectList &children = la->parentWidget()->children();
        return children.indexOf(la) < children.indexOf(lb);
    }

    static bool canTakeFocus(const QWidget *widget, const QWidget *window)
    {
        return widget && widget->window() == window && widget->isEnabled()
               && widget->isVisibleTo(window) && widget->focusPolicy() != Qt::NoFocus;
    }

    // Whether `field`, one of `modal`'s own, can have the focus again.
    static bool takesFocusBack(const QWidget *modal, const QWidget *field)
    {
        return field && modal->isAncestorOf(field) && canTakeFocus(field, modal->window());
    }

    static void moveFocusWithin(QWidget *modal, QWidget *from, bool forward)
    {
        for (QWidget *next = from;;) {
            next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
            if (!next || next == from)
                return;
            if (modal->isAncestorOf(next) && next->isVisible() && next->isEnabled()
                && (next->focusPolicy() & Qt::TabFocus)) {
                next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return;
            }
        }
    }

    QList<Entry> m_entries;
    bool m_installed = false;
};

} // namespace

namespace ModalStack {

void enter(QWidget *modal)
{
    Stack::instance().enter(modal);
}

void leave(QWidget *modal)
{
    if (Stack *stack = Stack::existing())
        stack->leave(modal);
}

QWidget *top(const QWidget *window)
{
    Stack *stack = Stack::existing();
    return stack && window ? stack->top(window) : nullptr;
}

bool covers(const QWidget *view)
{
    if (!view)
        return false;
    const QWidget *modal = top(view->window());
    return modal && modal != view && !modal->isAncestorOf(view);
}

} // namespace ModalStack
