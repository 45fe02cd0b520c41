#include "platform/page/guard/htmlguard.h"

#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace HtmlGuard {
namespace {

// A tag's name as a number: FNV-1a of its name in lower case.
constexpr quint64 key(std::string_view name)
{
    quint64 h = 14695981039346656037ull;
    for (const char c : name) {
        h ^= quint8(c >= 'A' && c <= 'Z' ? c + 32 : c);
        h *= 1099511628211ull;
    }
    return h;
}

using Ns = Namespace;

constexpr quint64 kA = key("a"), kAnnotationXml = key("annotation-xml"), kAddress = key("address"),
                  kBody = key("body"), kButton = key("button"), kCaption = key("caption"),
                  kCol = key("col"), kColgroup = key("colgroup"), kDd = key("dd"),
                  kDiv = key("div"), kDt = key("dt"), kFont = key("font"), kForm = key("form"),
                  kFrameset = key("frameset"), kHead = key("head"), kHtml = key("html"),
                  kInput = key("input"), kIsindex = key("isindex"), kKeygen = key("keygen"),
                  kLi = key("li"), kMalignmark = key("malignmark"), kMath = key("math"),
                  kMglyph = key("mglyph"), kNobr = key("nobr"), kOptgroup = key("optgroup"),
                  kOption = key("option"), kP = key("p"), kPlaintext = key("plaintext"),
                  kScript = key("script"), kSelect = key("select"), kSvg = key("svg"),
                  kTable = key("table"), kTbody = key("tbody"), kTd = key("td"),
                  kTemplate = key("template"), kTextarea = key("textarea"), kTfoot = key("tfoot"),
                  kTh = key("th"), kThead = key("thead"), kTr = key("tr"), kBr = key("br"),
                  kXmp = key("xmp"), kHr = key("hr");

struct Known
{
    std::string_view name;
    quint32 flags;
};

// The HTML elements whose rules the parser's open elements follow.
constexpr Known kKnown[] = {
    {"a", Formatting},
    {"address", Special | ClosesP},
    {"applet", Special | ScopeEnd | Marker},
    {"area", Void | Special},
    {"article", Special | ClosesP},
    {"aside", Special | ClosesP},
    {"b", Formatting | Breakout},
    {"base", Void | Special},
    {"basefont", Void | Special},
    {"bgsound", Void | Special},
    {"big", Formatting | Breakout},
    {"blockquote", Special | ClosesP | Breakout},
    {"body", Special | Breakout},
    {"br", Void | Special | Breakout},
    {"button", Special | ButtonScopeEnd},
    {"caption", Special | ScopeEnd | Marker | TablePart | ByNameAlone},
    {"center", Special | ClosesP | Breakout},
    {"code", Formatting | Breakout},
    {"col", Void | Special | TablePart},
    {"colgroup", Special | TablePart | ByNameAlone},
    {"dd", Special | Breakout},
    {"details", Special | ClosesP},
    {"dialog", ClosesP},
    {"dir", Special | ClosesP},
    {"div", Special | ClosesP | Breakout},
    {"dl", Special | ClosesP | Breakout},
    {"dt", Special | Breakout},
    {"em", Formatting | Breakout},
    {"embed", Void | Special | Breakout},
    {"fieldset", Special | ClosesP},
    {"figcaption", Special | ClosesP},
    {"figure", Special | ClosesP},
    {"font", Formatting},
    {"footer", Special | ClosesP},
    {"form", Special | ClosesP},
    {"frame", Void | Special},
    {"frameset", Special | ByNameAlone},
    {"h1", Special | ClosesP | Heading | Breakout},
    {"h2", Special | ClosesP | Heading | Breakout},
    {"h3", Special | ClosesP | Heading | Breakout},
    {"h4", Special | ClosesP | Heading | Breakout},
    {"h5", Special | ClosesP | Heading | Breakout},
    {"h6", Special | ClosesP | Heading | Breakout},
    {"head", Special | Breakout},
    {"header", Special | ClosesP},
    {"hgroup", Special | ClosesP},
    {"hr", Void | Special | ClosesP | Breakout},
    {"html", Special | ScopeEnd | TableScopeEnd | ByNameAlone},
    {"i", Formatting | Breakout},
    {"iframe", Special | RawText},
    {"image", Void},
    {"img", Void | Special | Breakout},
    {"input", Void | Special},
    {"isindex", Void},
    {"keygen", Void | Special},
    {"li", Special | Breakout},
    {"link", Void | Special},
    {"listing", Special | ClosesP | Breakout},
    {"main", Special | ClosesP},
    {"marquee", Special | ScopeEnd | Marker},
    {"menu", Special | ClosesP | Breakout},
    {"menuitem", Void},
    {"meta", Void | Special | Breakout},
    {"nav", Special | ClosesP},
    {"nobr", Formatting | Breakout},
    {"noembed", Special | RawText},
    {"noframes", Special | RawText},
    {"noscript", Special},
    {"object", Special | ScopeEnd | Marker},
    {"ol", Special | ClosesP | Breakout | ListScopeEnd},
    {"p", Special | ClosesP | Breakout},
    {"param", Void | Special},
    {"plaintext", Special | ClosesP},
    {"pre", Special | ClosesP | Breakout},
    {"ruby", Breakout},
    {"s", Formatting | Breakout},
    {"script", Special},
    {"section", Special | ClosesP},
    {"select", Special | ByNameAlone},
    {"small", Formatting | Breakout},
    {"source", Void | Special},
    {"span", Breakout},
    {"strike", Formatting | Breakout},
    {"strong", Formatting | Breakout},
    {"style", Special | RawText},
    {"sub", Breakout},
    {"summary", Special | ClosesP},
    {"sup", Breakout},
    {"table", Special | ScopeEnd | Breakout | TablePart | TableScopeEnd},
    {"tbody", Special | TablePart | ByNameAlone},
    {"td", Special | ScopeEnd | Marker | TablePart | ByNameAlone},
    {"template", Special | ScopeEnd | Marker | TableScopeEnd | ByNameAlone},
    {"textarea", Special | RcData},
    {"tfoot", Special | TablePart | ByNameAlone},
    {"th", Special | ScopeEnd | Marker | TablePart | ByNameAlone},
    {"thead", Special | TablePart | ByNameAlone},
    {"title", Special | RcData},
    {"tr", Special | TablePart | ByNameAlone},
    {"track", Void | Special},
    {"tt", Formatting | Breakout},
    {"u", Formatting | Breakout},
    {"ul", Special | ClosesP | Breakout | ListScopeEnd},
    {"var", Breakout},
    {"wbr", Void | Special},
    {"xmp", Special | ClosesP | RawText},
};

quint32 htmlFlags(quint64 name)
{
    static const std::unordered_map<quint64, quint32> table = [] {
        std::unordered_map<quint64, quint32> t;
        for (const Known &k : kKnown)
            t.emplace(key(k.name), k.flags);
        return t;
    }();
    const auto it = table.find(name);
    return it == table.end() ? 0 : it->second;
}

// Foreign elements inside which the page is read as HTML again, or that end a scope.
quint32 foreignFlags(Ns ns, quint64 name)
{
    if (ns == Ns::Svg) {
        if (name == key("foreignobject") || name == key("desc") || name == key("title"))
            return Special | ScopeEnd | HtmlIntegration;
    } else if (ns == Ns::MathMl) {
        if (name == key("mi") || name == key("mo") || name == key("mn") || name == key("ms")
            || name == key("mtext"))
            return Special | ScopeEnd | MathText;
        if (name == key("annotation-xml"))
            return Special | ScopeEnd; // an HTML integration point by its encoding
    }
    return 0;
}

bool isHeading(quint64 name)
{
    return (htmlFlags(name) & Heading) != 0;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

struct Tag
{
    qsizetype start = 0;
    qsizetype end = 0; // after its '>'
    quint64 name = 0;
    std::string_view written; // its name as the page writes it
    quint64 attributes = 0;   // the attributes as one number, to tell equal tags apart
    qsizetype cut = -1;       // where the attributes past the bound start
    bool selfClosing = false;
    bool complete = false;
    bool fontBreakout = false; // a <font> with color, face or size
    bool htmlEncoding = false; // an annotation-xml that holds HTML
};

struct Open
{
    quint64 name;
    quint32 flags; // for HTML elements; foreignFlags() for the others
    Ns ns;
    int formatting; // its entry among the formatting elements, or 0
    // False for one whose start tag was left out: it stays here, as a browser holds it, so
    // that the end tag meant for it closes it and nothing else.
    bool kept;
    bool htmlIntegration;
    std::string_view written; // for the end tag that closes it in its place
    // For a template: how the parser reads it, set by the first start tag in it.
    enum Reading : quint8 { Fresh, AsBody, AsTable, AsTableBody, AsRow, AsColumns };
    Reading reading = Fresh;
};

struct Formatted
{
    int id; // 0 for a marker
    quint64 name;
    quint64 attributes;
    std::string_view written;
    bool open; // on the stack of open elements
};

enum class Scope { Default, Button, List, Table, Select };

class Guard
{
public:
    explicit Guard(QByteArrayView page)
        : m_s(page.data())
        , m_n(page.size())
    {
        m_out.reserve(m_n);
    }

    QByteArray run()
    {
        while (m_i < m_n) {
            const void *lt = std::memchr(m_s + m_i, '<', size_t(m_n - m_i));
            const qsizetype at = lt ? static_cast<const char *>(lt) - m_s : m_n;
            if (at > m_i)
                text();
            m_i = at;
            if (at < m_n)
                markup();
        }
        m_out.append(m_s + m_copied, m_n - m_copied);
        return m_out;
    }

private:
    // --- output: the page less what is left out

    void replace(qsizetype from, qsizetype to, QByteArrayView with = {})
    {
        m_out.append(m_s + m_copied, from - m_copied);
        m_out.append(with);
        m_copied = to;
    }

    // --- tokenizer

    bool startsWith(qsizetype at, std::string_view what, bool caseless = false) const
    {
        if (m_n - at < qsizetype(what.size()))
            return false;
        for (size_t k = 0; k < what.size(); ++k) {
            const char c = caseless ? lower(m_s[at + k]) : m_s[at + k];
            if (c != what[k])
                return false;
        }
        return true;
    }

    // Just after the first `c` from `from`, or -1 when the page has none.
    qsizetype find(qsizetype from, char c) const
    {
        const void *found = from < m_n ? std::memchr(m_s + from, c, size_t(m_n - from)) : nullptr;
        return found ? static_cast<const char *>(found) - m_s + 1 : -1;
    }

    qsizetype after(qsizetype from, char c) const
    {
        const qsizetype found = find(from, c);
        return found < 0 ? m_n : found;
    }

    qsizetype commentEnd(qsizetype from) const
    {
        // "<!-->" and "<!--->" end at once; else at "-->" or "--!>".
        if (startsWith(from, ">"))
            return from + 1;
        if (startsWith(from, "->"))
            return from + 2;
        for (qsizetype k = from; k + 1 < m_n; ++k) {
            if (m_s[k] != '-' || m_s[k + 1] != '-')
                continue;
            qsizetype j = k + 2;
            while (j < m_n && m_s[j] == '-')
                ++j;
            if (j < m_n && m_s[j] == '>')
                return j + 1;
            if (startsWith(j, "!>"))
                return j + 2;
            k = j - 1;
        }
        return m_n;
    }

    // The tag that starts with the '<' at m_i: its name, attributes and end, as the
    // tokenizer reads them (a '>' inside a quoted value ends nothing). A tag the page ends in
    // is not complete.
    Tag scanTag(bool isEnd) const
    {
        Tag tag;
        tag.start = m_i;
        qsizetype k = m_i + (isEnd ? 2 : 1);
        const qsizetype nameAt = k;
        while (k < m_n && !isSpace(m_s[k]) && m_s[k] != '/' && m_s[k] != '>')
            ++k;
        tag.written = std::string_view(m_s + nameAt, size_t(k - nameAt));
        tag.name = key(tag.written);
        int count = 0;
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
                while (k < m_n && !isSpace(m_s[k]) && m_s[k] != '/' && m_s[k] != '>'
                       && m_s[k] != '=')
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
                        if (close < 0) // the page ends in the value
                            return tag;
                        valueStart = k + 1;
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
                for (const char n : name)
                    mix(lower(n));
                mix('=');
                for (qsizetype v = valueStart; v < valueEnd; ++v)
                    mix(m_s[v]);
                mix(' ');
                const quint64 attribute = key(name);
                if (attribute == key("color") || attribute == key("face")
                    || attribute == key("size"))
                    tag.fontBreakout = true;
                if (attribute == key("encoding")) {
                    const std::string_view value(m_s + valueStart, size_t(valueEnd - valueStart));
                    tag.htmlEncoding = key(value) == key("text/html")
                                       || key(value) == key("application/xhtml+xml");
                }
            }
        }
        tag.attributes = attributes;
        return tag;
    }

