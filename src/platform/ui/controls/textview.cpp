#include "platform/ui/controls/textview.h"

#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/textlimit.h"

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
    if (event->matches(QKeySequence::SelectAll)) {
        // Not through the text edit, which would also offer the selection for the middle
        // button to paste elsewhere.
        event->accept();
        selectAll();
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
    // Fewer UTF-16 units than the limit are fewer characters too.
    if (document()->characterCount() - 1 <= m_maxLength)
        return;
    // What came in last goes, never half of a character.
    QTextCursor cursor = textCursor();
    const TextLimit::Excess excess
        = TextLimit::excessBefore(toPlainText(), cursor.position(), m_maxLength);
    if (excess.isEmpty())
        return;
    m_cutting = true;
    cursor.setPosition(int(excess.start));
    cursor.setPosition(int(excess.end), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    setTextCursor(cursor);
    m_cutting = false;
}
