#pragma once

#include "platform/ui/controls/graphemes.h"
#include "platform/ui/controls/textlimit.h"

#include <QLineEdit>
#include <QPointer>

#include <functional>
#include <optional>

class QInputMethodEvent;
class QKeyEvent;
class QPainter;
class QStyleOptionFrame;
class TextFieldRules;

// Copy, cut and paste: the edit menu's keys, which the text inputs refuse. Select-all is not
// one of them: it selects all, and what is typed next takes its place.
bool isEditMenuKey(QKeyEvent *event);
// For a key that extends the selection (Shift+Left, Shift+End), the key that moves the cursor
// the same way (Left, End) as the platform binds it; none for any other key.
std::optional<QKeyCombination> movingKey(QKeyEvent *event);
// Whether the key moves the cursor (Left, End, Ctrl+Right), ending a selection.
bool isMoveKey(QKeyEvent *event);
// Backspace and Delete as they take one character, before or after the cursor (not a word, nor
// an undo); None for any other key.
enum class CharacterDeletion { None, Before, After };
CharacterDeletion characterDeletion(QKeyEvent *event);

// A one-line text field as the phone has it: no edit menu (no cut, copy or paste), views on
// the left and right, secure entry, keyboard kinds as input rules, a maximum length, and an
// input view (a picker), with the bar its screen gives above it, in place of the keyboard. One
// field edits at a time: a field that begins editing ends the other's.
//
// A selection stays in the field: it shows, and typing or Backspace replaces it, but no key
// offers it to other programs (X11's primary selection, which the middle button pastes).
// Backspace and Delete take the whole character (grapheme) before or after the cursor.
//
// A secure field draws one bullet for each character a user counts (a grapheme: 👍🏽 is one),
// and its cursor, selection, keys and taps step whole bullets. The bullets carry no
// direction, so it is left to right whatever the script of its text: the right arrow moves
// the cursor one bullet right. What it shows (shownText()), what the input method is told and
// what accessibility reads are those bullets: none of them learns its text.
//
// The field takes the focus on a tap (a press and a release in place), as the phone's does,
// not on the press: a drag that starts on it scrolls its form and leaves it as it was. A tap
// puts the cursor where it landed. The field selects nothing by dragging.
//
// A field with an input view opens it only when the user taps or tabs to it, or a screen asks
// (becomeFirstResponder()): focus that merely arrives (the window coming back after a dialog,
// a new screen's first focus, a neighbour hiding) is given back and opens nothing; the focus
// that an alert's own field took and gives back when answered opens it again. No field
// takes the first focus of a window that becomes active: keys typed before the user taps a
// field reach none.
class TextField : public QLineEdit
{
    Q_OBJECT
public:
    enum class Keyboard { Default, NumberPad, DecimalPad, PhonePad, NumbersAndPunctuation };

    explicit TextField(QWidget *parent = nullptr);
    ~TextField() override;

    void setLeftView(QWidget *view);
    QWidget *leftView() const { return m_left; }
    void setRightView(QWidget *view);
    QWidget *rightView() const { return m_right; }
    void setSecureTextEntry(bool secure);
    bool isSecureTextEntry() const { return echoMode() == QLineEdit::Password; }
    void setKeyboardType(Keyboard keyboard);
    Keyboard keyboardType() const { return m_keyboard; }
    // No more than this many code points, however text comes in (typed key by key, committed
    // by the input method, set from code): what came in last gives way, a character of several
    // (a flag, 👍🏽) whole or not at all. 0: no limit.
    void setMaximumLength(int length);
    int maximumLength() const;
    // The placeholder in a font of its own; typed text keeps the field's font.
    void setPlaceholderFont(const QFont &font);
    QFont placeholderFont() const { return m_placeholderFont.value_or(font()); }

    // Shown at the bottom of the window while the field has focus; the field does not own it
    // until then. A field with an input view takes no typed text.
    void setInputView(QWidget *view);
    QWidget *inputView() const { return m_inputView; }
    // The bar above the input view; none by default.
    void setInputAccessoryView(QWidget *view);
    QWidget *inputAccessoryView() const;
    bool isInputPanelVisible() const;
    // What shows the input view and its bar at the bottom of the window; null until it first
    // shows.
    QWidget *inputPanel() const { return m_panel; }
    bool isEditing() const { return m_editing; }

    // Asked before editing begins (a tap on the field, becomeFirstResponder()); a false
    // answer keeps the field from editing and its input view closed. None lets every edit
    // begin.
    void setShouldBeginEditing(std::function<bool()> hook) { m_shouldBegin = std::move(hook); }
    bool shouldBeginEditing() const;

