#pragma once

#include <QPlainTextEdit>

// A multi-line text view with a placeholder and no edit menu.
class TextView : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TextView(QWidget *parent = nullptr);
    QString text() const { return toPlainText(); }
    void setText(const QString &text) { setPlainText(text); }
    void setPlaceholder(const QString &text) { setPlaceholderText(text); }
    // Longer input is cut at this many characters (0: no limit).
    void setMaximumLength(int length) { m_maxLength = length; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_maxLength = 0;
};
