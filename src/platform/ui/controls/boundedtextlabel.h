#pragma once

#include <QLabel>
#include <QStringList>
#include <QTextOption>

#include <memory>

// A label of plain text on as many lines as its height holds, as a phone's label of any number
// of lines: lines break between words, or inside a word wider than the label (or, in the
// character-wrapping mode, at any character), and where the text goes on past the last line
// that fits, that line ends in "…". The label never draws outside its own rectangle. Only the
// lines that can show are laid out, so a value of a hundred thousand characters costs what its
// first few lines cost; and the lines shown are kept until the text, the font, the alignment
// or the size changes, so a repaint lays out nothing.
class BoundedTextLabel : public QLabel
{
    Q_OBJECT
public:
    explicit BoundedTextLabel(QWidget *parent = nullptr);
    ~BoundedTextLabel() override;

    // Between words (the default) or at any character.
    void setWrapMode(QTextOption::WrapMode mode);
    QTextOption::WrapMode wrapMode() const { return m_wrapMode; }

    // The height of `text` in `font` on lines `width` wide, counting only the lines that fit
    // within `limit`: never more than `limit`, and 0 for an empty text.
    static qreal measuredHeight(const QString &text,
                                const QFont &font,
                                qreal width,
                                qreal limit,
                                QTextOption::WrapMode mode
                                = QTextOption::WrapAtWordBoundaryOrAnywhere);

    // The lines drawn in the label's present size, the last one elided when the text is cut.
    QStringList shownLines() const;

    // A long text's hint is measured on its first few hundred characters: the label shows no
    // more than its size holds, and QLabel's own hints would lay out all of it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // What the size hints measure of a longer text.
    static constexpr qsizetype HintLength = 256;

    void paintEvent(QPaintEvent *event) override;

private:
    struct Shown;
    const Shown &shown() const;

    QTextOption::WrapMode m_wrapMode = QTextOption::WrapAtWordBoundaryOrAnywhere;
    mutable std::unique_ptr<Shown> m_shown;
};
