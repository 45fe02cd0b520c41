#include "platform/page/guard/guardpass.h"

#include <cstring>

namespace HtmlGuard {

GuardPass::GuardPass(QByteArrayView page, const std::unordered_set<qsizetype> &reopenedOften)
    : m_page(page)
    , m_bounds(m_open, page.data(), reopenedOften)
    , m_rules(m_open, m_bounds)
{
    m_out.reserve(page.size());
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
    return {m_out, m_bounds.leftOut(), m_open.around(), m_spans, m_rules.movesText()};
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
    const int around = m_bounds.coverage();
    bool shown = end < 0;
    for (qsizetype k = at; k < end && !shown; ++k)
        shown = !isSpace(m_page.at(k));
    m_rules.text(shown);
    markChange(at, around);
}

void GuardPass::startTag()
{
    const Tag tag = m_page.tag(m_i, false);
    if (!tag.complete) {
        replace(tag.start, m_page.size()); // the parser drops a tag the page ends in
        m_i = m_page.size();
        return;
    }
    m_i = tag.end;
    const int around = m_bounds.coverage();
    const qsizetype leftOut = m_bounds.leftOut().size();
    if (!m_rules.start(tag)) {
        // What the parser did before it would have opened the element still happens; then
        // the element's mark stands where the parser would have put it.
        replace(tag.start, tag.end, m_rules.inPlace());
        const qsizetype mark = markChange(tag.end, around);
        if (m_bounds.leftOut().size() > leftOut)
            m_bounds.leftOut().last().at = mark >= 0 ? mark : this->mark(tag.end);
        return;
    }
    markChange(tag.start, around);
    if (tag.cut >= 0)
        replace(tag.cut, tag.end, tag.selfClosing ? "/>" : ">");
    if (const TreeRules::Raw raw = m_rules.takeRaw(); raw != TreeRules::Raw::None) {
        const qsizetype nameAt = tag.start + 1;
        m_i = raw == TreeRules::Raw::Script
                  ? m_page.scriptEnd(m_i, nameAt)
                  : m_page.rawTextEnd(m_i, nameAt, qsizetype(tag.written.size()));
        // Its end tag closes nothing that the guard keeps.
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
    const Tag tag = m_page.tag(m_i, true);
    if (!tag.complete) {
        replace(tag.start, m_page.size());
        m_i = m_page.size();
        return;
    }
    m_i = tag.end;
    const int around = m_bounds.coverage();
    if (m_bounds.takesEnd(tag.name)) {
        markChange(tag.start, around);
        replace(tag.start, tag.end);
        return;
    }
    const bool leftOut = m_open.blocking() > 0;
    const TreeRules::Ending ending = m_rules.end(tag.name);
    markChange(tag.start, around);
    if (ending == TreeRules::Ending::InPlace) {
        replace(tag.start, tag.end, m_rules.inPlace());
    } else if (ending == TreeRules::Ending::Ignored && leftOut) {
        // With elements left out the parser might find one that a browser would not.
        replace(tag.start, tag.end);
    } else if (tag.cut >= 0) {
        replace(tag.cut, tag.end, ">");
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
    if (m_lastMark >= 0 && at == m_copied && m_out.size() == m_lastMark + qsizetype(kMark.size()))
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

} // namespace HtmlGuard
