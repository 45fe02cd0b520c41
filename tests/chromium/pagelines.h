#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QTextDocument;

// One line of a laid-out page as a reader's eye finds it: the characters shown on it (white
// space aside, a space where words part), where each stands, and the block it belongs to.
// The reference browser's lines come from its own layout (referencebrowser.cpp); the view's
// from its document (PageLines::ofView).
struct PageLine
{
    QString text;
    QList<qreal> lefts;  // of each character of `text` but the spaces
    QList<qreal> rights; // the same
    qreal top = 0;       // of its first character
    qreal room = 0;      // where the room the line has ends, on the right
    int block = 0;       // lines of one block share it
    bool leftAligned = true;
    // Outside a table 0; in the first cell of a table's row 1, in any other cell 2.
    int cell = 0;
};

namespace PageLines {

// The largest a line may reach past its room, in pixels, for a word at its end that one
// engine keeps on the line and the other moves to the next (their widths of a line differ
// by a fraction of a pixel). The starts of lines and their distances are held to the same.
// After such a word the rest of its block may break elsewhere (each line starts with what
// the other engine's line before it held), as long as the block ends where it does. Inside
// table cells, whose columns Qt's rich text sizes by rules of its own, lines may break
// anywhere, and only a row's first cell is held to where it starts.
constexpr qreal Tolerance = 1.0;

// The lines of a view's document, laid out to its end.
QList<PageLine> ofView(QTextDocument *doc);

// What differs between the reference's lines and the view's, a line for each kind that does
// (the words shown; the lines they break into; where a block's first line starts; the
// distance between lines of a block); empty when none does.
QStringList differences(const QList<PageLine> &reference, const QList<PageLine> &view);

} // namespace PageLines
