/*
 * A label on a host widget that stays centred on it, ignores the mouse and is shown only through
 * setEmpty. An event filter on the host re-centres it on every resize.
 */
#include "emptystatelabel.h"

#include <QEvent>

EmptyStateLabel::EmptyStateLabel(const QString &text, QWidget *host)
    : QLabel(host)
{
    setObjectName(QStringLiteral("emptyState"));
    setTextFormat(Qt::PlainText);
    setText(text);
    setAlignment(Qt::AlignCenter);
    // Clicks pass through to the list underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(320, 30);
    host->installEventFilter(this);
    recentre();
    hide();
}

void EmptyStateLabel::setEmpty(bool empty)
{
    if (empty) {
        recentre();
        // Raised so that views added to the host since are not drawn over it.
        raise();
    }
    setVisible(empty);
}

bool EmptyStateLabel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        recentre();
    return QLabel::eventFilter(watched, event);
}

void EmptyStateLabel::recentre()
{
    // Centring uses the label's own 320 × 30 size, so on a host narrower than that the offset goes
    // negative.
    if (QWidget *host = parentWidget())
        move((host->width() - width()) / 2, (host->height() - height()) / 2);
}
