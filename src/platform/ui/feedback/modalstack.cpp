#include "platform/ui/feedback/modalstack.h"

#include "platform/system/environment.h"
#include "platform/system/scheduler.h"

#include <QApplication>
#include <QDateTime>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {

bool holds(const QWidget *modal, const QWidget *widget)
{
    return widget && (modal == widget || modal->isAncestorOf(widget));
}

// The open modals of every window, and the filter that keeps the keys for the one on top and
// holds back the clicks on an alert or a sheet coming in. A kit of the environment, so no test
// sees another's windows.
class Stack final : public QObject
{
public:
    struct Entry
    {
        QPointer<QWidget> modal;
        ModalStack::Layer layer;
        // Where the focus was as the modal entered (or was moved to beneath it since): a field
        // beneath it, or the own field of the modal it covered.
        QPointer<QWidget> returnTo;
        // When it last began to show, on the environment's clock.
        QDateTime shown;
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

    // The open modals of `window` from the bottom up: by layer, then in the order they
    // entered. Valid until the next enter or leave.
    QList<Entry *> stacked(const QWidget *window)
    {
        prune();
        QList<Entry *> entries;
        for (Entry &e : m_entries) {
            if (e.modal->window() == window)
                entries.append(&e);
        }
        std::stable_sort(entries.begin(), entries.end(), [](const Entry *a, const Entry *b) {
            return a->layer < b->layer;
        });
        return entries;
    }

    QList<QWidget *> open(const QWidget *window)
    {
        prune();
        QList<QWidget *> modals;
        if (window) {
            for (const Entry *e : stacked(window))
                modals.append(e->modal);
        } else {
            for (const Entry &e : std::as_const(m_entries))
                modals.append(e.modal);
        }
        return modals;
    }

    QWidget *top(const QWidget *window)
    {
        const QList<Entry *> entries = stacked(window);
        return entries.isEmpty() ? nullptr : entries.constLast()->modal.data();
    }

    void enter(QWidget *modal, ModalStack::Layer layer)
    {
        if (!modal || find(modal))
            return;
        watch();
        QWidget *window = modal->window();
        QWidget *focus = QApplication::focusWidget();
        QWidget *previous = top(window);
        m_entries.append({modal, layer, nullptr, Environment::current().clock().now()});
        place(modal);
        const QList<Entry *> entries = stacked(window);
        const qsizetype at = std::find_if(entries.cbegin(),
                                          entries.cend(),
                                          [modal](const Entry *e) { return e->modal == modal; })
                             - entries.cbegin();
        Entry *entry = entries.at(at);
        if (at + 1 < entries.size()) {
            // Beneath a modal of the layer above, which keeps the keys: what this one covers
            // takes them back where that one would have given them.
            entry->returnTo = entries.at(at + 1)->returnTo;
            return;
        }
        if (focus && focus->window() == window && !holds(modal, focus)) {
            // A covered modal's field waits for it to show again; the focus does not wander
            // off beneath it meanwhile.
            if (previous && holds(previous, focus))
                focus->clearFocus();
            entry->returnTo = focus;
        }
    }

    void showsAgain(QWidget *modal)
    {
        if (Entry *entry = find(modal))
            entry->shown = Environment::current().clock().now();
    }

    // Raises `view` beneath the modals stacked above the one that holds `owner` (all of its
    // window's when none does).
    void raise(QWidget *view, const QWidget *owner)
    {
        const QList<Entry *> entries = stacked(view->window());
        qsizetype from = 0;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (holds(entries.at(i)->modal, owner))
                from = i + 1;
        }
        QList<QWidget *> above;
        for (qsizetype i = from; i < entries.size(); ++i)
            above.append(entries.at(i)->modal);
        stackBeneath(layerOf(view), above);
    }

