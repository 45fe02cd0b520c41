#pragma once

#include "platform/page/guard/htmlguard.h"

#include <string_view>

// The elements of the HTML standard's parsing rules, by name: how the parser's open elements
// take each one (HtmlGuard::Rule).
namespace HtmlGuard {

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

// The names the rules test for.
constexpr quint64 kA = key("a"), kAnnotationXml = key("annotation-xml"), kAddress = key("address"),
                  kBody = key("body"), kButton = key("button"), kCaption = key("caption"),
                  kCol = key("col"), kColgroup = key("colgroup"), kDd = key("dd"),
                  kDiv = key("div"), kDt = key("dt"), kFont = key("font"), kForm = key("form"),
                  kFrameset = key("frameset"), kHead = key("head"), kHtml = key("html"),
                  kInput = key("input"), kIsindex = key("isindex"), kKeygen = key("keygen"),
                  kLi = key("li"), kMalignmark = key("malignmark"), kMath = key("math"),
                  kMglyph = key("mglyph"), kNobr = key("nobr"), kOptgroup = key("optgroup"),
                  kOption = key("option"), kP = key("p"), kPlaintext = key("plaintext"),
                  kScript = key("script"), kSelect = key("select"), kStyle = key("style"),
                  kSvg = key("svg"), kTable = key("table"), kTbody = key("tbody"), kTd = key("td"),
                  kTemplate = key("template"), kTextarea = key("textarea"), kTfoot = key("tfoot"),
                  kTh = key("th"), kThead = key("thead"), kTr = key("tr"), kBr = key("br"),
                  kXmp = key("xmp"), kHr = key("hr");

// The rules of the HTML element `name` (0 for one the rules do not name).
quint32 htmlFlags(quint64 name);
// The rules of a foreign element: those inside which the page is read as HTML again, or that
// end a scope.
quint32 foreignFlags(Namespace ns, quint64 name);
// The rules of an element of either.
inline quint32 flagsOf(Namespace ns, quint64 name)
{
    return ns == Namespace::Html ? htmlFlags(name) : foreignFlags(ns, name);
}

inline bool isHeading(quint64 name)
{
    return (htmlFlags(name) & Heading) != 0;
}

// Appends the end tag of an element whose start tag was written `written`.
inline void appendEndTag(QByteArray &out, std::string_view written)
{
    out.append("</");
    out.append(written.data(), qsizetype(written.size()));
    out.append('>');
}

} // namespace HtmlGuard
