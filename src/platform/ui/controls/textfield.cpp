#include "platform/ui/controls/textfield.h"

#include "platform/system/environment.h"
#include "platform/system/scheduler.h"
#include "platform/ui/animation.h"
#include "platform/ui/controls/securefieldaccessible.h"
#include "platform/ui/controls/textlimit.h"
#include "platform/ui/controls/truncatinglabel.h"
#include "platform/ui/feedback/modalstack.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHideEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include <utility>

// What a field takes: the characters of its keyboard, then no more than its maximum length,
// what came in last giving way (as the line edit's own limit does, but counting whole
// characters). The field runs it on every change before anyone hears of the change, so no
// handler ever sees a text over the limit.
//
// Text set from code is cut here. What the user types or commits is refused whole instead
// (the line edit then takes the edit back, keeping its undo history, which a cut text would
// wipe), and the field enters what fits of it again (TextField::enter()).
class TextFieldRules final : public QValidator
{
public:
    using QValidator::QValidator;

    QRegularExpressionValidator keys;
    bool anyKey = true;
    int maxLength = 0;
    // Set for the user's edit; its own check comes first. A handler that hears of the edit
    // and sets the text (upper-cased, longer) is cut as code is.
    mutable bool refusing = false;
    // Whether the user's edit was refused for the limit.
    mutable bool refused = false;

    State validate(QString &input, int &pos) const override
    {
        const bool refuse = std::exchange(refusing, false);
        const State state = anyKey ? Acceptable : keys.validate(input, pos);
        if (state == Invalid || maxLength <= 0)
            return state;
        const TextLimit::Excess excess = TextLimit::excessBefore(input, pos, maxLength);
        if (excess.isEmpty())
            return state;
        if (refuse) {
            refused = true;
            return Invalid;
        }
        input.remove(excess.start, excess.end - excess.start);
        if (pos >= excess.end)
            pos -= int(excess.end - excess.start);
        else
            pos = qMin(pos, int(input.size()));
        return state;
    }
};

bool isEditMenuKey(QKeyEvent *event)
{
    return event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)
           || event->matches(QKeySequence::Paste);
}

namespace {
struct SelectingKey
{
    QKeySequence::StandardKey select;
    QKeySequence::StandardKey move;
};
// Each key that extends the selection, with the one that moves the cursor the same way.
constexpr SelectingKey SelectingKeys[] = {
    {QKeySequence::SelectNextChar, QKeySequence::MoveToNextChar},
    {QKeySequence::SelectPreviousChar, QKeySequence::MoveToPreviousChar},
    {QKeySequence::SelectNextWord, QKeySequence::MoveToNextWord},
    {QKeySequence::SelectPreviousWord, QKeySequence::MoveToPreviousWord},
    {QKeySequence::SelectNextLine, QKeySequence::MoveToNextLine},
    {QKeySequence::SelectPreviousLine, QKeySequence::MoveToPreviousLine},
    {QKeySequence::SelectNextPage, QKeySequence::MoveToNextPage},
    {QKeySequence::SelectPreviousPage, QKeySequence::MoveToPreviousPage},
    {QKeySequence::SelectStartOfLine, QKeySequence::MoveToStartOfLine},
    {QKeySequence::SelectEndOfLine, QKeySequence::MoveToEndOfLine},
    {QKeySequence::SelectStartOfBlock, QKeySequence::MoveToStartOfBlock},
    {QKeySequence::SelectEndOfBlock, QKeySequence::MoveToEndOfBlock},
    {QKeySequence::SelectStartOfDocument, QKeySequence::MoveToStartOfDocument},
    {QKeySequence::SelectEndOfDocument, QKeySequence::MoveToEndOfDocument},
};
} // namespace

std::optional<QKeyCombination> movingKey(QKeyEvent *event)
{
    for (const SelectingKey &key : SelectingKeys) {
        if (!event->matches(key.select))
            continue;
        const QList<QKeySequence> moves = QKeySequence::keyBindings(key.move);
        if (moves.isEmpty())
            return std::nullopt;
        return moves.first()[0];
    }
    return std::nullopt;
}

bool isMoveKey(QKeyEvent *event)
{
    for (const SelectingKey &key : SelectingKeys) {
        if (event->matches(key.move))
            return true;
    }
    return false;
}