    void leave(QWidget *modal)
    {
        Entry *found = find(modal);
        if (!found)
            return;
        QWidget *window = modal->window();
        const bool wasTop = top(window) == modal;
        const QPointer<QWidget> returnTo = found->returnTo;
        if (wasTop && found->layer == ModalStack::Layer::Alert)
            answered(window);
        m_entries.removeIf([modal](const Entry &e) { return e.modal == modal; });
        // A newer modal that would give the focus back into this one gives it back to where
        // this one would have.
        for (Entry &e : m_entries) {
            if (holds(modal, e.returnTo))
                e.returnTo = returnTo;
        }
        // Taps go past it while it slides away.
        modal->setAttribute(Qt::WA_TransparentForMouseEvents);
        QWidget *target = nullptr;
        if (wasTop) {
            QWidget *now = top(window);
            if (now ? takesFocusBack(now, returnTo) : canTakeFocus(returnTo, window))
                target = returnTo;
        }
        QWidget *focus = QApplication::focusWidget();
        if (target) {
            if (focus != target)
                target->setFocus(Qt::OtherFocusReason);
        } else if (holds(modal, focus)) {
            // Nothing to go back to: the focus does not stay in what goes.
            focus->clearFocus();
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
            || type == QEvent::MouseButtonDblClick) {
            if (!watched->isWidgetType() || m_delivering)
                return false;
            auto *widget = static_cast<QWidget *>(watched);
            auto *mouse = static_cast<QMouseEvent *>(event);
            switch (judgeClick(widget, type, mouse)) {
            case Click::Passes:
                return false;
            case Click::Refused:
                break;
            case Click::FreshPress:
                deliverAsPress(widget, mouse);
                break;
            }
            // Taken, so it goes up to no parent either.
            event->accept();
            return true;
        }
        if (type == QEvent::Hide) {
            // A spontaneous hide is the window system's (the window minimised): the modal stays
            // open and Qt moves no focus, so it keeps its field for when the window is back.
            if (watched->isWidgetType() && !event->spontaneous())
                hides(static_cast<QWidget *>(watched));
            return false;
        }
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease
            && type != QEvent::ShortcutOverride && type != QEvent::InputMethod
            && type != QEvent::FocusIn)
            return false;
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        QWidget *window = widget->window();
        QWidget *modal = top(window);
        if (!modal)
            return false;
        if (type == QEvent::FocusIn) {
            // Something beneath every modal asked for the focus while one shows: that is where
            // the focus goes back to once they are answered.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (!insideAny(widget) && reason != Qt::TabFocusReason
                && reason != Qt::BacktabFocusReason && reason != Qt::ActiveWindowFocusReason
                && reason != Qt::PopupFocusReason) {
                for (Entry &e : m_entries) {
                    if (e.modal->window() == window && !insideAny(e.returnTo))
                        e.returnTo = widget;
                }
            }
            return false;
        }
        // The modal's own keys are its own (Tab goes round its fields: the tab chain asks
        // here what is on top).
        if (holds(modal, widget))
            return false;
        // A key meant for what lies beneath goes to the modal instead (Return or Escape
        // answers an alert); what it leaves goes nowhere.
        if (type == QEvent::KeyPress && !m_forwarding) {
            m_forwarding = true;
            QCoreApplication::sendEvent(modal, event);
            m_forwarding = false;
        }
        // Taken as an ordinary key (so no shortcut fires for it), then not delivered.
        event->accept();
        return true;
    }

