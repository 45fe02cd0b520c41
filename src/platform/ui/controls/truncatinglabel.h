#pragma once

#include <QLabel>

// A one-line label of plain text that ends in "…" when the text is wider than the label, as
// a phone's label does: the carousels' title lines, the headline strip, and the one-line
// values of rows that do not grow. The text keeps its whole value; only what is drawn is
// shortened. One that shrinks to fit first draws its text in a smaller font, down to half its
// size, and ends in "…" only beyond that. With word wrap on it draws as a plain label.
class TruncatingLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TruncatingLabel(QWidget *parent = nullptr);
    TruncatingLabel(int pixelSize, const QColor &color, QWidget *parent = nullptr);

    void setTextColor(const QColor &color);
    void setShrinksToFit(bool on);
    bool shrinksToFit() const { return m_shrinks; }

    // The font and the text as drawn now, fitted to the label's width.
    QFont shownFont() const;
    QString shownText() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString oneLine() const;
    bool m_shrinks = false;
};