CharacterDeletion characterDeletion(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Backspace
        && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
        return CharacterDeletion::Before;
    if (event->matches(QKeySequence::Delete))
        return CharacterDeletion::After;
    return CharacterDeletion::None;
}

namespace {
// Whether the key types the text it carries (a letter, an accent, a joiner). Backspace,
// Delete, Return, Escape and Ctrl with a letter carry a control character, which is no entry.
bool typesText(QKeyEvent *event)
{
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).category() != QChar::Other_Control;
}

// How far a touch may move and still be a tap: as far as a drag moves before it scrolls.
constexpr qreal TapSlop = 10;
// The room the line edit keeps around its line of text.
constexpr int LineMarginX = 2;
constexpr int LineMarginY = 1;

// Drawn round a picker field while it edits: it takes no typed text, so no cursor shows where
// the user is. In the colour of the picker's bar.
class FocusRing final : public QWidget
{
public:
    explicit FocusRing(QWidget *field)
        : QWidget(field)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0, 122, 255), 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
    }
};
} // namespace

TextField::TextField(QWidget *parent)
    : QLineEdit(parent)
{
    // Not on the press: the field takes the focus itself on a tap (mouseReleaseEvent).
    setFocusPolicy(Qt::TabFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    setDragEnabled(false);
    // Nothing is pasted: not by key, nor dropped.
    setAcceptDrops(false);
    // Accessibility asks a secure field for its own interface.
    static const bool accessible
        = (QAccessible::installFactory(&SecureFieldAccessible::create), true);
    Q_UNUSED(accessible);
    connect(this, &QLineEdit::cursorPositionChanged, this, &TextField::keepCursorBetweenBullets);
    // A secure field draws its own cursor: shown again at every edit and move, as the line
    // edit's is.
    connect(this, &QLineEdit::cursorPositionChanged, this, &TextField::restartBlink);
    connect(this, &QLineEdit::textChanged, this, &TextField::restartBlink);
    // What is typed after a move or a change is judged on its own (the field notes a refusal
    // after the edit that led to it).
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { m_refusal.clear(); });
    connect(this, &QLineEdit::textChanged, this, [this] { m_refusal.clear(); });
}

TextField::~TextField()
{
    delete m_panel;
}

void TextField::contextMenuEvent(QContextMenuEvent *event)
{
    // No field offers cut, copy, paste or select.
    event->accept();
}

