/*
 * Builds the matching tree for a page's rules: add() turns each complex selector into a chain of
 * nodes via complex(), which builds each compound through compound(), which builds each attribute
 * or pseudo-class through test(). Compounds, tests, nodes and outputs are each looked up in a hash
 * index before being appended, so an equal one is reused by index. Every tag, id, class, attribute
 * value and flag gets a key from one counter (newKey()), and m_keyUse counts how many compounds
 * are looked up by each key. The lists inside :is(), :not() and "of S" recurse into compound() or
 * complex(), carrying the :nth-last-child(… of S) depth. Layers form a separate tree of indices,
 * grown by layer() and anonymousLayer().
 */
#include "platform/page/style/stylerules.h"

#include "platform/page/style/csstokens.h"

#include <algorithm>
#include <optional>

// (Named, so that the helpers stay apart from other files' when files are compiled together.)
namespace StyleRulesParts {

using CssSelectors::Attribute;
using CssSelectors::Namespace;
using CssSelectors::Pseudo;

// :nth-last-child(… of S) inside the S of another, at most this deep.
constexpr int MaxLastOfNesting = 3;

// HTML's attributes whose values selectors compare regardless of ASCII case on HTML elements.
bool valueFoldedInHtml(const QString &name)
{
    // Built once on first call; contains() compares exactly, so a name differing in case from
    // these is not found.
    static const QSet<QString> names{
        "accept",     "accept-charset", "align",     "alink",    "axis",     "bgcolor", "charset",
        "checked",    "clear",          "codetype",  "color",    "compact",  "declare", "defer",
        "dir",        "direction",      "disabled",  "enctype",  "face",     "frame",   "hreflang",
        "http-equiv", "lang",           "language",  "link",     "media",    "method",  "multiple",
        "nohref",     "noresize",       "noshade",   "nowrap",   "readonly", "rel",     "rev",
        "rules",      "scope",          "scrolling", "selected", "shape",    "target",  "text",
        "type",       "valign",         "valuetype", "vlink"};
    return names.contains(name);
}

bool hasAsciiWhitespace(QStringView s)
{
    // The five ASCII whitespace characters; a ~= value containing any of them can never equal one
    // whitespace-separated word.
    return std::any_of(s.begin(), s.end(), [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
    });
}

StyleRules::Test::Kind testKind(Pseudo::Kind kind, bool withList)
{
    using K = StyleRules::Test::Kind;
    switch (kind) {
    case Pseudo::Kind::Root:
        return K::Root;
    case Pseudo::Kind::Empty:
        return K::Empty;
    case Pseudo::Kind::Link:
        return K::Link;
    case Pseudo::Kind::Defined:
        return K::Defined;
    case Pseudo::Kind::FirstChild:
        return K::FirstChild;
    case Pseudo::Kind::LastChild:
        return K::LastChild;
    case Pseudo::Kind::OnlyChild:
        return K::OnlyChild;
    case Pseudo::Kind::FirstOfType:
        return K::FirstOfType;
    case Pseudo::Kind::LastOfType:
        return K::LastOfType;
    case Pseudo::Kind::OnlyOfType:
        return K::OnlyOfType;
    case Pseudo::Kind::NthChild:
        // Only nth-child and nth-last-child take an "of S" list, which turns them into the kinds
        // whose list ends are flags.
        return withList ? K::NthChildOf : K::NthChild;
    case Pseudo::Kind::NthLastChild:
        return withList ? K::NthLastChildOf : K::NthLastChild;
    case Pseudo::Kind::NthOfType:
        return K::NthOfType;
    case Pseudo::Kind::NthLastOfType:
        return K::NthLastOfType;
    case Pseudo::Kind::Is:
        return K::Is;
    case Pseudo::Kind::Not:
        return K::Not;
    }
    // Reached only for a value outside the listed enumerators.
    return K::Root;
}

size_t hashOf(const StyleRules::Test &t)
{
    const CssSelectors::Attribute &a = t.attribute;
    // htmlCaseInsensitive is left out, as it follows from the attribute's name and case flag,
    // which are hashed.
    return qHashMulti(qHashRange(t.compounds.cbegin(), t.compounds.cend()),
                      qHashRange(t.flags.cbegin(), t.flags.cend()),
                      int(t.kind),
                      a.name,
                      int(a.op),
                      a.value,
                      a.caseInsensitive,
                      t.nth.a,
                      t.nth.b);
}

// (What a test's kind and the rest say; whether its value is compared regardless of case
// follows from its name.)
bool sameAsks(const StyleRules::Test &a, const StyleRules::Test &b)
{
    // Confirms a hash match, since different tests can share a hash.
    return a.kind == b.kind && a.attribute == b.attribute && a.nth == b.nth
           && a.compounds == b.compounds && a.flags == b.flags;
}

size_t hashOf(const StyleRules::Compound &c)
{
    // level, keys, lookup and keyOnly are left out: they are set after the lookup, and an equal
    // compound found here keeps those of the first one made.
    return qHashMulti(qHashRange(c.classes.cbegin(), c.classes.cend()),
                      qHashRange(c.tests.cbegin(), c.tests.cend()),
                      c.tag,
                      int(c.ns),
                      c.id);
}

bool sameAsks(const StyleRules::Compound &a, const StyleRules::Compound &b)
{
    return a.tag == b.tag && a.ns == b.ns && a.id == b.id && a.classes == b.classes
           && a.tests == b.tests;
}

} // namespace StyleRulesParts

