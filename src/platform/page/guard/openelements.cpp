/*
 * Holds the parser's stack of open elements and its list of active formatting elements, including
 * elements whose start tags were left out of the page written. Each element enters the stack
 * through append(), which also extends two prefix arrays: m_keptTo, the nearest kept element at or
 * below each index, and m_leftOutTo, the nearest element that opens or sets a chain of left-out
 * elements. These arrays let top() and coverage() answer in constant time. removeAt() rebuilds the
 * arrays from the removed index up, adjusts the counters of selects, paragraphs, depth and
 * blocking elements, and marks the element's formatting entry closed. reconstruct() and
 * clearOnce() follow both the parser, which sees only kept entries, and a browser, which also sees
 * those left out.
 */
#include "platform/page/guard/openelements.h"

#include "platform/page/guard/elementrules.h"

#include <algorithm>

namespace HtmlGuard {

int OpenElements::top() const
{
    // With m_endView set, or on an empty stack, the last element counts as the current node;
    // otherwise it is the nearest kept one, and -1 when none is kept.
    if (m_endView || m_stack.empty())
        return int(m_stack.size()) - 1;
    return m_keptTo.back();
}

bool OpenElements::htmlContent(quint64 name) const
{
    const int k = top();
    if (k < 0 || m_stack[k].ns == Namespace::Html)
        return true;
    const Open &e = m_stack[k];
    if (e.htmlIntegration)
        return true;
    // A MathML text integration point reads every start tag as HTML except mglyph and malignmark.
    if (e.flags & MathText)
        return name != kMglyph && name != kMalignmark;
    return false;
}

bool OpenElements::htmlCurrent() const
{
    const int k = top();
    return k < 0 || m_stack[k].ns == Namespace::Html;
}

bool OpenElements::currentIs(quint64 name) const
{
    const int k = top();
    return k >= 0 && m_stack[k].ns == Namespace::Html && m_stack[k].name == name;
}

bool OpenElements::inSelect() const
{
    // The counter lets pages without a select skip the walk down the stack.
    if (m_selects == 0)
        return false;
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        if (it->ns != Namespace::Html || !seen(*it))
            continue;
        if (it->name == kSelect)
            return true;
        if (it->name == kTemplate)
            return false;
    }
    return false;
}

bool OpenElements::endsScope(const Open &e, Scope scope)
{
    const bool html = e.ns == Namespace::Html;
    switch (scope) {
    case Scope::Table:
        return html && (e.flags & TableScopeEnd);
    case Scope::Select:
        // In select scope every element ends the scope except an HTML optgroup or option.
        return !(html && (e.name == kOptgroup || e.name == kOption));
    case Scope::Button:
        if (html && (e.flags & ButtonScopeEnd))
            return true;
        break;
    case Scope::List:
        if (html && (e.flags & ListScopeEnd))
            return true;
        break;
    case Scope::Default:
        break;
    }
    // Button and list scopes add their own ends to the default ones; this flag is tested for any
    // namespace, so a foreign element with ScopeEnd ends the scope too.
    return (e.flags & ScopeEnd) != 0;
}

int OpenElements::inScope(quint64 name, Scope scope) const
{
    // The first element of that name found from the top is returned, or -1 once an element ending
    // the scope comes first.
    for (int k = int(m_stack.size()) - 1; k >= 0; --k) {
        const Open &e = m_stack[k];
        if (!seen(e))
            continue;
        if (e.ns == Namespace::Html && e.name == name)
            return k;
        if (endsScope(e, scope))
            return -1;
    }
    return -1;
}

int OpenElements::formattingIndex(int id) const
{
    for (int k = int(m_formatting.size()) - 1; k >= 0; --k) {
        if (m_formatting[k].id == id)
            return k;
    }
    return -1;
}

int OpenElements::stackIndex(int id) const
{
    for (int k = int(m_stack.size()) - 1; k >= 0; --k) {
        if (m_stack[k].formatting == id)
            return k;
    }
    return -1;
}

int OpenElements::lastMarker() const
{
    for (int k = int(m_formatting.size()) - 1; k >= 0; --k) {
        if (m_formatting[k].keptMarker())
            return k;
    }
    return -1;
}

// Pops entries down to and including the last marker that keptMarker() accepts; any marker of a
// left-out element above it goes too.
void OpenElements::clearToMarker()
{
    while (!m_formatting.empty()) {
        const bool marker = m_formatting.back().keptMarker();
        m_formatting.pop_back();
        if (marker)
            break;
    }
}

