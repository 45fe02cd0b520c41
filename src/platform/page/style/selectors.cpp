/*
 * Parses CSS selector lists from a token list into Complex selectors made of Compound parts, and
 * records which ones can never match in this view. The public list() and supported() each build a
 * Reader over the tokens. Reader::list splits at commas, complex() walks compounds and
 * combinators, and compound() reads the type name, ids, classes, attributes and pseudos. pseudo()
 * hands off to the pseudo-element and pseudo-class readers, which recurse back into list() or
 * complex() for argument selectors. A Specificity is summed along that path and packed into each
 * Complex; strict mode, used by supported(), refuses invalid items in forgiving lists and raises
 * the unsupported flag.
 */
#include "platform/page/style/selectors.h"

#include "platform/page/style/csstokens.h"

#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <limits>
#include <tuple>

namespace CssSelectors {

namespace {

using CssTokens::Token;
using CssTokens::Type;

// Selector specificity as three separate counts, summed while a selector is read and compared in
// ids, classes, types order.
struct Specificity
{
    int ids = 0;
    int classes = 0;
    int types = 0;

    // Adds each count; used to fold an argument list's most specific item into the enclosing
    // selector.
    Specificity &operator+=(const Specificity &o)
    {
        ids += o.ids;
        classes += o.classes;
        types += o.types;
        return *this;
    }
    // Lexicographic, so one id outranks any number of classes: (1,0,0) beats (0,5,9).
    bool operator<(const Specificity &o) const
    {
        return std::tie(ids, classes, types) < std::tie(o.ids, o.classes, o.types);
    }
    // Packs the counts into 10 bits each, with ids highest, so comparing packed values orders like
    // operator< while every count is at most 1023; larger counts saturate at 1023. Example:
    // (1,2,3) gives 1<<20 | 2<<10 | 3 = 1050627.
    quint32 packed() const
    {
        const auto part = [](int n) {
            return quint32(std::clamp(n, 0, 1023));
        };
        return part(ids) << 20 | part(classes) << 10 | part(types);
    }
};

// How a selector list in a function is read.
enum class ListKind : quint8 {
    Top,       // a rule's prelude
    Forgiving, // :is(), :where(): an invalid item is left out
    Not,       // :not()
    // Only Top and Of admit pseudo-elements; pseudoElement refuses them in every other kind.
    Of,        // :nth-child(An+B of S)
    Relative,  // :has(): items may begin with a combinator
    Compounds, // :-webkit-any(): compound selectors
};

// The pseudo-classes that only the user's actions, a form's state, media or a browser's own
// pages give an element: valid, never met by the view.
const QSet<QString> &statePseudoClasses()
{
    // Names here are accepted as valid pseudo-classes, but pseudoClass marks their compound never,
    // so rules using them are kept out of matching rather than dropped as invalid.
    static const QSet<QString> names{
        "active",
        "autofill",
        "checked",
        "current",
        "default",
        "disabled",
        "enabled",
        "focus",
        "focus-visible",
        "focus-within",
        "fullscreen",
        "future",
        "hover",
        "in-range",
        "indeterminate",
        "invalid",
        "modal",
        "open",
        "optional",
        "out-of-range",
        "past",
        "picture-in-picture",
        "placeholder-shown",
        "popover-open",
        "read-only",
        "read-write",
        "required",
        "target",
        "user-invalid",
        "user-valid",
        "valid",
        "visited",
        "host",
        "xr-overlay",
        "active-view-transition",
        "target-current",
        "-webkit-autofill",
        "-webkit-full-screen",
        "-webkit-full-screen-ancestor",
        "-webkit-drag",
        "-webkit-full-page-media",
        "horizontal",
        "vertical",
        "decrement",
        "increment",
        "start",
        "end",
        "double-button",
        "single-button",
        "no-button",
        "corner-present",
        "window-inactive",
    };
    return names;
}

// The pseudo-classes followsElement allows after ::file-selector-button, ::part() and -webkit-
// pseudo-elements.
const QSet<QString> &userActions()
{
    static const QSet<QString> names{"hover", "active", "focus", "focus-visible", "focus-within"};
    return names;
}

// Extra pseudo-classes allowed only after -webkit-scrollbar… and -webkit-resizer pseudo-elements,
// on top of userActions().
const QSet<QString> &scrollbarPseudoClasses()
{
    static const QSet<QString> names{"horizontal",
                                     "vertical",
                                     "decrement",
                                     "increment",
                                     "start",
                                     "end",
                                     "double-button",
                                     "single-button",
                                     "no-button",
                                     "corner-present",
                                     "window-inactive",
                                     "enabled",
                                     "disabled"};
    return names;
}

// Pseudo-elements accepted without arguments after "::"; names with a -webkit- prefix are handled
// apart and never looked up here.
const QSet<QString> &pseudoElements()
{
    static const QSet<QString> names{"before",
                                     "after",
                                     "marker",
                                     "first-line",
                                     "first-letter",
                                     "selection",
                                     "placeholder",
                                     "file-selector-button",
                                     "backdrop",
                                     "cue",
                                     "target-text",
                                     "spelling-error",
                                     "grammar-error",
                                     "details-content",
                                     "view-transition",
                                     "scroll-marker",
                                     "scroll-marker-group",
                                     "checkmark",
                                     "picker-icon",
                                     "column",
                                     "search-text"};
    return names;
}

// Pseudo-elements accepted as functions; "cue" is in both sets, so ::cue and ::cue(…) are both
// valid. What each argument must be is checked in pseudoElement.
const QSet<QString> &functionalPseudoElements()
{
    static const QSet<QString> names{"cue",
                                     "highlight",
                                     "view-transition-group",
                                     "view-transition-image-pair",
                                     "view-transition-old",
                                     "view-transition-new",
                                     "scroll-button",
                                     "picker",
                                     "slotted",
                                     "part"};
    return names;
}

// Reads the written text, since the numeric value alone cannot tell "3" from "3.0". signedOnly
// demands a leading + or -, signlessOnly forbids one: "+3" passes signedOnly, "3" passes
// signlessOnly, and "3.0" or "1e2" pass neither because only digits may follow the sign.
bool isInteger(const CssTokens::List &t, const Token &token, bool signedOnly, bool signlessOnly)
{
    if (token.type != Type::Number)
        return false;
    const QStringView written = t.written(token);
    const bool sign = !written.isEmpty() && (written[0] == u'+' || written[0] == u'-');
    if ((signedOnly && !sign) || (signlessOnly && sign))
        return false;
    return std::all_of(written.begin() + (sign ? 1 : 0), written.end(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
}

// Converting a double outside int's range to int is undefined behaviour, so the value is clamped
// first; 1e12 becomes INT_MAX.
int clampedInt(double value)
{
    return int(std::clamp(
        value, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

// "-<digits>" after "n": the B of "n-3".
std::optional<int> dashDigits(QStringView rest)
{
    // A lone "-" fails here; nIdent handles it before calling. The digits are summed in a double
    // and clamped, so a long run like "n-99999999999" gives -INT_MAX instead of overflowing.
    if (rest.size() < 2 || rest[0] != u'-')
        return std::nullopt;
    double value = 0;
    for (const QChar c : rest.mid(1)) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return -clampedInt(value);
}

// Reads selectors from one token list under one Context. A Reader carries the unsupported flag
// across its whole walk, so supported() builds a fresh one per check; m_t and m_context are held
// by reference and must outlive it.
class Reader
{
public:
    Reader(const CssTokens::List &t, const Context &context, bool strict)
        : m_t(t)
        , m_context(context)
        , m_strict(strict)
    {}

    // A list of `kind` from `begin` to `end`; its most specific item's specificity in `most`.
    std::optional<QList<Complex>>
    list(int begin, int end, ListKind kind, int depth, Specificity *most = nullptr)
    {
        // MaxNesting bounds the recursion through :is(), :not(), :has() and "of S", so deeply
        // nested input fails instead of recursing without limit.
        if (depth > MaxNesting)
            return std::nullopt;
        QList<Complex> out;
        Specificity best;
        for (const auto &[from, to] : m_t.commaSeparated(begin, end)) {
            Specificity s;
            std::optional<Complex> c = complex(from, to, kind, depth, s);
            // Outside strict mode a forgiving list drops a bad item and keeps the rest, so
            // ":is(.a, ::x)" keeps .a. Every other kind, and strict mode, fails the whole list on
            // one bad item.
            if (!c) {
                if (kind == ListKind::Forgiving && !m_strict)
                    continue;
                return std::nullopt;
            }
            // best is the largest by operator<, not a sum: ":is(.a, #b)" reports (1,0,0).
            best = std::max(best, s);
            out.append(std::move(*c));
        }
        // A forgiving list may come out empty, for example when every item of :where() was
        // invalid; any other empty list is invalid.
        if (out.isEmpty() && kind != ListKind::Forgiving)
            return std::nullopt;
        if (most)
            *most = best;
        return out;
    }

    // Set, in strict mode only, when a -webkit- pseudo-element or :has() is read; supported() then
    // answers false even though the list parsed.
    bool unsupported = false;

private:
    bool isWhitespace(int i) const { return m_t.at(i).type == Type::Whitespace; }

    std::optional<Complex> complex(int begin, int end, ListKind kind, int depth, Specificity &s)
    {
        // Trims white space at both ends so "a , b" yields "a" and "b"; an item that is all white
        // space is invalid.
        while (begin < end && isWhitespace(begin))
            ++begin;
        while (end > begin && isWhitespace(end - 1))
            --end;
        if (begin >= end)
            return std::nullopt;
        Complex out;
        int i = begin;
        // Only :has() items may open with a combinator. It is passed over and not stored, so
        // out.combinators holds just the ones between compounds.
        if (kind == ListKind::Relative && combinatorAt(i)) {
            // ":has(> p)": relative to the element :has() is on.
            ++i;
            while (i < end && isWhitespace(i))
                ++i;
        }
        bool pseudoElement = false;
        for (;;) {
            if (pseudoElement)
                return std::nullopt; // nothing follows a pseudo-element but its own parts
            Compound c;
            // `s` is shared by every compound, so the item's specificity is the sum over all of
            // them.
            i = compound(i, end, c, s, kind, depth, pseudoElement);
            if (i < 0)
                return std::nullopt;
            out.compounds.append(std::move(c));
            // Items of -webkit-any(), ::slotted() and :host() must be a single compound, so
            // anything left after the first one fails.
            if (kind == ListKind::Compounds && i < end)
                return std::nullopt;
            // White space alone between compounds is the descendant combinator; white space around
            // >, + or ~ is ignored. A combinator at the end, as in "a >", leaves nothing to
            // combine and fails.
            bool space = false;
            while (i < end && isWhitespace(i)) {
                space = true;
                ++i;
            }
            if (i >= end)
                break;
            if (const std::optional<Combinator> c = combinatorAt(i)) {
                out.combinators.append(*c);
                ++i;
                while (i < end && isWhitespace(i))
                    ++i;
                if (i >= end)
                    return std::nullopt;
            } else if (space) {
                out.combinators.append(Combinator::Descendant);
            } else {
                // Two compounds touching with no space or combinator between them, where
                // compound() stopped short, are invalid.
                return std::nullopt;
            }
        }
        // Packed only once the whole item is read, including the specificity of any nested lists
        // added along the way.
        out.specificity = s.packed();
        return out;
    }

    // Only the explicit combinators; complex() infers the descendant one from white space.
    std::optional<Combinator> combinatorAt(int i) const
    {
        const Token &token = m_t.at(i);
        if (token.isDelim(u'>'))
            return Combinator::Child;
        if (token.isDelim(u'+'))
            return Combinator::Next;
        if (token.isDelim(u'~'))
            return Combinator::Subsequent;
        return std::nullopt;
    }

    // A type selector is an ident or "*".
    bool isTypeName(int i, int end) const
    {
        return i < end && (m_t.at(i).type == Type::Ident || m_t.at(i).isDelim(u'*'));
    }

    // The compound at `i`, up to `end`: where it ends, or -1 when it is invalid.
    int compound(
        int i, int end, Compound &c, Specificity &s, ListKind kind, int depth, bool &pseudoElement)
    {
        // start lets the final check reject a compound that consumed nothing.
        const int start = i;
        // Only a named type counts towards specificity; "*" sets no tag and adds nothing.
        const auto typeName = [&](int at) {
            if (m_t.at(at).type == Type::Ident) {
                c.tag = m_t.at(at).value;
                ++s.types;
            }
        };
        // With no "|" the default namespace from the context applies.
        c.ns = m_context.defaultNamespace;
        if (i < end && m_t.at(i).isDelim(u'|')) {
            // "|p": an element in no namespace, which no element of a page is.
            if (!isTypeName(i + 1, end))
                return -1;
            typeName(i + 1);
            c.ns = Namespace::Never;
            i += 2;
        } else if (isTypeName(i, end)) {
            // "ns|p" maps the prefix through Context::prefixes and "*|p" allows any namespace.
            // Both need a type name right after the bar, and both consume three tokens.
            if (i + 1 < end && m_t.at(i + 1).isDelim(u'|')) {
                if (!isTypeName(i + 2, end))
                    return -1;
                if (m_t.at(i).type == Type::Ident) {
                    const auto prefix = m_context.prefixes.constFind(m_t.at(i).value.toString());
                    if (prefix == m_context.prefixes.cend())
                        return -1; // a prefix no @namespace declared
                    c.ns = *prefix;
                } else {
                    c.ns = Namespace::Any;
                }
                typeName(i + 2);
                i += 3;
            } else {
                typeName(i);
                ++i;
            }
        }
        // The pseudo-element the compound has reached, if any: what may follow it depends on
        // which it is.
        QString element;
        // Once a pseudo-element is read (element set), ids, classes and attributes are invalid;
        // only what pseudo() allows may follow.
        while (i < end) {
            const Token &token = m_t.at(i);
            if (token.type == Type::Hash) {
                if (!token.idHash || !element.isNull())
                    return -1;
                // "#a#b" names two ids no element has at once.
                if (!c.id.isEmpty() && c.id != token.value)
                    c.never = true;
                // Only one id is stored; a repeated equal id, "#a#a", only adds specificity.
                c.id = token.value;
                ++s.ids;
                ++i;
            } else if (token.isDelim(u'.')) {
                if (!element.isNull() || i + 1 >= end || m_t.at(i + 1).type != Type::Ident)
                    return -1;
                c.classes.append(m_t.at(i + 1).value);
                ++s.classes;
                i += 2;
            } else if (token.type == Type::OpenSquare) {
                if (!element.isNull())
                    return -1;
                // token.match is used as the index of the closing bracket; clipping it to end
                // keeps the attribute read within this item.
                const int close = std::min(token.match, end);
                if (!attribute(i + 1, close, c))
                    return -1;
                ++s.classes;
                // Resumes after the "]"; when the bracket is not closed before end, the compound
                // ends there.
                i = std::min(close + 1, end);
                if (token.match >= end)
                    i = end;
            } else if (token.type == Type::Colon) {
                i = pseudo(i, end, c, s, kind, depth, element);
                if (i < 0)
                    return -1;
            } else {
                break;
            }
        }
        if (i == start)
            return -1;
        // Tells complex() that nothing but the end of the item may follow.
        pseudoElement = !element.isNull();
        return i;
    }

    // The attribute selector inside brackets, from `begin` to `end`.
    bool attribute(int begin, int end, Compound &c)
    {
        // Indices of the non-white-space tokens, kept so adjacent() can still tell whether two of
        // them touched in the source.
        QVarLengthArray<int, 16> it;
        for (int k = begin; k < end; k = m_t.after(k)) {
            if (!isWhitespace(k))
                it.append(k);
        }
        // True when token k directly follows token k-1 with nothing between. "~=" must be written
        // touching, so "[a ~ = b]" fails.
        const auto adjacent = [&](qsizetype k) {
            return k < it.size() && it[k] == it[k - 1] + 1;
        };
        const auto at = [&](qsizetype k) -> const Token & {
            return m_t.at(it[k]);
        };
        Attribute a;
        bool never = false;
        qsizetype k = 0;
        // "[|a]" names an attribute in no namespace, which is how a page's attributes are read, so
        // it is kept as plain "a".
        if (it.size() >= 2 && at(0).isDelim(u'|') && adjacent(1) && at(1).type == Type::Ident) {
            k = 1; // "[|a]": in no namespace, as a page's attributes are
        } else if (it.size() >= 3 && (at(0).type == Type::Ident || at(0).isDelim(u'*'))
                   && at(1).isDelim(u'|') && adjacent(1) && adjacent(2)
                   && at(2).type == Type::Ident) {
            // A declared prefix is valid but its attribute never matches, and an undeclared one
            // makes the selector invalid. "*|a" takes any namespace and reads as "a".
            if (at(0).type == Type::Ident) {
                if (!m_context.prefixes.contains(at(0).value.toString()))
                    return false;
                never = true; // no attribute of a page lies in a namespace
            }
            k = 2;
        }
        if (k >= it.size() || at(k).type != Type::Ident)
            return false;
        // Names are lowered, so "[HREF]" is "href".
        a.name = CssTokens::asciiLower(at(k).value);
        ++k;
        // Example: "[lang|=en i]" gives tokens lang, |, =, en, i. The namespace branch fails
        // because "=" is no ident, so the name is lang; "|" touching "=" gives DashMatch, the
        // value is en, and the flag sets caseInsensitive.
        if (k < it.size()) {
            const Token &m = at(k);
            if (m.isDelim(u'=')) {
                a.op = Attribute::Op::Equals;
                ++k;
            } else if (m.type == Type::Delim && adjacent(k + 1) && at(k + 1).isDelim(u'=')) {
                switch (m.delim) {
                case u'~':
                    a.op = Attribute::Op::Includes;
                    break;
                case u'|':
                    a.op = Attribute::Op::DashMatch;
                    break;
                case u'^':
                    a.op = Attribute::Op::Prefix;
                    break;
                case u'$':
                    a.op = Attribute::Op::Suffix;
                    break;
                case u'*':
                    a.op = Attribute::Op::Substring;
                    break;
                default:
                    return false;
                }
                k += 2;
            } else {
                return false;
            }
            // The value is an ident or a quoted string; "[a=]" fails.
            if (k >= it.size() || (at(k).type != Type::Ident && at(k).type != Type::String))
                return false;
            a.value = at(k).value.toString();
            ++k;
            if (k < it.size()) {
                // (A browser of today reads "i" and drops the rule of an "s".)
                if (!CssTokens::isIdent(at(k), {"i"}))
                    return false;
                a.caseInsensitive = true;
                ++k;
            }
            // Any token after the flag fails.
            if (k != it.size())
                return false;
        }
        // ORed, so a never already set on the compound is kept.
        c.never = c.never || never;
        c.attributes.append(std::move(a));
        return true;
    }

    // The arguments of the function at `at`: [first, second).
    std::pair<int, int> arguments(int at, int end) const
    {
        // Arguments start after the function token and stop at its match, clipped to end.
        return {at + 1, std::min(m_t.at(at).match, end)};
    }

    // True when the range holds from 1 to `most` idents and nothing else but white space.
    bool onlyIdents(int begin, int end, int most) const
    {
        int count = 0;
        for (int k = begin; k < end; k = m_t.after(k)) {
            if (isWhitespace(k))
                continue;
            if (m_t.at(k).type != Type::Ident || ++count > most)
                return false;
        }
        return count > 0;
    }

    // An empty or blank argument fails for functional pseudo-elements.
    bool anyArgument(int begin, int end) const
    {
        for (int k = begin; k < end; ++k) {
            if (!isWhitespace(k))
                return true;
        }
        return false;
    }

    // The pseudo-class or pseudo-element at the colon `i`: where it ends, or -1.
    int
    pseudo(int i, int end, Compound &c, Specificity &s, ListKind kind, int depth, QString &element)
    {
        // "::" starts a pseudo-element; a single colon starts a pseudo-class, except for the four
        // legacy names below.
        const bool isElement = i + 1 < end && m_t.at(i + 1).type == Type::Colon;
        const int at = isElement ? i + 2 : i + 1;
        if (at >= end)
            return -1;
        const Token &name = m_t.at(at);
        if (name.type != Type::Ident && name.type != Type::Function)
            return -1;
        const bool function = name.type == Type::Function;
        const QString lower = CssTokens::asciiLower(name.value);
        const auto [argBegin, argEnd] = arguments(at, end);
        // A function's reading resumes after its closing parenthesis (m_t.after, clipped to end);
        // otherwise it resumes just after the name.
        const int next = function ? std::min(m_t.after(at), end) : at + 1;
        // ":before", ":after", ":first-line" and ":first-letter" still name pseudo-elements when
        // written with one colon and no arguments.
        const bool legacy = !isElement && !function
                            && (lower == u"before" || lower == u"after" || lower == u"first-line"
                                || lower == u"first-letter");
        if (isElement || legacy) {
            if (!pseudoElement(lower, function, argBegin, argEnd, kind, element, legacy))
                return -1;
            // The view never matches pseudo-elements, so the compound stays valid but never; it
            // counts as a type for specificity.
            c.never = true;
            ++s.types;
            // element records the name for the checks on what follows. The ':' prepended to a
            // legacy name makes followsElement refuse anything after it and keeps "::marker" from
            // following ":before".
            element = lower;
            if (legacy)
                element.prepend(u':'); // nothing may follow one written so
            return next;
        }
        // After a pseudo-element only the pairs that followsElement allows may follow.
        if (!element.isNull() && !followsElement(element, lower, function))
            return -1;
        if (!function)
            return pseudoClass(lower, c, s) ? next : -1;
        return functionalPseudoClass(lower, argBegin, argEnd, c, s, kind, depth, element) ? next
                                                                                          : -1;
    }

    // `before` is the pseudo-element already read in this compound, if any.
    bool pseudoElement(const QString &lower,
                       bool function,
                       int begin,
                       int end,
                       ListKind kind,
                       const QString &before,
                       bool legacy)
    {
        // None inside :is(), :not(), :has(); "of S" takes them (and they match nothing).
        if (kind != ListKind::Top && kind != ListKind::Of)
            return false;
        // For example, "::part(x)::before" passes through afterHost, "::before::marker" through
        // marker, and "::before::after" fails.
        if (!before.isNull()) {
            // One after another only in a few pairs: "::before::marker", what a slotted
            // element or a part shows.
            const bool afterHost = before == u"slotted" || before == u"part";
            const bool marker
                = (before == u"before" || before == u"after") && lower == u"marker" && !function;
            if ((!afterHost || function || legacy) && !marker)
                return false;
        }
        // Any -webkit- name without arguments is accepted and flagged unsupported in strict mode.
        if (lower.startsWith(u"-webkit-")) {
            if (function)
                return false;
            if (m_strict)
                unsupported = true;
            return true;
        }
        if (!function)
            return pseudoElements().contains(lower);
        if (!functionalPseudoElements().contains(lower) || !anyArgument(begin, end))
            return false;
        // ::part() takes one or more idents, while ::highlight() and ::picker() take exactly one.
        if (lower == u"part")
            return onlyIdents(begin, end, std::numeric_limits<int>::max());
        if (lower == u"highlight" || lower == u"picker")
            return onlyIdents(begin, end, 1);
        // ::slotted() takes one compound. Reading at MaxNesting makes any list-taking pseudo-class
        // inside it fail the depth check.
        if (lower == u"slotted") {
            Specificity ignored;
            return complex(begin, end, ListKind::Compounds, MaxNesting, ignored).has_value();
        }
        // ::cue() takes a selector list read like :not()'s, so no pseudo-elements inside it. The
        // other functional names accept any non-blank arguments.
        if (lower == u"cue")
            return list(begin, end, ListKind::Not, MaxNesting).has_value();
        return true;
    }

    // Whether a pseudo-class may follow the pseudo-element `element` (as a browser allows:
    // a user's actions on a scroll bar, a part or a button of a file field, and a few more).
    static bool followsElement(const QString &element, const QString &lower, bool function)
    {
        // A legacy one-colon pseudo-element takes nothing after it.
        if (element.startsWith(u':'))
            return false;
        // :is() and :where() may follow any other pseudo-element; functionalPseudoClass then marks
        // the compound never.
        if (function && (lower == u"is" || lower == u"where"))
            return true;
        if (element.startsWith(u"-webkit-")) {
            if (function)
                return lower == u"not";
            const bool scrollbar
                = element.startsWith(u"-webkit-scrollbar") || element == u"-webkit-resizer";
            return userActions().contains(lower)
                   || (scrollbar && scrollbarPseudoClasses().contains(lower));
        }
        if (element == u"selection")
            return !function && lower == u"window-inactive";
        if (element == u"file-selector-button")
            return !function && userActions().contains(lower);
        if (element == u"part")
            return function ? (lower == u"not" || lower == u"state")
                            : userActions().contains(lower);
        if (element.startsWith(u"view-transition"))
            return !function && lower == u"only-child";
        return false;
    }

    // An unknown name still counts as a class, but the caller then fails the whole item anyway.
    bool pseudoClass(const QString &lower, Compound &c, Specificity &s)
    {
        static const QHash<QString, Pseudo::Kind> kinds{
            {"root", Pseudo::Kind::Root},
            {"scope", Pseudo::Kind::Root}, // in a page's sheet, the root
            {"empty", Pseudo::Kind::Empty},
            {"link", Pseudo::Kind::Link},
            {"any-link", Pseudo::Kind::Link},
            {"-webkit-any-link", Pseudo::Kind::Link},
            {"defined", Pseudo::Kind::Defined},
            {"first-child", Pseudo::Kind::FirstChild},
            {"last-child", Pseudo::Kind::LastChild},
            {"only-child", Pseudo::Kind::OnlyChild},
            {"first-of-type", Pseudo::Kind::FirstOfType},
            {"last-of-type", Pseudo::Kind::LastOfType},
            {"only-of-type", Pseudo::Kind::OnlyOfType},
        };
        ++s.classes;
        // These map to structural checks stored in c.pseudos; ":scope" is read as ":root".
        if (const auto kind = kinds.constFind(lower); kind != kinds.cend()) {
            Pseudo p;
            p.kind = *kind;
            c.pseudos.append(std::move(p));
            return true;
        }
        // State pseudo-classes are valid but never met.
        if (statePseudoClasses().contains(lower)) {
            c.never = true;
            return true;
        }
        return false;
    }

    bool functionalPseudoClass(const QString &lower,
                               int begin,
                               int end,
                               Compound &c,
                               Specificity &s,
                               ListKind kind,
                               int depth,
                               const QString &element)
    {
        Pseudo p;
        // :is() and :where() are forgiving, :not() takes a list that fails on any bad item, and
        // -webkit-any() takes compounds only.
        if (lower == u"is" || lower == u"where" || lower == u"not" || lower == u"-webkit-any") {
            const bool isNot = lower == u"not";
            const ListKind inner = isNot                     ? ListKind::Not
                                   : lower == u"-webkit-any" ? ListKind::Compounds
                                                             : ListKind::Forgiving;
            Specificity most;
            std::optional<QList<Complex>> items = list(begin, end, inner, depth + 1, &most);
            if (!items)
                return false;
            // :is() and :not() add their most specific item, :where() adds nothing, and
            // -webkit-any() adds one class: ":is(#a, .b)" adds (1,0,0).
            if (lower == u"is" || isNot)
                s += most;
            else if (lower == u"-webkit-any")
                ++s.classes;
            // Specificity is counted before this point, so the selector's packed value includes it
            // even on a pseudo-element.
            if (!element.isNull()) {
                c.never = true; // (on a pseudo-element, which never matches)
                return true;
            }
            // -webkit-any() is stored as Is.
            p.kind = isNot ? Pseudo::Kind::Not : Pseudo::Kind::Is;
            p.list = std::move(*items);
            c.pseudos.append(std::move(p));
            return true;
        }
        if (lower.startsWith(u"nth-")) {
            static const QHash<QString, Pseudo::Kind> kinds{
                {"nth-child", Pseudo::Kind::NthChild},
                {"nth-last-child", Pseudo::Kind::NthLastChild},
                {"nth-of-type", Pseudo::Kind::NthOfType},
                {"nth-last-of-type", Pseudo::Kind::NthLastOfType},
            };
            const auto found = kinds.constFind(lower);
            if (found == kinds.cend())
                return false;
            p.kind = *found;
            // anb moves i past the An+B; whatever remains must be "of S".
            int i = begin;
            const std::optional<Nth> nth = anb(i, end);
            if (!nth)
                return false;
            p.nth = *nth;
            ++s.classes;
            while (i < end && isWhitespace(i))
                ++i;
            // Only :nth-child() and :nth-last-child() take "of S". ":nth-child(2n+1 of .a)" adds
            // .a's (0,1,0) to the pseudo-class's own class.
            if (i < end) {
                const bool of
                    = p.kind == Pseudo::Kind::NthChild || p.kind == Pseudo::Kind::NthLastChild;
                if (!of || !CssTokens::isIdent(m_t.at(i), {"of"}))
                    return false;
                Specificity most;
                std::optional<QList<Complex>> items
                    = list(i + 1, end, ListKind::Of, depth + 1, &most);
                if (!items)
                    return false;
                s += most;
                p.list = std::move(*items);
                if (p.list.isEmpty())
                    c.never = true;
            }
            c.pseudos.append(std::move(p));
            return true;
        }
        if (lower == u"has") {
            if (kind == ListKind::Relative)
                return false; // no :has() inside :has()
            Specificity most;
            // The list is only checked for validity; its items are not stored, since the compound
            // is never.
            if (!list(begin, end, ListKind::Relative, depth + 1, &most))
                return false;
            s += most;
            if (m_strict)
                unsupported = true;
            c.never = true; // the view does not look into what an element holds
            return true;
        }
        // :host() and :host-context() take one compound and add one class plus that compound's
        // specificity.
        if (lower == u"host" || lower == u"host-context") {
            Specificity inner;
            if (!complex(begin, end, ListKind::Compounds, depth + 1, inner))
                return false;
            ++s.classes;
            s += inner;
            c.never = true; // no shadow tree
            return true;
        }
        // :lang(), :dir() and :state() take exactly one ident; :active-view-transition-type()
        // takes one or more.
        if (lower == u"lang" || lower == u"dir" || lower == u"state"
            || lower == u"active-view-transition-type") {
            if (!onlyIdents(begin, end, lower == u"active-view-transition-type" ? 1 << 30 : 1))
                return false;
            ++s.classes;
            c.never = true;
            return true;
        }
        return false;
    }

    // An+B from `i` (white space around it allowed), `i` moved past it.
    std::optional<Nth> anb(int &i, int end) const
    {
        const auto skip = [&] {
            while (i < end && isWhitespace(i))
                ++i;
        };
        skip();
        if (i >= end)
            return std::nullopt;
        const Token &first = m_t.at(i);
        Nth n;
        // What may follow "n": nothing, a signed integer, or a sign and a signless integer.
        const auto tail = [&]() -> bool {
            // tail() is called with i on the token holding "n" and steps past it. If nothing valid
            // follows, i goes back to just after that token, so trailing white space or an "of" is
            // left for the caller.
            ++i;
            const int mark = i;
            skip();
            if (i >= end) {
                i = mark;
                return true;
            }
            const Token &t = m_t.at(i);
            // "2n +3": "+3" is a signed Number, so b = 3.
            if (isInteger(m_t, t, true, false)) {
                n.b = clampedInt(t.number);
                ++i;
                return true;
            }
            // "2n - 3" or "2n + 3" with white space: a lone sign, then a signless integer. "2n -
            // +3" fails.
            if (t.isDelim(u'+') || t.isDelim(u'-')) {
                const bool minus = t.isDelim(u'-');
                ++i;
                skip();
                if (i >= end || !isInteger(m_t, m_t.at(i), false, true))
                    return false;
                n.b = clampedInt(minus ? -m_t.at(i).number : m_t.at(i).number);
                ++i;
                return true;
            }
            i = mark;
            return true;
        };
        // What may follow "n-": a signless integer.
        const auto dashTail = [&]() -> bool {
            // "n- 3" is the ident "n-" followed by 3, so b = -3.
            ++i;
            skip();
            if (i >= end || !isInteger(m_t, m_t.at(i), false, true))
                return false;
            n.b = -clampedInt(m_t.at(i).number);
            ++i;
            return true;
        };
        // An ident "n…" with A already set: "n", "n-", "n-3".
        const auto nIdent = [&](QStringView rest) -> bool {
            if (rest.isEmpty())
                return tail();
            if (rest == u"-")
                return dashTail();
            // "n-3" in one ident: dashDigits reads "-3". Anything else after the n, like "nx",
            // fails.
            const std::optional<int> b = dashDigits(rest);
            if (!b)
                return false;
            n.b = *b;
            ++i;
            return true;
        };
        if (first.type == Type::Ident) {
            const QString v = CssTokens::asciiLower(first.value);
            // "odd" is 2n+1 and "even" is 2n.
            if (v == u"odd" || v == u"even") {
                n = {2, v == u"odd" ? 1 : 0};
                ++i;
                return n;
            }
            // "-n+3" tokenizes as the ident "-n" and the number "+3": a = -1, then tail() reads b
            // = 3.
            if (v.startsWith(u"-n")) {
                n.a = -1;
                return nIdent(QStringView(v).mid(2)) ? std::optional(n) : std::nullopt;
            }
            if (v.startsWith(u'n')) {
                n.a = 1;
                return nIdent(QStringView(v).mid(1)) ? std::optional(n) : std::nullopt;
            }
            return std::nullopt;
        }
        // "+n-2": the "+" must touch the ident, so "+ n" fails.
        if (first.isDelim(u'+') && i + 1 < end && m_t.at(i + 1).type == Type::Ident) {
            const QString v = CssTokens::asciiLower(m_t.at(i + 1).value);
            if (!v.startsWith(u'n'))
                return std::nullopt;
            ++i;
            n.a = 1;
            return nIdent(QStringView(v).mid(1)) ? std::optional(n) : std::nullopt;
        }
        // A bare integer such as "3" gives a = 0 and b = 3.
        if (isInteger(m_t, first, false, false)) {
            n.b = clampedInt(first.number);
            ++i;
            return n;
        }
        // "2n+1" is the dimension 2 with unit "n", then the number "+1". The written text must be
        // an integer, so "2.0n" and "2e1n" fail. A unit like "n-1" in "2n-1" goes through nIdent
        // as it does for idents.
        if (first.type == Type::Dimension) {
            const QStringView written = m_t.written(first);
            const bool integer = std::none_of(written.begin(), written.end(), [](QChar c) {
                return c == u'.' || c == u'e' || c == u'E';
            });
            const QString unit = CssTokens::asciiLower(first.value);
            if (!integer || !unit.startsWith(u'n'))
                return std::nullopt;
            n.a = clampedInt(first.number);
            return nIdent(QStringView(unit).mid(1)) ? std::optional(n) : std::nullopt;
        }
        return std::nullopt;
    }

    // The token list the Reader indexes into.
    const CssTokens::List &m_t;
    // Supplies the default namespace and the declared prefixes.
    const Context &m_context;
    // Set for supported(); changes forgiving lists and raises unsupported.
    const bool m_strict;
};

} // namespace

// Index i matches when i = a*k + b for some k ≥ 0; the difference is taken in 64 bits so index - b
// cannot overflow for b near INT_MIN. Example 2n+1 at index 5: d = 4, 4 % 2 = 0 and 4 / 2 = 2 ≥ 0,
// a match. For -n+3 at index 4: d = 1 and 1 / -1 = -1, so no match.
bool Nth::matches(int index) const
{
    const qint64 d = qint64(index) - b;
    // With a = 0 only index b matches.
    if (a == 0)
        return d == 0;
    return d % a == 0 && d / a >= 0;
}

// An item never matches when any of its compounds never does.
bool Complex::never() const
{
    return std::any_of(
        compounds.cbegin(), compounds.cend(), [](const Compound &c) { return c.never; });
}

// Maps the XHTML, SVG and MathML namespace URIs to their values. Any other URI is Never, so
// selectors in it match nothing.
Namespace namespaceOf(QStringView uri)
{
    if (uri == u"http://www.w3.org/1999/xhtml")
        return Namespace::Html;
    if (uri == u"http://www.w3.org/2000/svg")
        return Namespace::Svg;
    if (uri == u"http://www.w3.org/1998/Math/MathML")
        return Namespace::MathMl;
    return Namespace::Never;
}

// Reads a rule's selector list leniently, so invalid items of :is() and :where() are dropped.
// Returns nullopt when the list is invalid.
std::optional<QList<Complex>>
list(const CssTokens::List &t, int begin, int end, const Context &context)
{
    return Reader(t, context, false).list(begin, end, ListKind::Top, 0);
}

// True only for a single complex selector that parses in strict mode and uses nothing flagged
// unsupported, so "a, b" is false.
bool supported(const CssTokens::List &t, int begin, int end, const Context &context)
{
    Reader reader(t, context, true);
    const std::optional<QList<Complex>> items = reader.list(begin, end, ListKind::Top, 0);
    return items && items->size() == 1 && !reader.unsupported;
}

} // namespace CssSelectors