    // What the field shows of its text: all of it, scrolled to the cursor, while it is typed
    // into; its start, ending in "…" where the field is too narrow, while it is read-only or
    // filled by its picker and not being edited. A secure field's bullets.
    QString shownText() const;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    // The input method's way to ask the focused field: the same answers.
    Q_INVOKABLE QVariant inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const;

    void becomeFirstResponder();
    // Tab or Shift+Tab brought the user here: the field takes the focus as on a tap (its
    // picker opens), unless it would not begin editing.
    void focusByTab(Qt::FocusReason reason);
    void resignFirstResponder();

Q_SIGNALS:
    void editingDidBegin();
    void editingDidEnd();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Where a secure field draws its bullets, one a grapheme: the line edit masks every UTF-16
    // unit, which shows two for an emoji and four for one with a skin tone.
    struct Bullets
    {
        QRect clip; // the text's room
        QRect line;
        int baseline = 0;
        QRectF cursor; // the height the cursor and a selection take
        int cursorWidth = 1;
        QChar bullet;
        qreal advance = 0;
        qreal left = 0; // where the first bullet starts, scrolled to show the cursor
        Graphemes graphemes;

        // Where a cursor at `position` of the text stands, and what it takes when drawn
        // there.
        qreal x(qsizetype position) const { return left + graphemes.before(position) * advance; }
        QRectF caret(qsizetype position) const
        {
            return QRectF(x(position), cursor.y(), cursorWidth, cursor.height());
        }
    };
    bool drawsBullets() const;
    Bullets layBullets() const;
    QChar bulletCharacter(const QStyleOptionFrame &panel) const;
    // The keys that move in a secure field bullet by bullet, and delete a word (the whole
    // password); false for the others.
    bool keyStepsBullets(QKeyEvent *event);
    // Backspace and Delete, which take the whole character before or after the cursor; false
    // for the other keys.
    bool deletesWholeCharacter(QKeyEvent *event);
    // Moves the cursor, extending the selection from its anchor when `mark` is set.
    void moveCursorTo(int position, bool mark);
    // The end of the selection the cursor is not at; the cursor without one.
    int selectionAnchor() const;
    // Deletes [from, to) as the user's edit.
    void deleteText(int from, int to);
    // Keeps the cursor of a secure field between bullets, where the line edit's masked
    // layout would let it stop inside a character.
    void keepCursorBetweenBullets(int from, int to);
    void restartBlink();
    // The keys that would leave a selection standing for the line edit to offer to other
    // programs: done here (true), or left to the line edit (false).
    bool keepsSelectionIn(QKeyEvent *event);
    // Puts in `entry`, typed or committed by the user, by `edit` (the key or commit that
    // carries the text given): within the maximum length, whole characters only.
    void enter(const QString &entry, const std::function<void(const QString &)> &edit);
    // After the user's `entry` went in between `from` and `to` of `was` (the text before it),
    // in a field that a screen keeps within a limit of its own: puts `was` back where the
    // screen's cut took the character that the entry joined.
    void keepCharacterJoined(const QString &was, int from, int to, const QString &entry);
    // Runs the user's `edit`, refused whole if it would pass the maximum length; whether it
    // was.
    bool refusesOverLimit(const std::function<void()> &edit);
    void paintBullets(QPainter &painter);
    bool showsItsStart() const;
    // The field's contents less its text margins: where its line lies.
    QRect contentsRoom(const QStyleOptionFrame &panel) const;
    // Where its line of text is drawn.
    QRect textRoom() const;
    void relayoutSideViews();
    void followPlaceholderFont();
    void beginEditing();
    void endEditing();
    void updateFocusRing();
    void showPanel();
    void hidePanel();
    TextFieldRules *rules();
    QPointer<QWidget> m_left;
    QPointer<QWidget> m_right;
    QPointer<QWidget> m_inputView;
    QPointer<QWidget> m_accessory;
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_focusRing;
    quint64 m_panelAnimation = 0;
    Keyboard m_keyboard = Keyboard::Default;
    TextFieldRules *m_rules = nullptr;
    std::optional<QFont> m_placeholderFont;
    QFont m_textFont;
    std::function<bool()> m_shouldBegin;
    std::optional<QPointF> m_press; // where a touch that may still be a tap went down
    bool m_asked = false;
    bool m_tabbed = false;
    bool m_refusing = false;
    TextLimit::Refusal m_refusal;
    // The field had the focus as its window went inactive: it takes it back as the window
    // comes back.
    bool m_hadWindowFocus = false;
    // Its picker was open as a modal's own field took the focus: the focus coming back from
    // the modal opens it again.
    bool m_resumes = false;
    bool m_editing = false;
    // Kept from one layout of the bullets to the next, as the line edit keeps its scroll.
    mutable qreal m_bulletScroll = 0;
    // The blink of the cursor a secure field draws itself.
    quint64 m_blink = 0;
    bool m_cursorShown = true;
};
