#pragma once

#include <QFont>
#include <QString>
#include <QTextOption>

#include <memory>
#include <vector>

class QPainter;
class QPointF;
class QTextLayout;
class QTextLine;

// A plain text on lines of one width, laid out from its start only as far down as it is asked
// for, a part of the text at a time: what a text of a hundred thousand characters costs is
// what its lines laid out so far cost, and asking for more lines lays out only the new ones.
// Shaping is what costs (a colour emoji is decoded from its font each time it is measured, a
// tenth of a millisecond), so each part keeps its shaped glyphs and its lines are drawn again
// and again without being laid out again.
//
// Every line but the last of a part breaks where it breaks in the whole text: the last one,
// which ends where the part ends, is laid out again at the start of the next part. A run
// without a place to break is looked through to its part's end only.
class WrappedText
{
public:
    // `text` as it is to be laid out (line breaks as line separators) in `font`, on lines
    // `width` wide (at least 1), with `option`'s wrapping, alignment and direction. With
    // `leadingIncluded` a line is as high as the font's line spacing.
    WrappedText(const QString &text,
                const QFont &font,
                const QTextOption &option,
                qreal width,
                bool leadingIncluded = false);
    ~WrappedText();
    WrappedText(const WrappedText &) = delete;
    WrappedText &operator=(const WrappedText &) = delete;

    const QString &text() const { return m_text; }
    const QFont &font() const { return m_font; }
    const QTextOption &option() const { return m_option; }
    qreal width() const { return m_width; }
    bool leadingIncluded() const { return m_leading; }

    // Lays out lines until the last one ends below `bottom` (lines start at 0), or the text
    // ends.
    void layOutTo(qreal bottom);
    // Whether every line of the text is laid out.
    bool isComplete() const { return m_complete; }
    int lineCount() const { return int(m_lines.size()); }
    // Line `index` at its place.
    QTextLine lineAt(int index) const;
    // Where line `index` starts in the text, and the characters it holds.
    qsizetype lineStart(int index) const;
    qsizetype lineLength(int index) const;
    // The bottom of the last line laid out.
    qreal height() const { return m_height; }
    // The whole text's height as far as the lines laid out tell: theirs, and as many more lines
    // of their mean height and length as the rest of the text makes.
    qreal estimatedHeight() const;
    // The first line whose bottom is at or below `y`; lineCount() when none is.
    int lineReaching(qreal y) const;
    // Draws the lines laid out that reach into [top, bottom], at `origin`.
    void draw(QPainter *painter, const QPointF &origin, qreal top, qreal bottom) const;

private:
    struct Part;
    struct LineRef
    {
        int part;
        int line;
    };
    qsizetype nextTake(qreal bottom) const;

    QString m_text;
    QFont m_font;
    QTextOption m_option;
    qreal m_width;
    bool m_leading;
    std::vector<Part> m_parts;
    std::vector<LineRef> m_lines;
    qsizetype m_laidOut = 0; // characters on the lines laid out
    qreal m_height = 0;
    bool m_complete = false;
};
