#include "platform/ui/controls/textview.h"

#include "platform/ui/controls/textfield.h"

#include <QKeyEvent>
#include <QTextCursor>

TextView::TextView(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QPlainTextEdit::textChanged, this, &TextView::holdMaximumLength);
}

void TextView::setMaximumLength(int length)
{
    m_maxLength = length;
    holdMaximumLength();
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
}

bool TextView::canInsertFromMimeData(const QMimeData *) const
{
    return false;
}

void TextView::insertFromMimeData(const QMimeData *) {}

void TextView::holdMaximumLength()
{
    if (m_maxLength <= 0 || m_cutting)
        return;
    const qsizetype excess = document()->characterCount() - 1 - m_maxLength;
    if (excess <= 0)
        return;
    // What came in last goes: the characters just before the cursor (typed, committed by the
    // input method or set), else the end of the text.
    QTextCursor cursor = textCursor();
    qsizetype end = cursor.position();
    if (end < excess)
        end = document()->characterCount() - 1;
    qsizetype start = end - excess;
    // A character outside the basic plane is not cut in two.
    if (start > 0 && document()->characterAt(int(start)).isLowSurrogate())
        --start;
    m_cutting = true;
    cursor.setPosition(int(start));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    setTextCursor(cursor);
    m_cutting = false;
}