void TextField::keyPressEvent(QKeyEvent *event)
{
    if (isEditMenuKey(event)) {
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        // Not through the line edit, which would also offer the selection for the middle
        // button to paste elsewhere.
        event->accept();
        selectAll();
        return;
    }
    const bool wholeLine = event->matches(QKeySequence::DeleteCompleteLine);
    if (wholeLine || event->matches(QKeySequence::DeleteEndOfLine)) {
        // Deleted here: the line edit would cut what it deletes to the clipboard.
        event->accept();
        if (!isReadOnly())
            deleteText(wholeLine ? 0 : cursorPosition(), int(text().size()));
        return;
    }
    if (isSecureTextEntry() && keyStepsBullets(event))
        return;
    if (deletesWholeCharacter(event))
        return;
    if (keepsSelectionIn(event))
        return;
    if (!typesText(event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    enter(event->text(), [this, event](const QString &text) {
        if (text == event->text()) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        // (None of it goes in: the key stays taken.)
        if (text.isEmpty())
            return;
        QKeyEvent less(event->type(),
                       event->key(),
                       event->modifiers(),
                       text,
                       event->isAutoRepeat(),
                       quint16(event->count()));
        QLineEdit::keyPressEvent(&less);
    });
}

bool TextField::keepsSelectionIn(QKeyEvent *event)
{
    // The line edit offers the selection standing after any key it knows to the middle button
    // of every other program (X11's primary selection). The keys that select, bring a
    // selection back or leave one standing are done here; the others (typing, Backspace, a
    // move) end it.
    if (const std::optional<QKeyCombination> move = movingKey(event)) {
        // The cursor moves as the key moves it, with no selection; the selection is drawn
        // from its anchor to where it went.
        const int anchor = selectionAnchor();
        deselect();
        QKeyEvent moved(QEvent::KeyPress, move->key(), move->keyboardModifiers());
        QLineEdit::keyPressEvent(&moved);
        setSelection(anchor, cursorPosition() - anchor);
        event->setAccepted(moved.isAccepted());
        return true;
    }
    const bool redo = event->matches(QKeySequence::Redo);
    if (redo || event->matches(QKeySequence::Undo)) {
        // An undo may select again what it brings back.
        event->accept();
        if (!isReadOnly())
            redo ? QLineEdit::redo() : QLineEdit::undo();
        return true;
    }
    const bool edits = !isReadOnly()
                       && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete
                           || !event->text().isEmpty());
    if (!hasSelectedText() || edits || isMoveKey(event))
        return false;
    // A key that leaves the selection as it stands (Ctrl+Up, a read-only field's Backspace)
    // goes with the selection set aside, which comes back if nothing changed.
    const QString text = this->text();
    const int cursor = cursorPosition();
    const int anchor = selectionAnchor();
    deselect();
    QLineEdit::keyPressEvent(event);
    if (this->text() == text && cursorPosition() == cursor && !hasSelectedText())
        setSelection(anchor, cursor - anchor);
    return true;
}

void TextField::inputMethodEvent(QInputMethodEvent *event)
{
    enter(event->commitString(), [this, event](const QString &commit) {
        if (commit == event->commitString()) {
            QLineEdit::inputMethodEvent(event);
            return;
        }
        QInputMethodEvent less(event->preeditString(), event->attributes());
        less.setCommitString(commit, event->replacementStart(), event->replacementLength());
        QLineEdit::inputMethodEvent(&less);
    });
}

void TextField::enter(const QString &entry, const std::function<void(const QString &)> &edit)
{
    if (entry.isEmpty()) {
        edit(entry);
        return;
    }
    const QString text = this->text();
    const int from = hasSelectedText() ? selectionStart() : cursorPosition();
    const int to = hasSelectedText() ? selectionEnd() : from;
    // What only carries on the character refused here last is refused with it.
    const QString rest
        = hasSelectedText() ? entry : entry.mid(m_refusal.carriedOn(text, from, entry));
    if (rest.isEmpty()) {
        edit(rest);
        return;
    }
    if (maximumLength() <= 0) {
        edit(rest);
        keepCharacterJoined(text, from, to, rest);
        // A screen that keeps the start of the text within a limit of its own cuts it as the
        // field says it changed: what it cut off at the end, typed there (or refused whole, as
        // an accent after the last letter of a full field), counts as refused here, so the
        // rest of that character typed after it is refused too.
        const qsizetype entered = text.size() - (to - from) + rest.size();
        if (to == text.size() && this->text().size() < entered)
            m_refusal.refused(this->text(),
                              cursorPosition(),
                              QString(text.left(from) + rest).mid(this->text().size()));
        return;
    }
    if (!refusesOverLimit([&] { edit(rest); }))
        return;
    // What fits of it goes in, whole characters; nothing that stood before it goes.
    const qsizetype kept = TextLimit::fit(text.left(from), rest, text.mid(to), maximumLength());
    if (kept > 0)
        refusesOverLimit([&] { edit(rest.left(kept)); });
    m_refusal.refused(this->text(), cursorPosition(), rest.mid(kept));
}

void TextField::keepCharacterJoined(const QString &was, int from, int to, const QString &entry)
{
    // A screen's cut ends between two characters: where the entry joined the character before
    // it and no longer fits, the cut takes that character too, which stood in the field
    // before. The field goes back to what it held, and the entry is refused.
    const QString entered = was.left(from) + entry + was.mid(to);
    const Graphemes graphemes(entered);
    if (from == 0 || graphemes.isBoundary(from) || text() == was)
        return;
    const QStringView joined = QStringView(entered).left(graphemes.previous(from));
    if (TextLimit::characterCount(text()) != TextLimit::characterCount(joined))
        return;
    TextLimit::replaceText(this, was);
    setSelection(from, to - from);
}

bool TextField::refusesOverLimit(const std::function<void()> &edit)
{
    m_rules->refusing = true;
    m_rules->refused = false;
    edit();
    m_rules->refusing = false;
    return std::exchange(m_rules->refused, false);
}

void TextField::mousePressEvent(QMouseEvent *event)
{
    // A press is not yet a tap: it may become a drag of the form.
    event->accept();
    m_press.reset();
    if (event->button() == Qt::LeftButton)
        m_press = event->position();
}

void TextField::mouseMoveEvent(QMouseEvent *event)
{
    // No selection by dragging; a touch that moved on is a drag, no tap.
    event->accept();
    if (m_press && (event->position() - *m_press).manhattanLength() > TapSlop)
        m_press.reset();
}

void TextField::mouseReleaseEvent(QMouseEvent *event)
{
    // (The middle button would paste the X11 selection: it does nothing.)
    event->accept();
    const std::optional<QPointF> press = std::exchange(m_press, std::nullopt);
    const QPointF at = event->position();
    if (event->button() != Qt::LeftButton || !press || !rect().contains(at.toPoint())
        || (at - *press).manhattanLength() > TapSlop)
        return;
    // A tap: the focus (which opens an input view), and the cursor where it landed.
    if (!hasFocus() && focusPolicy() != Qt::NoFocus)
        setFocus(Qt::MouseFocusReason);
    if (!hasFocus() || m_inputView)
        return;
    if (!drawsBullets()) {
        setCursorPosition(cursorPositionAt(at.toPoint()));
        return;
    }
    // Between the bullets drawn, not those of the masked layout.
    const Bullets b = layBullets();
    const qsizetype before
        = qBound(qsizetype(0), qRound64((at.x() - b.left) / b.advance), b.graphemes.count());
    setCursorPosition(int(b.graphemes.start(before)));
}

bool TextField::keyStepsBullets(QKeyEvent *event)
{
    // Left to right whatever the script (the line edit would turn the arrows round for a
    // right-to-left text it draws as bullets from the left); a word is the whole password,
    // as the line edit has it.
    const auto is = [event](QKeySequence::StandardKey key) {
        return event->matches(key);
    };
    const Graphemes graphemes(text());
    const int cursor = cursorPosition();
    const int end = int(text().size());
    if (is(QKeySequence::MoveToNextChar))
        moveCursorTo(hasSelectedText() ? selectionEnd() : int(graphemes.next(cursor)), false);
    else if (is(QKeySequence::MoveToPreviousChar))
        moveCursorTo(hasSelectedText() ? selectionStart() : int(graphemes.previous(cursor)), false);
    else if (is(QKeySequence::SelectNextChar))
        moveCursorTo(int(graphemes.next(cursor)), true);
    else if (is(QKeySequence::SelectPreviousChar))
        moveCursorTo(int(graphemes.previous(cursor)), true);
    else if (is(QKeySequence::MoveToNextWord) || is(QKeySequence::SelectNextWord))
        moveCursorTo(end, is(QKeySequence::SelectNextWord));
    else if (is(QKeySequence::MoveToPreviousWord) || is(QKeySequence::SelectPreviousWord))
        moveCursorTo(0, is(QKeySequence::SelectPreviousWord));
    else if (isReadOnly() || hasSelectedText())
        return false; // the line edit deletes a selection (bullets whole) or nothing
    else if (is(QKeySequence::DeleteStartOfWord))
        deleteText(0, cursor);
    else if (is(QKeySequence::DeleteEndOfWord))
        deleteText(cursor, end);
    else
        return false;
    event->accept();
    return true;
}

bool TextField::deletesWholeCharacter(QKeyEvent *event)
{
    // The line edit's Backspace takes one code point: a flag's second letter, a skin tone, an
    // accent, and leaves the rest of the character. (A selection is the line edit's to
    // delete: it holds whole characters.)
    const CharacterDeletion deletion = characterDeletion(event);
    if (deletion == CharacterDeletion::None || isReadOnly() || hasSelectedText())
        return false;
    const Graphemes graphemes(text());
    const int cursor = cursorPosition();
    if (deletion == CharacterDeletion::Before)
        deleteText(int(graphemes.previous(cursor)), cursor);
    else
        deleteText(cursor, int(graphemes.next(cursor)));
    event->accept();
    return true;
}

void TextField::moveCursorTo(int position, bool mark)
{
    if (!mark) {
        setCursorPosition(position);
        return;
    }
    const int anchor = selectionAnchor();
    setSelection(anchor, position - anchor);
}

int TextField::selectionAnchor() const
{
    if (!hasSelectedText())
        return cursorPosition();
    return cursorPosition() == selectionStart() ? selectionEnd() : selectionStart();
}

void TextField::deleteText(int from, int to)
{
    if (from >= to)
        return;
    setSelection(from, to - from);
    del();
}

void TextField::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click would select a word: the phone's field offers no selection.
    event->accept();
}

