#include "platform/ui/feedback/modalhost.h"

#include "platform/ui/feedback/actionsheet.h"
#include "platform/ui/feedback/alertview.h"

#include <QApplication>
#include <QLabel>

namespace ModalHost {

QWidget *window(QWidget *host)
{
    if (host)
        return host->window();
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        if (w->isVisible() && !qobject_cast<AlertView *>(w) && !qobject_cast<ActionSheet *>(w))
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
