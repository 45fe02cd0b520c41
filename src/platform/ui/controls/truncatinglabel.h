#pragma once

#include <QLabel>

// A one-line label of plain text that ends in "…" when the text is wider than the label, as
// the carousels' title lines and the headline strip show outside text.
class TruncatingLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TruncatingLabel(QWidget *parent = nullptr);
    TruncatingLabel(int pixelSize, const QColor &color, QWidget *parent = nullptr);

    void setTextColor(const QColor &color);

    // The text as drawn now, shortened to the label's width.
    QString shownText() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