bool TextField::drawsBullets() const
{
    return isSecureTextEntry() && !text().isEmpty();
}

TextField::Bullets TextField::layBullets() const
{
    // The line as the line edit lays it out, in the contents less the margins.
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    Bullets b;
    b.clip = contentsRoom(panel);
    const QFontMetrics metrics = fontMetrics();
    const int height = metrics.height();
    int top = b.clip.y() + (b.clip.height() - height + 1) / 2;
    if (alignment() & Qt::AlignTop)
        top = b.clip.y() + LineMarginY;
    else if (alignment() & Qt::AlignBottom)
        top = b.clip.bottom() + 1 - height - LineMarginY;
    b.line = QRect(b.clip.x() + LineMarginX, top, b.clip.width() - 2 * LineMarginX, height);
    // The layout's line: its baseline where the rounded ascent puts it, its height (the
    // cursor's) unrounded.
    const QFontMetricsF exact(font());
    b.baseline = top + metrics.ascent();
    b.cursor = QRectF(0, b.baseline - exact.ascent(), 0, exact.ascent() + exact.descent());
    b.cursorWidth = style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this);
    b.bullet = bulletCharacter(panel);
    b.advance = exact.horizontalAdvance(b.bullet);
    b.graphemes = Graphemes(text());

    // Aligned as asked when all fit, else scrolled as little as keeps the cursor in sight,
    // as the line edit scrolls its text.
    const qreal used = b.graphemes.count() * b.advance + 1;
    const qreal room = b.line.width();
    const qreal cursor = b.graphemes.before(cursorPosition()) * b.advance;
    if (used <= room) {
        m_bulletScroll = 0;
        if (alignment() & Qt::AlignRight)
            m_bulletScroll = used - room + 1;
        else if (alignment() & Qt::AlignHCenter)
            m_bulletScroll = (used - room) / 2;
    } else if (cursor - m_bulletScroll >= room) {
        m_bulletScroll = cursor - room + 1;
    } else if (cursor < m_bulletScroll) {
        m_bulletScroll = cursor;
    } else if (used - m_bulletScroll < room) {
        m_bulletScroll = used - room + 1;
    }
    b.left = b.line.x() - m_bulletScroll;
    return b;
}

