#include "platform/ui/feedback/modalhost.h"

#include "platform/ui/feedback/actionsheet.h"
#include "platform/ui/feedback/alertview.h"

#include "platform/system/environment.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

namespace {

bool isModal(const QObject *object)
{
    return qobject_cast<const AlertView *>(object) || qobject_cast<const ActionSheet *>(object);
}

// Drops the keys meant for what lies beneath a modal. A kit of the environment, so no test
// sees another's windows.
class ModalKeyGuard final : public QObject
{
public:
    static ModalKeyGuard &instance() { return Environment::current().kit<ModalKeyGuard>(); }

    ~ModalKeyGuard() override
    {
        if (m_installed && qApp)
            qApp->removeEventFilter(this);
    }

    // Watches the keys from the first modal on.
    void watch()
    {
        if (!m_installed && qApp) {
            qApp->installEventFilter(this);
            m_installed = true;
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
            break;
        default:
            return false;
        }
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            return false;
        QWidget *modal = ModalHost::shownOver(widget->window());
        if (!modal)
            return false;
        if (modal == widget || modal->isAncestorOf(widget)) {
            // Tab goes round the modal's own fields, never out to what lies beneath.
            const auto *key = static_cast<QKeyEvent *>(event);
            if (event->type() != QEvent::KeyPress
                || (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab))
                return false;
            moveFocusWithin(modal, widget, key->key() == Qt::Key_Tab);
            return true;
        }
        // Taken as an ordinary key (so no shortcut fires for it), then not delivered.
        event->accept();
        return true;
    }

private:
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

    bool m_installed = false;
};

} // namespace

namespace ModalHost {

void guardKeys()
{
    ModalKeyGuard::instance().watch();
}

QWidget *shownOver(const QWidget *window)
{
    if (!window)
        return nullptr;
    // The children stand in their stacking order: the last modal that shows is on top.
    const QObjectList &children = window->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (isModal(*it) && static_cast<QWidget *>(*it)->isVisible())
            return static_cast<QWidget *>(*it);
    }
    return nullptr;
}

QWidget *window(QWidget *host)
{
    if (host)
        return host->window();
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        if (w->isVisible() && !isModal(w))
            return w;
    }
    return nullptr;
}

QLabel *plainLabel(const QString &text, QWidget *parent, const QString &style)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(style);
    return label;
}

} // namespace ModalHost
