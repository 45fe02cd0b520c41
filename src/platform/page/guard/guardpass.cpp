#include "platform/page/guard/guardpass.h"

#include <cstring>

namespace HtmlGuard {

GuardPass::GuardPass(QByteArrayView page, const std::unordered_set<qsizetype> &reopenedOften)
    : m_page(page)
    , m_bounds(m_open, reopenedOften)
    , m_rules(m_open, m_bounds)
{
    m_out.reserve(page.size());
}

QByteArray GuardPass::run()
{
    while (m_i < m_page.size()) {
        const void *lt = std::memchr(m_page.data() + m_i, '<', size_t(m_page.size() - m_i));
        const qsizetype at = lt ? static_cast<const char *>(lt) - m_page.data() : m_page.size();
        if (at > m_i)
            m_rules.text();
        m_i = at;
        if (at < m_page.size())
            markup();
    }
    m_out.append(m_page.data() + m_copied, m_page.size() - m_copied);
    return m_out;
}

void GuardPass::markup()
{
    const qsizetype at = m_i;
    if (at + 1 >= m_page.size()) {
        m_i = m_page.size();
        m_rules.text();
        return;
    }
    const char c = m_page.at(at + 1);
    if (c == '!') {
        if (m_page.startsWith(at, "<!--")) {
            m_i = m_page.commentEnd(at + 4);
        } else if (m_page.startsWith(at, "<![CDATA[") && !m_open.htmlCurrent()) {
            m_i = m_page.cdataEnd(at + 9);
            m_rules.text();
        } else {
            m_i = m_page.after(at + 2, '>');
        }
    } else if (c == '?') {
        m_i = m_page.after(at + 2, '>');
    } else if (c == '/') {
        if (at + 2 >= m_page.size()) {
            m_i = m_page.size();
            m_rules.text();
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
        m_rules.text();
    }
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
    if (!m_rules.start(tag)) {
        // What the parser did before it would have opened the element still happens.
        replace(tag.start, tag.end, m_rules.inPlace());
        return;
    }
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
    if (m_bounds.takesEnd(tag.name)) {
        replace(tag.start, tag.end);
        return;
    }
    const bool leftOut = m_open.blocking() > 0;
    const TreeRules::Ending ending = m_rules.end(tag.name);
    if (ending == TreeRules::Ending::InPlace) {
        replace(tag.start, tag.end, m_rules.inPlace());
    } else if (ending == TreeRules::Ending::Ignored && leftOut) {
        // With elements left out the parser might find one that a browser would not.
        replace(tag.start, tag.end);
    } else if (tag.cut >= 0) {
        replace(tag.cut, tag.end, ">");
    }
}

void GuardPass::replace(qsizetype from, qsizetype to, QByteArrayView with)
{
    m_out.append(m_page.data() + m_copied, from - m_copied);
    m_out.append(with);
    m_copied = to;
}

} // namespace HtmlGuard
