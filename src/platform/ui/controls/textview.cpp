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
    const QString text = toPlainText();
    const qsizetype excess = TextLimit::characterCount(text) - m_maxLength;
    if (excess <= 0)
        return;
    // What came in last goes: the characters just before the cursor (typed, committed by the
    // input method or set), else the end of the text; never half of one.
    QTextCursor cursor = textCursor();
    qsizetype end = cursor.position();
    qsizetype start = TextLimit::startBefore(text, end, excess);
    if (start < 0) {
        end = text.size();
        start = TextLimit::startBefore(text, end, excess);
    }
    m_cutting = true;
    cursor.setPosition(int(start));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    setTextCursor(cursor);
    m_cutting = false;
}
