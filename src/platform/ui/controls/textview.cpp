#include "platform/ui/controls/textview.h"

#include "platform/ui/controls/textfield.h"

#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>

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
    m_typing = true;
    QPlainTextEdit::keyPressEvent(event);
    m_typing = false;
}

void TextView::inputMethodEvent(QInputMethodEvent *event)
{
    m_typing = true;
    QPlainTextEdit::inputMethodEvent(event);
    m_typing = false;
}

bool TextView::canInsertFromMimeData(const QMimeData *) const
{
    return false;
}

void TextView::insertFromMimeData(const QMimeData *) {}

namespace {
// Where the user's edit that turned `was` into `text` put its text in, [start, end) of `text`:
// where the cursor stands after it where that can be (of a letter typed beside the same letter,
// the one at the cursor), else between what the two have in common at either end.
std::pair<qsizetype, qsizetype> edited(const QString &was, const QString &text, qsizetype cursor)
{
    qsizetype end = cursor;
    if (text.size() - end > was.size()
        || QStringView(text).mid(end) != QStringView(was).right(text.size() - end)) {
        end = text.size();
        while (end > 0 && text.size() - end < was.size()
               && text.at(end - 1) == was.at(was.size() - (text.size() - end) - 1))
            --end;
    }
    const qsizetype common = qMin(end, was.size() - (text.size() - end));
    qsizetype start = 0;
    while (start < common && text.at(start) == was.at(start))
        ++start;
    // Never in the middle of a surrogate pair.
    if (start > 0 && start < text.size() && text.at(start - 1).isHighSurrogate()
        && text.at(start).isLowSurrogate())
        --start;
    if (end > 0 && end < text.size() && text.at(end - 1).isHighSurrogate()
        && text.at(end).isLowSurrogate())
        ++end;
    return {start, end};
}
} // namespace

void TextView::holdMaximumLength()
{
    if (m_cutting)
        return;
    const QString was = std::exchange(m_held, toPlainText());
    if (m_maxLength <= 0)
        return;
    // Fewer UTF-16 units than the limit are fewer code points too, and nothing typed before
    // waits to be refused.
    if (m_held.size() <= m_maxLength && m_refusal.isEmpty())
        return;
    // What came in, between what stood before and after it. Text set from code (and all of
    // it, for a limit set later) is kept from its start.
    const QString text = m_held;
    const auto [from, end] = m_typing ? edited(was, text, textCursor().position())
                                      : std::pair<qsizetype, qsizetype>(0, text.size());
    const QString entry = text.mid(from, end - from);
    // What only carries on the character refused here last is refused with it.
    const qsizetype carried = m_refusal.carriedOn(text.left(from) + text.mid(end), from, entry);
    const QString rest = entry.mid(carried);
    const TextLimit::Fit fit = TextLimit::fit(text.left(from), rest, text.mid(end), m_maxLength);
    if (carried == 0 && fit.kept == rest.size())
        return;
    // What came in last goes, and the start of a character it would have finished.
    m_cutting = true;
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.setPosition(int(from + carried + fit.kept));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.setPosition(int(from - fit.dropped));
    cursor.setPosition(int(from + carried), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
    cursor.setPosition(int(from - fit.dropped + fit.kept));
    setTextCursor(cursor);
    m_cutting = false;
    m_held = toPlainText();
    if (fit.dropped > 0 || fit.kept < rest.size()) {
        m_refusal.refused(m_held,
                          cursor.position(),
                          text.mid(from - fit.dropped, fit.dropped) + rest.mid(fit.kept));
    }
}