void StyleRules::reserve(qsizetype count, qsizetype selectors)
{
    // (A rule makes a node or two, a compound or two and an output; a selector of several
    // compounds a few nodes; room that is never used costs no page.)
    nodes.reserve(nodes.size() + std::max(2 * count, 3 * selectors));
    // For example, 100 rules of 40 selectors reserve max(200, 120) = 200 more nodes and 200 more
    // compounds.
    compounds.reserve(compounds.size() + 2 * count);
    outputs.reserve(outputs.size() + count);
    tests.reserve(tests.size() + count);
    m_keyUse.reserve(m_keyUse.size() + 2 * count);
    m_nodeIndex.reserve(m_nodeIndex.size() + 2 * count);
    m_outputIndex.reserve(m_outputIndex.size() + count);
    m_compoundIndex.reserve(m_compoundIndex.size() + 2 * count);
}

int StyleRules::layer(int parent, const QString &name)
{
    // `parent` must be an existing layer index; a name already declared under it returns the same
    // layer, so its position among the siblings stays that of its first declaration.
    if (const auto it = layers[parent].named.constFind(name); it != layers[parent].named.cend())
        return *it;
    // A named layer is an anonymous one that is also entered in its parent's name table.
    const int index = anonymousLayer(parent);
    layers[parent].named.insert(name, index);
    return index;
}

int StyleRules::anonymousLayer(int parent)
{
    // The new layer's index is its position in `layers`, read before the append.
    const int index = int(layers.size());
    layers.append(Layer{parent, {}, {}});
    // Children are kept in the order they were created, which is the order their layers were first
    // declared.
    layers[parent].children.append(index);
    return index;
}

int StyleRules::newKey()
{
    // m_keyUse grows with each key, so m_keyUse.at(k) is valid for every key made; the first key
    // is 0.
    m_keyUse.append(0);
    return keyCount++;
}

int StyleRules::key(QHash<QString, int> &map, QStringView name)
{
    // (Looked up without a copy; copied when it is new, as the text it refers to goes.)
    const auto it = map.constFind(QString::fromRawData(name.data(), name.size()));
    // An existing key is returned as is; each distinct name gets exactly one key in its map.
    if (it != map.constEnd())
        return *it;
    const int k = newKey();
    map.insert(name.toString(), k);
    return k;
}