    // Where the raw text of an element named `name` (written at `nameAt`, `length` long) ends:
    // at its end tag.
    qsizetype rawTextEnd(qsizetype from, qsizetype nameAt, qsizetype length) const
    {
        for (qsizetype k = after(from, '<'); k < m_n; k = after(k, '<')) {
            if (isEndTagOf(k, nameAt, length))
                return k - 1;
        }
        return m_n;
    }

    // Whether "/name" followed by a space, '/' or '>' stands at `at`.
    bool isEndTagOf(qsizetype at, qsizetype nameAt, qsizetype length) const
    {
        if (at + 1 + length >= m_n || m_s[at] != '/')
            return false;
        for (qsizetype k = 0; k < length; ++k) {
            if (lower(m_s[at + 1 + k]) != lower(m_s[nameAt + k]))
                return false;
        }
        const char next = m_s[at + 1 + length];
        return isSpace(next) || next == '/' || next == '>';
    }

    // Where a script's text ends, with the states a script's text has: inside "<!--" a
    // "<script" nests, and its "</script>" does not end the script.
    qsizetype scriptEnd(qsizetype from) const
    {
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
                } else if (state != Double && isEndTagOf(k + 1, m_scriptName, 6)) {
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

    void markup()
    {
        const qsizetype at = m_i;
        if (at + 1 >= m_n) {
            m_i = m_n;
            text();
            return;
        }
        const char c = m_s[at + 1];
        if (c == '!') {
            if (startsWith(at, "<!--")) {
                m_i = commentEnd(at + 4);
            } else if (startsWith(at, "<![CDATA[") && !htmlCurrent()) {
                const char *end = static_cast<const char *>(
                    memmem(m_s + at + 9, size_t(m_n - at - 9), "]]>", 3));
                m_i = end ? end - m_s + 3 : m_n;
                text();
            } else {
                m_i = after(at + 2, '>');
            }
        } else if (c == '?') {
            m_i = after(at + 2, '>');
        } else if (c == '/') {
            if (at + 2 >= m_n) {
                m_i = m_n;
                text();
            } else if (m_s[at + 2] == '>') {
                m_i = at + 3;
            } else if (isAlpha(m_s[at + 2])) {
                endTag();
            } else {
                m_i = after(at + 2, '>');
            }
        } else if (isAlpha(c)) {
            startTag();
        } else {
            m_i = at + 1;
            text();
        }
    }

    void text()
    {
        if (m_plain)
            return;
        if (!inSelect() && htmlContent(0))
            reconstruct();
    }

    // --- the open elements

    // Elements left out stay on the stack for the end tags alone: the parser reads every
    // other token with the elements kept.
    bool seen(const Open &e) const { return e.kept || m_endView; }

    // The current node, or -1.
    int top() const
    {
        if (m_endView || m_stack.empty())
            return int(m_stack.size()) - 1;
        return m_keptTo.back();
    }

    // Whether a start tag (or text, when `name` is 0) at the current node is read as HTML.
    bool htmlContent(quint64 name) const
    {
        const int k = top();
        if (k < 0 || m_stack[k].ns == Ns::Html)
            return true;
        const Open &e = m_stack[k];
        if (e.htmlIntegration)
            return true;
        if (e.flags & MathText)
            return name != kMglyph && name != kMalignmark;
        return false;
    }

    // Whether the current node is an HTML element (or there is none).
    bool htmlCurrent() const
    {
        const int k = top();
        return k < 0 || m_stack[k].ns == Ns::Html;
    }

    // Whether the current node is the HTML element `name`.
    bool currentIs(quint64 name) const
    {
        const int k = top();
        return k >= 0 && m_stack[k].ns == Ns::Html && m_stack[k].name == name;
    }

    bool inSelect() const
    {
        if (m_selects == 0)
            return false;
        for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
            if (it->ns != Ns::Html || !seen(*it))
                continue;
            if (it->name == kSelect)
                return true;
            if (it->name == kTemplate)
                return false;
        }
        return false;
    }

