#pragma once

#include <QLabel>

#include <optional>

// A one-line label of plain text that ends in "…" when the text is wider than the label, as
// a phone's label does: the carousels' title lines, the headline strip, and the one-line
// values of rows that do not grow. The text keeps its whole value; only what is drawn is
// shortened. One that shrinks to fit first draws its text in a smaller font, down to half its
// size, and ends in "…" only beyond that. With word wrap on it draws as a plain label.
//
// Only as much of the text is measured as the label can show, and what it shows is kept until
// the text, the font or the width changes: a value of a hundred thousand characters costs what
// its first line costs, once.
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
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // `text` on one line (line breaks become blanks) in `font`, ending in "…" where it is
    // wider than `width`; only its start is measured.
    static QString elidedLine(const QString &text, const QFont &font, int width);
    // `line` as it is where it fits `width`, laid out left to right in `font` as server text
    // is; else a start of it, cut between characters a user counts, that fits with "…" after
    // it. All of `line` is measured.
    static QString elided(const QString &line, const QFont &font, qreal width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Shown
    {
        QString text;
        QFont font;
        int width = 0;
        bool shrinks = false;
        QFont shownFont;
        QString shownText;
    };
    const Shown &shown() const;

    bool m_shrinks = false;
    mutable std::optional<Shown> m_shown;
};