std::pair<int, bool> StyleRules::attributeKey(const Test &t)
{
    using Op = CssSelectors::Attribute::Op;
    const CssSelectors::Attribute &a = t.attribute;
    // Creates the name's entry on its first test.
    AttributeKeys &keys = attributes[a.name];
    const auto nameKey = [&] {
        if (keys.name < 0)
            keys.name = newKey();
        return keys.name;
    };
    ValueOp op = Equals;
    switch (a.op) {
    case Op::Exists:
        // [name] is looked up by the name's key alone, which says all it asks.
        return {nameKey(), true};
    case Op::Substring:
        op = Substring;
        break;
    case Op::Equals:
        op = Equals;
        break;
    case Op::Includes:
        op = Includes;
        break;
    case Op::DashMatch:
        op = DashMatch;
        break;
    case Op::Prefix:
        op = Prefix;
        break;
    case Op::Suffix:
        op = Suffix;
        break;
    }
    // Values compared regardless of case on HTML elements are found by their folded value,
    // and told apart by the value as written on others.
    const bool folded = a.caseInsensitive || t.htmlCaseInsensitive;
    if (t.htmlCaseInsensitive)
        readValues.insert(a.name);
    keys.folded = keys.folded || folded;
    const QString value = folded ? CssTokens::asciiLower(a.value) : a.value;
    // *= values keep no lengths, as they are found anywhere in an element's value.
    if (op != Substring) {
        QList<int> &lengths = keys.lengths[op][folded ? 1 : 0];
        // Sorted insert without duplicates: lengths [2, 5] and value "abc" give [2, 3, 5]; another
        // value of length 3 leaves them unchanged.
        const auto at = std::lower_bound(lengths.begin(), lengths.end(), int(value.size()));
        if (at == lengths.end() || *at != value.size())
            lengths.insert(at, int(value.size()));
    }
    // An HTML-folded key does not say all: on elements other than HTML ones the value must still
    // be compared as written.
    return {key(keys.values[op][folded ? 1 : 0], value), !t.htmlCaseInsensitive};
}

int StyleRules::test(Test t)
{
    using namespace StyleRulesParts;
    const size_t hash = hashOf(t);
    // Each candidate of the same hash is checked with sameAsks(); the first equal one is reused.
    for (auto [it, end] = m_testIndex.equal_range(hash); it != end; ++it) {
        if (sameAsks(tests.at(*it), t))
            return *it;
    }
    const int index = int(tests.size());
    tests.append(std::move(t));
    m_testIndex.insert(hash, index);
    return index;
}

QList<int> StyleRules::flagsOf(const QList<CssSelectors::Complex> &list, int lastOfDepth)
{
    QList<int> flags;
    for (const CssSelectors::Complex &c : list) {
        // An item that matches nothing gives -1 and adds no flag.
        const int end = complex(c, lastOfDepth);
        if (end >= 0) {
            // Marks the node as the end of a list item, so the matcher records elements that reach
            // it.
            nodes[end].flag = true;
            flags.append(end);
        }
    }
    std::sort(flags.begin(), flags.end());
    // Equal items end on the same node, as node() reuses paths: :is(a b, a b) gives one flag.
    flags.erase(std::unique(flags.begin(), flags.end()), flags.end());
    return flags;
}

