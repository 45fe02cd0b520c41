#pragma once

#include "platform/ui/controls/textlimit.h"

#include <QPlainTextEdit>
#include <QPointF>

#include <optional>

// A multi-line text view with a placeholder and no edit menu: nothing is copied out of it or
// pasted into it, by key, middle click or drop (Ctrl+A selects all), and its maximum length
// holds however text comes in (keys, the input method, text set from code).
//
// A selection stays in the view: keys and the mouse select (a drag, a double click a word, a
// triple click a line), and typing or Backspace replaces it, but nothing offers it to other
// programs, neither X11's primary selection (which the middle button pastes) nor a drag.
// Backspace and Delete take the whole character (grapheme) before or after the cursor.
class TextView : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TextView(QWidget *parent = nullptr);
    QString text() const { return toPlainText(); }
    void setText(const QString &text) { setPlainText(text); }
    void setPlaceholder(const QString &text) { setPlaceholderText(text); }
    // No more than this many code points, however text comes in: what came in last gives
    // way, a character of several (a flag, 👍🏽) whole or not at all (0: no limit).
    void setMaximumLength(int length);
    int maximumLength() const { return m_maxLength; }

protected:
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // Paste, the middle click's selection and drops all come through here.
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void selectByMouseHere();
    // Backspace and Delete, which take the whole character before or after the cursor; false
    // for the other keys.
    bool deletesWholeCharacter(QKeyEvent *event);
    void holdMaximumLength();
    int m_maxLength = 0;
    bool m_cutting = false;
    // A key or the input method is putting the user's text in.
    bool m_typing = false;
    // The text as it stood after its last change: what the user's edit put in is the
    // difference.
    QString m_held;
    TextLimit::Refusal m_refusal;
    // A drag of the left button selects from here; none after a double or triple click,
    // whose word or line stays selected.
    std::optional<int> m_dragAnchor;
    // Where and when the last double click was: a press there soon after selects the line.
    std::optional<QPointF> m_doubleClickAt;
    quint64 m_doubleClickTime = 0;
};
