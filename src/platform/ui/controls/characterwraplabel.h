#pragma once

#include <QLabel>

// A label of plain text on any number of lines that breaks its lines at any character, as a
// phone's label with character wrapping does: a long run of letters or digits (a document or
// mail number, an address without blanks) wraps inside the label, where a word-wrapped
// QLabel lets it run past the edge. The text is laid out left to right.
class CharacterWrapLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CharacterWrapLabel(QWidget *parent = nullptr);

    // The flags the label draws with for `alignment`; measuring a text with them gives the
    // height the label needs for it.
    static int textFlags(Qt::Alignment alignment);

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
