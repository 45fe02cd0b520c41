#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <string_view>

namespace HtmlGuard {

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

inline bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// A tag as the tokenizer reads it.
struct Tag
{
    qsizetype start = 0; // at its '<'
    qsizetype end = 0;   // after its '>'
    quint64 name = 0;
    std::string_view written; // its name as the page writes it
    quint64 attributes = 0;   // the attributes as one number, to tell equal tags apart
    qsizetype cut = -1;       // where the attributes past the bound start
    bool selfClosing = false;
    bool complete = false;     // false for a tag the page ends in
    bool fontBreakout = false; // a <font> with color, face or size
    bool htmlEncoding = false; // an annotation-xml that holds HTML
};

// The page's characters as the HTML tokenizer reads them: where its tags, comments and raw
// texts begin and end (a '>' inside a quoted value ends nothing, a script's comment may hold
// a "</script>" that ends nothing).
class TagReader
{
public:
    explicit TagReader(QByteArrayView page)
        : m_s(page.data())
        , m_n(page.size())
    {}

    qsizetype size() const { return m_n; }
    char at(qsizetype k) const { return m_s[k]; }
    const char *data() const { return m_s; }

    bool startsWith(qsizetype at, std::string_view what, bool caseless = false) const;
    // Just after the first `c` from `from`, or -1 when the page has none.
    qsizetype find(qsizetype from, char c) const;
    // Just after the first `c` from `from`, or the page's end.
    qsizetype after(qsizetype from, char c) const;

    // The end of a comment whose "<!--" ends before `from`.
    qsizetype commentEnd(qsizetype from) const;
    // The end of a CDATA section whose "<![CDATA[" ends before `from`.
    qsizetype cdataEnd(qsizetype from) const;
    // The tag whose '<' stands at `at`: its name, attributes and end.
    Tag tag(qsizetype at, bool isEnd) const;
    // Where the raw text of an element named as written at `nameAt`, `length` long, ends: at
    // its end tag (or the page's end).
    qsizetype rawTextEnd(qsizetype from, qsizetype nameAt, qsizetype length) const;
    // Where the text of a script, named as written at `nameAt`, ends: with the states a
    // script's text has, inside "<!--" a "<script" nests, and its "</script>" does not end it.
    qsizetype scriptEnd(qsizetype from, qsizetype nameAt) const;

private:
    // Whether "/name" followed by a space, '/' or '>' stands at `at`.
    bool isEndTagOf(qsizetype at, qsizetype nameAt, qsizetype length) const;

    const char *m_s;
    qsizetype m_n;
};

} // namespace HtmlGuard
