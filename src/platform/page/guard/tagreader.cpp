/*
 * Scans the page's bytes as the HTML tokenizer reads them, with every position an offset into m_s
 * bounded by m_n. find() and after() return the offset just past a character and underlie the
 * other scans. tag() reads a tag's name and attributes and folds up to MaxAttributes of them into
 * one hash. commentEnd(), cdataEnd(), rawTextEnd() and scriptEnd() each return where their
 * construct ends, or m_n when the page ends first.
 */
#include "platform/page/guard/tagreader.h"

#include "platform/page/guard/elementrules.h"

#include <cstring>

namespace HtmlGuard {

bool TagReader::startsWith(qsizetype at, std::string_view what, bool caseless) const
{
    // The length check comes first so the loop never reads past m_n; with `caseless`, only the
    // page's byte is lowered, so `what` must already be lowercase.
    if (m_n - at < qsizetype(what.size()))
        return false;
    for (size_t k = 0; k < what.size(); ++k) {
        const char c = caseless ? lower(m_s[at + k]) : m_s[at + k];
        if (c != what[k])
            return false;
    }
    return true;
}

qsizetype TagReader::find(qsizetype from, char c) const
{
    const void *found = from < m_n ? std::memchr(m_s + from, c, size_t(m_n - from)) : nullptr;
    // A match at index i gives i + 1: find(0, '<') on "a<b" gives 2. A `from` at or past m_n gives
    // -1 without scanning.
    return found ? static_cast<const char *>(found) - m_s + 1 : -1;
}

qsizetype TagReader::after(qsizetype from, char c) const
{
    const qsizetype found = find(from, c);
    return found < 0 ? m_n : found;
}

qsizetype TagReader::commentEnd(qsizetype from) const
{
    // "<!-->" and "<!--->" end at once; else at "-->" or "--!>".
    if (startsWith(from, ">"))
        return from + 1;
    if (startsWith(from, "->"))
        return from + 2;
    for (qsizetype k = from; k + 1 < m_n; ++k) {
        if (m_s[k] != '-' || m_s[k + 1] != '-')
            continue;
        // Any further dashes are skipped, so "--->" ends just past its '>', and "--!>" is taken
        // after them as well.
        qsizetype j = k + 2;
        while (j < m_n && m_s[j] == '-')
            ++j;
        if (j < m_n && m_s[j] == '>')
            return j + 1;
        if (startsWith(j, "!>"))
            return j + 2;
        // With the loop's ++k this resumes at j, so dashes already passed are not scanned again.
        k = j - 1;
    }
    return m_n;
}

Tag TagReader::tag(qsizetype at, bool isEnd) const
{
    Tag tag;
    tag.start = at;
    // An end tag's name starts after "</", a start tag's after "<".
    qsizetype k = at + (isEnd ? 2 : 1);
    const qsizetype nameAt = k;
    while (k < m_n && !isSpace(m_s[k]) && m_s[k] != '/' && m_s[k] != '>')
        ++k;
    tag.written = std::string_view(m_s + nameAt, size_t(k - nameAt));
    tag.name = key(tag.written);
    int count = 0;
    // An FNV-1a hash: each byte is xored in, then the value is multiplied by the prime.
    quint64 attributes = 14695981039346656037ull;
    const auto mix = [&attributes](char c) {
        attributes ^= quint8(c);
        attributes *= 1099511628211ull;
    };
    while (k < m_n) {
        const char c = m_s[k];
        if (isSpace(c)) {
            ++k;
        } else if (c == '>') {
            tag.end = k + 1;
            tag.complete = true;
            break;
        } else if (c == '/') {
            ++k;
            if (k < m_n && m_s[k] == '>') {
                tag.selfClosing = true;
                tag.end = k + 1;
                tag.complete = true;
                break;
            }
        } else {
            // An attribute: its name (a first '=' belongs to it), then perhaps a value.
            if (++count == MaxAttributes + 1)
                tag.cut = k;
            const qsizetype nameStart = k++;
            while (k < m_n && !isSpace(m_s[k]) && m_s[k] != '/' && m_s[k] != '>' && m_s[k] != '=')
                ++k;
            const qsizetype nameEnd = k;
            while (k < m_n && isSpace(m_s[k]))
                ++k;
            qsizetype valueStart = k;
            qsizetype valueEnd = k;
            if (k < m_n && m_s[k] == '=') {
                ++k;
                while (k < m_n && isSpace(m_s[k]))
                    ++k;
                if (k < m_n && (m_s[k] == '"' || m_s[k] == '\'')) {
                    const qsizetype close = find(k + 1, m_s[k]);
                    // The tag is returned with complete false, end 0 and attributes unset.
                    if (close < 0) // the page ends in the value
                        return tag;
                    valueStart = k + 1;
                    // find() returns one past the closing quote, so close - 1 excludes the quote
                    // from the value, and scanning goes on after it.
                    valueEnd = close - 1;
                    k = close;
                } else {
                    valueStart = k;
                    while (k < m_n && !isSpace(m_s[k]) && m_s[k] != '>')
                        ++k;
                    valueEnd = k;
                }
            }
            if (count > MaxAttributes)
                continue;
            const std::string_view name(m_s + nameStart, size_t(nameEnd - nameStart));
            // Names are hashed lowercased, values as written; the '=' and ' ' separators keep
            // "a=bc" and "ab=c" from mixing the same bytes.
            for (const char n : name)
                mix(lower(n));
            mix('=');
            for (qsizetype v = valueStart; v < valueEnd; ++v)
                mix(m_s[v]);
            mix(' ');
            const quint64 attribute = key(name);
            if (attribute == key("color") || attribute == key("face") || attribute == key("size"))
                tag.fontBreakout = true;
            if (attribute == key("encoding")) {
                const std::string_view value(m_s + valueStart, size_t(valueEnd - valueStart));
                tag.htmlEncoding
                    = key(value) == key("text/html") || key(value) == key("application/xhtml+xml");
            }
        }
    }
    tag.attributes = attributes;
    return tag;
}

qsizetype TagReader::rawTextEnd(qsizetype from, qsizetype nameAt, qsizetype length) const
{
    // Each k is just past a '<', where isEndTagOf() expects the '/'; k - 1 is that '<'.
    for (qsizetype k = after(from, '<'); k < m_n; k = after(k, '<')) {
        if (isEndTagOf(k, nameAt, length))
            return k - 1;
    }
    return m_n;
}

bool TagReader::isEndTagOf(qsizetype at, qsizetype nameAt, qsizetype length) const
{
    // The check needs the byte after the name to exist, since it is read below.
    if (at + 1 + length >= m_n || m_s[at] != '/')
        return false;
    for (qsizetype k = 0; k < length; ++k) {
        if (lower(m_s[at + 1 + k]) != lower(m_s[nameAt + k]))
            return false;
    }
    const char next = m_s[at + 1 + length];
    return isSpace(next) || next == '/' || next == '>';
}

qsizetype TagReader::scriptEnd(qsizetype from, qsizetype nameAt) const
{
    // "<!--" moves Data to Escaped, "<script" moves Escaped to Double, "</script" moves Double
    // back, and "-->" returns to Data; an end tag counts only outside Double, with its name taken
    // as six bytes long.
    enum { Data, Escaped, Double } state = Data;
    for (qsizetype k = from; k < m_n; ++k) {
        const char c = m_s[k];
        if (c == '-' && state != Data && startsWith(k, "-->")) {
            state = Data;
            k += 2;
        } else if (c == '<') {
            if (state == Data && startsWith(k, "<!--")) {
                state = Escaped;
                k += 1; // the dashes may also end it: "<!-->" is "<!--" and "-->"
            } else if (state != Double && isEndTagOf(k + 1, nameAt, 6)) {
                return k;
            } else if (state == Escaped && startsWith(k + 1, "script", true) && k + 7 < m_n
                       && (isSpace(m_s[k + 7]) || m_s[k + 7] == '/' || m_s[k + 7] == '>')) {
                state = Double;
                k += 6;
            } else if (state == Double && startsWith(k + 1, "/script", true) && k + 8 < m_n
                       && (isSpace(m_s[k + 8]) || m_s[k + 8] == '/' || m_s[k + 8] == '>')) {
                state = Escaped;
                k += 7;
            }
        }
    }
    return m_n;
}

qsizetype TagReader::cdataEnd(qsizetype from) const
{
    const char *end = static_cast<const char *>(memmem(m_s + from, size_t(m_n - from), "]]>", 3));
    // The offset just past "]]>", or m_n when the page has none.
    return end ? end - m_s + 3 : m_n;
}

} // namespace HtmlGuard
