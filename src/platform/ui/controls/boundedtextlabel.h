#pragma once

#include <QLabel>
#include <QStringList>

// A label of plain text on as many lines as its height holds, as a phone's label of any number
// of lines: lines break between words, or inside a word wider than the label, and where the
// text goes on past the last line that fits, that line ends in "…". The label never draws
// outside its own rectangle. Only the lines that can show are laid out, so a value of a
// hundred thousand characters costs what its first few lines cost.
class BoundedTextLabel : public QLabel
{
    Q_OBJECT
public:
    explicit BoundedTextLabel(QWidget *parent = nullptr);

    // The height of `text` in `font` on lines `width` wide, counting only the lines that fit
    // within `limit`: never more than `limit`, and 0 for an empty text.
    static qreal measuredHeight(const QString &text, const QFont &font, qreal width, qreal limit);

    // The lines drawn in the label's present size, the last one elided when the text is cut.
    QStringList shownLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
