#include "platform/page/style/pagestyle.h"

#include "platform/page/style/cssmedia.h"
#include "platform/page/style/csstokens.h"
#include "platform/page/style/declarations.h"
#include "platform/page/tree/htmltree.h"

#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <optional>

// (Named, so that the helpers stay apart from other files' when files are compiled together.)
namespace CssRules {

using CssTokens::equalsAscii;
using CssTokens::Token;
using CssTokens::Type;

// Tags, classes and ids that selectors name, as numbers ("keys", one numbering for all three).
struct Keys
{
    QHash<QString, int> tags; // in lower case
    QHash<QString, int> classes;
    QHash<QString, int> ids;
    int count = 0;

    int of(QHash<QString, int> &map, const QString &name)
    {
        const auto it = map.constFind(name);
        if (it != map.constEnd())
            return *it;
        map.insert(name, count);
        return count++;
    }

    // The key of a name a page's element carries, -1 when no selector names it.
    static int find(const QHash<QString, int> &map, QStringView name)
    {
        // (Looked up in place: nothing copied.)
        const auto it = map.constFind(QString::fromRawData(name.data(), name.size()));
        return it == map.constEnd() ? -1 : *it;
    }
};

// A selector as written, its names as keys: compounds from the left, the combinators between
// them.
struct WrittenCompound
{
    int tag = -1; // -1 for any
    int id = -1;
    QVarLengthArray<int, 4> classes; // sorted, each once
};

struct WrittenSelector
{
    QVarLengthArray<WrittenCompound, 4> compounds;
    // childOf[k]: compound k + 1 is a child of compound k, not a descendant.
    QVarLengthArray<bool, 4> childOf;
    int ids = 0;
    int classes = 0;
    int tags = 0;
    // Valid, but with a part the view does not match (attributes, pseudo-classes, sibling
    // combinators, namespaces, two ids): it matches nothing.
    bool matchesNothing = false;
};

bool isPseudoClass(const QString &name)
{
    static const QSet<QString> names{"active",
                                     "any-link",
                                     "autofill",
                                     "blank",
                                     "buffering",
                                     "checked",
                                     "closed",
                                     "current",
                                     "default",
                                     "defined",
                                     "disabled",
                                     "empty",
                                     "enabled",
                                     "first-child",
                                     "first-of-type",
                                     "focus",
                                     "focus-visible",
                                     "focus-within",
                                     "fullscreen",
                                     "future",
                                     "host",
                                     "hover",
                                     "in-range",
                                     "indeterminate",
                                     "invalid",
                                     "last-child",
                                     "last-of-type",
                                     "link",
                                     "local-link",
                                     "modal",
                                     "muted",
                                     "only-child",
                                     "only-of-type",
                                     "open",
                                     "optional",
                                     "out-of-range",
                                     "past",
                                     "paused",
                                     "picture-in-picture",
                                     "placeholder-shown",
                                     "playing",
                                     "popover-open",
                                     "read-only",
                                     "read-write",
                                     "required",
                                     "root",
                                     "scope",
                                     "seeking",
                                     "stalled",
                                     "target",
                                     "target-within",
                                     "user-invalid",
                                     "user-valid",
                                     "valid",
                                     "visited",
                                     "volume-locked",
                                     "-webkit-autofill"};
    return names.contains(name);
}

bool isFunctionalPseudoClass(const QString &name)
{
    static const QSet<QString> names{"not",
                                     "is",
                                     "where",
                                     "has",
                                     "nth-child",
                                     "nth-last-child",
                                     "nth-of-type",
                                     "nth-last-of-type",
                                     "nth-col",
                                     "nth-last-col",
                                     "lang",
                                     "dir",
                                     "host",
                                     "host-context",
                                     "current",
                                     "state",
                                     "-webkit-any",
                                     "-moz-any"};
    return names.contains(name);
}

bool isPseudoElement(const QString &name, bool function)
{
    static const QSet<QString> names{"before",
                                     "after",
                                     "first-line",
                                     "first-letter",
                                     "marker",
                                     "placeholder",
                                     "selection",
                                     "backdrop",
                                     "file-selector-button",
                                     "cue",
                                     "cue-region",
                                     "grammar-error",
                                     "spelling-error",
                                     "target-text",
                                     "details-content",
                                     "view-transition"};
    static const QSet<QString> functions{"cue",
                                         "cue-region",
                                         "part",
                                         "slotted",
                                         "highlight",
                                         "view-transition-group",
                                         "view-transition-image-pair",
                                         "view-transition-old",
                                         "view-transition-new"};
    // A browser's own pseudo-elements ("::-webkit-scrollbar") are taken as valid.
    return name.startsWith(u'-') || (function ? functions : names).contains(name);
}

// Whether the attribute selector between `begin` and `end` (inside its brackets) is valid:
// [ns|name], [name=value], [name~=value i] …
bool attributeValid(const CssTokens::List &t, int begin, int end)
{
    const QVarLengthArray<int, 16> it = t.significant(begin, end);
    const auto adjacent = [&](qsizetype k) {
        return k < it.size() && it[k] == it[k - 1] + 1;
    };
    qsizetype k = 0;
    if (it.size() >= 3 && (t.at(it[0]).type == Type::Ident || t.at(it[0]).isDelim(u'*'))
        && t.at(it[1]).isDelim(u'|') && adjacent(1) && adjacent(2)
        && t.at(it[2]).type == Type::Ident) {
        k = 2;
    } else if (it.size() >= 2 && t.at(it[0]).isDelim(u'|') && adjacent(1)
               && t.at(it[1]).type == Type::Ident) {
        k = 1;
    }
    if (k >= it.size() || t.at(it[k]).type != Type::Ident)
        return false;
    ++k;
    if (k == it.size())
        return true;
    const Token &m = t.at(it[k]);
    if (m.isDelim(u'=')) {
        ++k;
    } else if (m.type == Type::Delim && QStringView(u"~|^$*").contains(QChar(m.delim))
               && adjacent(k + 1) && t.at(it[k + 1]).isDelim(u'=')) {
        k += 2;
    } else {
        return false;
    }
    if (k >= it.size() || (t.at(it[k]).type != Type::Ident && t.at(it[k]).type != Type::String))
        return false;
    ++k;
    if (k < it.size() && CssTokens::isIdent(t.at(it[k]), {"i", "s"}))
        ++k;
    return k == it.size();
}

// Reads the compound selector at `i` (up to `end`), returning where it ends, or -1 when it is
// not a valid one.
int compoundAt(const CssTokens::List &t, int i, int end, WrittenSelector &s, Keys &keys)
{
    WrittenCompound c;
    const int start = i;
    const auto typeName = [&](const Token &token) {
        if (token.type == Type::Ident) {
            c.tag = keys.of(keys.tags, CssTokens::asciiLower(token.value));
            ++s.tags;
        }
    };
    const auto isTypeName = [&](int k) {
        return k < end && (t.at(k).type == Type::Ident || t.at(k).isDelim(u'*'));
    };
    if (i < end && t.at(i).isDelim(u'|') && isTypeName(i + 1)) {
        // "|p": an element in no namespace.
        typeName(t.at(i + 1));
        s.matchesNothing = true;
        i += 2;
    } else if (isTypeName(i)) {
        if (i + 1 < end && t.at(i + 1).isDelim(u'|') && isTypeName(i + 2)) {
            // "svg|a", "*|a": a namespace prefix.
            typeName(t.at(i + 2));
            s.matchesNothing = true;
            i += 3;
        } else {
            typeName(t.at(i));
            ++i;
        }
    }
    bool pseudoElement = false;
    while (i < end) {
        const Token &token = t.at(i);
        if (token.type == Type::Hash) {
            if (!token.idHash || pseudoElement)
                return -1;
            const int id = keys.of(keys.ids, token.value);
            // "#a#b" names two ids no element has at once.
            if (c.id >= 0 && c.id != id)
                s.matchesNothing = true;
            c.id = id;
            ++s.ids;
            ++i;
        } else if (token.isDelim(u'.')) {
            if (pseudoElement || i + 1 >= end || t.at(i + 1).type != Type::Ident)
                return -1;
            c.classes.append(keys.of(keys.classes, t.at(i + 1).value));
            ++s.classes;
            i += 2;
        } else if (token.type == Type::OpenSquare) {
            if (pseudoElement || !attributeValid(t, i + 1, std::min(token.match, end)))
                return -1;
            s.matchesNothing = true;
            i = t.after(i);
        } else if (token.type == Type::Colon) {
            const bool element = i + 1 < end && t.at(i + 1).type == Type::Colon;
            const int at = element ? i + 2 : i + 1;
            if (at >= end)
                return -1;
            const Token &name = t.at(at);
            if (name.type != Type::Ident && name.type != Type::Function)
                return -1;
            const bool function = name.type == Type::Function;
            const QString lower = CssTokens::asciiLower(name.value);
            if (element) {
                if (!isPseudoElement(lower, function))
                    return -1;
                pseudoElement = true;
            } else if (!function
                       && (lower == u"before" || lower == u"after" || lower == u"first-line"
                           || lower == u"first-letter")) {
                pseudoElement = true;
            } else if (function ? !isFunctionalPseudoClass(lower) : !isPseudoClass(lower)) {
                return -1;
            }
            s.matchesNothing = true;
            i = t.after(at);
        } else {
            break;
        }
    }
    if (i == start)
        return -1;
    std::sort(c.classes.begin(), c.classes.end());
    c.classes.erase(std::unique(c.classes.begin(), c.classes.end()), c.classes.end());
    s.compounds.append(std::move(c));
    return i;
}

// The complex selector from `begin` to `end` (white space around it taken off), or nothing
// when it is not a valid selector.
std::optional<WrittenSelector> selectorAt(const CssTokens::List &t, int begin, int end, Keys &keys)
{
    while (begin < end && t.at(begin).type == Type::Whitespace)
        ++begin;
    while (end > begin && t.at(end - 1).type == Type::Whitespace)
        --end;
    WrittenSelector s;
    int i = begin;
    for (;;) {
        i = compoundAt(t, i, end, s, keys);
        if (i < 0)
            return std::nullopt;
        bool space = false;
        while (i < end && t.at(i).type == Type::Whitespace) {
            space = true;
            ++i;
        }
        if (i >= end)
            return s;
        const Token &token = t.at(i);
        if (token.isDelim(u'>') || token.isDelim(u'+') || token.isDelim(u'~')) {
            s.childOf.append(token.isDelim(u'>'));
            s.matchesNothing = s.matchesNothing || !token.isDelim(u'>');
            ++i;
            while (i < end && t.at(i).type == Type::Whitespace)
                ++i;
        } else if (space) {
            s.childOf.append(false);
        } else {
            return std::nullopt;
        }
    }
}

// The selectors of a rule's prelude, or nothing when one of them is invalid: a browser then
// drops the whole rule.
std::optional<QList<WrittenSelector>>
selectorList(const CssTokens::List &t, int begin, int end, Keys &keys)
{
    QList<WrittenSelector> list;
    for (const auto &[from, to] : t.commaSeparated(begin, end)) {
        std::optional<WrittenSelector> s = selectorAt(t, from, to, keys);
        if (!s)
            return std::nullopt;
        list.append(std::move(*s));
    }
    return list;
}

} // namespace CssRules