int StyleRules::compound(const CssSelectors::Compound &c, int lastOfDepth)
{
    using namespace StyleRulesParts;
    // A compound that can match nothing makes its whole selector match nothing.
    if (c.never || c.ns == Namespace::Never)
        return -1;
    // A compound that is only :is(X) of one compound X is X (its specificity is the
    // selector's): nesting such as :is(:is(:is(p))) then costs nothing when matched.
    if (c.tag.isEmpty() && c.ns == Namespace::Any && c.id.isEmpty() && c.classes.isEmpty()
        && c.attributes.isEmpty() && c.pseudos.size() == 1
        && c.pseudos.first().kind == Pseudo::Kind::Is && c.pseudos.first().list.size() == 1
        && c.pseudos.first().list.first().compounds.size() == 1) {
        return compound(c.pseudos.first().list.first().compounds.first(), lastOfDepth);
    }
    Compound out;
    out.ns = c.ns;
    // Its keys, and those that say all it asks of that part.
    QVarLengthArray<std::pair<int, bool>, 8> candidates;
    // Counts what the compound asks (tag, id, each class, attribute and pseudo-class); keyOnly
    // needs it.
    int parts = 0;
    if (!c.tag.isEmpty()) {
        QString lower;
        out.tag = key(tagKeys, CssTokens::asciiLower(c.tag, lower));
        candidates.append({out.tag, true});
        ++parts;
    }
    if (!c.id.isEmpty()) {
        out.id = key(idKeys, c.id);
        candidates.append({out.id, true});
        ++parts;
    }
    for (const QStringView name : c.classes)
        out.classes.append(key(classKeys, name));
    std::sort(out.classes.begin(), out.classes.end());
    // .a.a.b keeps the keys of a and b once each, so equal compounds compare equal.
    out.classes.erase(std::unique(out.classes.begin(), out.classes.end()), out.classes.end());
    for (const int k : std::as_const(out.classes))
        candidates.append({k, true});
    parts += int(out.classes.size());
    int level = 0;
    // The keys of the items of a list that every element it matches matches, then (the last
    // `knownFlags`) the flags of the list's complex items.
    std::optional<QList<int>> knownBy;
    qsizetype knownFlags = 0;
    QList<int> innerKeys; // the keys its lists' items of one compound name
    for (const Attribute &a : c.attributes) {
        using Op = Attribute::Op;
        // ^=, $= and *= with an empty value, and ~= with an empty value or one with whitespace,
        // match no element, so neither does the compound.
        if (((a.op == Op::Prefix || a.op == Op::Suffix || a.op == Op::Substring)
             && a.value.isEmpty())
            || (a.op == Op::Includes && (a.value.isEmpty() || hasAsciiWhitespace(a.value))))
            return -1; // matches no value
        Test t;
        t.kind = Test::Kind::Attribute;
        t.attribute = a;
        // An explicit case flag takes precedence over HTML's folding rule.
        t.htmlCaseInsensitive = !a.caseInsensitive && valueFoldedInHtml(a.name);
        candidates.append(attributeKey(t));
        ++parts;
        out.tests.append(test(t));
    }
    for (const Pseudo &p : c.pseudos) {
        Test t;
        const bool withList = !p.list.isEmpty();
        t.kind = testKind(p.kind, withList);
        t.nth = p.nth;
        int depth = lastOfDepth;
        // Each nested :nth-last-child(… of S) adds one to the depth; a fourth level is beyond
        // MaxLastOfNesting (3) and the compound is dropped.
        if (t.kind == Test::Kind::NthLastChildOf) {
            if (++depth > MaxLastOfNesting)
                return -1;
            // Depth 2, for example, needs 3 passes.
            passes = std::max(passes, depth + 1);
        }
        if (withList || p.kind == Pseudo::Kind::Is || p.kind == Pseudo::Kind::Not) {
            // (An item of one compound is matched in place, where the element stands; "of
            // S" counts the siblings that match S, which its flags say.)
            const bool inPlace = t.kind == Test::Kind::Is || t.kind == Test::Kind::Not;
            QList<CssSelectors::Complex> complexItems;
            for (const CssSelectors::Complex &item : p.list) {
                if (!inPlace || item.compounds.size() > 1) {
                    complexItems.append(item);
                    continue;
                }
                const int inner = compound(item.compounds.first(), depth);
                // An item that matches nothing is left out of the list.
                if (inner < 0)
                    continue;
                t.compounds.append(inner);
                // In-place items make this compound at least as late as the latest of them.
                level = std::max(level, compounds.at(inner).level);
                innerKeys += compounds.at(inner).keys;
            }
            std::sort(t.compounds.begin(), t.compounds.end());
            t.compounds.erase(std::unique(t.compounds.begin(), t.compounds.end()),
                              t.compounds.end());
            t.flags = flagsOf(complexItems, depth);
            // An empty :not() is skipped without counting as a part; any other empty list makes
            // the compound match nothing.
            if (t.flags.isEmpty() && t.compounds.isEmpty()) {
                if (t.kind == Test::Kind::Not)
                    continue; // what matches nothing rules out nothing
                return -1;
            }
            for (const int f : std::as_const(t.flags))
                level = std::max(level, compounds.at(nodes.at(f).compound).level + 1);
        }
        // These set sheet-wide switches telling the matcher which element facts and sibling counts
        // it must gather.
        switch (t.kind) {
        case Test::Kind::Root:
        case Test::Kind::Empty:
        case Test::Kind::Link:
        case Test::Kind::Defined:
            facts = true;
            break;
        case Test::Kind::Is:
        case Test::Kind::Not:
            break;
        case Test::Kind::NthChildOf:
        case Test::Kind::NthLastChildOf:
            siblingsOf = true;
            structural = true;
            break;
        default:
            structural = true;
            break;
        }
        // Only these tests require the element, or one of its siblings, to match an item of the
        // list.
        const bool positive = t.kind == Test::Kind::Is || t.kind == Test::Kind::NthChildOf
                              || t.kind == Test::Kind::NthLastChildOf;
        out.tests.append(test(t));
        if (positive) {
            // The keys of its items: each element it matches has one of them.
            QList<int> keys;
            bool any = false;
            for (const int inner : std::as_const(t.compounds)) {
                for (const int k : compounds.at(inner).lookup) {
                    // A key of -1 means some item matches any element, so the list does not narrow
                    // the lookup.
                    any = any || k < 0;
                    keys.append(k);
                }
            }
            // Keeps the positive test with the fewest keys and flags: :is(.a, .b):is(.c) keeps the
            // second, with one key.
            if (!any && (!knownBy || keys.size() + t.flags.size() < knownBy->size())) {
                knownBy = keys + t.flags; // (flags as nodes, made keys below)
                knownFlags = t.flags.size();
            }
        }
        // A :not() skipped above does not reach this.
        ++parts;
    }
    std::sort(out.tests.begin(), out.tests.end());
    // Sorting makes compounds that list the same tests in a different order compare equal.
    out.tests.erase(std::unique(out.tests.begin(), out.tests.end()), out.tests.end());
    out.level = level;
    const size_t hash = hashOf(out);
    for (auto [it, end] = m_compoundIndex.equal_range(hash); it != end; ++it) {
        // An equal compound is reused without adding to any key's use count.
        if (sameAsks(compounds.at(*it), out))
            return *it;
    }
    // Looked up by the key that the fewest compounds are looked up by yet, so that no key
    // gathers them all.
    int chosen = -1;
    bool exact = true;
    QVarLengthArray<int, 8> keys;
    for (const auto &[k, whole] : candidates) {
        keys.append(k);
        // Strict <, so on a tie the earlier candidate stays: a tag used by 10 compounds and a
        // class used by 2 choose the class.
        if (chosen < 0 || m_keyUse.at(k) < m_keyUse.at(chosen)) {
            chosen = k;
            exact = whole;
        }
    }
    // Keys of in-place :is()/:not() items are named too, but never chosen for lookup.
    keys.append(innerKeys.constData(), innerKeys.size());
    // (A list equal to one made already shares its data: a sheet of many rules makes many
    // compounds, most of one class.)
    out.keys = std::equal(keys.cbegin(), keys.cend(), out.classes.cbegin(), out.classes.cend())
                   ? out.classes
                   : QList<int>(keys.cbegin(), keys.cend());
    if (chosen >= 0) {
        ++m_keyUse[chosen];
        // When the compound names exactly one key, that key is the chosen one, and the list is
        // shared instead of a new one being made.
        out.lookup = out.keys.size() == 1 ? out.keys : QList<int>{chosen};
    } else if (knownBy) {
        // Only where an item of its list matches: looked up by each item's key, or flag.
        for (qsizetype i = 0; i < knownBy->size(); ++i) {
            if (i < knownBy->size() - knownFlags) {
                out.lookup.append(knownBy->at(i));
                continue;
            }
            const int f = knownBy->at(i);
            auto key = flagKeys.constFind(f);
            if (key == flagKeys.cend())
                key = flagKeys.insert(f, newKey());
            out.lookup.append(*key);
        }
        std::sort(out.lookup.begin(), out.lookup.end());
        out.lookup.erase(std::unique(out.lookup.begin(), out.lookup.end()), out.lookup.end());
    } else {
        // Built once, so every compound looked up as any element shares one list.
        static const QList<int> any{-1};
        out.lookup = any;
    }
    // .a gives parts 1 with its class chosen and whole, so keyOnly; an HTML-folded [type=x] is not
    // whole, and .a.b has two parts, so neither is.
    out.keyOnly = out.ns == Namespace::Any && out.lookup.size() == 1
                  && (parts == 0 || (parts == 1 && chosen >= 0 && exact));
    const int index = int(compounds.size());
    compounds.append(std::move(out));
    m_compoundIndex.insert(hash, index);
    return index;
}

