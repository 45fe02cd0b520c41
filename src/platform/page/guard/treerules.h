#pragma once

#include "platform/page/guard/htmlguard.h"

#include <QByteArray>

#include <optional>

#include <string_view>

namespace HtmlGuard {

class Bounds;
class OpenElements;
struct Open;
struct Tag;

// What each tag does to the parser's open elements, as the HTML standard's tree construction
// has it (implied end tags, the table, list, select and template rules, the adoption of
// misnested formatting elements), kept within the bounds: a start tag that would take the
// parser past them is left out, and an end tag meant for an element left out closes, in its
// place, what stood inside it.
class TreeRules
{
public:
    // What an end tag came to.
    enum class Ending {
        Ignored, // the parser ignores it
        Closed,  // it closes what it names
        InPlace, // it is to be written as inPlace()
    };
    // How the text after a start tag is read.
    enum class Raw { None, Plain, Script };

    TreeRules(OpenElements &open, Bounds &bounds)
        : m_open(open)
        , m_bounds(bounds)
    {}

    // Follows a start tag; false when it is to be left out, with inPlace() written in its
    // place.
    bool start(const Tag &tag);
    // Follows an end tag.
    Ending end(quint64 name);
    // Follows text.
    void text();

    // The end tags that stand in for a tag left out, or for an end tag meant for one.
    const QByteArray &inPlace() const { return m_inPlace; }
    // What to write after a start tag that is kept: the end tag of an element the parser, for
    // the table parts left out, would hold open where a browser closes it at once.
    QByteArrayView closedAfter() const { return m_closedAfter; }
    // A column group left out holds columns alone: a start tag of anything else (`tag`), or
    // text (none), closes it first.
    void leaveColumnGroup(const Tag *tag);
    // The end tags to write before a start tag that is kept: of the elements a browser closes
    // with one left out that the tag closes.
    const QByteArray &closedFirst() const { return m_closedFirst; }
    // How the text after the last start tag is read (once).
    Raw takeRaw()
    {
        const Raw raw = m_raw;
        m_raw = Raw::None;
        return raw;
    }
    // Whether the rest of the page is <plaintext>'s text.
    bool plain() const { return m_plain; }
    // The table left out (on the stack) before which a browser puts what is read now, as it
    // puts what a table holds outside its cells: text with more than white space (no `tag`),
    // or the start tag `tag`; -1 when there is none.
    int tableBefore(const Tag *tag) const;

private:
    bool startTag(const Tag &tag);
    bool startInSelect(const Tag &tag);
    // In a select whose start tag was left out, at `select` on the stack.
    bool startInLeftOutSelect(const Tag &tag, int select);
    bool startInBody(const Tag &tag);
    // What a table's part does: it closes the elements from `popTo` up, then opens those the
    // parser implies for it (a body, a row, a column group), then itself (but for a column).
    struct TablePlan
    {
        int popTo;
        quint64 implied[2];
        int impliedCount;
    };
    bool startTablePart(const Tag &tag);
    // What the part does, or nothing when the parser ignores it.
    std::optional<TablePlan> planTablePart(const Tag &tag) const;
    std::optional<TablePlan> planInTemplate(const Tag &tag, int template_, TablePlan plan) const;
    void endTag(quint64 name);
    void endInSelect(quint64 name);
    // The end tag of a row or table body that a browser implied for parts left out.
    void closeImpliedPart(quint64 name);
    void writeEndInPlace(const Open &e);
    void closeTo(int index);
    // Pops the element at `index` and those above it, the kept ones closed in their place.
    void closeInPlaceTo(int index);
    void endFormatting(quint64 name);
    bool endLeftOutFormatting(quint64 name);
    void anyOtherEnd(quint64 name);
    // Closes an open <p> in button scope; true when the parser would close one that a browser,
    // for an element left out, keeps open (the tag is then to be left out).
    bool closeP();
    // Closes, for a start tag, what a browser closes (`browser`, or -1) where the parser would
    // close `parser`: true when the parser would close one that a browser keeps open.
    bool closeAsBoth(int parser, int browser);
    // Whether the current node, as a browser holds them, is a table's part left out, one
    // whose text and elements a browser puts before the table.
    bool inLeftOutTable() const;
    // Pops the element at `index` and those above it, as its end tag would: it is written in
    // place, should the start tag that closes it be left out.
    void closeInPlace(int index);

    OpenElements &m_open;
    Bounds &m_bounds;
    QByteArray m_inPlace;
    QByteArray m_closedFirst;
    QByteArrayView m_closedAfter;
    Ending m_ending = Ending::Ignored;
    Raw m_raw = Raw::None;
    bool m_plain = false;
    bool m_sawHtml = false;
    bool m_sawBody = false;
};

} // namespace HtmlGuard
