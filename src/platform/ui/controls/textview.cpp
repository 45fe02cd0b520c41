#include "platform/ui/controls/textview.h"

#include "platform/ui/controls/textfield.h"

#include <QKeyEvent>

TextView::TextView(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
}

void TextView::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
}

void TextView::keyPressEvent(QKeyEvent *event)
{
    if (isEditMenuKey(event)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
    if (m_maxLength > 0 && toPlainText().size() > m_maxLength) {
        const QString cut = toPlainText().left(m_maxLength);
        setPlainText(cut);
        moveCursor(QTextCursor::End);
    }
}