int StyleRules::node(int parent, Combinator combinator, int compound)
{
    // The combinator is stored as 0 for a root, so roots differ only by compound.
    const Triple k{parent, parent < 0 ? 0 : int(combinator), compound};
    if (const auto it = m_nodeIndex.constFind(k); it != m_nodeIndex.cend())
        return *it;
    const int index = int(nodes.size());
    Node n;
    n.parent = parent;
    n.combinator = combinator;
    n.compound = compound;
    nodes.append(std::move(n));
    // Roots are listed in the order they were made.
    if (parent < 0) {
        roots.append(index);
    } else {
        // Taken after the append, as appending may move the nodes.
        Node &p = nodes[parent];
        const int c = int(combinator);
        (p.lastChild[c] < 0 ? p.firstChild[c] : nodes[p.lastChild[c]].next) = index;
        p.lastChild[c] = index;
    }
    m_nodeIndex.insert(k, index);
    return index;
}

int StyleRules::complex(const CssSelectors::Complex &selector, int lastOfDepth)
{
    if (selector.never())
        return -1;
    // All compounds are built before any node, so a selector with one compound that matches
    // nothing leaves no nodes.
    QVarLengthArray<int, 8> ids;
    for (const CssSelectors::Compound &c : selector.compounds) {
        const int id = compound(c, lastOfDepth);
        if (id < 0)
            return -1;
        ids.append(id);
    }
    int parent = -1;
    for (qsizetype k = 0; k < ids.size(); ++k) {
        parent = node(
            parent, k == 0 ? Combinator::Descendant : selector.combinators.at(k - 1), ids[k]);
    }
    // The last node made, the selector's end; -1 only for an empty selector.
    return parent;
}