void OpenElements::clearToLeftOutMarker()
{
    while (!m_formatting.empty()) {
        const Formatted f = m_formatting.back();
        m_formatting.pop_back();
        // A marker that is not kept, the one a left-out table part pushed, is where this clearing
        // stops; it is popped with the rest.
        if (f.id == 0 && !f.kept())
            break;
        // Closed by a block, the parser would open it again after the cell: an end tag has it
        // forget it (the last of its name, as these go from the last).
        if (f.id != 0 && f.kept() && !f.open)
            appendEndTag(m_forgotten, f.written);
    }
}

bool OpenElements::blocks(const Open &e)
{
    return e.ns == Namespace::Html || e.flags != 0;
}

void OpenElements::removeAt(int index)
{
    const Open e = m_stack[index];
    m_stack.erase(m_stack.begin() + index);
    // The prefix arrays are cut at the removed index and rebuilt above it, because every entry
    // above may have pointed at or below the removed element.
    m_keptTo.resize(size_t(index));
    m_leftOutTo.resize(size_t(index));
    for (size_t k = size_t(index); k < m_stack.size(); ++k) {
        m_keptTo.push_back(keptTo(k));
        m_leftOutTo.push_back(leftOutTo(k));
    }
    if (e.ns == Namespace::Html && e.name == kSelect)
        --m_selects;
    if (e.ns == Namespace::Html && e.name == kP)
        --m_paragraphs;
    if (e.kept) {
        --m_depth;
    } else {
        --m_leftOut;
        if (blocks(e))
            --m_blocking;
    }
    // m_lowest keeps the smallest stack size reached.
    m_lowest = std::min(m_lowest, m_stack.size());
    if (e.formatting) {
        const int k = formattingIndex(e.formatting);
        if (k >= 0)
            m_formatting[k].open = false;
    }
}

void OpenElements::pop()
{
    const Open &e = m_stack.back();
    // A table part, cell or similar element takes its markers with it: the parser's marker when
    // the element was kept, a browser's when it was left out.
    if (holdsMarker(e)) {
        if (e.kept)
            clearToMarker();
        else
            clearToLeftOutMarker();
    }
    removeAt(int(m_stack.size()) - 1);
}

bool OpenElements::holdsMarker(const Open &e)
{
    return e.ns == Namespace::Html && (e.flags & Marker);
}

int OpenElements::markersFrom(int index) const
{
    int markers = 0;
    for (size_t k = size_t(std::max(index, 0)); k < m_stack.size(); ++k)
        markers += holdsMarker(m_stack[k]) ? 1 : 0;
    return markers;
}

void OpenElements::clearOnce(bool kept)
{
    if (!kept) {
        clearToLeftOutMarker();
        return;
    }
    const int parser = lastMarker();
    // The parser clears to the last kept marker (parser); a browser clears to the last marker of
    // any kind (browser), which may be a left-out one further up.
    int browser = int(m_formatting.size()) - 1;
    while (browser >= 0 && m_formatting[browser].id != 0)
        --browser;
    if (browser <= parser) {
        clearToMarker();
        return;
    }
    // The last marker is one of an element left out: a browser clears to it alone, and still
    // holds the marker the parser clears to, with what stands after it, and opens those again.
    // Those kept the parser forgets: for a browser they are as if left out.
    const int leftOut = m_formatting[browser].leftOut;
    m_formatting.resize(size_t(browser));
    for (int j = int(m_formatting.size()) - 1; j > parser; --j) {
        Formatted &f = m_formatting[j];
        if (f.id == 0 || !f.kept())
            continue;
        // Each kept entry between the two is recorded as left out at its own start tag through
        // m_recordLeftOut; when that gives no record, the entry is dropped.
        f.leftOut = f.at >= 0 && m_recordLeftOut ? m_recordLeftOut(f.at) : -1;
        if (f.leftOut < 0)
            m_formatting.erase(m_formatting.begin() + j);
    }
    // The parser's marker now carries the left-out record of the browser's marker it stands for.
    if (parser >= 0)
        m_formatting[parser].leftOut = leftOut;
}