struct PageStyle::Rules
{
    struct Compound
    {
        int tag = -1; // a key; -1 for any
        int id = -1;
        int classFrom = 0; // its class keys in classPool, sorted
        int classCount = 0;
    };

    // A segment of selectors (compounds joined by child combinators, between descendant
    // combinators), after the segments of its parent: the selectors that begin alike share
    // their first nodes.
    struct Node
    {
        int parent = -1;      // -1 for a selector's first segment
        int key = -1;         // the key it is looked up by: one of its rightmost compound's
        bool keyOnly = false; // its rightmost compound names that key and nothing else
        // Its compounds in the compound pool, the rightmost first, each a child of the next.
        int compoundFrom = 0;
        int compoundCount = 0;
        QList<int> children;
        QList<int> selectors; // those whose subject this segment holds
    };

    struct Applied
    {
        int property;
        bool important;
        quint32 order;
        CssDeclarations::Value value;
    };

    struct Selector
    {
        quint32 specificity = 0;
        QList<Applied> declarations; // each property at most once: the one that wins here
    };

    QList<Selector> selectors;
    // A selector, its keys and combinators in a row (and its specificity), to its index.
    QHash<QList<int>, int> bySelector;
    QList<Node> nodes;
    QHash<QList<int>, int> nodeBySegment; // the parent's index and the segment's keys in a row
    // The first segments, by key (-1 for none): of one compound, and of several.
    QHash<int, QList<int>> firstNodes;
    QHash<int, QList<int>> firstChains;
    QHash<int, int> keyUse; // the nodes looked up by each key
    QList<Compound> compoundPool;
    // Per compound of the pool, a number that equal compounds share.
    QList<int> compoundKind;
    QHash<QList<int>, int> kinds;
    QList<int> kindAt; // per kind, a compound of the pool of that kind
    QList<int> classPool;
    CssRules::Keys keys;
    quint32 order = 0;