void StyleRules::add(const CssSelectors::Complex &selector,
                     int layer,
                     const QList<CssDeclarations::Declaration> &block,
                     quint32 firstOrder)
{
    const int end = complex(selector, 0);
    if (end < 0)
        return;
    // Equal selectors of one layer and specificity end on the same node and share one output.
    const Triple k{end, layer, selector.specificity};
    int index = m_outputIndex.value(k, -1);
    if (index < 0) {
        index = int(outputs.size());
        outputs.append({selector.specificity, layer, {}, -1});
        outputs.last().declarations.reserve(block.size());
        // Outputs of a node are chained in the order they were first made.
        Node &n = nodes[end];
        (n.lastOutput < 0 ? n.firstOutput : outputs[n.lastOutput].next) = index;
        n.lastOutput = index;
        m_outputIndex.insert(k, index);
    }
    Output &target = outputs[index];
    for (qsizetype i = 0; i < block.size(); ++i) {
        const CssDeclarations::Declaration &d = block[i];
        // With firstOrder 10, the third declaration gets order 12.
        const quint32 at = firstOrder + quint32(i);
        auto it = std::find_if(target.declarations.begin(),
                               target.declarations.end(),
                               [&](const Applied &a) { return a.property == d.property; });
        // Within one selector the later wins, unless only the earlier is important.
        if (it == target.declarations.end())
            target.declarations.append({d.property, d.important, at, d.value});
        else if (d.important || !it->important)
            *it = {d.property, d.important, at, d.value};
    }
}
