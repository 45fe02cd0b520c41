#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace CssTokens {
class List;
}

// Selectors as a browser reads them (Selectors Level 4, with Chromium's judgement of what is
// valid): compounds of a type (with its namespace), ids, classes, attribute selectors and
// pseudo-classes, joined by the descendant, child, next-sibling and subsequent-sibling
// combinators, in comma lists. One invalid selector makes its whole list invalid, except
// inside :is() and :where(), whose lists forgive (an invalid item is left out).
//
// What a page view cannot meet (a pseudo-element, a user's action such as :hover, :has(),
// :lang(), a namespace no element lies in …) is read as valid and marked as never matching;
// specificity is counted as the standard counts it, also for those parts.
namespace CssSelectors {

enum class Combinator : quint8 {
    Descendant, // "a b"
    Child,      // "a > b"
    Next,       // "a + b"
    Subsequent, // "a ~ b"
};

// The namespace a type selector (or the default one) asks of an element.
enum class Namespace : quint8 { Any, Html, Svg, MathMl, Never };

// An+B: the indices (from 1) that are A·n + B for some n ≥ 0.
struct Nth
{
    int a = 0;
    int b = 0;
    bool matches(int index) const;
    bool operator==(const Nth &o) const = default;
};

struct Attribute
{
    enum class Op : quint8 { Exists, Equals, Includes, DashMatch, Prefix, Suffix, Substring };
    QString name; // in lower case
    Op op = Op::Exists;
    QString value;
    bool caseInsensitive = false; // the "i" flag
    bool operator==(const Attribute &o) const = default;
};

struct Complex;

struct Pseudo
{
    enum class Kind : quint8 {
        Root,
        Empty,
        Link, // :link, :any-link: an <a> or <area> with an href (nothing is visited)
        Defined,
        FirstChild,
        LastChild,
        OnlyChild,
        FirstOfType,
        LastOfType,
        OnlyOfType,
        NthChild, // with `list`: An+B of the siblings that match it
        NthLastChild,
        NthOfType,
        NthLastOfType,
        Is,  // :is(), :where(), :-webkit-any(): one of `list` matches
        Not, // none of `list` matches
    };
    Kind kind = Kind::Root;
    Nth nth;
    QList<Complex> list;
};

// (Its names refer to the text of the tokens it was read from: it is read while they live.)
struct Compound
{
    QStringView tag; // as written (ASCII case-insensitive); empty for any
    Namespace ns = Namespace::Any;
    QStringView id; // empty for none
    QList<QStringView> classes;
    QList<Attribute> attributes;
    QList<Pseudo> pseudos;
    // A part no element of the view meets: the compound matches nothing.
    bool never = false;
};

struct Complex
{
    QList<Compound> compounds;     // from the left
    QList<Combinator> combinators; // combinators[k] joins compounds k and k + 1
    quint32 specificity = 0;       // ids, classes, types: 10 bits each, each at most 1,023
    bool never() const;            // a compound of it matches nothing
};

// What the sheet declared before its rules: namespace prefixes and a default namespace.
struct Context
{
    QHash<QString, Namespace> prefixes;
    Namespace defaultNamespace = Namespace::Any;
};

// Where a namespace URI puts its elements.
Namespace namespaceOf(QStringView uri);

// The selector list from `begin` to `end` (a rule's prelude), or nothing when it is invalid:
// a browser then drops the whole rule. Its names refer to `t`'s text.
std::optional<QList<Complex>>
list(const CssTokens::List &t, int begin, int end, const Context &context);

// Whether the selector from `begin` to `end` (an @supports selector() argument) is one the
// view reads: valid, with no list that had to forgive, no pseudo-element of a browser's own
// and no :has() (which the view does not match).
bool supported(const CssTokens::List &t, int begin, int end, const Context &context);

// Selectors nested in selectors (":is(:not(:is(…)))") deeper than this are invalid.
constexpr int MaxNesting = 32;

} // namespace CssSelectors