QChar TextField::bulletCharacter(const QStyleOptionFrame &panel) const
{
    return QChar(style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &panel, this));
}

void TextField::paintBullets(QPainter &p)
{
    const Bullets b = layBullets();
    p.setClipRect(b.clip);
    const QString shown(b.graphemes.count(), b.bullet);
    p.setFont(font());
    p.setPen(palette().color(QPalette::Text));
    p.drawText(QPointF(b.left, b.baseline), shown);
    if (hasSelectedText()) {
        const qreal from = b.x(selectionStart());
        const QRectF selected(from, b.cursor.y(), b.x(selectionEnd()) - from, b.cursor.height());
        p.fillRect(selected, palette().brush(QPalette::Highlight));
        p.save();
        p.setClipRect(selected, Qt::IntersectClip);
        p.setPen(palette().color(QPalette::HighlightedText));
        p.drawText(QPointF(b.left, b.baseline), shown);
        p.restore();
    }
    // The cursor blinks as the line edit's does (which blinks where its own layout puts it).
    if (hasFocus() && !isReadOnly() && m_cursorShown)
        p.fillRect(b.caret(cursorPosition()), palette().brush(QPalette::Text));
}

void TextField::restartBlink()
{
    m_cursorShown = true;
    const int flash = QApplication::cursorFlashTime();
    const bool blinks = isSecureTextEntry() && hasFocus() && !isReadOnly() && flash > 0;
    if (blinks || m_blink) {
        Scheduler &scheduler = Environment::current().scheduler();
        scheduler.cancel(m_blink);
        m_blink = 0;
        if (blinks) {
            m_blink = scheduler.every(flash / 2, this, [this] {
                m_cursorShown = !m_cursorShown;
                if (drawsBullets())
                    update();
            });
        }
    }
    if (drawsBullets())
        update();
}