private:
    // An open modal that hides with the focus inside lets go of it first: Qt would move it on
    // along the window's chain, to a field beneath that nobody chose (the photo dialog's name
    // field hands it to the form's first field). As the modal leaves, the focus goes back to
    // where it was as it entered.
    void hides(QWidget *widget)
    {
        QWidget *focus = QApplication::focusWidget();
        if (focus && holds(widget, focus) && find(widget))
            focus->clearFocus();
    }

    enum class Click { Passes, Refused, FreshPress };

    // What becomes of a press, release or double click aimed at `widget`. One is refused while
    // the alert or sheet that holds it still comes in, or while the one answered last in its
    // window still goes (the phone's alert takes the taps of its going), and so is the rest of
    // a click whose press was refused. Qt makes a double click of the second of two clicks in
    // place of its press: one whose first click was refused is no double click for the widget,
    // only the press of a click of its own.
    Click judgeClick(QWidget *widget, QEvent::Type type, const QMouseEvent *event)
    {
        const Qt::MouseButton button = event->button();
        if (type == QEvent::MouseButtonRelease) {
            const bool pressRefused = m_refused.testFlag(button);
            m_refused.setFlag(button, false);
            return pressRefused || comesIn(widget) ? Click::Refused : Click::Passes;
        }
        if (m_entries.isEmpty() && m_answered.isEmpty() && !m_firstRefused)
            return Click::Passes;
        const bool refused = comesIn(widget) || goes(widget->window());
        const bool firstRefused = m_firstRefused.testFlag(button);
        m_refused.setFlag(button, refused);
        m_firstRefused.setFlag(button, type == QEvent::MouseButtonPress && refused);
        if (refused)
            return Click::Refused;
        return type == QEvent::MouseButtonDblClick && firstRefused ? Click::FreshPress
                                                                   : Click::Passes;
    }

    // Whether the alert or sheet that holds `widget` came in (or showed again) within the
    // double-click interval.
    bool comesIn(QWidget *widget)
    {
        if (m_entries.isEmpty())
            return false;
        const QList<Entry *> entries = stacked(widget->window());
        for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
            if (holds((*it)->modal, widget))
                return (*it)->layer == ModalStack::Layer::Alert && justNow((*it)->shown);
        }
        return false;
    }

    // Whether the alert or sheet on top of `window` was answered or went within the
    // double-click interval.
    bool goes(const QWidget *window)
    {
        m_answered.removeIf([](const Answered &a) { return a.window.isNull(); });
        return std::any_of(m_answered.cbegin(), m_answered.cend(), [window](const Answered &a) {
            return a.window == window && justNow(a.at);
        });
    }

    void answered(QWidget *window)
    {
        const QDateTime now = Environment::current().clock().now();
        for (Answered &a : m_answered) {
            if (a.window == window) {
                a.at = now;
                return;
            }
        }
        m_answered.append({window, now});
    }

    static bool justNow(const QDateTime &at)
    {
        // A clock set back makes nothing of the past count as just now.
        const qint64 since = at.msecsTo(Environment::current().clock().now());
        return since >= 0 && since < QApplication::doubleClickInterval();
    }

    // Hands `widget` the press that `event`, a double click, stands for.
    void deliverAsPress(QWidget *widget, const QMouseEvent *event)
    {
        QMouseEvent press(QEvent::MouseButtonPress,
                          event->position(),
                          event->scenePosition(),
                          event->globalPosition(),
                          event->button(),
                          event->buttons(),
                          event->modifiers(),
                          event->pointingDevice());
        press.setTimestamp(event->timestamp());
        m_delivering = true;
        QCoreApplication::sendEvent(widget, &press);
        m_delivering = false;
    }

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
        return widget
               && std::any_of(m_entries.cbegin(), m_entries.cend(), [widget](const Entry &e) {
                      return holds(e.modal, widget);
                  });
    }

    // The child of `w`'s window that holds `w`: where it stands among the window's children.
    static QWidget *layerOf(QWidget *w)
    {
        while (w->parentWidget() && !w->parentWidget()->isWindow())
            w = w->parentWidget();
        return w;
    }

    // Puts the modal that just entered where the stack has it: on top of its window, or
    // beneath the open modals of the layer above.
    void place(QWidget *modal)
    {
        if (modal->isWindow())
            return;
        const ModalStack::Layer layer = find(modal)->layer;
        QList<QWidget *> above;
        for (const Entry *e : stacked(modal->window())) {
            if (e->layer > layer)
                above.append(e->modal);
        }
        stackBeneath(layerOf(modal), above);
    }

    // Puts `own`, a child of a window, beneath the lowest of `modals` there, or on top of the
    // window when none lies in it.
    static void stackBeneath(QWidget *own, const QList<QWidget *> &modals)
    {
        const QObjectList &children = own->parentWidget()->children();
        QWidget *under = nullptr;
        for (QWidget *modal : modals) {
            QWidget *other = layerOf(modal);
            if (other == own || other->isWindow())
                continue;
            if (!under || children.indexOf(other) < children.indexOf(under))
                under = other;
        }
        if (under)
            own->stackUnder(under);
        else
            own->raise();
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

    struct Answered
    {
        QPointer<QWidget> window;
        QDateTime at;
    };

    // In the order they entered.
    QList<Entry> m_entries;
    // When the alert or sheet on top of each window was last answered or went.
    QList<Answered> m_answered;
    // The buttons whose press (or double click) was refused: their release is taken too.
    Qt::MouseButtons m_refused;
    // The buttons whose last press was refused: the double click Qt makes of the next click
    // is none.
    Qt::MouseButtons m_firstRefused;
    bool m_installed = false;
    bool m_forwarding = false;
    bool m_delivering = false;
};

} // namespace

namespace ModalStack {

void enter(QWidget *modal, Layer layer)
{
    Stack::instance().enter(modal, layer);
}

void showsAgain(QWidget *modal)
{
    if (Stack *stack = Stack::existing())
        stack->showsAgain(modal);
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
    return modal && !holds(modal, view);
}

void raise(QWidget *view, const QWidget *owner)
{
    Stack *stack = Stack::existing();
    if (!stack || view->isWindow()) {
        view->raise();
        return;
    }
    stack->raise(view, owner ? owner : view);
}

QList<QWidget *> open(const QWidget *window)
{
    Stack *stack = Stack::existing();
    return stack ? stack->open(window) : QList<QWidget *>();
}

} // namespace ModalStack