void OpenElements::push(quint64 name,
                        Namespace ns,
                        std::string_view written,
                        quint64 attributes,
                        bool htmlEncoding,
                        qsizetype at)
{
    const quint32 flags = flagsOf(ns, name);
    Open e{name,
           flags,
           ns,
           0,
           true,
           (flags & HtmlIntegration)
               || (ns == Namespace::MathMl && name == kAnnotationXml && htmlEncoding),
           written};
    if (ns == Namespace::Html && (flags & Formatting)) {
        // At most three equal ones are kept: the earliest goes.
        const int from = lastMarker() + 1;
        int equal = 0;
        int earliest = -1;
        for (int k = int(m_formatting.size()) - 1; k >= from; --k) {
            const Formatted &f = m_formatting[k];
            if (f.kept() && f.name == name && f.attributes == attributes) {
                ++equal;
                earliest = k;
            }
        }
        if (equal >= 3) {
            const int open = stackIndex(m_formatting[earliest].id);
            if (open >= 0)
                m_stack[open].formatting = 0;
            m_formatting.erase(m_formatting.begin() + earliest);
        }
        // Ids start at 1 because id 0 marks a marker. past is true when MaxFormatting (8) kept
        // entries already follow the marker, so the new one is counted against MaxReopened.
        e.formatting = ++m_ids;
        const bool past = std::count_if(m_formatting.cbegin() + from,
                                        m_formatting.cend(),
                                        [](const Formatted &f) { return f.kept(); })
                          >= MaxFormatting;
        m_formatting.push_back({e.formatting, name, attributes, written, true, at, past});
    }
    if (ns == Namespace::Html && (flags & Marker))
        m_formatting.push_back({0, 0, 0, {}, false});
    append(e);
    ++m_depth;
}

int OpenElements::keptTo(size_t k) const
{
    if (m_stack[k].kept)
        return int(k);
    return k == 0 ? -1 : m_keptTo[k - 1];
}

int OpenElements::leftOutTo(size_t k) const
{
    // An element sets the chain when it is left out, or when it is kept but given a cover of its
    // own.
    if (!m_stack[k].kept || m_stack[k].cover != -2)
        return int(k);
    return k == 0 ? -1 : m_leftOutTo[k - 1];
}

// Every element goes on the stack here: the current node and the selects open are known
// at once at every tag, however many elements left out lie above them.
void OpenElements::append(Open e)
{
    e.place = m_place;
    // A kept element opened inside a place before a table takes that place's cover, and
    // takeCover() resets m_before to -2 for the next element.
    if (e.kept && m_before != -2)
        e.cover = takeCover();
    m_stack.push_back(e);
    m_keptTo.push_back(keptTo(m_stack.size() - 1));
    m_leftOutTo.push_back(leftOutTo(m_stack.size() - 1));
    if (e.ns == Namespace::Html && e.name == kSelect)
        ++m_selects;
    if (e.ns == Namespace::Html && e.name == kP)
        ++m_paragraphs;
}

void OpenElements::reconstruct()
{
    // A browser opens again those after the last one open, of all it holds.
    int leftOutFrom = int(m_formatting.size());
    // A browser reopens every closed entry after the last open one or marker, kept or left out.
    while (leftOutFrom > 0 && m_formatting[leftOutFrom - 1].id != 0
           && !m_formatting[leftOutFrom - 1].open)
        --leftOutFrom;
    // The parser, without those left out.
    int k = int(m_formatting.size()) - 1;
    while (k >= 0 && !m_formatting[k].kept())
        --k;
    if (k >= 0 && m_formatting[k].id != 0 && !m_formatting[k].open) {
        // The parser walks back from the last kept entry over closed kept entries. It stops at an
        // open kept one or a kept marker and then reopens forward from the earliest closed entry
        // it reached.
        for (int j = k - 1; j >= 0 && !m_formatting[j].keptMarker(); --j) {
            if (m_formatting[j].kept()) {
                if (m_formatting[j].open)
                    break;
                k = j;
            }
        }
        for (; k < int(m_formatting.size()); ++k) {
            Formatted &f = m_formatting[k];
            if (!f.kept())
                continue;
            f.open = true;
            // The position is recorded once, when the count first reaches MaxReopened + 1 (9),
            // however many more times the entry reopens.
            if (f.past && ++f.reopened == MaxReopened + 1)
                m_reopenedOften.push_back(f.at);
            append({f.name, htmlFlags(f.name), Namespace::Html, f.id, true, false, f.written});
            ++m_depth;
        }
    }
    reopenLeftOut(leftOutFrom);
}