void TextField::keepCursorBetweenBullets(int from, int to)
{
    if (!isSecureTextEntry())
        return;
    const Graphemes graphemes(text());
    if (!graphemes.isBoundary(to))
        moveCursorTo(int(to > from ? graphemes.next(to) : graphemes.previous(to)),
                     hasSelectedText());
}

void TextField::setPlaceholderFont(const QFont &font)
{
    if (!m_placeholderFont) {
        m_textFont = this->font();
        connect(this, &QLineEdit::textChanged, this, &TextField::followPlaceholderFont);
    }
    m_placeholderFont = font;
    followPlaceholderFont();
}

void TextField::followPlaceholderFont()
{
    // The field draws its placeholder in its own font: while it is empty, that is the
    // placeholder's.
    setFont(text().isEmpty() ? *m_placeholderFont : m_textFont);
}

void TextField::setLeftView(QWidget *view)
{
    if (m_left && m_left != view)
        delete m_left;
    m_left = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    relayoutSideViews();
}

void TextField::setRightView(QWidget *view)
{
    if (m_right && m_right != view)
        delete m_right;
    m_right = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    relayoutSideViews();
}

void TextField::relayoutSideViews()
{
    int left = 0;
    int right = 0;
    if (m_left) {
        QSize s = m_left->size().isEmpty() ? m_left->sizeHint() : m_left->size();
        s.setHeight(qMin(s.height(), height()));
        m_left->setGeometry(0, (height() - s.height()) / 2, s.width(), s.height());
        left = s.width();
    }
    if (m_right) {
        QSize s = m_right->size().isEmpty() ? m_right->sizeHint() : m_right->size();
        s.setHeight(qMin(s.height(), height()));
        m_right->setGeometry(
            width() - s.width(), (height() - s.height()) / 2, s.width(), s.height());
        right = s.width();
    }
    setTextMargins(left, 0, right, 0);
}

void TextField::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    relayoutSideViews();
}

bool TextField::showsItsStart() const
{
    // A field that is not typed into (read-only, or filled by its picker) shows its text as a
    // label does while it is not edited: its start, ending in "…" where the field is too
    // narrow. The line edit would show the end, where its cursor is.
    return (isReadOnly() || m_inputView) && !hasFocus() && echoMode() == QLineEdit::Normal
           && !text().isEmpty();
}

QRect TextField::contentsRoom(const QStyleOptionFrame &panel) const
{
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
        .marginsRemoved(textMargins());
}

QRect TextField::textRoom() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    // Where the line edit draws its text: inside its contents and margins, a little in from
    // either side.
    return contentsRoom(panel).adjusted(LineMarginX, 0, -LineMarginX, 0);
}

QString TextField::shownText() const
{
    if (isSecureTextEntry()) {
        QStyleOptionFrame panel;
        initStyleOption(&panel);
        return QString(Graphemes(text()).count(), bulletCharacter(panel));
    }
    if (!showsItsStart())
        return text();
    return TruncatingLabel::elidedLine(text(), font(), textRoom().width());
}

void TextField::paintEvent(QPaintEvent *event)
{
    const bool bullets = drawsBullets();
    if (!bullets && !showsItsStart()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    if (bullets) {
        paintBullets(painter);
        return;
    }
    const QRect room = textRoom();
    painter.setClipRect(room);
    painter.setPen(palette().color(QPalette::Text));
    // Left to right, as its start was measured.
    painter.drawText(
        room, int(alignment()) | Qt::TextSingleLine | Qt::TextForceLeftToRight, shownText());
}

QVariant TextField::inputMethodQuery(Qt::InputMethodQuery query) const
{
    return inputMethodQuery(query, QVariant());
}

QVariant TextField::inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const
{
    if (!isSecureTextEntry())
        return QLineEdit::inputMethodQuery(query, argument);
    // The input method learns nothing of a password (its hints still say it is one), only
    // where the drawn cursor stands, to put its window beside it.
    switch (query) {
    case Qt::ImSurroundingText:
    case Qt::ImCurrentSelection:
    case Qt::ImTextBeforeCursor:
    case Qt::ImTextAfterCursor:
        return QString();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
    case Qt::ImAbsolutePosition:
        return 0;
    case Qt::ImCursorRectangle:
        return layBullets().caret(cursorPosition()).toAlignedRect();
    case Qt::ImAnchorRectangle:
        return layBullets().caret(selectionAnchor()).toAlignedRect();
    default:
        return QLineEdit::inputMethodQuery(query, argument);
    }
}

void TextField::setSecureTextEntry(bool secure)
{
    if (secure == isSecureTextEntry())
        return;
    setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
    // Accessibility keeps the interface it made for the field: the next one asked for is
    // that of the new kind.
    if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(this))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(accessible));
}