    static void appendKeys(QList<int> &row, const CssRules::WrittenCompound &c)
    {
        row << c.tag << c.id << int(c.classes.size());
        for (const int k : c.classes)
            row.append(k);
    }
    int node(int parent, const CssRules::WrittenSelector &written, qsizetype from, qsizetype to);
    void add(const CssRules::WrittenSelector &written,
             const QList<CssDeclarations::Declaration> &block,
             quint32 firstOrder);
};

// The node of the segment of compounds `from` to `to` (inclusive, from the left) of `written`
// after the node `parent`.
int PageStyle::Rules::node(int parent,
                           const CssRules::WrittenSelector &written,
                           qsizetype from,
                           qsizetype to)
{
    QList<int> segment{parent};
    for (qsizetype k = from; k <= to; ++k)
        appendKeys(segment, written.compounds[k]);
    if (const auto it = nodeBySegment.constFind(segment); it != nodeBySegment.constEnd())
        return *it;
    Node n;
    n.parent = parent;
    n.compoundFrom = int(compoundPool.size());
    n.compoundCount = int(to - from + 1);
    QList<int> rightmostKeys;
    for (qsizetype k = to; k >= from; --k) {
        const CssRules::WrittenCompound &w = written.compounds[k];
        compoundPool.append({w.tag, w.id, int(classPool.size()), int(w.classes.size())});
        QList<int> kind;
        appendKeys(kind, w);
        if (const auto known = kinds.constFind(kind); known != kinds.constEnd()) {
            compoundKind.append(*known);
        } else {
            compoundKind.append(int(kindAt.size()));
            kinds.insert(kind, int(kindAt.size()));
            kindAt.append(int(compoundPool.size()) - 1);
        }
        for (const int c : w.classes)
            classPool.append(c);
        if (k == to) {
            for (const int c : w.classes)
                rightmostKeys.append(c);
            if (w.id >= 0)
                rightmostKeys.append(w.id);
            if (w.tag >= 0)
                rightmostKeys.append(w.tag);
        }
    }
    // Looked up by the rightmost compound's key that the fewest nodes are looked up by, so
    // that no key gathers them all.
    for (const int k : std::as_const(rightmostKeys)) {
        if (n.key < 0 || keyUse.value(k) < keyUse.value(n.key))
            n.key = k;
    }
    ++keyUse[n.key];
    n.keyOnly = rightmostKeys.size() == (n.key < 0 ? 0 : 1);
    const int index = int(nodes.size());
    if (parent < 0)
        (n.compoundCount == 1 ? firstNodes : firstChains)[n.key].append(index);
    else
        nodes[parent].children.append(index);
    nodes.append(std::move(n));
    nodeBySegment.insert(segment, index);
    return index;
}

