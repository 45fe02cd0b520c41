#pragma once

#include <QLabel>
#include <QStringList>
#include <QTextOption>

#include <memory>

class GlyphInk;
class WrappedText;

// A label of plain text on as many lines as its height holds, as a phone's label of any number
// of lines: lines break between words, or inside a word wider than the label (or, in the
// character-wrapping mode, at any character), and where the text goes on past the last line
// that fits, that line ends in "…". The label never draws outside its own rectangle. Only the
// lines that can show are laid out, so a value of a hundred thousand characters costs what its
// first few lines cost; the lines shown are kept, shaped, until the text, the font, the
// alignment or the size changes, so a repaint lays out nothing; and the lines laid out at a
// width serve its measures and its drawing at that width alike.
//
// Paragraphs are laid out left to right, whatever the text's first strong character: server
// text is shown left to right, a right-to-left word reading right to left inside its line, and
// no character of a value turns the label's lines around.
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

    // The height of the label's text on lines `width` wide, counting the lines that fit within
    // `limit`: measured once for each width until the text, the font or the wrapping changes.
    qreal heightAt(int width, qreal limit) const;

    void paintEvent(QPaintEvent *event) override;

private:
    struct Shown;
    struct Measure
    {
        int width = 0;
        qreal limit = 0;
        qreal height = 0;
    };
    struct Measures
    {
        QString text;
        QFont font;
        QTextOption::WrapMode mode = QTextOption::WrapAtWordBoundaryOrAnywhere;
        QList<Measure> heights;
    };
    const Shown &shown() const;
    // The text laid out at `width` (as far as it has been asked for), kept for the next
    // measure or drawing at that width.
    std::shared_ptr<WrappedText> laidOutAt(int width) const;
    // Where the glyphs of the label's text draw, as far as they have been measured.
    GlyphInk &inkOfText() const;

    QTextOption::WrapMode m_wrapMode = QTextOption::WrapAtWordBoundaryOrAnywhere;
    mutable std::unique_ptr<Shown> m_shown;
    mutable std::shared_ptr<WrappedText> m_laidOut;
    mutable QString m_laidOutText;
    mutable Measures m_measured;
    mutable std::unique_ptr<GlyphInk> m_ink;
    mutable QString m_inkText;
};