void TextField::setKeyboardType(Keyboard keyboard)
{
    m_keyboard = keyboard;
    QString pattern;
    switch (keyboard) {
    case Keyboard::Default:
        break;
    case Keyboard::NumberPad:
        pattern = QStringLiteral("[0-9]*");
        break;
    case Keyboard::DecimalPad:
        pattern = QStringLiteral("[0-9.]*");
        break;
    case Keyboard::PhonePad:
        pattern = QStringLiteral("[0-9+*#]*");
        break;
    case Keyboard::NumbersAndPunctuation:
        pattern = QStringLiteral("[0-9\\p{P}\\p{S} ]*");
        break;
    }
    TextFieldRules *r = rules();
    r->anyKey = pattern.isEmpty();
    r->keys.setRegularExpression(QRegularExpression(pattern));
}

void TextField::setMaximumLength(int length)
{
    rules()->maxLength = qMax(0, length);
    // A limit set later holds at once.
    if (length > 0 && TextLimit::characterCount(text()) > length)
        setText(TextLimit::left(text(), length));
}

int TextField::maximumLength() const
{
    return m_rules ? m_rules->maxLength : 0;
}

TextFieldRules *TextField::rules()
{
    if (!m_rules) {
        m_rules = new TextFieldRules(this);
        setValidator(m_rules);
    }
    return m_rules;
}

void TextField::setInputView(QWidget *view)
{
    m_inputView = view;
    // The picker stands in place of the keyboard: only the picker writes the field, so a key
    // typed on the desktop's keyboard cannot show a choice that is not the one sent.
    setReadOnly(view != nullptr);
    if (view && !view->parent())
        view->setParent(this), view->hide();
}

void TextField::setInputAccessoryView(QWidget *view)
{
    m_accessory = view;
    if (view && !view->parent())
        view->setParent(this), view->hide();
}

QWidget *TextField::inputAccessoryView() const
{
    return m_accessory;
}

bool TextField::isInputPanelVisible() const
{
    return m_panel && m_panel->isVisible();
}

bool TextField::shouldBeginEditing() const
{
    return !m_shouldBegin || m_shouldBegin();
}

namespace {
// The field that is editing now: the phone has one first responder at a time.
QPointer<TextField> s_editingField;
} // namespace

void TextField::becomeFirstResponder()
{
    if (m_editing)
        return;
    if (!shouldBeginEditing())
        return;
    // The focus arriving now has been asked about already.
    m_asked = true;
    setFocus(Qt::OtherFocusReason);
    m_asked = false;
    // Offscreen or inactive windows give no focus: still act as the phone would.
    if (!hasFocus())
        beginEditing();
}

void TextField::focusByTab(Qt::FocusReason reason)
{
    m_tabbed = true;
    setFocus(reason);
    m_tabbed = false;
}

void TextField::resignFirstResponder()
{
    if (hasFocus())
        clearFocus();
    m_resumes = false;
    endEditing();
}

void TextField::beginEditing()
{
    if (s_editingField && s_editingField != this)
        s_editingField->resignFirstResponder();
    s_editingField = this;
    showPanel();
    if (m_editing)
        return;
    m_editing = true;
    updateFocusRing();
    Q_EMIT editingDidBegin();
}

void TextField::endEditing()
{
    if (s_editingField == this)
        s_editingField = nullptr;
    hidePanel();
    if (!m_editing)
        return;
    m_editing = false;
    updateFocusRing();
    Q_EMIT editingDidEnd();
}

void TextField::updateFocusRing()
{
    const bool shown = m_editing && m_inputView;
    if (shown && !m_focusRing)
        m_focusRing = new FocusRing(this);
    if (!m_focusRing)
        return;
    m_focusRing->setGeometry(rect());
    m_focusRing->raise();
    m_focusRing->setVisible(shown);
}