void PageStyle::Rules::add(const CssRules::WrittenSelector &written,
                           const QList<CssDeclarations::Declaration> &block,
                           quint32 firstOrder)
{
    using namespace CssRules;
    if (written.matchesNothing)
        return;
    // Equal selectors are one (with their specificity: ".a.a" is more than ".a").
    QList<int> row{written.ids, written.classes, written.tags};
    for (qsizetype k = 0; k < written.compounds.size(); ++k) {
        appendKeys(row, written.compounds[k]);
        if (k < written.childOf.size())
            row << (written.childOf[k] ? -2 : -3);
    }
    int index = bySelector.value(row, -1);
    if (index < 0) {
        if (selectors.size() >= MaxSelectors)
            return;
        index = int(selectors.size());
        Selector s;
        s.specificity = quint32(std::min(written.ids, 1023)) << 20
                        | quint32(std::min(written.classes, 1023)) << 10
                        | quint32(std::min(written.tags, 1023));
        selectors.append(std::move(s));
        bySelector.insert(row, index);
        // Its segments, from the left.
        int parent = -1;
        qsizetype from = 0;
        for (qsizetype k = 0; k < written.compounds.size(); ++k) {
            if (k + 1 == written.compounds.size() || !written.childOf[k]) {
                parent = node(parent, written, from, k);
                from = k + 1;
            }
        }
        nodes[parent].selectors.append(index);
    }
    Selector &target = selectors[index];
    for (qsizetype k = 0; k < block.size(); ++k) {
        const CssDeclarations::Declaration &d = block[k];
        const quint32 order = firstOrder + quint32(k);
        auto it = std::find_if(target.declarations.begin(),
                               target.declarations.end(),
                               [&](const Applied &a) { return a.property == d.property; });
        // Within one selector the later wins, unless only the earlier is important.
        if (it == target.declarations.end())
            target.declarations.append({d.property, d.important, order, d.value});
        else if (d.important || !it->important)
            *it = {d.property, d.important, order, d.value};
    }
}

// What the rules give the elements of one tree, found in one pass over it in document order.
// A segment's node is "alive" from the shallowest open element where it matches (its
// rightmost compound there, the compounds left of it on the elements above, one by one) with
// its parent's node alive above it, until that element closes; a node's children are looked
// for only while it is alive, each by one key.
//
// Whether a selector matches depends only on an element's tag, classes and id (those that
// selectors name) and those of its ancestors, so elements are grouped by that chain (a "path")
// and each path is matched once. Where a segment's compounds left of its rightmost one meet
// the elements above, only the keys such compounds name count: chains that are alike in those
// keys (an "upper" path) share that answer, and elements with the same keys, under the same
// alive nodes and the same upper path, share their whole answer.
struct PageStyle::Matching
{
    struct Cascaded
    {
        int property;
        quint64 rank;
        CssDeclarations::Value value;
    };

    struct Path
    {
        int parent = -1;
        int upper = -1;  // its chain in the keys that segments look for above
        QList<int> keys; // of the element's tag, classes and id that selectors name; sorted
        QList<Cascaded> cascade;
        QList<int> madeAlive;
    };

    Matching(const Rules &rules, const HtmlTree &tree);

