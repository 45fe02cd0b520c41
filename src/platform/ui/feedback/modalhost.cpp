/*
 * Finds the window an alert or action sheet covers, builds the plain labels they share, and picks
 * the button Escape presses.
 */
#include "platform/ui/feedback/modalhost.h"

#include "platform/ui/feedback/actionsheet.h"
#include "platform/ui/feedback/alertview.h"

#include <QApplication>
#include <QLabel>
#include <QStringList>

namespace ModalHost {

namespace {
bool isModal(const QObject *object)
{
    return qobject_cast<const AlertView *>(object) || qobject_cast<const ActionSheet *>(object);
}
} // namespace

QWidget *window(QWidget *host)
{
    if (host)
        return host->window();
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const auto tops = QApplication::topLevelWidgets();
    // The first visible top-level that is not itself an alert or sheet wins, so a modal shown as
    // its own window never hosts another.
    for (QWidget *w : tops) {
        if (w->isVisible() && !isModal(w))
            return w;
    }
    return nullptr;
}

QLabel *plainLabel(const QString &text, QWidget *parent, const QString &style)
{
    auto *label = new QLabel(parent);
    // Plain text, so markup characters in a title or message show as typed.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(style);
    return label;
}

int escapeButtonIndex(const QStringList &titles, int cancelIndex)
{
    // A cancel index wins even when a "取消" title also exists; indexOf gives -1 when nothing
    // matches, leaving Escape unanswered.
    return cancelIndex >= 0 ? cancelIndex : int(titles.indexOf(QStringLiteral("取消")));
}

} // namespace ModalHost