void TextField::focusInEvent(QFocusEvent *event)
{
    // A picker opens on a tap, by Tab or when asked for. Focus that only passes by (the window
    // active again after a dialog, a screen's first focus, a neighbour hiding) goes back; the
    // focus a modal's own field took, given back as the modal is answered, opens it again.
    // No field takes the first focus of a window that becomes active (keys typed before the
    // user taps a field reach none); the one that had it as the window went inactive does.
    const bool hadWindowFocus = std::exchange(m_hadWindowFocus, false);
    const Qt::FocusReason reason = event->reason();
    const bool resumes = std::exchange(m_resumes, false) && reason != Qt::ActiveWindowFocusReason
                         && reason != Qt::PopupFocusReason;
    const bool passing
        = (m_inputView && !m_asked && !m_tabbed && !resumes && reason != Qt::MouseFocusReason)
          || (reason == Qt::ActiveWindowFocusReason && !hadWindowFocus);
    if (passing || (!m_asked && !shouldBeginEditing())) {
        // Refused: give the focus back without ever having begun editing.
        m_refusing = true;
        clearFocus();
        m_refusing = false;
        event->accept();
        return;
    }
    const bool hadSelection = hasSelectedText();
    QLineEdit::focusInEvent(event);
    // Focus that arrives by itself (a new screen's first field) or by the tab key selects
    // the whole text on the desktop, so the first key would replace it: the phone's field
    // keeps its text and puts the cursor at its end.
    if (!hadSelection && hasSelectedText())
        deselect();
    restartBlink();
    beginEditing();
}

void TextField::focusOutEvent(QFocusEvent *event)
{
    if (m_refusing) {
        // The focus of a refused edit leaves again: editing never began.
        QWidget::focusOutEvent(event);
        return;
    }
    QLineEdit::focusOutEvent(event);
    restartBlink();
    m_hadWindowFocus = event->reason() == Qt::ActiveWindowFocusReason;
    m_resumes = m_editing && m_inputView && !m_hadWindowFocus && ModalStack::covers(this);
    // The picker taking a click does not end editing.
    QWidget *focus = QApplication::focusWidget();
    if (m_panel && focus && m_panel->isAncestorOf(focus))
        return;
    endEditing();
}

void TextField::hideEvent(QHideEvent *event)
{
    QLineEdit::hideEvent(event);
    // The field's screen went (another one pushed over it): editing ends and the picker goes
    // with it, also where the window gives no focus that could leave.
    if (!event->spontaneous() && (m_editing || isInputPanelVisible()))
        resignFirstResponder();
}

void TextField::showPanel()
{
    if (!m_inputView)
        return;
    QWidget *host = window();
    if (!m_panel) {
        m_panel = new QWidget(host);
        m_panel->setObjectName(QStringLiteral("inputPanel"));
        m_panel->setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(m_panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // Only a bar the screen gave goes above the picker.
        if (m_accessory) {
            layout->addWidget(m_accessory);
            m_accessory->show();
        }
        layout->addWidget(m_inputView);
        m_inputView->show();
    }
    const int bar = m_accessory ? m_accessory->sizeHint().height() : 0;
    const int h = bar + m_inputView->sizeHint().height();
    const QRect target(0, host->height() - h, host->width(), h);
    // Over the field's screen, beneath an alert that shows over it: a reply that focuses the
    // field meanwhile opens a panel that waits for the alert to be answered.
    ModalStack::raise(m_panel, this);
    if (m_panel->isVisible() && m_panel->geometry() == target)
        return;
    if (!m_panel->isVisible())
        m_panel->setGeometry(target.translated(0, h));
    m_panel->show();
    Animator::cancel(m_panelAnimation);
    m_panelAnimation = ViewAnimation(AnimationOptions{250, 0, AnimationCurve::EaseOut})
                           .frame(m_panel, target)
                           .start();
}

void TextField::hidePanel()
{
    if (!m_panel || !m_panel->isVisible())
        return;
    QPointer<QWidget> panel = m_panel;
    // A picker opened again while it slides away stays open.
    Animator::cancel(m_panelAnimation);
    m_panelAnimation = ViewAnimation(AnimationOptions{250, 0, AnimationCurve::EaseIn})
                           .frame(panel,
                                  QRect(panel->x(),
                                        panel->parentWidget()->height(),
                                        panel->width(),
                                        panel->height()))
                           .start([panel](bool finished) {
                               if (panel && finished)
                                   panel->hide();
                           });
}