    // The tree's nodes, shared, so that the answers are known to be for them: while they are
    // held, no other tree's nodes can lie where they do. Read only (a write would copy them).
    const QList<HtmlTree::Node> nodes;
    QList<int> pathOf; // per node; -1 for text
    QList<Path> paths;

private:
    struct ChainKey
    {
        int first;
        int second;
        QList<int> keys;
        bool operator==(const ChainKey &o) const
        {
            return first == o.first && second == o.second && keys == o.keys;
        }
        friend size_t qHash(const ChainKey &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.first, k.second, qHashRange(k.keys.cbegin(), k.keys.cend()));
        }
    };

    // The first segments of several compounds looked up by a key whose compounds above match:
    // those that match wherever their key is, with no children, as the cascade they give;
    // the others as nodes to look at.
    struct Above
    {
        QList<int> nodes;
        QList<Cascaded> cascade;
    };

    // A node with more children than this is not listed among the waiting ones when it
    // comes alive; its children are looked up by key instead.
    static constexpr int Narrow = 32;

    QList<int> keysOf(const HtmlTree::Node &n) const;
    void match(int path, int depth);
    bool aboveMatches(int node, int depth);
    const Above &chainsAbove(int key, int depth);
    void enter(int path, int depth);
    void leave(int path);
    bool matches(const Rules::Compound &c, const QList<int> &keys) const;
    struct Best
    {
        quint64 rank;
        const CssDeclarations::Value *value;
    };
    // Offers the declarations of a matching selector to the cascade in `best`.
    template<typename Bests>
    static void cascade(const Rules::Selector &s, Bests &best, QVarLengthArray<int, 64> &touched)
    {
        for (const Rules::Applied &a : s.declarations) {
            offer(a.property,
                  quint64(a.important) << 63 | quint64(s.specificity) << 32 | a.order,
                  &a.value,
                  best,
                  touched);
        }
    }
    template<typename Bests>
    static void offer(int property,
                      quint64 rank,
                      const CssDeclarations::Value *value,
                      Bests &best,
                      QVarLengthArray<int, 64> &touched)
    {
        Best &b = best[property];
        if (!b.value)
            touched.append(property);
        else if (b.rank > rank)
            return;
        b = {rank, value};
    }
    static quint64 pair(int a, int b) { return quint64(quint32(a + 1)) << 32 | quint32(b + 1); }

    const Rules &m_rules;
    QList<bool> m_upperKey;      // per key: whether a compound left of a rightmost one names it
    QList<int> m_chain;          // the paths of the open elements, by depth
    QList<int> m_aliveAt;        // per trie node: the depth where it is alive, or -1
    QList<QList<int>> m_waiting; // per key + 1: nodes whose narrow parent is alive
    QList<int> m_aliveWide;      // alive nodes with many children
    QHash<quint64, QList<int>> m_wideChildren; // (node, key) -> its children of that key
    // The alive nodes of the open elements, numbered: a new number where an element makes
    // nodes alive, the one of its parent elsewhere.
    QList<int> m_aliveSets;
    int m_aliveSetCount = 0;
    int m_upperCount = 0;
    QHash<ChainKey, int> m_uppers;       // (parent's upper path, -, keys) -> upper path
    QHash<quint64, bool> m_aboveMatches; // (upper path, node) -> its compounds above
    QHash<quint64, Above> m_chainsAbove; // (upper path, key) -> what matches above
    // The first segments of several compounds looked up by a key, their compounds above as
    // the few kinds they are of: where they are few, each kind is matched against the
    // elements above once, and each segment is then read off bits.
    struct Chains
    {
        QList<int> kinds;       // the kinds met, each once
        QList<quint16> written; // per segment after another, its compounds above by kind
        qsizetype walk = 0;     // the compounds above, all told
        int longest = 0;
    };
    const Chains &chainsOf(int key);
    QHash<int, Chains> m_chains;
    QList<Best> m_best; // per property, while a path's cascade is made
};

PageStyle::Matching::Matching(const Rules &rules, const HtmlTree &tree)
    : nodes(tree.nodes())
    , m_rules(rules)
{
    using namespace CssRules;
    m_aliveAt.fill(-1, rules.nodes.size());
    m_waiting.resize(rules.keys.count + 1);
    m_upperKey.fill(false, rules.keys.count);
    for (int n = 0; n < int(rules.nodes.size()); ++n) {
        const Rules::Node &node = rules.nodes.at(n);
        if (node.children.size() > Narrow) {
            for (const int child : node.children)
                m_wideChildren[pair(n, rules.nodes.at(child).key)].append(child);
        }
        for (int k = 1; k < node.compoundCount; ++k) {
            const Rules::Compound &c = rules.compoundPool.at(node.compoundFrom + k);
            if (c.tag >= 0)
                m_upperKey[c.tag] = true;
            if (c.id >= 0)
                m_upperKey[c.id] = true;
            for (int i = 0; i < c.classCount; ++i)
                m_upperKey[rules.classPool.at(c.classFrom + i)] = true;
        }
    }
    pathOf.fill(-1, nodes.size());
    QHash<ChainKey, int> pathIndex; // (parent path, -, keys) -> path
    QHash<ChainKey, int> alike;     // (alive nodes' number, parent's upper path, keys) -> path
    struct Open
    {
        int end;
        int path;
    };
    QList<Open> open;
    for (int i = 0; i < int(nodes.size()); ++i) {
        while (!open.isEmpty() && i >= open.last().end) {
            leave(open.last().path);
            open.removeLast();
        }
        const HtmlTree::Node &n = nodes.at(i);
        if (n.isText())
            continue;
        const int depth = int(open.size());
        const int parent = open.isEmpty() ? -1 : open.last().path;
        ChainKey key{parent, 0, keysOf(n)};
        int path = pathIndex.value(key, -1);
        m_chain.resize(depth);
        if (path < 0) {
            path = int(paths.size());
            const int parentUpper = parent < 0 ? -1 : paths.at(parent).upper;
            ChainKey upperKey{parentUpper, 0, {}};
            for (const int k : std::as_const(key.keys)) {
                if (m_upperKey.at(k))
                    upperKey.keys.append(k);
            }
            int upper = m_uppers.value(upperKey, -1);
            if (upper < 0) {
                upper = m_upperCount++;
                m_uppers.insert(upperKey, upper);
            }
            paths.append({parent, upper, key.keys, {}, {}});
            pathIndex.insert(key, path);
            const ChainKey alikeKey{
                m_aliveSets.isEmpty() ? 0 : m_aliveSets.last(), parentUpper, key.keys};
            if (const auto it = alike.constFind(alikeKey); it != alike.constEnd()) {
                paths[path].cascade = paths.at(*it).cascade;
                paths[path].madeAlive = paths.at(*it).madeAlive;
            } else {
                match(path, depth);
                alike.insert(alikeKey, path);
            }
        }
        pathOf[i] = path;
        m_chain.append(path);
        enter(path, depth);
        open.append({n.end, path});
    }
    m_best.clear();
}

