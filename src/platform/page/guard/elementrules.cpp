/*
 * Gives each element name its bit flags for the parser's rules. htmlFlags() builds a hash map once
 * from the constant list, keyed by key() of each name. foreignFlags() names the few SVG and MathML
 * elements that carry rules. rules() keys a raw byte name and passes it with its namespace to
 * flagsOf(). Any name not listed gets 0.
 */
#include "platform/page/guard/elementrules.h"

#include <unordered_map>

namespace HtmlGuard {

namespace {

// One row of the list: the name as matched and its flags OR-ed together.
struct KnownElement
{
    std::string_view name;
    quint32 flags;
};

// The HTML elements whose rules the parser's open elements follow.
constexpr KnownElement kKnownElements[] = {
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

} // namespace

quint32 htmlFlags(quint64 name)
{
    // Built on the first call; a function-local static is initialised once, even with several
    // threads calling.
    static const std::unordered_map<quint64, quint32> table = [] {
        std::unordered_map<quint64, quint32> t;
        // Should two names give the same key, emplace keeps the first entry of the list.
        for (const KnownElement &k : kKnownElements)
            t.emplace(key(k.name), k.flags);
        return t;
    }();
    // The caller's name must be keyed with the same key() as the list, or it misses and counts as
    // unknown.
    const auto it = table.find(name);
    // An element not in the list gets 0, so no rule such as Special or Formatting applies to it.
    return it == table.end() ? 0 : it->second;
}

quint32 foreignFlags(Namespace ns, quint64 name)
{
    if (ns == Namespace::Svg) {
        // These three SVG elements are HTML integration points and end a scope, matched by their
        // lower-case names.
        if (name == key("foreignobject") || name == key("desc") || name == key("title"))
            return Special | ScopeEnd | HtmlIntegration;
    } else if (ns == Namespace::MathMl) {
        // The MathML text integration points, which also end a scope.
        if (name == key("mi") || name == key("mo") || name == key("mn") || name == key("ms")
            || name == key("mtext"))
            return Special | ScopeEnd | MathText;
        if (name == key("annotation-xml"))
            return Special | ScopeEnd; // an HTML integration point by its encoding
    }
    // Any other SVG or MathML element, and any other namespace, gets no flags here.
    return 0;
}

quint32 rules(QByteArrayView name, Namespace ns)
{
    // The view's bytes are taken as they stand, with their length, and keyed the same way as the
    // table.
    return flagsOf(ns, key(std::string_view(name.data(), size_t(name.size()))));
}

} // namespace HtmlGuard
