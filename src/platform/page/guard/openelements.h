#pragma once

#include "platform/page/guard/htmlguard.h"

#include <QList>

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace HtmlGuard {

// An element on the stack of open elements.
struct Open
{
    quint64 name;
    quint32 flags; // for HTML elements; foreignFlags() for the others
    Namespace ns;
    int formatting; // its entry among the formatting elements, or 0
    // False for one whose start tag was left out: it stays here, as a browser holds it, so
    // that the end tag meant for it closes it and nothing else.
    bool kept;
    bool htmlIntegration;
    std::string_view written; // for the end tag that closes it in its place
    // For one left out: the elements left out around what it holds (OpenElements::around()).
    int around = -1;
    // For a template: how the parser reads it, set by the first start tag in it.
    enum Reading : quint8 { Fresh, AsBody, AsTable, AsTableBody, AsRow, AsColumns };
    Reading reading = Fresh;
    // Where what it holds is written (a place of the page written: GuardPass), and for a table
    // left out, where what a browser puts before it goes (-1 for none).
    int place = -1;
    int before = -1;
    // For one kept that a browser puts before a table left out: the elements left out around
    // what it holds (those around the table), or -2 for those of the elements below it.
    int cover = -2;
};

// An entry of the list of active formatting elements.
struct Formatted
{
    int id; // 0 for a marker
    quint64 name;
    quint64 attributes;
    std::string_view written;
    bool open;         // on the stack of open elements
    qsizetype at = -1; // its start tag in the page
    bool past = false; // opened with MaxFormatting others after the last marker
    int reopened = 0;  // how often the parser opened it again
    // For one whose start tag was left out: the parser does not hold it, but a browser would
    // open it again, and what it holds then is inside it. Its element left out.
    int leftOut = -1;
    // For one left out: it was past MaxFormatting and the parser would open it again often (or
    // it was left out for one such in the list before it).
    bool often = false;
    bool kept() const { return leftOut < 0; }
    // A marker the parser holds too (a browser's marker of an element left out is not one).
    bool keptMarker() const { return id == 0 && kept(); }
};

enum class Scope { Default, Button, List, Table, Select };

// The parser's stack of open elements and its list of active formatting elements, as the
// parser will hold them for the page the guard writes, with the elements whose start tags were
// left out in the places a browser holds them. Those count for end tags alone: every other
// token is read with the elements kept (see setEndView()).
class OpenElements
{
public:
    int size() const { return int(m_stack.size()); }
    const Open &at(int k) const { return m_stack[size_t(k)]; }
    Open &at(int k) { return m_stack[size_t(k)]; }
    const std::vector<Formatted> &formatting() const { return m_formatting; }

    // Elements kept, and those left out, on the stack.
    int depth() const { return m_depth; }
    int leftOut() const { return m_leftOut; }
    // Of those left out, the ones that may stop an end tag's search that the parser, without
    // them, takes further (an svg or MathML element of no meaning stops none).
    int blocking() const { return m_blocking; }
    // The fewest elements the stack held since markLowest().
    size_t lowest() const { return m_lowest; }
    void markLowest() { m_lowest = m_stack.size(); }

    // While an end tag is read, the elements left out count as the others.
    void setEndView(bool on) { m_endView = on; }
    bool endView() const { return m_endView; }
    bool seen(const Open &e) const { return e.kept || m_endView; }
    // What `ask` finds on the stack as a browser holds it: with the elements left out counted
    // as the others.
    template<typename Ask>
    auto asBrowser(Ask ask)
    {
        const bool was = std::exchange(m_endView, true);
        auto answer = ask();
        m_endView = was;
        return answer;
    }

    // The current node, or -1.
    int top() const;
    // Whether a start tag (or text, when `name` is 0) at the current node is read as HTML.
    bool htmlContent(quint64 name) const;
    // Whether the current node is an HTML element (or there is none).
    bool htmlCurrent() const;
    // Whether the current node is the HTML element `name`.
    bool currentIs(quint64 name) const;
    bool inSelect() const;
    // Whether a <p> is open, kept or left out (none: no search for one is needed).
    bool holdsP() const { return m_paragraphs > 0; }
    static bool endsScope(const Open &e, Scope scope);
    // The HTML element `name` nearest the current node, or -1 when a scope ends first.
    int inScope(quint64 name, Scope scope = Scope::Default) const;
    // The nearest element of a table's structure (or a template) below `below`, of those kept
    // or also of those left out.
    int tableContext(int below, bool leftOutToo = false) const;
    // The elements kept from `index` up.
    int keptFrom(int index) const;

    // The chain of the elements left out that hold what the current node holds now: a link of
    // around(), or -1.
    int coverage() const;
    // The next element opened (and the formatting ones opened again before it) stands where a
    // browser puts what a table holds outside its cells: before the table, inside the elements
    // left out of the chain `cover` alone.
    void putBefore(int cover) { m_before = cover; }
    // Where what is read now is written (a place of GuardPass), for the elements opened.
    void setPlace(int place) { m_place = place; }
    int place() const { return m_place; }
    // The chain that holds the element opened next (see putBefore()), once.
    int takeCover();
    // The links of the chains of elements left out (HtmlGuard::Around).
    const QList<Around> &around() const { return m_around; }
    // A new link: `leftOut` in the chain `outer`.
    int link(int leftOut, int outer);

    int formattingIndex(int id) const;
    int stackIndex(int id) const;
    int lastMarker() const;
    // Takes the entry `id` out of the list of formatting elements, if it is there.
    void forgetFormatting(int id);

    // Opens an element that is kept (formatting ones with their attributes as one number).
    // `at` is where its start tag stands in the page.
    void push(quint64 name,
              Namespace ns,
              std::string_view written,
              quint64 attributes = 0,
              bool htmlEncoding = false,
              qsizetype at = -1);
    // Holds the place of an element whose start tag is left out, the element `leftOut` of those
    // left out (formatting ones with their attributes as one number, and whether it is `often`,
    // as Formatted says).
    void pushLeftOut(quint64 name,
                     Namespace ns,
                     std::string_view written,
                     int leftOut,
                     quint64 attributes,
                     bool often = false);
    // Whether the list of formatting elements holds, after the last marker, one left out that
    // is `often`.
    bool holdsOften() const;
    // Takes the element at `index` off the stack, alone.
    void removeAt(int index);
    void pop();
    // Pops the element at `index` and all above it, as one closing: `each` is told of each
    // before it goes. However many elements that hold a marker close, the list of formatting
    // elements is cleared once, to its last marker, as the parser clears it.
    template<typename Each>
    void popTo(int index, Each each)
    {
        const bool once = markersFrom(index) > 1;
        bool keptMarker = false;
        while (int(m_stack.size()) > index) {
            each(m_stack.back());
            if (!once) {
                pop();
                continue;
            }
            keptMarker = keptMarker || (m_stack.back().kept && holdsMarker(m_stack.back()));
            removeAt(int(m_stack.size()) - 1);
        }
        if (once)
            clearOnce(keptMarker);
    }
    void popTo(int index)
    {
        popTo(index, [](const Open &) {});
    }
    // Opens again the formatting elements that were closed without their end tag.
    void reconstruct();
    // The end tags that have the parser forget the formatting elements a browser forgot where
    // a cell (or another marker's element) left out ended (once).
    QByteArray takeForgotten() { return std::exchange(m_forgotten, {}); }
    // Records, as an element left out, the formatting element whose start tag stands at `at`
    // in the page: one the parser forgot where a browser still holds it. Its index among the
    // elements left out, or -1 when it cannot be.
    void setRecordLeftOut(std::function<int(qsizetype at)> record)
    {
        m_recordLeftOut = std::move(record);
    }
    // The start tags (where they stand in the page) of the formatting elements past
    // MaxFormatting that the parser opened again more than MaxReopened times.
    const std::vector<qsizetype> &reopenedOften() const { return m_reopenedOften; }

private:
    static bool blocks(const Open &e);
    static bool holdsMarker(const Open &e);
    // The elements that hold a marker from `index` up.
    int markersFrom(int index) const;
    // Clears the list once for elements that held markers, closed at once (`kept`: one the
    // parser holds among them).
    void clearOnce(bool kept);
    void clearToMarker();
    // Clears the list to the marker of a cell (or another marker's element) left out, as a
    // browser does; the parser, which holds no such marker, is told to forget those it holds.
    void clearToLeftOutMarker();
    // The topmost element kept (or left out) at or below `k`, given those below it.
    int keptTo(size_t k) const;
    int leftOutTo(size_t k) const;
    void append(Open e);
    // Opens again the formatting elements left out from the entry `from` on.
    void reopenLeftOut(int from);

    std::vector<Open> m_stack;
    std::vector<int> m_keptTo; // for each element, the topmost kept at or below it
    // For each element, the topmost at or below it that says what holds it: one left out, or
    // one put before a table.
    std::vector<int> m_leftOutTo;
    int m_selects = 0;    // HTML selects on the stack, kept or left out
    int m_paragraphs = 0; // and paragraphs
    std::vector<Formatted> m_formatting;
    std::vector<qsizetype> m_reopenedOften;
    QByteArray m_forgotten;
    std::function<int(qsizetype)> m_recordLeftOut;
    QList<Around> m_around;
    int m_depth = 0;   // elements kept on the stack
    int m_leftOut = 0; // elements left out, on the stack
    int m_blocking = 0;
    int m_ids = 0;
    size_t m_lowest = 0;
    bool m_endView = false;
    int m_before = -2;
    int m_place = -1;
};

} // namespace HtmlGuard
