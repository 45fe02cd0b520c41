#include "platform/ui/controls/textview.h"

#include "platform/ui/controls/textfield.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTextCursor>
#include <QTextDocument>

TextView::TextView(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
    selectByMouseHere();
    connect(this, &QPlainTextEdit::textChanged, this, &TextView::holdMaximumLength);
    // What is typed after a move is judged on its own. (Typing moves the cursor too: that
    // entry is judged as the text changes, and a refusal noted then.)
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!m_typing && !m_cutting)
            m_refusal.clear();
    });
}

void TextView::setMaximumLength(int length)
{
    m_maxLength = length;
    holdMaximumLength();
}

void TextView::selectByMouseHere()
{
    // The text edit offers what the mouse selects to other programs as it selects it: the
    // view selects by mouse itself, and the text edit only places the cursor.
    setTextInteractionFlags(textInteractionFlags() & ~Qt::TextSelectableByMouse);
}

void TextView::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    // Made read-only or editable, the text edit selects by mouse again.
    if (event->type() == QEvent::ReadOnlyChange)
        selectByMouseHere();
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
    if (const std::optional<QKeyCombination> move = movingKey(event)) {
        // The text edit offers what a key selects, as it does after every key that leaves a
        // selection: the cursor moves as the key moves it, with no selection, and the
        // selection is drawn from its anchor to where it went.
        QTextCursor cursor = textCursor();
        const int anchor = cursor.anchor();
        cursor.clearSelection();
        setTextCursor(cursor);
        QKeyEvent moved(QEvent::KeyPress, move->key(), move->keyboardModifiers());
        QPlainTextEdit::keyPressEvent(&moved);
        cursor = textCursor();
        // (The column a move up or down keeps to.)
        const int column = cursor.verticalMovementX();
        const int to = cursor.position();
        cursor.setPosition(anchor);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.setVerticalMovementX(column);
        setTextCursor(cursor);
        event->setAccepted(moved.isAccepted());
        return;
    }
    if (event->matches(QKeySequence::DeleteEndOfLine)) {
        // From the cursor to the end of its line, as in a field, whatever stands selected (the
        // text edit would delete from the selection's far end).
        event->accept();
        if (!isReadOnly()) {
            QTextCursor cursor = textCursor();
            cursor.clearSelection();
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            setTextCursor(cursor);
        }
        return;
    }
    if (deletesWholeCharacter(event))
        return;
    // A key that carries no text (an arrow, Home) types nothing: a move it makes ends what the
    // view remembers of a refusal.
    m_typing = !event->text().isEmpty();
    QPlainTextEdit::keyPressEvent(event);
    m_typing = false;
}

bool TextView::deletesWholeCharacter(QKeyEvent *event)
{
    // The text edit's Backspace takes one code point: a flag's second letter, a skin tone, an
    // accent, and leaves the rest of the character. Backspace takes what the left arrow steps
    // over, and Delete what the right arrow does (a line's end joins the next line).
    const CharacterDeletion deletion = characterDeletion(event);
    if (deletion == CharacterDeletion::None || isReadOnly())
        return false;
    event->accept();
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        cursor.movePosition(deletion == CharacterDeletion::Before ? QTextCursor::PreviousCharacter
                                                                  : QTextCursor::NextCharacter,
                            QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
    setTextCursor(cursor);
    return true;
}

void TextView::inputMethodEvent(QInputMethodEvent *event)
{
    m_typing = true;
    QPlainTextEdit::inputMethodEvent(event);
    m_typing = false;
}

void TextView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QPlainTextEdit::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    const bool line = m_doubleClickAt
                      && (event->position() - *m_doubleClickAt).manhattanLength()
                             < QApplication::startDragDistance()
                      && event->timestamp() - m_doubleClickTime
                             < quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    m_doubleClickAt.reset();
    QTextCursor cursor = textCursor();
    const int anchor = cursor.anchor();
    // A press on the selection would start dragging it out, to any program: it places the
    // cursor there, as elsewhere.
    cursor.clearSelection();
    setTextCursor(cursor);
    QPlainTextEdit::mousePressEvent(event);
    cursor = cursorForPosition(at);
    if (line) {
        cursor.movePosition(QTextCursor::StartOfBlock);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        m_dragAnchor.reset();
    } else {
        if (event->modifiers() & Qt::ShiftModifier) {
            const int to = cursor.position();
            cursor.setPosition(anchor);
            cursor.setPosition(to, QTextCursor::KeepAnchor);
        }
        m_dragAnchor = cursor.anchor();
    }
    setTextCursor(cursor);
    event->accept();
}

void TextView::mouseMoveEvent(QMouseEvent *event)
{
    // (The text edit scrolls while a drag stands past its edge, and moves the mouse here.)
    QPlainTextEdit::mouseMoveEvent(event);
    if (!m_dragAnchor || !(event->buttons() & Qt::LeftButton))
        return;
    QTextCursor cursor = textCursor();
    cursor.setPosition(*m_dragAnchor);
    cursor.setPosition(cursorForPosition(event->position().toPoint()).position(),
                       QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void TextView::mouseReleaseEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        m_dragAnchor.reset();
}

void TextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QPlainTextEdit::mouseDoubleClickEvent(event);
        return;
    }
    QTextCursor cursor = cursorForPosition(event->position().toPoint());
    cursor.select(QTextCursor::WordUnderCursor);
    setTextCursor(cursor);
    m_dragAnchor.reset();
    m_doubleClickAt = event->position();
    m_doubleClickTime = event->timestamp();
    event->accept();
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
    // (Without a limit nothing is held: setting one takes the text as it stands.)
    if (m_cutting || m_maxLength <= 0)
        return;
    const QString was = std::exchange(m_held, toPlainText());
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
    const qsizetype kept = TextLimit::fit(text.left(from), rest, text.mid(end), m_maxLength);
    if (carried == 0 && kept == rest.size())
        return;
    // What came in last goes, whole characters; nothing that stood before it goes.
    m_cutting = true;
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.setPosition(int(from + carried + kept));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.setPosition(int(from));
    cursor.setPosition(int(from + carried), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
    cursor.setPosition(int(from + kept));
    setTextCursor(cursor);
    m_cutting = false;
    m_held = toPlainText();
    if (kept < rest.size())
        m_refusal.refused(m_held, cursor.position(), rest.mid(kept));
}