QList<int> PageStyle::Matching::keysOf(const HtmlTree::Node &n) const
{
    const CssRules::Keys &k = m_rules.keys;
    QList<int> keys;
    if (const int tag = CssRules::Keys::find(k.tags, n.name); tag >= 0)
        keys.append(tag);
    if (!k.classes.isEmpty()) {
        const QString classes = n.attribute(QLatin1StringView("class"));
        // The class attribute's names, split at ASCII white space.
        const auto space = [](QChar c) {
            return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
        };
        for (qsizetype i = 0; i < classes.size();) {
            while (i < classes.size() && space(classes[i]))
                ++i;
            qsizetype end = i;
            while (end < classes.size() && !space(classes[end]))
                ++end;
            if (end > i) {
                const int key
                    = CssRules::Keys::find(k.classes, QStringView(classes).mid(i, end - i));
                if (key >= 0)
                    keys.append(key);
            }
            i = end;
        }
    }
    if (!k.ids.isEmpty()) {
        const QString id = n.attribute(QLatin1StringView("id"));
        if (const int key = id.isEmpty() ? -1 : CssRules::Keys::find(k.ids, id); key >= 0)
            keys.append(key);
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

bool PageStyle::Matching::matches(const Rules::Compound &c, const QList<int> &keys) const
{
    const auto has = [&](int k) {
        return std::binary_search(keys.cbegin(), keys.cend(), k);
    };
    if (c.classCount == 0 && c.id < 0)
        return c.tag < 0 || has(c.tag);
    if (c.tag >= 0 && !has(c.tag))
        return false;
    if (c.id >= 0 && !has(c.id))
        return false;
    const int *classes = m_rules.classPool.constData() + c.classFrom;
    return std::all_of(classes, classes + c.classCount, has);
}

// Whether the compounds of `node` left of its rightmost one match the open elements above an
// element at `depth`, one by one.
bool PageStyle::Matching::aboveMatches(int node, int depth)
{
    const Rules::Node &n = m_rules.nodes.at(node);
    if (depth < n.compoundCount - 1)
        return false;
    const quint64 key = pair(paths.at(m_chain.at(depth - 1)).upper, node);
    if (const auto it = m_aboveMatches.constFind(key); it != m_aboveMatches.constEnd())
        return *it;
    const Rules::Compound *compounds = m_rules.compoundPool.constData() + n.compoundFrom;
    bool result = true;
    for (int k = 1; k < n.compoundCount && result; ++k)
        result = matches(compounds[k], paths.at(m_chain.at(depth - k)).keys);
    m_aboveMatches.insert(key, result);
    return result;
}

// The first segments of several compounds looked up by `key` whose compounds left of the
// rightmost one match above an element at `depth`.
const PageStyle::Matching::Above &PageStyle::Matching::chainsAbove(int key, int depth)
{
    static const Above none;
    const auto chains = m_rules.firstChains.constFind(key);
    if (chains == m_rules.firstChains.cend() || depth == 0)
        return none;
    const quint64 memo = pair(paths.at(m_chain.at(depth - 1)).upper, key);
    if (const auto it = m_chainsAbove.constFind(memo); it != m_chainsAbove.constEnd())
        return *it;
    Above out;
    QVarLengthArray<Best, 64> best(CssDeclarations::readProperties().size());
    for (Best &b : best)
        b.value = nullptr;
    QVarLengthArray<int, 64> touched;
    // The keys of the open elements above, nearest first.
    QVarLengthArray<const QList<int> *, 64> above;
    for (int d = depth - 1; d >= 0; --d)
        above.append(&paths.at(m_chain.at(d)).keys);
    const Chains &set = chainsOf(key);
    // Each kind against the elements above, once, where that is less work than each segment
    // against them: bit k - 1 of a kind's mask tells whether it matches k elements up.
    const int window = std::min(set.longest, depth);
    const bool byKind = set.longest <= 64 && set.kinds.size() <= 0xFFFF
                        && set.kinds.size() * qsizetype(window) < set.walk;
    QVarLengthArray<quint64, 16> masks;
    if (byKind) {
        for (const int kind : set.kinds) {
            const int at = m_rules.kindAt.at(kind);
            quint64 mask = 0;
            for (int k = 1; k <= window; ++k) {
                if (matches(m_rules.compoundPool.at(at), *above[k - 1]))
                    mask |= quint64(1) << (k - 1);
            }
            masks.append(mask);
        }
    }
    const Rules::Compound *pool = m_rules.compoundPool.constData();
    qsizetype written = 0;
    for (const int node : *chains) {
        const Rules::Node &n = m_rules.nodes.at(node);
        const quint16 *kinds = set.written.constData() + written;
        written += n.compoundCount - 1;
        if (depth < n.compoundCount - 1)
            continue;
        bool result = true;
        for (int k = 1; k < n.compoundCount && result; ++k) {
            result = byKind ? (masks[kinds[k - 1]] >> (k - 1) & 1) != 0
                            : matches(pool[n.compoundFrom + k], *above[k - 1]);
        }
        if (!result)
            continue;
        if (!n.keyOnly || !n.children.isEmpty()) {
            out.nodes.append(node);
            continue;
        }
        for (const int selector : n.selectors)
            cascade(m_rules.selectors.at(selector), best, touched);
    }
    for (const int property : touched)
        out.cascade.append({property, best[property].rank, *best[property].value});
    return *m_chainsAbove.insert(memo, out);
}

const PageStyle::Matching::Chains &PageStyle::Matching::chainsOf(int key)
{
    if (const auto it = m_chains.constFind(key); it != m_chains.constEnd())
        return *it;
    Chains set;
    QHash<int, int> local; // kind -> its place in set.kinds
    for (const int node : m_rules.firstChains.value(key)) {
        const Rules::Node &n = m_rules.nodes.at(node);
        set.longest = std::max(set.longest, n.compoundCount - 1);
        set.walk += n.compoundCount - 1;
        for (int k = 1; k < n.compoundCount; ++k) {
            const int kind = m_rules.compoundKind.at(n.compoundFrom + k);
            auto it = local.find(kind);
            if (it == local.end()) {
                it = local.insert(kind, int(set.kinds.size()));
                set.kinds.append(kind);
            }
            // (Segments of more kinds than a quint16 holds are not read by kind.)
            set.written.append(quint16(std::min(*it, 0xFFFF)));
        }
    }
    return *m_chains.insert(key, set);
}

// What the element of a new path at `depth` matches (its ancestors open at the depths above),
// and which nodes it makes alive.
void PageStyle::Matching::match(int path, int depth)
{
    const QList<int> keys = paths.at(path).keys;
    QList<int> &madeAlive = paths[path].madeAlive;
    QVarLengthArray<int, 64> touched;
    m_best.resize(CssDeclarations::readProperties().size());
    for (Best &b : m_best)
        b.value = nullptr;
    const auto apply = [&](int selector) {
        cascade(m_rules.selectors.at(selector), m_best, touched);
    };
    // `aboveKnown`: the compounds left of the rightmost one are known to match above.
    const auto consider = [&](int n, bool aboveKnown) {
        const Rules::Node &node = m_rules.nodes.at(n);
        const bool alive = m_aliveAt.at(n) >= 0;
        // (Alive higher up already: nothing more to learn here, but its own selectors.)
        if (alive && node.selectors.isEmpty())
            return;
        const int top = depth - node.compoundCount + 1;
        if (top < 0)
            return;
        if (node.parent >= 0) {
            const int parentAt = m_aliveAt.at(node.parent);
            if (parentAt < 0 || parentAt >= top)
                return;
        }
        if (!matches(m_rules.compoundPool.at(node.compoundFrom), keys))
            return;
        if (node.compoundCount > 1 && !aboveKnown && !aboveMatches(n, depth))
            return;
        for (const int selector : node.selectors)
            apply(selector);
        if (!alive && !node.children.isEmpty())
            madeAlive.append(n);
    };
    const auto lookUp = [&](int key) {
        if (const auto it = m_rules.firstNodes.constFind(key); it != m_rules.firstNodes.cend()) {
            for (const int n : *it)
                consider(n, true);
        }
        const Above &above = chainsAbove(key, depth);
        for (const int n : above.nodes)
            consider(n, true);
        for (const Cascaded &c : above.cascade)
            offer(c.property, c.rank, &c.value, m_best, touched);
        for (const int n : std::as_const(m_waiting[key + 1]))
            consider(n, false);
        for (const int wide : std::as_const(m_aliveWide)) {
            const auto it = m_wideChildren.constFind(pair(wide, key));
            if (it != m_wideChildren.cend()) {
                for (const int n : *it)
                    consider(n, false);
            }
        }
    };
    lookUp(-1);
    for (const int key : keys)
        lookUp(key);
    QList<Cascaded> &out = paths[path].cascade;
    out.reserve(touched.size());
    for (const int property : touched)
        out.append({property, m_best[property].rank, *m_best[property].value});
}

void PageStyle::Matching::enter(int path, int depth)
{
    const QList<int> &madeAlive = paths.at(path).madeAlive;
    m_aliveSets.append(!madeAlive.isEmpty()    ? ++m_aliveSetCount
                       : m_aliveSets.isEmpty() ? 0
                                               : m_aliveSets.last());
    for (const int n : madeAlive) {
        m_aliveAt[n] = depth;
        const Rules::Node &node = m_rules.nodes.at(n);
        if (node.children.size() > Narrow) {
            m_aliveWide.append(n);
        } else {
            for (const int child : node.children)
                m_waiting[m_rules.nodes.at(child).key + 1].append(child);
        }
    }
}

void PageStyle::Matching::leave(int path)
{
    m_aliveSets.removeLast();
    const QList<int> &madeAlive = paths.at(path).madeAlive;
    for (qsizetype i = madeAlive.size() - 1; i >= 0; --i) {
        const int n = madeAlive[i];
        m_aliveAt[n] = -1;
        const Rules::Node &node = m_rules.nodes.at(n);
        if (node.children.size() > Narrow) {
            m_aliveWide.removeLast();
        } else {
            for (qsizetype c = node.children.size() - 1; c >= 0; --c)
                m_waiting[m_rules.nodes.at(node.children[c]).key + 1].removeLast();
        }
    }
}

PageStyle::PageStyle()
    : m_rules(std::make_unique<Rules>())
{}

// (What the rules gave one tree is not copied: it is worked out again when asked.)
PageStyle::PageStyle(const PageStyle &other)
    : m_rules(other.m_rules ? std::make_unique<Rules>(*other.m_rules) : std::make_unique<Rules>())
{}

PageStyle &PageStyle::operator=(const PageStyle &other)
{
    if (this != &other) {
        m_rules
            = other.m_rules ? std::make_unique<Rules>(*other.m_rules) : std::make_unique<Rules>();
        m_matching.reset();
    }
    return *this;
}

PageStyle::PageStyle(PageStyle &&other) noexcept = default;
PageStyle &PageStyle::operator=(PageStyle &&other) noexcept = default;
PageStyle::~PageStyle() = default;

bool PageStyle::isEmpty() const
{
    return !m_rules || m_rules->selectors.isEmpty();
}

void PageStyle::addSheet(QStringView css)
{
    using namespace CssRules;
    if (!m_rules)
        m_rules = std::make_unique<Rules>();
    m_matching.reset();
    const CssTokens::List t(css);
    // (Room for what a sheet of this length may hold, at once.)
    m_rules->bySelector.reserve(m_rules->bySelector.size() + t.size() / 8);
    m_rules->nodeBySegment.reserve(m_rules->nodeBySegment.size() + t.size() / 8);
    // The rule lists being read: the sheet's, and those of the @media rules that hold within
    // it (nested ones too). Each ends at the index of its closing brace.
    struct List
    {
        int end;
        bool top;
    };
    QList<List> lists{{t.size(), true}};
    int i = 0;
    while (!lists.isEmpty()) {
        const List list = lists.last();
        if (i >= list.end) {
            lists.removeLast();
            i = list.end + 1;
            continue;
        }
        const Token &token = t.at(i);
        if (token.type == Type::Whitespace
            || (list.top && (token.type == Type::Cdo || token.type == Type::Cdc))
            || (!list.top && token.type == Type::Semicolon)) {
            ++i;
            continue;
        }
        if (token.type == Type::AtKeyword) {
            int block = -1;
            const int next = t.afterAtRule(i, list.end, &block);
            if (block >= 0 && equalsAscii(token.value, QLatin1StringView("media"))
                && CssMedia::holds(t, i + 1, block)) {
                lists.append({std::min(t.at(block).match, t.size()), false});
                i = block + 1;
            } else {
                i = next;
            }
            continue;
        }
        // A style rule: its prelude runs to its block. Within a block, a ';' ends it first.
        int j = i;
        while (j < list.end && t.at(j).type != Type::OpenCurly
               && !(!list.top && t.at(j).type == Type::Semicolon))
            j = t.after(j);
        if (j >= list.end || t.at(j).type != Type::OpenCurly) {
            i = j;
            continue;
        }
        const std::optional<QList<WrittenSelector>> selectors
            = selectorList(t, i, j, m_rules->keys);
        i = t.after(j);
        if (!selectors)
            continue;
        const QList<CssDeclarations::Declaration> block
            = CssDeclarations::declarations(t, j + 1, std::min(t.at(j).match, t.size()));
        if (block.isEmpty())
            continue;
        for (const WrittenSelector &s : *selectors)
            m_rules->add(s, block, m_rules->order);
        m_rules->order += quint32(block.size());
    }
}

PageStyle::Computed PageStyle::computed(const HtmlTree &tree, int index) const
{
    using namespace CssRules;
    const HtmlTree::Node &n = tree.nodes().at(index);
    if (n.isText() || (isEmpty() && !n.hasAttribute(QLatin1StringView("style"))))
        return {};
    struct Best
    {
        quint64 rank = 0;
        const CssDeclarations::Value *value = nullptr;
    };
    QVarLengthArray<Best, 64> best(CssDeclarations::readProperties().size());
    if (!isEmpty()) {
        if (!m_matching || m_matching->nodes.constData() != tree.nodes().constData()
            || m_matching->nodes.size() != tree.nodes().size())
            m_matching = std::make_unique<Matching>(*m_rules, tree);
        for (const Matching::Cascaded &c :
             m_matching->paths.at(m_matching->pathOf.at(index)).cascade)
            best[c.property] = {c.rank, &c.value};
    }
    const QString style = n.attribute(QLatin1StringView("style"));
    if (!style.isEmpty()) {
        const QList<CssDeclarations::Declaration> &own = m_attributes.declarations(style);
        // Over the sheets' normal declarations; under their important ones unless important.
        for (qsizetype k = 0; k < own.size(); ++k) {
            const quint64 rank = quint64(own[k].important) << 63 | quint64(1) << 62 | quint64(k);
            Best &b = best[own[k].property];
            if (!b.value || rank > b.rank)
                b = {rank, &own[k].value};
        }
    }
    Computed out;
    for (int p = 0; p < int(best.size()); ++p) {
        if (best[p].value)
            CssDeclarations::assign(out, p, *best[p].value);
    }
    return out;
}

bool PageStyle::mediaApplies(QStringView queries)
{
    const CssTokens::List t(queries);
    return CssMedia::holds(t, 0, t.size());
}

const QStringList &PageStyle::drawnProperties()
{
    return CssDeclarations::drawnProperties();
}
