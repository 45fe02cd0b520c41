#pragma once

#include "platform/page/guard/htmlguard.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace HtmlGuard {

class OpenElements;
struct Tag;

// The bounds the guard keeps on what the parser holds open (MaxDepth, MaxFormatting), and the
// elements it leaves out for them: each holds its place on the stack of open elements, so that
// the end tag meant for it finds it, and what it would hold is kept one level up.
class Bounds
{
public:
    // `reopenedOften` holds the start tags (where they stand in `page`) of the formatting
    // elements to leave out past MaxFormatting: those the parser would open again too often.
    Bounds(OpenElements &open, const char *page, const std::unordered_set<qsizetype> &reopenedOften)
        : m_open(open)
        , m_page(page)
        , m_reopenedOften(reopenedOften)
    {}

    // Whether the stack has room for an element (and those the parser implies with it).
    bool room(int count = 1) const;
    // Whether the formatting element `tag` would take those open after the last marker past the
    // bound (one equal to three of them takes the earliest's place).
    bool formattingFull(const Tag &tag) const;
    // Leaves out the element `tag` opens; false, for a start tag's answer.
    bool leaveOut(const Tag &tag, Namespace ns);
    // Adds `tag` to the elements left out, where it stands yet unknown: its index.
    int record(const Tag &tag, Namespace ns);
    // Whether the end tag of `name` goes with an element left out past as many left out (no
    // place is held for those), or a browser ignores it there: it is then left out too.
    bool takesEnd(quint64 name);
    // Whether a table's part or a template is open among the elements left out past as many
    // left out: a table's part read now is its own, as none on the stack is.
    bool tablePartUnplaced();
    // Closes those, none a table's part, for a table's part that a browser clears the stack
    // back to the table's parts for.
    void closeUnplaced();
    // Where what the innermost of those holds is written (a place of GuardPass), when it is
    // no table's part; else -2.
    int unplacedPlace();

    // The elements left out.
    QList<LeftOut> &leftOut() { return m_leftOut; }
    // The chain of elements left out around what the current node holds now (a link of
    // OpenElements::around()), or -1.
    int coverage();

private:
    // Whether the formatting element `tag`, past MaxFormatting, is one the parser would open
    // again often.
    bool often(const Tag &tag) const;
    // Drops the elements left out past as many when the elements around them have closed.
    void forgetClosed();

    OpenElements &m_open;
    const char *m_page;
    const std::unordered_set<qsizetype> &m_reopenedOften;
    QList<LeftOut> m_leftOut;
    // Elements left out past as many elements left out: their links, whether each is open,
    // and by name, those open.
    struct Unplaced
    {
        int around;
        bool open;
        bool tablePart;
        qint64 serial;        // tells it from one later in its place
        int tablePartsBefore; // table parts open around it
        int place;
    };
    struct Named
    {
        size_t index;
        qint64 serial;
    };
    std::vector<Unplaced> m_unplaced;
    std::unordered_map<quint64, std::vector<Named>> m_unplacedByName;
    qint64 m_serial = 0;
    size_t m_unplacedAt = 0;      // the size of the stack when they started
    int m_unplacedTableParts = 0; // of them, the table parts and templates open
};

} // namespace HtmlGuard