void OpenElements::reopenLeftOut(int from)
{
    for (int k = from; k < int(m_formatting.size()); ++k) {
        Formatted &f = m_formatting[k];
        if (f.kept() || f.id == 0)
            continue;
        f.open = true;
        // Each reopened left-out element gets a new chain link: its left-out record inside the
        // current cover.
        append({f.name,
                htmlFlags(f.name),
                Namespace::Html,
                f.id,
                false,
                false,
                f.written,
                link(f.leftOut, takeCover())});
        ++m_leftOut;
        ++m_blocking;
    }
}

int OpenElements::tableContext(int below, bool leftOutToo) const
{
    // By default an element counts only when seen() accepts it; leftOutToo also counts hidden
    // ones, for lookups that must find a left-out table part.
    for (int k = below - 1; k >= 0; --k) {
        const Open &e = m_stack[k];
        if ((seen(e) || leftOutToo) && e.ns == Namespace::Html
            && ((e.flags & TablePart) || e.name == kTemplate))
            return k;
    }
    return -1;
}

int OpenElements::keptFrom(int index) const
{
    int kept = 0;
    for (size_t k = size_t(index); k < m_stack.size(); ++k)
        kept += m_stack[k].kept ? 1 : 0;
    return kept;
}

void OpenElements::forgetFormatting(int id)
{
    const int k = formattingIndex(id);
    if (k >= 0)
        m_formatting.erase(m_formatting.begin() + k);
}

void OpenElements::pushLeftOut(quint64 name,
                               Namespace ns,
                               std::string_view written,
                               int leftOut,
                               quint64 attributes,
                               bool often)
{
    const quint32 flags = flagsOf(ns, name);
    Open e{name, flags, ns, 0, false, false, written, link(leftOut, takeCover())};
    if (ns == Namespace::Html && (flags & Formatting)) {
        // A browser opens it again where the parser would: as many as the parser holds are
        // followed after a browser's last marker, the earliest goes (a marker never does).
        int held = 0;
        int earliest = -1;
        for (int k = int(m_formatting.size()) - 1; k >= 0 && m_formatting[k].id != 0; --k) {
            if (!m_formatting[k].kept()) {
                ++held;
                earliest = k;
            }
        }
        if (held >= MaxFormatting) {
            const int open = stackIndex(m_formatting[earliest].id);
            if (open >= 0)
                m_stack[open].formatting = 0;
            m_formatting.erase(m_formatting.begin() + earliest);
        }
        e.formatting = ++m_ids;
        Formatted f{e.formatting, name, attributes, written, true};
        f.leftOut = leftOut;
        f.often = often;
        m_formatting.push_back(f);
    }
    if (ns == Namespace::Html && (flags & Marker)) {
        // A browser's marker: those a browser opens again stop at it.
        Formatted marker{0, 0, 0, {}, false};
        marker.leftOut = leftOut;
        m_formatting.push_back(marker);
    }
    append(e);
    ++m_leftOut;
    if (blocks(m_stack.back()))
        ++m_blocking;
}

bool OpenElements::holdsOften() const
{
    // Only entries after the last kept marker are tested.
    for (int k = int(m_formatting.size()) - 1; k >= 0 && !m_formatting[k].keptMarker(); --k) {
        if (m_formatting[k].often)
            return true;
    }
    return false;
}

int OpenElements::coverage() const
{
    const int k = m_leftOutTo.empty() ? -1 : m_leftOutTo.back();
    if (k < 0)
        return -1;
    const Open &e = m_stack[size_t(k)];
    // A kept element gives its cover; a left-out one gives its own chain link.
    return e.kept ? e.cover : e.around;
}

int OpenElements::takeCover()
{
    const int cover = m_before;
    m_before = -2;
    // A pending place before a table gives its cover once; otherwise the cover is whatever the
    // stack shows now.
    return cover == -2 ? coverage() : cover;
}

int OpenElements::link(int leftOut, int outer)
{
    // Links only accumulate and their indices stay fixed. For example, on an empty m_around,
    // link(3, -1) gives 0 and link(5, 0) gives 1, a chain with record 5 inside record 3.
    m_around.append({leftOut, outer});
    return int(m_around.size()) - 1;
}

} // namespace HtmlGuard