    static bool endsScope(const Open &e, Scope scope)
    {
        const bool html = e.ns == Ns::Html;
        switch (scope) {
        case Scope::Table:
            return html && (e.flags & TableScopeEnd);
        case Scope::Select:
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
        return (e.flags & ScopeEnd) != 0;
    }

    // The HTML element `name` nearest the current node, or -1 when a scope ends first.
    int inScope(quint64 name, Scope scope = Scope::Default) const
    {
        for (int k = int(m_stack.size()) - 1; k >= 0; --k) {
            const Open &e = m_stack[k];
            if (!seen(e))
                continue;
            if (e.ns == Ns::Html && e.name == name)
                return k;
            if (endsScope(e, scope))
                return -1;
        }
        return -1;
    }

    int formattingIndex(int id) const
    {
        for (int k = int(m_formatting.size()) - 1; k >= 0; --k) {
            if (m_formatting[k].id == id)
                return k;
        }
        return -1;
    }

    int stackIndex(int id) const
    {
        for (int k = int(m_stack.size()) - 1; k >= 0; --k) {
            if (m_stack[k].formatting == id)
                return k;
        }
        return -1;
    }

    int lastMarker() const
    {
        for (int k = int(m_formatting.size()) - 1; k >= 0; --k) {
            if (m_formatting[k].id == 0)
                return k;
        }
        return -1;
    }

    void clearToMarker()
    {
        while (!m_formatting.empty()) {
            const bool marker = m_formatting.back().id == 0;
            m_formatting.pop_back();
            if (marker)
                break;
        }
    }

    // Whether an element left out may stop an end tag's search that the parser, without it,
    // takes further (an svg or MathML element of no meaning stops none).
    static bool blocks(const Open &e) { return e.ns == Ns::Html || e.flags != 0; }

    // Takes the element at `index` off the stack, alone.
    void removeAt(int index)
    {
        const Open e = m_stack[index];
        m_stack.erase(m_stack.begin() + index);
        m_keptTo.resize(size_t(index));
        for (size_t k = size_t(index); k < m_stack.size(); ++k)
            m_keptTo.push_back(keptTo(k));
        if (e.ns == Ns::Html && e.name == kSelect)
            --m_selects;
        if (e.kept) {
            --m_depth;
        } else {
            --m_leftOut;
            if (blocks(e))
                --m_blocking;
        }
        if (m_stack.size() < m_unplacedAt)
            m_unplaced.clear();
        if (e.formatting) {
            const int k = formattingIndex(e.formatting);
            if (k >= 0)
                m_formatting[k].open = false;
        }
    }

    void pop()
    {
        const Open &e = m_stack.back();
        if (e.kept && e.ns == Ns::Html && (e.flags & Marker))
            clearToMarker();
        removeAt(int(m_stack.size()) - 1);
    }

    // Pops the element at `index` and all above it.
    void popTo(int index)
    {
        while (int(m_stack.size()) > index)
            pop();
    }

    void push(quint64 name,
              Ns ns,
              std::string_view written,
              quint64 attributes = 0,
              bool htmlEncoding = false)
    {
        const quint32 flags = ns == Ns::Html ? htmlFlags(name) : foreignFlags(ns, name);
        Open e{name,
               flags,
               ns,
               0,
               true,
               (flags & HtmlIntegration)
                   || (ns == Ns::MathMl && name == kAnnotationXml && htmlEncoding),
               written};
        if (ns == Ns::Html && (flags & Formatting)) {
            // At most three equal ones are kept: the earliest goes.
            const int from = lastMarker() + 1;
            int equal = 0;
            int earliest = -1;
            for (int k = int(m_formatting.size()) - 1; k >= from; --k) {
                const Formatted &f = m_formatting[k];
                if (f.name == name && f.attributes == attributes) {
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
            e.formatting = ++m_ids;
            m_formatting.push_back({e.formatting, name, attributes, written, true});
        }
        if (ns == Ns::Html && (flags & Marker))
            m_formatting.push_back({0, 0, 0, {}, false});
        append(e);
        ++m_depth;
    }

    // The topmost element kept at or below `k`, given those below it.
    int keptTo(size_t k) const
    {
        if (m_stack[k].kept)
            return int(k);
        return k == 0 ? -1 : m_keptTo[k - 1];
    }

    // Every element goes on the stack here: the current node and the selects open are known
    // at once at every tag, however many elements left out lie above them.
    void append(const Open &e)
    {
        m_stack.push_back(e);
        m_keptTo.push_back(keptTo(m_stack.size() - 1));
        if (e.ns == Ns::Html && e.name == kSelect)
            ++m_selects;
    }

    // Holds the place of an element whose start tag is left out: what it would hold is kept
    // one level up, and the end tag meant for it finds it.
    bool leaveOut(const Tag &tag, Ns ns)
    {
        if (m_leftOut >= MaxDepth) {
            // Nested deeper still: the next end tag of its name goes with it, while the
            // element left out last, around it, is open.
            if (m_unplaced.empty())
                m_unplacedAt = m_stack.size();
            ++m_unplaced[tag.name];
            return false;
        }
        const quint32 flags = ns == Ns::Html ? htmlFlags(tag.name) : foreignFlags(ns, tag.name);
        append({tag.name, flags, ns, 0, false, false, tag.written});
        ++m_leftOut;
        if (blocks(m_stack.back()))
            ++m_blocking;
        return false;
    }

    // Opens again the formatting elements that were closed without their end tag.
    void reconstruct()
    {
        if (m_formatting.empty())
            return;
        int k = int(m_formatting.size()) - 1;
        if (m_formatting[k].id == 0 || m_formatting[k].open)
            return;
        while (k > 0 && m_formatting[k - 1].id != 0 && !m_formatting[k - 1].open)
            --k;
        for (; k < int(m_formatting.size()); ++k) {
            Formatted &f = m_formatting[k];
            f.open = true;
            append({f.name, htmlFlags(f.name), Ns::Html, f.id, true, false, f.written});
            ++m_depth;
        }
    }

    // Formatting elements open after the last marker, and whether one more equal to `tag`
    // would add to them.
    bool formattingFull(const Tag &tag) const
    {
        const int from = lastMarker() + 1;
        int equal = 0;
        for (int k = from; k < int(m_formatting.size()); ++k) {
            if (m_formatting[k].name == tag.name && m_formatting[k].attributes == tag.attributes)
                ++equal;
        }
        return int(m_formatting.size()) - from >= MaxFormatting && equal < 3;
    }

    // --- what an end tag does

    enum class Ending { Ignored, Closed, InPlace };

    // The end tag of `e` among those that stand in for a tag left out.
    void writeEndInPlace(const Open &e)
    {
        m_inPlace.append("</");
        m_inPlace.append(e.written.data(), qsizetype(e.written.size()));
        m_inPlace.append('>');
    }

    // Pops the element at `index` and those above it, for the end tag being read. For an
    // element whose start tag was left out, the end tag gives way to those of the kept
    // elements above it, each closing the current node as the parser reads it.
    void closeTo(int index)
    {
        if (m_stack[index].kept) {
            m_ending = Ending::Closed;
            popTo(index);
            return;
        }
        m_ending = Ending::InPlace;
        m_inPlace.clear();
        while (int(m_stack.size()) > index) {
            const Open &e = m_stack.back();
            if (e.kept) {
                writeEndInPlace(e);
                // The parser takes a formatting element closed by its own end tag out of
                // those it reopens.
                const int f = e.formatting ? formattingIndex(e.formatting) : -1;
                if (f >= 0)
                    m_formatting.erase(m_formatting.begin() + f);
            }
            pop();
        }
    }

    // An end tag of a formatting element, as the parser's adoption of misnested ones takes it.
    void endFormatting(quint64 name)
    {
        if (endLeftOutFormatting(name))
            return;
        int k = int(m_formatting.size()) - 1;
        while (k >= 0 && m_formatting[k].id != 0 && m_formatting[k].name != name)
            --k;
        if (k < 0 || m_formatting[k].id == 0) {
            anyOtherEnd(name);
            return;
        }
        const int id = m_formatting[k].id;
        const int open = stackIndex(id);
        if (open < 0) {
            m_formatting.erase(m_formatting.begin() + k);
            m_ending = Ending::Closed;
            return;
        }
        for (int j = int(m_stack.size()) - 1; j > open; --j) {
            if (seen(m_stack[j]) && endsScope(m_stack[j], Scope::Default))
                return; // not in scope: ignored
        }
        for (int j = open + 1; j < int(m_stack.size()); ++j) {
            if (seen(m_stack[j]) && (m_stack[j].flags & Special)) {
                // A block inside it: the parser moves it, keeping as many open.
                m_ending = Ending::Closed;
                return;
            }
        }
        closeTo(open);
        const int still = formattingIndex(id);
        if (still >= 0)
            m_formatting.erase(m_formatting.begin() + still);
    }

    // The end tag of a formatting element left out, nearer than any kept one of its name, as
    // the parser's adoption would take it; false when there is none.
    bool endLeftOutFormatting(quint64 name)
    {
        if (!m_endView)
            return false;
        int found = -1;
        for (int k = int(m_stack.size()) - 1; k >= 0; --k) {
            const Open &e = m_stack[k];
            if (e.ns != Ns::Html)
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
        for (int j = found + 1; j < int(m_stack.size()); ++j) {
            if (m_stack[j].flags & ScopeEnd)
                return true; // not in scope: ignored
            block = block || (m_stack[j].flags & Special);
        }
        if (!block) {
            closeTo(found);
            return true;
        }
        // A block inside it: the parser would move it; left out, it just goes.
        m_ending = Ending::InPlace;
        m_inPlace.clear();
        removeAt(found);
        return true;
    }

    void anyOtherEnd(quint64 name)
    {
        for (int k = int(m_stack.size()) - 1; k >= 0; --k) {
            const Open &e = m_stack[k];
            if (!seen(e))
                continue;
            if (e.ns == Ns::Html && e.name == name) {
                closeTo(k);
                return;
            }
            if (e.flags & Special)
                return;
        }
    }

    void closeP()
    {
        const int p = inScope(kP, Scope::Button);
        if (p >= 0)
            popTo(p);
    }

    // The nearest element of a table's structure (or a template), from the current node.
    int tableContext() const
    {
        for (int k = int(m_stack.size()) - 1; k >= 0; --k) {
            const Open &e = m_stack[k];
            if (seen(e) && e.ns == Ns::Html && ((e.flags & TablePart) || e.name == kTemplate))
                return k;
        }
        return -1;
    }

    // --- tags

    void startTag()
    {
        const Tag tag = scanTag(false);
        if (!tag.complete) {
            replace(tag.start, m_n); // the parser drops a tag the page ends in
            m_i = m_n;
            return;
        }
        m_i = tag.end;
        m_inPlace.clear();
        if (!start(tag)) {
            // What the parser did before it would have opened the element still happens.
            replace(tag.start, tag.end, m_inPlace);
            return;
        }
        if (tag.cut >= 0)
            replace(tag.cut, tag.end, tag.selfClosing ? "/>" : ">");
        if (m_raw) {
            const qsizetype nameAt = tag.start + 1;
            m_scriptName = nameAt;
            const qsizetype end = m_raw == RawScript
                                      ? scriptEnd(m_i)
                                      : rawTextEnd(m_i, nameAt, qsizetype(tag.written.size()));
            m_raw = RawNone;
            m_i = end;
            // Its end tag closes nothing that the guard keeps.
            if (m_i < m_n) {
                const Tag close = scanTag(true);
                if (!close.complete) {
                    replace(close.start, m_n);
                    m_i = m_n;
                } else {
                    m_i = close.end;
                    if (close.cut >= 0)
                        replace(close.cut, close.end, ">");
                }
            }
        }
        if (m_plain)
            m_i = m_n;
    }

    void endTag()
    {
        const Tag tag = scanTag(true);
        if (!tag.complete) {
            replace(tag.start, m_n);
            m_i = m_n;
            return;
        }
        m_i = tag.end;
        const auto unplaced = m_unplaced.find(tag.name);
        if (unplaced != m_unplaced.end() && unplaced->second > 0) {
            --unplaced->second;
            replace(tag.start, tag.end);
            return;
        }
        const bool leftOut = m_blocking > 0;
        m_ending = Ending::Ignored;
        m_endView = true;
        end(tag.name);
        m_endView = false;
        if (m_ending == Ending::InPlace) {
            replace(tag.start, tag.end, m_inPlace);
        } else if (m_ending == Ending::Ignored && leftOut) {
            // With elements left out the parser might find one that a browser would not.
            replace(tag.start, tag.end);
        } else if (tag.cut >= 0) {
            replace(tag.cut, tag.end, ">");
        }
    }

    // Whether the stack has room for an element (and those the parser implies with it).
    bool room(int count = 1) const { return m_depth + count <= MaxDepth; }

    // Follows a start tag; false when it is to be left out.
    bool start(const Tag &tag)
    {
        const quint64 name = tag.name;
        if (!htmlContent(name)) {
            const Open &current = m_stack[top()];
            const bool svgInAnnotation
                = current.ns == Ns::MathMl && current.name == kAnnotationXml && name == kSvg;
            if (!svgInAnnotation
                && ((htmlFlags(name) & Breakout) || (name == kFont && tag.fontBreakout))) {
                // Should the tag be left out, the parser is still to leave svg or math here.
                while (!htmlContent(name)) {
                    const int k = top();
                    writeEndInPlace(m_stack[k]);
                    popTo(k);
                }
            } else {
                const Ns ns = svgInAnnotation ? Ns::Svg : current.ns;
                if ((htmlFlags(name) & ByNameAlone) || name == kIsindex)
                    return tag.selfClosing ? false : leaveOut(tag, ns);
                if (tag.selfClosing)
                    return true;
                if (!room())
                    return leaveOut(tag, ns);
                push(name, ns, tag.written, 0, tag.htmlEncoding);
                return true;
            }
        }
        if (name == kFrameset || name == kIsindex)
            return false;
        if (inSelect())
            return startInSelect(tag);
        const int k = top();
        if (k >= 0 && m_stack[k].ns == Ns::Html && m_stack[k].name == kTemplate) {
            Open &t = m_stack[k];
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
        if (currentIs(kColgroup) && name != kCol && name != kTemplate)
            popTo(top());
        return startInBody(tag);
    }

    bool startInSelect(const Tag &tag)
    {
        const quint64 name = tag.name;
        const int select = inScope(kSelect, Scope::Select);
        if (name == kOption || name == kOptgroup) {
            if (!room())
                return leaveOut(tag, Ns::Html);
            if (currentIs(kOption))
                popTo(top());
            if (name == kOptgroup && currentIs(kOptgroup))
                popTo(top());
            push(name, Ns::Html, tag.written);
            return true;
        }
        if (name == kSelect) {
            if (select >= 0)
                popTo(select);
            return true;
        }
        if (name == kInput || name == kKeygen || name == kTextarea) {
            if (select >= 0)
                popTo(select);
            return startInBody(tag);
        }
        if (name == kScript) {
            m_raw = RawScript;
            return true;
        }
        if (name == kTemplate) {
            if (!room())
                return leaveOut(tag, Ns::Html);
            push(name, Ns::Html, tag.written);
            return true;
        }
        const quint32 flags = htmlFlags(name);
        if ((flags & TablePart) && name != kCol && name != kColgroup) {
            // A select in a table closes before the table's own tags.
            for (int k = select - 1; k >= 0; --k) {
                if (m_stack[k].kept && m_stack[k].name == kTable) {
                    popTo(select);
                    return start(tag);
                }
            }
        }
        return true; // the parser ignores the rest inside a select
    }

    bool startInBody(const Tag &tag)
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
        if (flags & Void) {
            if (name == kHr)
                closeP();
            reconstruct();
            return true;
        }
        if (name == kSvg || name == kMath) {
            // Never left out, which would have what it holds read as HTML: one past the
            // bound, as inside it each element is judged.
            if (tag.selfClosing)
                return true;
            reconstruct();
            push(name, name == kSvg ? Ns::Svg : Ns::MathMl, tag.written);
            return true;
        }
        if (flags & (RawText | RcData)) {
            if (name == kXmp) {
                closeP();
                reconstruct();
            }
            m_raw = RawPlain;
            return true;
        }
        if (name == kScript) {
            m_raw = RawScript;
            return true;
        }
        if (name == kPlaintext) {
            // The last element the page opens: the rest is its text.
            closeP();
            push(name, Ns::Html, tag.written);
            m_plain = true;
            return true;
        }
        // An <a> or <nobr> first closes the one still open; that leaves room for it.
        QByteArrayView closesFirst;
        if (name == kA) {
            for (int k = int(m_formatting.size()) - 1; k >= 0 && m_formatting[k].id != 0; --k) {
                if (m_formatting[k].name != kA)
                    continue;
                const int id = m_formatting[k].id;
                endFormatting(kA);
                const int still = formattingIndex(id);
                if (still >= 0)
                    m_formatting.erase(m_formatting.begin() + still);
                const int open = stackIndex(id);
                if (open >= 0)
                    removeAt(open);
                closesFirst = "</a>";
                break;
            }
        } else if (name == kNobr) {
            reconstruct();
            if (inScope(kNobr) >= 0) {
                endFormatting(kNobr);
                closesFirst = "</nobr>";
            }
        }
        if (!room() || ((flags & Formatting) && formattingFull(tag))) {
            m_inPlace.append(closesFirst);
            return leaveOut(tag, Ns::Html);
        }
        if (name == kLi || name == kDd || name == kDt) {
            for (int k = int(m_stack.size()) - 1; k >= 0; --k) {
                const Open &e = m_stack[k];
                if (!e.kept)
                    continue;
                const bool same
                    = e.ns == Ns::Html
                      && (name == kLi ? e.name == kLi : (e.name == kDd || e.name == kDt));
                if (same) {
                    popTo(k);
                    break;
                }
                if ((e.flags & Special)
                    && !(e.ns == Ns::Html
                         && (e.name == kAddress || e.name == kDiv || e.name == kP)))
                    break;
            }
            closeP();
            push(name, Ns::Html, tag.written);
            return true;
        }
        if (flags & ClosesP) {
            closeP();
            if ((flags & Heading) && top() >= 0 && m_stack[top()].ns == Ns::Html
                && isHeading(m_stack[top()].name))
                popTo(top());
            push(name, Ns::Html, tag.written);
            return true;
        }
        if (name == kButton) {
            const int open = inScope(kButton);
            if (open >= 0)
                popTo(open);
        } else if (name == kOption || name == kOptgroup) {
            if (currentIs(kOption))
                popTo(top());
        }
        reconstruct();
        push(name, Ns::Html, tag.written, tag.attributes);
        return true;
    }

    bool startTablePart(const Tag &tag)
    {
        const quint64 name = tag.name;
        // The parser may imply a body and a row for a cell.
        if (name != kCol && !room(3))
            return leaveOut(tag, Ns::Html);
        for (;;) {
            const int k = tableContext();
            if (k < 0) {
                // Outside a table the parser ignores them, but for a table.
                if (name == kTable)
                    push(name, Ns::Html, tag.written);
                return true;
            }
            const quint64 at = m_stack[k].name;
            if (at == kTemplate)
                return tablePartInTemplate(tag, k);
            if (name == kTable) {
                if (at == kTd || at == kTh || at == kCaption) {
                    push(name, Ns::Html, tag.written);
                    return true;
                }
                // Directly in a table a table ends it first.
                int table = k;
                while (table >= 0 && !(m_stack[table].kept && m_stack[table].name == kTable))
                    --table;
                popTo(table < 0 ? k : table);
                continue;
            }
            if (at == kTd || at == kTh || at == kCaption || at == kColgroup) {
                popTo(k);
                continue;
            }
            popTo(k + 1); // what stands above the table's own elements
            if (at == kTr) {
                if (name == kTd || name == kTh) {
                    push(name, Ns::Html, tag.written);
                    return true;
                }
                popTo(k);
                continue;
            }
            if (at == kTbody || at == kThead || at == kTfoot) {
                if (name == kTr) {
                    push(name, Ns::Html, tag.written);
                } else if (name == kTd || name == kTh) {
                    push(kTr, Ns::Html, "tr");
                    push(name, Ns::Html, tag.written);
                } else {
                    popTo(k);
                    continue;
                }
                return true;
            }
            // Directly in the table.
            if (name == kCol) {
                push(kColgroup, Ns::Html, "colgroup");
            } else if (name == kTr) {
                push(kTbody, Ns::Html, "tbody");
                push(name, Ns::Html, tag.written);
            } else if (name == kTd || name == kTh) {
                push(kTbody, Ns::Html, "tbody");
                push(kTr, Ns::Html, "tr");
                push(name, Ns::Html, tag.written);
            } else {
                push(name, Ns::Html, tag.written);
            }
            return true;
        }
    }

    // A table's part in a template, read as the template's first start tag has it read.
    bool tablePartInTemplate(const Tag &tag, int template_)
    {
        const quint64 name = tag.name;
        const bool cell = name == kTd || name == kTh;
        switch (m_stack[template_].reading) {
        case Open::Fresh:
        case Open::AsBody:
            if (name == kTable)
                push(name, Ns::Html, tag.written);
            return true; // the rest are ignored
        case Open::AsColumns:
            return true;
        case Open::AsTable:
            if (name == kTable)
                return true; // no table to close: ignored
            popTo(template_ + 1);
            if (name == kCol) {
                push(kColgroup, Ns::Html, "colgroup");
            } else if (name == kTr || cell) {
                push(kTbody, Ns::Html, "tbody");
                if (cell)
                    push(kTr, Ns::Html, "tr");
                push(name, Ns::Html, tag.written);
            } else {
                push(name, Ns::Html, tag.written);
            }
            return true;
        case Open::AsTableBody:
            if (name != kTr && !cell)
                return true;
            popTo(template_ + 1);
            if (cell)
                push(kTr, Ns::Html, "tr");
            push(name, Ns::Html, tag.written);
            return true;
        case Open::AsRow:
            if (cell) {
                popTo(template_ + 1);
                push(name, Ns::Html, tag.written);
            }
            return true;
        }
        return true;
    }

    void end(quint64 name)
    {
        // In svg or math content the end tag closes the element of its name, or goes on to
        // the HTML rules at the first HTML element.
        if (!htmlCurrent()) {
            for (int k = int(m_stack.size()) - 1; k >= 0; --k) {
                if (m_stack[k].ns == Ns::Html)
                    break;
                if (m_stack[k].name == name) {
                    closeTo(k);
                    return;
                }
            }
        }
        if (inSelect()) {
            endInSelect(name);
            return;
        }
        const quint32 flags = htmlFlags(name);
        if (name == kBody || name == kHtml || name == kHead)
            return;
        if (name == kBr) {
            reconstruct();
            m_ending = Ending::Closed;
            return;
        }
        if (flags & Formatting) {
            endFormatting(name);
            return;
        }
        if (flags & Heading) {
            for (int k = int(m_stack.size()) - 1; k >= 0; --k) {
                if (m_stack[k].ns == Ns::Html && isHeading(m_stack[k].name)) {
                    closeTo(k);
                    return;
                }
                if (endsScope(m_stack[k], Scope::Default))
                    return;
            }
            return;
        }
        if (name == kForm) {
            const int open = inScope(kForm);
            if (open >= 0) {
                // Only the form goes, the elements inside it stay open.
                m_ending = m_stack[open].kept ? Ending::Closed : Ending::InPlace;
                m_inPlace.clear();
                removeAt(open);
            }
            return;
        }
        if (flags & Special) {
            const Scope scope = name == kP            ? Scope::Button
                                : name == kLi         ? Scope::List
                                : (flags & TablePart) ? Scope::Table
                                : name == kTemplate   ? Scope::Table
                                                      : Scope::Default;
            const int open = inScope(name, scope);
            if (open >= 0)
                closeTo(open);
            return;
        }
        anyOtherEnd(name);
    }

    void endInSelect(quint64 name)
    {
        if (name == kOption) {
            if (currentIs(kOption))
                closeTo(top());
        } else if (name == kOptgroup) {
            if (currentIs(kOption) && top() >= 1 && m_stack[top() - 1].name == kOptgroup)
                popTo(top());
            if (currentIs(kOptgroup))
                closeTo(top());
        } else if (name == kSelect || name == kTemplate) {
            const int open = inScope(name, name == kSelect ? Scope::Select : Scope::Table);
            if (open >= 0)
                closeTo(open);
        } else if (htmlFlags(name) & TablePart) {
            const int select = inScope(kSelect, Scope::Select);
            if (select >= 0 && inScope(name, Scope::Table) >= 0) {
                popTo(select);
                m_ending = Ending::Closed;
                end(name);
            }
        }
    }

    enum Raw { RawNone, RawPlain, RawScript };

    const char *m_s;
    qsizetype m_n;
    qsizetype m_i = 0;
    qsizetype m_copied = 0;
    qsizetype m_scriptName = 0;
    QByteArray m_out;
    std::vector<Open> m_stack;
    std::vector<int> m_keptTo; // for each element, the topmost kept at or below it
    int m_selects = 0;         // HTML selects on the stack, kept or left out
    std::vector<Formatted> m_formatting;
    // Start tags left out past as many elements left out, by name.
    std::unordered_map<quint64, int> m_unplaced;
    size_t m_unplacedAt = 0; // the size of the stack when they started
    int m_depth = 0;         // elements kept on the stack
    int m_leftOut = 0;       // elements left out, on the stack
    int m_blocking = 0;      // of those, the ones that may stop an end tag
    int m_ids = 0;
    // End tags that stand in for a tag left out, or for an end tag meant for one.
    QByteArray m_inPlace;
    Ending m_ending = Ending::Ignored;
    bool m_endView = false; // reading an end tag: the elements left out count
    Raw m_raw = RawNone;
    bool m_plain = false;
    bool m_sawHtml = false;
    bool m_sawBody = false;
};

} // namespace

QByteArray bounded(QByteArrayView page)
{
    return Guard(page).run();
}

quint32 rules(QByteArrayView name, Namespace ns)
{
    const quint64 k = key(std::string_view(name.data(), size_t(name.size())));
    return ns == Ns::Html ? htmlFlags(k) : foreignFlags(ns, k);
}

} // namespace HtmlGuard
