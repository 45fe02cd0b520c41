#include "platform/page/guard/treerules.h"

#include "platform/page/guard/bounds.h"
#include "platform/page/guard/elementrules.h"
#include "platform/page/guard/openelements.h"
#include "platform/page/guard/tagreader.h"

#include <initializer_list>

namespace HtmlGuard {

namespace {

// Whether a browser reads the start tag `name` in a table as the table's own (else it puts it
// before the table).
bool tableAlike(quint64 name)
{
    // (Of the raw texts, a style alone: a browser puts the others before the table too.)
    return (htmlFlags(name) & TablePart) || name == kScript || name == kTemplate || name == kStyle
           || name == kInput || name == kForm;
}

} // namespace

int TreeRules::tableBefore(const Tag *tag) const
{
    if ((tag && tableAlike(tag->name)) || !inLeftOutTable())
        return -1;
    // (The current node is the table, its body or a row: it is at most two below. In a
    // template, what its parts hold stays in it.)
    for (int k = m_open.size() - 1; k >= 0; --k) {
        const Open &e = m_open.at(k);
        if (e.ns == Namespace::Html && e.name == kTemplate)
            return -1;
        if (e.ns == Namespace::Html && e.name == kTable)
            return e.kept ? -1 : k;
    }
    return -1;
}

bool TreeRules::start(const Tag &tag)
{
    m_inPlace.clear();
    m_closedFirst.clear();
    m_closedAfter = {};
    return startTag(tag);
}

bool TreeRules::startTag(const Tag &tag)
{
    const quint64 name = tag.name;
    if (!m_open.htmlContent(name)) {
        const Open &current = m_open.at(m_open.top());
        const bool svgInAnnotation
            = current.ns == Namespace::MathMl && current.name == kAnnotationXml && name == kSvg;
        if (!svgInAnnotation
            && ((htmlFlags(name) & Breakout) || (name == kFont && tag.fontBreakout))) {
            // Should the tag be left out, the parser is still to leave svg or math here.
            while (!m_open.htmlContent(name)) {
                const int k = m_open.top();
                writeEndInPlace(m_open.at(k));
                m_open.popTo(k);
            }
        } else {
            const Namespace ns = svgInAnnotation ? Namespace::Svg : current.ns;
            if ((htmlFlags(name) & ByNameAlone) || name == kIsindex)
                return tag.selfClosing ? false : m_bounds.leaveOut(tag, ns);
            if (tag.selfClosing)
                return true;
            // Where HTML is read again, left out, the parser would read what it holds as svg
            // or MathML, and leave them at the first HTML tag: one is kept right past the
            // bound, as the svg or math around it is.
            const quint32 flags = flagsOf(ns, name);
            const bool htmlInside
                = (flags & (HtmlIntegration | MathText))
                  || (ns == Namespace::MathMl && name == kAnnotationXml && tag.htmlEncoding);
            if (!m_bounds.room() && !(htmlInside && m_bounds.room(-1)))
                return m_bounds.leaveOut(tag, ns);
            m_open.push(name, ns, tag.written, 0, tag.htmlEncoding);
            return true;
        }
    }
    if (name == kFrameset || name == kIsindex)
        return false;
    if (m_open.inSelect())
        return startInSelect(tag);
    const int leftOutSelect = m_open.asBrowser(
        [this] { return m_open.inSelect() ? m_open.inScope(kSelect, Scope::Select) : -1; });
    if (leftOutSelect >= 0)
        return startInLeftOutSelect(tag, leftOutSelect);
    const int k = m_open.top();
    if (k >= 0 && m_open.at(k).ns == Namespace::Html && m_open.at(k).name == kTemplate) {
        Open &t = m_open.at(k);
        if (t.reading == Open::Fresh) {
            t.reading = name == kCol                                      ? Open::AsColumns
                        : name == kTr                                     ? Open::AsTableBody
                        : name == kTd || name == kTh                      ? Open::AsRow
                        : (htmlFlags(name) & TablePart) && name != kTable ? Open::AsTable
                                                                          : Open::AsBody;
        }
        // Holding columns alone, it ignores every other tag, and reads no raw text.
        if (t.reading == Open::AsColumns && name != kCol && name != kTemplate)
            return true;
    }
    // A column group holds columns alone: anything else closes it first.
    if (m_open.currentIs(kColgroup) && name != kCol && name != kTemplate)
        m_open.popTo(m_open.top());
    return startInBody(tag);
}

bool TreeRules::startInSelect(const Tag &tag)
{
    const quint64 name = tag.name;
    const int select = m_open.inScope(kSelect, Scope::Select);
    if (name == kOption || name == kOptgroup) {
        if (!m_bounds.room())
            return m_bounds.leaveOut(tag, Namespace::Html);
        if (m_open.currentIs(kOption))
            m_open.popTo(m_open.top());
        if (name == kOptgroup && m_open.currentIs(kOptgroup))
            m_open.popTo(m_open.top());
        m_open.push(name, Namespace::Html, tag.written);
        return true;
    }
    if (name == kSelect) {
        if (select >= 0)
            m_open.popTo(select);
        return true;
    }
    if (name == kInput || name == kKeygen || name == kTextarea) {
        if (select >= 0)
            m_open.popTo(select);
        return startInBody(tag);
    }
    if (name == kScript) {
        m_raw = Raw::Script;
        return true;
    }
    if (name == kTemplate) {
        if (!m_bounds.room())
            return m_bounds.leaveOut(tag, Namespace::Html);
        m_open.push(name, Namespace::Html, tag.written);
        return true;
    }
    const quint32 flags = htmlFlags(name);
    if ((flags & TablePart) && name != kCol && name != kColgroup) {
        // A select in a table closes before the table's own tags.
        for (int k = select - 1; k >= 0; --k) {
            if (m_open.at(k).kept && m_open.at(k).name == kTable) {
                m_open.popTo(select);
                return startTag(tag);
            }
        }
    }
    return true; // the parser ignores the rest inside a select
}

bool TreeRules::startInLeftOutSelect(const Tag &tag, int select)
{
    // A browser reads these in the select, which holds options alone: the parser, without it,
    // is to read nothing else of them.
    const quint64 name = tag.name;
    if (name == kOption || name == kOptgroup)
        return false; // what they hold flows in their place
    if (name == kSelect) {
        closeTo(select);
        return false;
    }
    if (name == kInput || name == kKeygen || name == kTextarea) {
        closeTo(select);
        return startTag(tag);
    }
    if (name == kScript) {
        m_raw = Raw::Script;
        return true;
    }
    if (name == kTemplate)
        return startInBody(tag);
    const quint32 flags = htmlFlags(name);
    if ((flags & TablePart) && name != kCol && name != kColgroup) {
        for (int k = select - 1; k >= 0; --k) {
            if (m_open.at(k).ns == Namespace::Html && m_open.at(k).name == kTable) {
                closeTo(select);
                return startTag(tag);
            }
        }
    }
    return false;
}

bool TreeRules::startInBody(const Tag &tag)
{
    const quint64 name = tag.name;
    const quint32 flags = htmlFlags(name);
    if (name == kHtml) {
        const bool first = !m_sawHtml;
        m_sawHtml = true;
        return first;
    }
    if (name == kBody) {
        const bool first = !m_sawBody;
        m_sawBody = true;
        return first;
    }
    if (name == kHead)
        return true;
    if (flags & TablePart)
        return startTablePart(tag);
    if (name == kForm && m_open.size() > 0) {
        // In a table's own parts a form holds nothing: it closes at once. The parser, which
        // sees no table where the part was left out, is told so.
        const Open &current = m_open.at(m_open.size() - 1);
        if (current.ns == Namespace::Html && (current.flags & TablePart) && current.name != kTd
            && current.name != kTh && current.name != kCaption && current.name != kColgroup) {
            if (!current.kept)
                m_closedAfter = "</form>";
            return true;
        }
    }
    if (flags & Void) {
        if (name == kHr)
            closeP();
        m_open.reconstruct();
        return true;
    }
    if (name == kSvg || name == kMath) {
        // Never left out, which would have what it holds read as HTML: one past the
        // bound, as inside it each element is judged.
        if (tag.selfClosing)
            return true;
        m_open.reconstruct();
        m_open.push(name, name == kSvg ? Namespace::Svg : Namespace::MathMl, tag.written);
        return true;
    }
    if (flags & (RawText | RcData)) {
        if (name == kXmp) {
            closeP();
            m_open.reconstruct();
        }
        m_raw = Raw::Plain;
        return true;
    }
    if (name == kScript) {
        m_raw = Raw::Script;
        return true;
    }
    if (name == kPlaintext) {
        // The last element the page opens: the rest is its text.
        closeP();
        m_open.push(name, Namespace::Html, tag.written);
        m_plain = true;
        return true;
    }
    // An <a> or <nobr> first closes the one still open; that leaves room for it.
    QByteArrayView closesFirst;
    if (name == kA) {
        const std::vector<Formatted> &formatting = m_open.formatting();
        for (int k = int(formatting.size()) - 1; k >= 0 && formatting[k].id != 0; --k) {
            if (formatting[k].name != kA)
                continue;
            const int id = formatting[k].id;
            const int open = m_open.stackIndex(id);
            if (!formatting[k].kept()) {
                // One left out: it goes as a browser closes it.
                m_open.forgetFormatting(id);
                if (open >= 0)
                    m_open.removeAt(open);
                break;
            }
            endFormatting(kA);
            m_open.forgetFormatting(id);
            const int still = m_open.stackIndex(id);
            if (still >= 0)
                m_open.removeAt(still);
            closesFirst = "</a>";
            break;
        }
    } else if (name == kNobr) {
        m_open.reconstruct();
        if (m_open.inScope(kNobr) >= 0) {
            endFormatting(kNobr);
            closesFirst = "</nobr>";
        }
    }
    m_inPlace.append(closesFirst);
    // What the parser does before it opens the element happens whether it is then kept or
    // left out: for one left out, the end tags that close the same are written in its place.
    const bool block = (flags & ClosesP) || name == kLi || name == kDd || name == kDt;
    bool parserOnly = false; // the parser would close what a browser keeps open
    if (name == kLi || name == kDd || name == kDt) {
        // The parser's own, and a browser's, which stops at a special element left out too.
        const auto sameBefore = [this, name](bool leftOutToo) {
            for (int k = m_open.size() - 1; k >= 0; --k) {
                const Open &e = m_open.at(k);
                if (!e.kept && !leftOutToo)
                    continue;
                if (e.ns == Namespace::Html
                    && (name == kLi ? e.name == kLi : (e.name == kDd || e.name == kDt)))
                    return k;
                if ((e.flags & Special)
                    && !(e.ns == Namespace::Html
                         && (e.name == kAddress || e.name == kDiv || e.name == kP)))
                    return -1;
            }
            return -1;
        };
        const int parser = sameBefore(false);
        const int browser = sameBefore(true);
        parserOnly = closeAsBoth(parser, browser);
        parserOnly = closeP() || parserOnly;
    } else if (flags & ClosesP) {
        parserOnly = closeP();
        if (flags & Heading) {
            const int k = m_open.top();
            const bool parser
                = k >= 0 && m_open.at(k).ns == Namespace::Html && isHeading(m_open.at(k).name);
            const int current = m_open.size() - 1; // as a browser holds the stack
            const bool browser = current >= 0 && m_open.at(current).ns == Namespace::Html
                                 && isHeading(m_open.at(current).name);
            parserOnly = closeAsBoth(parser ? k : -1, browser ? current : -1) || parserOnly;
        }
    } else if (name == kButton) {
        parserOnly = closeAsBoth(m_open.inScope(kButton),
                                 m_open.asBrowser([this] { return m_open.inScope(kButton); }));
    } else if (name == kOption || name == kOptgroup) {
        const bool browser = m_open.asBrowser([this] { return m_open.currentIs(kOption); });
        parserOnly = closeAsBoth(m_open.currentIs(kOption) ? m_open.top() : -1,
                                 browser ? m_open.size() - 1 : -1);
    }
    // An inline element first reopens the formatting elements.
    if (!block)
        m_open.reconstruct();
    if (parserOnly || !m_bounds.room() || ((flags & Formatting) && m_bounds.formattingFull(tag)))
        return m_bounds.leaveOut(tag, Namespace::Html);
    m_open.push(name, Namespace::Html, tag.written, block ? 0 : tag.attributes, false, tag.start);
    return true;
}

bool TreeRules::startTablePart(const Tag &tag)
{
    // Nested past as many elements left out, in a table's part of its own: one of that table
    // too (a browser closes none of those on the stack for it).
    if (m_bounds.tablePartUnplaced())
        return m_bounds.leaveOut(tag, Namespace::Html);
    // The part of a table left out is left out with it.
    const int own = m_open.tableContext(m_open.size(), true);
    if (own >= 0 && tag.name != kTable)
        m_bounds.closeUnplaced();
    if (own >= 0 && !m_open.at(own).kept) {
        const quint64 at = m_open.at(own).name;
        if (tag.name == kTable && at != kTd && at != kTh && at != kCaption && at != kTemplate) {
            // A table in a table's own parts ends that table in a browser, and what stands
            // above it (what a browser put before it too): they close where they were written.
            // Inside a template no table is in its scope: a browser ignores the tag.
            for (int k = own; k >= 0; --k) {
                if (m_open.at(k).ns == Namespace::Html && m_open.at(k).name == kTemplate)
                    return false;
                if (m_open.at(k).ns == Namespace::Html && m_open.at(k).name == kTable) {
                    closeInPlaceTo(k);
                    m_open.setPlace(k > 0 ? m_open.at(k - 1).place : -1);
                    break;
                }
            }
        } else {
            // What it closes in a browser (the cell, the row … it ends, and what a browser put
            // before the table, written there) is closed where it was written.
            const std::optional<TablePlan> plan
                = m_open.asBrowser([&] { return planTablePart(tag); });
            if (plan && plan->popTo < m_open.size()) {
                closeInPlaceTo(plan->popTo);
                m_open.setPlace(m_open.at(m_open.size() - 1).place);
            }
        }
        return m_bounds.leaveOut(tag, Namespace::Html);
    }
    const std::optional<TablePlan> plan = planTablePart(tag);
    if (!plan)
        return true; // ignored
    // Room for what it opens, the body and row the parser may imply for it, once what it closes
    // has gone; and for the parts that hold a cell, room for the parts down to the cell: with
    // a cell left out, its text would stand before the table.
    const quint64 name = tag.name;
    const int opens = plan->impliedCount + (name == kCol ? 0 : 1)
                      + (name == kTable                                       ? 3
                         : name == kTbody || name == kThead || name == kTfoot ? 2
                         : name == kTr                                        ? 1
                                                                              : 0);
    if (!m_bounds.room(opens) && m_open.depth() - m_open.keptFrom(plan->popTo) + opens > MaxDepth)
        return m_bounds.leaveOut(tag, Namespace::Html);
    m_open.popTo(plan->popTo);
    for (int k = 0; k < plan->impliedCount; ++k) {
        const quint64 implied = plan->implied[k];
        m_open.push(implied,
                    Namespace::Html,
                    implied == kTr      ? "tr"
                    : implied == kTbody ? "tbody"
                                        : "colgroup");
    }
    if (name != kCol)
        m_open.push(name, Namespace::Html, tag.written);
    return true;
}

std::optional<TreeRules::TablePlan> TreeRules::planTablePart(const Tag &tag) const
{
    const quint64 name = tag.name;
    TablePlan plan{m_open.size(), {}, 0};
    const auto implying = [&plan](std::initializer_list<quint64> implied) {
        for (const quint64 i : implied)
            plan.implied[plan.impliedCount++] = i;
        return plan;
    };
    for (;;) {
        const int k = m_open.tableContext(plan.popTo);
        if (k < 0) {
            // Outside a table the parser ignores them, but for a table.
            if (name == kTable)
                return plan;
            return std::nullopt;
        }
        const quint64 at = m_open.at(k).name;
        if (at == kTemplate)
            return planInTemplate(tag, k, plan);
        if (name == kTable) {
            if (at == kTd || at == kTh || at == kCaption)
                return plan;
            // Directly in a table a table ends it first.
            int table = k;
            while (table >= 0 && !(m_open.at(table).kept && m_open.at(table).name == kTable))
                --table;
            plan.popTo = table < 0 ? k : table;
            continue;
        }
        if (at == kTd || at == kTh || at == kCaption || at == kColgroup) {
            plan.popTo = k;
            continue;
        }
        plan.popTo = k + 1; // what stands above the table's own elements
        if (at == kTr) {
            if (name == kTd || name == kTh)
                return plan;
            plan.popTo = k;
            continue;
        }
        if (at == kTbody || at == kThead || at == kTfoot) {
            if (name == kTr)
                return plan;
            if (name == kTd || name == kTh)
                return implying({kTr});
            plan.popTo = k;
            continue;
        }
        // Directly in the table.
        if (name == kCol)
            return implying({kColgroup});
        if (name == kTr)
            return implying({kTbody});
        if (name == kTd || name == kTh)
            return implying({kTbody, kTr});
        return plan;
    }
}

// A table's part in a template, read as the template's first start tag has it read.
std::optional<TreeRules::TablePlan>
TreeRules::planInTemplate(const Tag &tag, int template_, TablePlan plan) const
{
    const quint64 name = tag.name;
    const bool cell = name == kTd || name == kTh;
    switch (m_open.at(template_).reading) {
    case Open::Fresh:
    case Open::AsBody:
        if (name == kTable)
            return plan;
        return std::nullopt; // the rest are ignored
    case Open::AsColumns:
        return std::nullopt;
    case Open::AsTable:
        if (name == kTable)
            return std::nullopt; // no table to close: ignored
        plan.popTo = template_ + 1;
        if (name == kCol)
            plan.implied[plan.impliedCount++] = kColgroup;
        if (name == kTr || cell)
            plan.implied[plan.impliedCount++] = kTbody;
        if (cell)
            plan.implied[plan.impliedCount++] = kTr;
        return plan;
    case Open::AsTableBody:
        if (name != kTr && !cell)
            return std::nullopt;
        plan.popTo = template_ + 1;
        if (cell)
            plan.implied[plan.impliedCount++] = kTr;
        return plan;
    case Open::AsRow:
        if (!cell)
            return std::nullopt;
        plan.popTo = template_ + 1;
        return plan;
    }
    return std::nullopt;
}

TreeRules::Ending TreeRules::end(quint64 name)
{
    m_ending = Ending::Ignored;
    m_open.setEndView(true);
    endTag(name);
    m_open.setEndView(false);
    return m_ending;
}

bool TreeRules::inLeftOutTable() const
{
    if (m_open.size() == 0)
        return false;
    const Open &current = m_open.at(m_open.size() - 1);
    return !current.kept && current.ns == Namespace::Html && (current.flags & TablePart)
           && current.name != kTd && current.name != kTh && current.name != kCaption
           && current.name != kColgroup;
}

void TreeRules::text()
{
    if (m_plain)
        return;
    if (!m_open.inSelect() && m_open.htmlContent(0))
        m_open.reconstruct();
}

void TreeRules::endTag(quint64 name)
{
    // In svg or math content the end tag closes the element of its name, or goes on to
    // the HTML rules at the first HTML element.
    if (!m_open.htmlCurrent()) {
        for (int k = m_open.size() - 1; k >= 0; --k) {
            if (m_open.at(k).ns == Namespace::Html)
                break;
            if (m_open.at(k).name == name) {
                closeTo(k);
                return;
            }
        }
    }
    if (m_open.inSelect()) {
        endInSelect(name);
        return;
    }
    const quint32 flags = htmlFlags(name);
    if (name == kBody || name == kHtml || name == kHead)
        return;
    if (name == kBr) {
        m_open.reconstruct();
        m_ending = Ending::Closed;
        return;
    }
    if (flags & Formatting) {
        endFormatting(name);
        return;
    }
    if (flags & Heading) {
        for (int k = m_open.size() - 1; k >= 0; --k) {
            if (m_open.at(k).ns == Namespace::Html && isHeading(m_open.at(k).name)) {
                closeTo(k);
                return;
            }
            if (OpenElements::endsScope(m_open.at(k), Scope::Default))
                return;
        }
        return;
    }
    if (name == kForm) {
        const int open = m_open.inScope(kForm);
        if (open >= 0) {
            // Only the form goes, the elements inside it stay open.
            m_ending = m_open.at(open).kept ? Ending::Closed : Ending::InPlace;
            m_inPlace.clear();
            m_open.removeAt(open);
        }
        return;
    }
    if (name == kTemplate) {
        // Any template open closes, in whatever scope.
        for (int k = m_open.size() - 1; k >= 0; --k) {
            const Open &e = m_open.at(k);
            if (m_open.seen(e) && e.ns == Namespace::Html && e.name == kTemplate) {
                closeTo(k);
                return;
            }
        }
        return;
    }
    if (flags & Special) {
        // The parser finds an applet, marquee or object to close in table scope (past another
        // of them), where the standard stops at the first.
        const Scope scope = name == kP            ? Scope::Button
                            : name == kLi         ? Scope::List
                            : (flags & TablePart) ? Scope::Table
                            : (flags & Marker)    ? Scope::Table
                                                  : Scope::Default;
        const int open = m_open.inScope(name, scope);
        if (open >= 0)
            closeTo(open);
        else if (name == kTr || name == kTbody)
            closeImpliedPart(name);
        return;
    }
    anyOtherEnd(name);
}

void TreeRules::closeImpliedPart(quint64 name)
{
    // The row or body a browser implies for a part left out is not on the stack: its end tag
    // closes what stands above the body or table that would hold it.
    for (int k = m_open.size() - 1; k > 0; --k) {
        const Open &e = m_open.at(k - 1);
        if (e.ns != Namespace::Html || !(e.flags & (TablePart | TableScopeEnd)))
            continue;
        const quint64 holder = e.name;
        if (holder == kTd || holder == kTh || (name == kTbody && holder == kTr))
            continue;
        const Open &above = m_open.at(k);
        const bool implied
            = above.ns == Namespace::Html && !above.kept
              && (name == kTr ? (above.name == kTd || above.name == kTh)
                              : (above.name == kTr || above.name == kTd || above.name == kTh));
        const bool holds = name == kTr ? (holder == kTbody || holder == kThead || holder == kTfoot
                                          || holder == kTable)
                                       : holder == kTable;
        if (implied && holds)
            closeTo(k);
        return;
    }
}

void TreeRules::endInSelect(quint64 name)
{
    if (name == kOption) {
        if (m_open.currentIs(kOption))
            closeTo(m_open.top());
    } else if (name == kOptgroup) {
        if (m_open.currentIs(kOption) && m_open.top() >= 1
            && m_open.at(m_open.top() - 1).name == kOptgroup)
            m_open.popTo(m_open.top());
        if (m_open.currentIs(kOptgroup))
            closeTo(m_open.top());
    } else if (name == kSelect || name == kTemplate) {
        const int open = m_open.inScope(name, name == kSelect ? Scope::Select : Scope::Table);
        if (open >= 0)
            closeTo(open);
    } else if (htmlFlags(name) & TablePart) {
        const int select = m_open.inScope(kSelect, Scope::Select);
        if (select >= 0 && m_open.inScope(name, Scope::Table) >= 0) {
            m_open.popTo(select);
            m_ending = Ending::Closed;
            endTag(name);
        }
    }
}

// The end tag of `e` among those that stand in for a tag left out.
void TreeRules::writeEndInPlace(const Open &e)
{
    appendEndTag(m_inPlace, e.written);
}

// Pops the element at `index` and those above it, for the end tag being read. For an
// element whose start tag was left out, the end tag gives way to those of the kept
// elements above it, each closing the current node as the parser reads it.
void TreeRules::closeTo(int index)
{
    if (m_open.at(index).kept) {
        m_ending = Ending::Closed;
        m_open.popTo(index);
        return;
    }
    m_ending = Ending::InPlace;
    m_inPlace.clear();
    closeInPlaceTo(index);
}

void TreeRules::closeInPlaceTo(int index)
{
    m_open.popTo(index, [this](const Open &e) {
        if (e.kept) {
            writeEndInPlace(e);
            // The parser takes a formatting element closed by its own end tag out of
            // those it reopens.
            if (e.formatting)
                m_open.forgetFormatting(e.formatting);
        }
    });
}

// An end tag of a formatting element, as the parser's adoption of misnested ones takes it.
void TreeRules::endFormatting(quint64 name)
{
    if (endLeftOutFormatting(name))
        return;
    int k = int(m_open.formatting().size()) - 1;
    while (k >= 0 && m_open.formatting()[k].id != 0 && m_open.formatting()[k].name != name)
        --k;
    if (k < 0 || m_open.formatting()[k].id == 0) {
        anyOtherEnd(name);
        return;
    }
    const int id = m_open.formatting()[k].id;
    if (!m_open.formatting()[k].kept()) {
        // One left out, and closed: a browser no longer opens it again. The parser holds
        // nothing of it, and the end tag goes.
        m_open.forgetFormatting(id);
        m_ending = Ending::InPlace;
        m_inPlace.clear();
        return;
    }
    const int open = m_open.stackIndex(id);
    if (open < 0) {
        m_open.forgetFormatting(id);
        m_ending = Ending::Closed;
        return;
    }
    for (int j = m_open.size() - 1; j > open; --j) {
        if (m_open.seen(m_open.at(j)) && OpenElements::endsScope(m_open.at(j), Scope::Default))
            return; // not in scope: ignored
    }
    for (int j = open + 1; j < m_open.size(); ++j) {
        if (m_open.seen(m_open.at(j)) && (m_open.at(j).flags & Special)) {
            // A block inside it: the parser moves it, keeping as many open.
            m_ending = Ending::Closed;
            return;
        }
    }
    closeTo(open);
    m_open.forgetFormatting(id);
}

// The end tag of a formatting element left out, nearer than any kept one of its name, as
// the parser's adoption would take it; false when there is none.
bool TreeRules::endLeftOutFormatting(quint64 name)
{
    if (!m_open.endView())
        return false;
    int found = -1;
    for (int k = m_open.size() - 1; k >= 0; --k) {
        const Open &e = m_open.at(k);
        if (e.ns != Namespace::Html)
            continue;
        if (!e.kept && e.name == name && (e.flags & Formatting)) {
            found = k;
            break;
        }
        if (e.kept && ((e.flags & Marker) || (e.formatting && e.name == name)))
            return false;
    }
    if (found < 0)
        return false;
    bool block = false;
    for (int j = found + 1; j < m_open.size(); ++j) {
        if (m_open.at(j).flags & ScopeEnd)
            return true; // not in scope: ignored
        block = block || (m_open.at(j).flags & Special);
    }
    // A browser no longer opens it again.
    const int id = m_open.at(found).formatting;
    if (!block) {
        closeTo(found);
    } else {
        // A block inside it: the parser would move it; left out, it just goes.
        m_ending = Ending::InPlace;
        m_inPlace.clear();
        m_open.removeAt(found);
    }
    if (id)
        m_open.forgetFormatting(id);
    return true;
}

void TreeRules::anyOtherEnd(quint64 name)
{
    for (int k = m_open.size() - 1; k >= 0; --k) {
        const Open &e = m_open.at(k);
        if (!m_open.seen(e))
            continue;
        if (e.ns == Namespace::Html && e.name == name) {
            closeTo(k);
            return;
        }
        if (e.flags & Special)
            return;
    }
}

void TreeRules::leaveColumnGroup(const Tag *tag)
{
    if (m_open.size() == 0)
        return;
    const Open &e = m_open.at(m_open.size() - 1);
    if (!e.kept && e.ns == Namespace::Html && e.name == kColgroup
        && (!tag || (tag->name != kCol && tag->name != kTemplate)))
        m_open.popTo(m_open.size() - 1);
}

bool TreeRules::closeP()
{
    if (!m_open.holdsP())
        return false;
    return closeAsBoth(m_open.inScope(kP, Scope::Button),
                       m_open.asBrowser([this] { return m_open.inScope(kP, Scope::Button); }));
}

bool TreeRules::closeAsBoth(int parser, int browser)
{
    if (browser >= 0 && m_open.at(browser).kept) {
        closeInPlace(browser);
        return false;
    }
    if (browser >= 0) {
        // One left out: the kept elements above it close with it, before the tag.
        const qsizetype from = m_inPlace.size();
        closeInPlaceTo(browser);
        m_closedFirst.append(m_inPlace.sliced(from));
    }
    return parser >= 0;
}

void TreeRules::closeInPlace(int index)
{
    writeEndInPlace(m_open.at(index));
    m_open.popTo(index);
}

} // namespace HtmlGuard
