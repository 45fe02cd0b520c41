#include "platform/page/guard/guardpass.h"

#include "platform/page/guard/elementrules.h"

#include <algorithm>
#include <cstring>

namespace HtmlGuard {

GuardPass::GuardPass(QByteArrayView page, const std::unordered_set<qsizetype> &reopenedOften)
    : m_page(page)
    , m_bounds(m_open, page.data(), reopenedOften)
    , m_rules(m_open, m_bounds)
{
    m_out.reserve(page.size());
    m_stretches.push_back({0, -1, -1});
    // It stands where the tag read now stands.
    m_open.setRecordLeftOut([this](qsizetype at) {
        const Tag tag = m_page.tag(at, false);
        if (!tag.complete)
            return -1;
        const int leftOut = m_bounds.record(tag, Namespace::Html);
        m_bounds.leftOut()[leftOut].at = mark(m_tagAt);
        return leftOut;
    });
}

Guarded GuardPass::run()
{
    while (m_i < m_page.size()) {
        const void *lt = std::memchr(m_page.data() + m_i, '<', size_t(m_page.size() - m_i));
        const qsizetype at = lt ? static_cast<const char *>(lt) - m_page.data() : m_page.size();
        if (at > m_i)
            text(m_i, at);
        m_i = at;
        if (at < m_page.size())
            markup();
    }
    m_out.append(m_page.data() + m_copied, m_page.size() - m_copied);
    m_copied = m_page.size();
    if (m_place >= 0)
        closeBefore();
    return assemble();
}

void GuardPass::closeBefore()
{
    // The page ends in what a browser put before a table: the page written goes on after it
    // with what the table held, which the parser must not read inside what is still open
    // here (a raw text, svg, an element that hides).
    if (!m_rawOpen.empty() && !m_rules.plain())
        appendEndTag(m_out, m_rawOpen);
    endTagsBefore(m_out);
}

int GuardPass::endTagsBefore(QByteArray &out) const
{
    int k = m_open.size();
    while (m_place >= 0 && k > 0 && m_open.at(k - 1).place == m_place) {
        --k;
        if (m_open.at(k).kept)
            appendEndTag(out, m_open.at(k).written);
    }
    return k;
}

void GuardPass::markup()
{
    const qsizetype at = m_i;
    if (at + 1 >= m_page.size()) {
        m_i = m_page.size();
        text(at);
        return;
    }
    const char c = m_page.at(at + 1);
    placeFor(at, nullptr);
    if (c == '!') {
        if (m_page.startsWith(at, "<!--")) {
            m_i = m_page.commentEnd(at + 4);
        } else if (m_page.startsWith(at, "<![CDATA[") && !m_open.htmlCurrent()) {
            m_i = m_page.cdataEnd(at + 9);
            text(at);
        } else {
            m_i = m_page.after(at + 2, '>');
        }
    } else if (c == '?') {
        m_i = m_page.after(at + 2, '>');
    } else if (c == '/') {
        if (at + 2 >= m_page.size()) {
            m_i = m_page.size();
            text(at);
        } else if (m_page.at(at + 2) == '>') {
            m_i = at + 3;
        } else if (isAlpha(m_page.at(at + 2))) {
            endTag();
        } else {
            m_i = m_page.after(at + 2, '>');
        }
    } else if (isAlpha(c)) {
        startTag();
    } else {
        m_i = at + 1;
        text(at);
    }
}

void GuardPass::text(qsizetype at, qsizetype end)
{
    m_tagAt = at;
    bool shown = end < 0;
    for (qsizetype k = at; k < end && !shown; ++k)
        shown = !isSpace(m_page.at(k));
    if (shown) {
        leaveColumnGroup(at, nullptr);
        placeFor(at, nullptr, true);
    }
    const int around = m_bounds.coverage();
    m_rules.text();
    markChange(at, around);
}

void GuardPass::startTag()
{
    m_tagAt = m_i;
    const Tag tag = m_page.tag(m_i, false);
    if (!tag.complete) {
        replace(tag.start, m_page.size()); // the parser drops a tag the page ends in
        m_i = m_page.size();
        return;
    }
    m_i = tag.end;
    leaveColumnGroup(tag.start, &tag);
    placeFor(tag.start, &tag);
    const int around = m_bounds.coverage();
    const qsizetype leftOut = m_bounds.leftOut().size();
    if (!m_rules.start(tag)) {
        // What the parser did before it would have opened the element still happens; then
        // the element's mark stands where the parser would have put it.
        replace(tag.start, tag.end, QByteArray(m_rules.inPlace() + m_open.takeForgotten()));
        writeAt(tag.end, m_open.size() > 0 ? m_open.at(m_open.size() - 1).place : -1);
        const qsizetype mark = markChange(tag.end, around);
        if (m_bounds.leftOut().size() > leftOut) {
            const qsizetype at = mark >= 0 ? mark : this->mark(tag.end);
            m_bounds.leftOut().last().at = at;
            // A table left out: what a browser puts before it goes there.
            Open *table = m_open.size() > 0 ? &m_open.at(m_open.size() - 1) : nullptr;
            if (table && !table->kept && table->ns == Namespace::Html && table->name == kTable
                && m_open.around()[table->around].leftOut == int(leftOut)) {
                table->before = int(m_before.size());
                m_before.push_back({at, m_place, m_open.around()[table->around].outer});
            }
        }
        m_open.putBefore(-2);
        return;
    }
    m_open.putBefore(-2);
    if (const QByteArray first = m_rules.closedFirst() + m_open.takeForgotten(); !first.isEmpty())
        replace(tag.start, tag.start, first);
    markChange(tag.start, around);
    if (tag.cut >= 0)
        replace(tag.cut, tag.end, tag.selfClosing ? "/>" : ">");
    if (!m_rules.closedAfter().isEmpty())
        replace(tag.end, tag.end, m_rules.closedAfter());
    if (const TreeRules::Raw raw = m_rules.takeRaw(); raw != TreeRules::Raw::None) {
        const qsizetype nameAt = tag.start + 1;
        m_i = raw == TreeRules::Raw::Script
                  ? m_page.scriptEnd(m_i, nameAt)
                  : m_page.rawTextEnd(m_i, nameAt, qsizetype(tag.written.size()));
        // Its end tag closes nothing that the guard keeps.
        m_rawOpen = m_i < m_page.size() ? std::string_view() : tag.written;
        if (m_i < m_page.size()) {
            const Tag close = m_page.tag(m_i, true);
            if (!close.complete) {
                replace(close.start, m_page.size());
                m_i = m_page.size();
            } else {
                m_i = close.end;
                if (close.cut >= 0)
                    replace(close.cut, close.end, ">");
            }
        }
    }
    if (m_rules.plain())
        m_i = m_page.size();
}

void GuardPass::endTag()
{
    m_tagAt = m_i;
    const Tag tag = m_page.tag(m_i, true);
    if (!tag.complete) {
        replace(tag.start, m_page.size());
        m_i = m_page.size();
        return;
    }
    m_i = tag.end;
    placeFor(tag.start, nullptr);
    const int around = m_bounds.coverage();
    if (m_bounds.takesEnd(tag.name)) {
        markChange(tag.start, around);
        replace(tag.start, tag.end);
        return;
    }
    const bool leftOut = m_open.blocking() > 0;
    // What a browser put before a table left out, on top of the stack: the kept elements of it.
    QByteArray closedBefore;
    const int putBefore = endTagsBefore(closedBefore);
    const TreeRules::Ending ending = m_rules.end(tag.name);
    qsizetype inPlaceFrom = 0;
    if (m_open.size() < putBefore) {
        // It closes what stands below: what was put before the table closes there, and the
        // end tag is written where the page goes on, after what the table holds.
        const bool own = m_rules.inPlace().startsWith(closedBefore);
        if (ending != TreeRules::Ending::InPlace || own) {
            inPlaceFrom = ending == TreeRules::Ending::InPlace ? closedBefore.size() : 0;
            replace(tag.start, tag.start, closedBefore);
            writeAt(tag.start, m_open.size() > 0 ? m_open.at(m_open.size() - 1).place : -1);
        }
    }
    markChange(tag.start, around);
    const QByteArray forgotten = m_open.takeForgotten();
    if (ending == TreeRules::Ending::InPlace) {
        replace(tag.start, tag.end, QByteArray(m_rules.inPlace().sliced(inPlaceFrom) + forgotten));
    } else if (ending == TreeRules::Ending::Ignored && leftOut) {
        // With elements left out the parser might find one that a browser would not.
        replace(tag.start, tag.end, forgotten);
    } else {
        if (tag.cut >= 0)
            replace(tag.cut, tag.end, ">");
        if (!forgotten.isEmpty())
            replace(tag.end, tag.end, forgotten);
    }
}

qsizetype GuardPass::markChange(qsizetype at, int around)
{
    const int now = m_bounds.coverage();
    if (now == around)
        return -1;
    const qsizetype mark = this->mark(at);
    m_spans.append({mark, now});
    return mark;
}

qsizetype GuardPass::mark(qsizetype at)
{
    // Marks with nothing between them are one.
    if (m_lastMark >= 0 && at == m_copied && m_out.size() == m_lastMark + qsizetype(kMark.size())
        && m_lastMark >= m_stretches.back().from)
        return m_lastMark;
    replace(at, at);
    m_lastMark = m_out.size();
    m_out.append(kMark);
    return m_lastMark;
}

void GuardPass::replace(qsizetype from, qsizetype to, QByteArrayView with)
{
    m_out.append(m_page.data() + m_copied, from - m_copied);
    m_out.append(with);
    m_copied = to;
}

void GuardPass::leaveColumnGroup(qsizetype at, const Tag *tag)
{
    const int before = m_bounds.coverage();
    m_rules.leaveColumnGroup(tag);
    markChange(at, before);
}

void GuardPass::placeFor(qsizetype at, const Tag *tag, bool text)
{
    m_open.putBefore(-2);
    // Inside what was left out past as many left out, where that was written.
    if (const int place = m_bounds.unplacedPlace(); place != -2) {
        writeAt(at, place);
        return;
    }
    if (tag || text) {
        const int table = m_rules.tableBefore(tag);
        if (table >= 0 && m_open.at(table).before >= 0) {
            const Before &before = m_before[size_t(m_open.at(table).before)];
            writeAt(at, m_open.at(table).before, before.around);
            m_open.putBefore(before.around);
            return;
        }
    }
    writeAt(at, m_open.size() > 0 ? m_open.at(m_open.size() - 1).place : -1);
}

void GuardPass::writeAt(qsizetype at, int place, int cover)
{
    m_open.setPlace(place);
    if (place == m_place)
        return;
    replace(at, at);
    m_place = place;
    m_stretches.push_back({m_out.size(), place, cover == -2 ? m_bounds.coverage() : cover});
}

Guarded GuardPass::assemble()
{
    Guarded out{{}, m_bounds.leftOut(), m_open.around(), {}};
    if (m_stretches.size() == 1) {
        out.page = m_out;
        out.spans = m_spans;
        return out;
    }
    // Each place's stretches, in the order written; the places before tables in each.
    const size_t places = m_before.size() + 1;
    std::vector<std::vector<size_t>> stretches(places);
    for (size_t k = 0; k < m_stretches.size(); ++k)
        stretches[size_t(m_stretches[k].place + 1)].push_back(k);
    std::vector<std::vector<int>> befores(places);
    for (size_t k = 0; k < m_before.size(); ++k)
        befores[size_t(m_before[k].place + 1)].push_back(int(k));
    // The marks of the elements left out, by where they stand.
    const std::vector<int> byAt = byPlace(out.leftOut);
    QList<qsizetype> at(out.leftOut.size(), -1);

    QByteArray page;
    page.reserve(m_out.size() + qsizetype(m_stretches.size() * kMark.size()));
    QList<Span> spans;
    // Copies m_out from `from` to `to`, with the spans and marks that stand there.
    const auto copy = [&](qsizetype from, qsizetype to, int &around) {
        const qsizetype shift = page.size() - from;
        page.append(m_out.constData() + from, to - from);
        auto s = std::lower_bound(m_spans.cbegin(),
                                  m_spans.cend(),
                                  from,
                                  [](const Span &span, qsizetype x) { return span.from < x; });
        for (; s != m_spans.cend() && s->from < to; ++s) {
            spans.append({s->from + shift, s->around});
            around = s->around;
        }
        auto l = std::lower_bound(byAt.cbegin(), byAt.cend(), from, [&out](int k, qsizetype x) {
            return out.leftOut[k].at < x;
        });
        for (; l != byAt.cend() && out.leftOut[*l].at < to; ++l)
            at[*l] = out.leftOut[*l].at + shift;
    };
    struct Frame
    {
        size_t place;
        size_t stretch; // the next of its stretches
        qsizetype from; // where in it the copy goes on, or -1 at its start
        size_t before;  // the next of its places before tables
        int around;
    };
    std::vector<Frame> frames{{0, 0, -1, 0, -1}};
    while (!frames.empty()) {
        Frame &f = frames.back();
        const std::vector<size_t> &own = stretches[f.place];
        const std::vector<int> &inner = befores[f.place];
        if (f.stretch >= own.size() && f.before < inner.size()) {
            // (A table left out where its place ends.)
            const size_t place = size_t(inner[f.before] + 1);
            ++f.before;
            frames.push_back({place, 0, -1, 0, -1});
            continue;
        }
        if (f.stretch >= own.size()) {
            frames.pop_back();
            if (!frames.empty())
                spans.append({page.size(), frames.back().around});
            continue;
        }
        const Stretch &s = m_stretches[own[f.stretch]];
        const qsizetype end = own[f.stretch] + 1 < m_stretches.size()
                                  ? m_stretches[own[f.stretch] + 1].from
                                  : m_out.size();
        if (f.from < 0) {
            // A mark parts its text from what stands before it.
            if (!page.isEmpty())
                page.append(kMark);
            spans.append({page.size(), s.around});
            f.around = s.around;
            f.from = s.from;
        }
        if (f.before < inner.size() && m_before[size_t(inner[f.before])].at < end) {
            const qsizetype to = m_before[size_t(inner[f.before])].at;
            copy(f.from, to, f.around);
            f.from = to;
            const size_t place = size_t(inner[f.before] + 1);
            ++f.before;
            frames.push_back({place, 0, -1, 0, -1});
            continue;
        }
        copy(f.from, end, f.around);
        ++f.stretch;
        f.from = -1;
    }
    for (qsizetype k = 0; k < at.size(); ++k)
        out.leftOut[k].at = at[k];
    out.page = page;
    out.spans = spans;
    return out;
}

} // namespace HtmlGuard
