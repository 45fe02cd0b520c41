/*
 * Matches a prepared rule set against a page's element tree and cascades, for each element, the
 * declarations of the rules it matches. The constructor prepares the rule-only data once
 * (prepare()) and then runs rules.passes passes. Each pass walks the nodes in document order, with
 * a stack of open elements and one run of siblings per depth. For each element, transition() finds
 * the selector nodes that match and what they hand on to children, the next sibling, later
 * siblings and descendants; subject() keeps, per property, the highest-ranked declaration of the
 * rule ends that match. Both are memoized by a signature of all they read, and cascade() reads the
 * results.
 */
#include "platform/page/style/stylematch.h"

#include "platform/page/style/cssproperty.h"
#include "platform/page/style/csstokens.h"

#include <algorithm>
#include <bit>

// (The properties a bucket's rules give are kept as bits of one number.)
static_assert(CssProperty::Count <= 64);

// (Named, so that the helpers stay apart from other files' when files are compiled together.)
namespace StyleMatchParts {

using Combinator = StyleRules::Combinator;
using Test = StyleRules::Test;
using Namespace = CssSelectors::Namespace;

// A node with more children than this of a combinator is not listed child by child where it
// matches: its children are looked up by key.
constexpr int Narrow = 32;
// A set of nodes with no more children than this tries each where it waits.
constexpr qsizetype SmallSet = 8;

constexpr int kDescendant = int(Combinator::Descendant);
constexpr int kSubsequent = int(Combinator::Subsequent);

// Packs two ints into one hash key, the first in the high half; each is raised by one so that a
// parent of -1 (a root) packs as 0, e.g. pair(-1, 5) == 6.
quint64 pair(int a, int b)
{
    return quint64(quint32(a + 1)) << 32 | quint32(b + 1);
}

// The key of `name` in `map`, -1 when no selector names it. (Looked up in place: nothing
// copied.)
int find(const QHash<QString, int> &map, QStringView name)
{
    const auto it = map.constFind(QString::fromRawData(name.data(), name.size()));
    return it == map.constEnd() ? -1 : *it;
}

// ASCII white space as HTML and CSS define it: space, tab, line feed, form feed and carriage
// return; other Unicode spaces do not split words.
bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

// Maps the tree's namespace onto the one compounds ask for; a value outside the three listed gives
// Never.
Namespace namespaceOf(HtmlTree::Namespace ns)
{
    switch (ns) {
    case HtmlTree::Namespace::Html:
        return Namespace::Html;
    case HtmlTree::Namespace::Svg:
        return Namespace::Svg;
    case HtmlTree::Namespace::MathMl:
        return Namespace::MathMl;
    }
    return Namespace::Never;
}

// Folds only A to Z (adding 32 moves them onto a to z); any other character, non-ASCII letters
// included, is returned as it is.
QChar asciiLower(QChar c)
{
    return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c;
}

// Whether `a` and `b` are equal, without regard to ASCII case where `folded` (compared in
// place: nothing copied).
bool same(QStringView a, QStringView b, bool folded)
{
    // ASCII folding keeps lengths, so strings of different lengths are unequal with or without
    // folding.
    if (a.size() != b.size())
        return false;
    if (!folded)
        return a == b;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

// Whether the attribute value `v` meets the selector `a`, with ASCII case folded where `folded`.
bool attributeHolds(const CssSelectors::Attribute &a, QStringView v, bool folded)
{
    using Op = CssSelectors::Attribute::Op;
    const QStringView w(a.value);
    switch (a.op) {
    case Op::Exists:
        return true;
    case Op::Equals:
        return same(v, w, folded);
    case Op::Includes:
        // Each run of non-space characters is one word; e.g. v = "a  b", w = "b": the word "a"
        // ends at 1, the spaces are skipped to 3, and the word "b" is equal.
        for (qsizetype i = 0; i < v.size();) {
            while (i < v.size() && isSpace(v[i]))
                ++i;
            qsizetype end = i;
            while (end < v.size() && !isSpace(v[end]))
                ++end;
            if (end > i && same(v.mid(i, end - i), w, folded))
                return true;
            i = end;
        }
        return false;
    // The value is `w` alone or `w` followed by a hyphen: with w = "en", "en" and "en-GB" hold,
    // "english" does not since v[2] is 'g'.
    case Op::DashMatch:
        return v.size() >= w.size() && same(v.left(w.size()), w, folded)
               && (v.size() == w.size() || v[w.size()] == u'-');
    case Op::Prefix:
        return v.size() >= w.size() && same(v.left(w.size()), w, folded);
    case Op::Suffix:
        return v.size() >= w.size() && same(v.right(w.size()), w, folded);
    case Op::Substring:
        // (Folded copies, so that the search stays linear in the value.)
        return folded ? CssTokens::asciiLower(v).contains(CssTokens::asciiLower(a.value))
                      : v.contains(w);
    }
    return false;
}

} // namespace StyleMatchParts

StyleMatch::StyleMatch(const StyleRules &rules,
                       const HtmlTree &tree,
                       std::shared_ptr<Shared> shared)
    : nodes(tree.nodes())
    , m_rules(rules)
    , m_shared(std::move(shared))
{
    using namespace StyleMatchParts;
    // A Shared handed in is taken as prepared from these rules and is not prepared again, so
    // matches given the same Shared use what one prepare() made.
    if (!m_shared) {
        m_shared = std::make_shared<Shared>();
        prepare();
    }
    // One list per compound level, filled by transition() with candidates and emptied as it tests
    // them from level 0 up.
    m_byLevel.resize(m_shared->maxLevel + 1);
    // One counter per kind of rule end, counting how many of that kind wait in the subtree lists
    // (see push()).
    m_descFinalKinds.fill(0, m_shared->kindCount);

    // Positions among siblings, where selectors read them.
    if (rules.structural) {
        m_positions.resize(nodes.size());
        QHash<int, int> children;   // parent + 1 -> element children so far
        QHash<quint64, int> ofType; // (parent, name) -> so far
        QHash<QString, int> names;
        QList<int> nameOf(nodes.size(), -1);
        for (int i = 0; i < int(nodes.size()); ++i) {
            const HtmlTree::Node &n = nodes.at(i);
            if (n.isText())
                continue;
            auto name = names.constFind(n.name);
            if (name == names.cend())
                name = names.insert(n.name, int(names.size()));
            // A type is a name in a namespace: the name's number times 3 plus the namespace, so an
            // HTML <a> and an SVG <a> count apart; text nodes stay at -1.
            nameOf[i] = *name * 3 + int(n.ns);
            // Nodes come in document order, so counting up gives each element its 1-based place
            // among its parent's element children so far; e.g. under one parent, <li>, text, <li>,
            // <p> get index 1, 2, 3 and the two <li>s typeIndex 1 and 2.
            m_positions[i].index = ++children[n.parent + 1];
            m_positions[i].typeIndex = ++ofType[pair(n.parent, nameOf[i])];
        }
        // A second loop, once every sibling is counted, gives each element the totals that
        // :last-child, :only-child and the nth-last tests read: count 3 and, for the <li>s,
        // typeCount 2 in the example above.
        for (int i = 0; i < int(nodes.size()); ++i) {
            if (nameOf[i] < 0)
                continue;
            const int parent = nodes.at(i).parent;
            m_positions[i].count = children.value(parent + 1);
            m_positions[i].typeCount = ofType.value(pair(parent, nameOf[i]));
        }
    }

    // Text nodes keep -1 and so get the empty list from cascade().
    m_resultOf.fill(-1, nodes.size());
    // Each pass reads, through m_previousTotals, the counts the previous pass stored per (parent,
    // test), which :nth-last-child(… of S) needs before it has seen the later siblings; in the
    // first pass they are empty.
    for (int p = 0; p < rules.passes; ++p) {
        m_previousTotals = std::move(m_totals);
        m_totals.clear();
        pass();
    }
}

void StyleMatch::prepare()
{
    using namespace StyleMatchParts;
    const StyleRules &rules = m_rules;
    Shared &shared = *m_shared;
    // The layers in the order the cascade reads them: each layer's sub-layers before its own
    // rules, the unlayered rules last. Important declarations read them the other way.
    const int layerCount = int(rules.layers.size());
    shared.layerNormal.resize(layerCount);
    shared.layerImportant.resize(layerCount);
    {
        struct Step
        {
            int layer;
            int child;
        };
        // Walks the layer tree from layer 0 depth first, numbering a layer only once all its
        // children are numbered, so sub-layers always come before their parent.
        QList<Step> stack{{0, 0}};
        quint64 next = 0;
        while (!stack.isEmpty()) {
            Step &s = stack.last();
            const QList<int> &children = rules.layers.at(s.layer).children;
            if (s.child < children.size()) {
                stack.append({children.at(s.child++), 0});
                continue;
            }
            shared.layerNormal[s.layer] = next++;
            stack.removeLast();
        }
        // Normal ranks put the layer number above the 30 bits of specificity; important ones use
        // the numbers reversed. E.g. layer 0 with sub-layers 1 and 2: normal 1 → 0, 2 → 1, 0 → 2
        // (unlayered rules win), important 1 → 2, 2 → 1, 0 → 0.
        for (int l = 0; l < layerCount; ++l) {
            shared.layerImportant[l] = (quint64(layerCount) - 1 - shared.layerNormal[l]) << 30;
            shared.layerNormal[l] <<= 30;
        }
    }

    // prepareOffers() reads the layer ranks just made, and bucketAdd() below and prepareWaits()
    // read the offers, top ranks and kinds it makes, so this order is needed.
    prepareOffers();
    prepareSubstrings();
    const int nodeCount = int(rules.nodes.size());
    shared.upperNode.resize(nodeCount);
    shared.downOnly.resize(nodeCount);
    shared.upperKey.fill(false, rules.keyCount);
    shared.lookupOf.fill(0, rules.keyCount + 1);
    shared.wideNode.fill(0, nodeCount);
    shared.flagKey.fill(-1, nodeCount);
    for (auto it = rules.flagKeys.cbegin(); it != rules.flagKeys.cend(); ++it)
        shared.flagKey[it.key()] = it.value();
    for (int n = 0; n < nodeCount; ++n) {
        const StyleRules::Node &node = rules.nodes.at(n);
        // A node is upper where matching it hands something on: children by any combinator, or a
        // flag that a test reads.
        bool leads = false;
        for (int c = 0; c < StyleRules::Combinators; ++c)
            leads = leads || rules.hasChildren(n, c);
        shared.upperNode[n] = leads || node.flag;
        // A downOnly node hands on only to descendants, if at all, so once it waits in the
        // subtree, matching it again adds nothing.
        shared.downOnly[n] = !node.flag && !rules.hasChildren(n, int(Combinator::Child))
                             && !rules.hasChildren(n, int(Combinator::Next))
                             && !rules.hasChildren(n, kSubsequent);
        const StyleRules::Compound &compound = rules.compounds.at(node.compound);
        shared.maxLevel = std::max(shared.maxLevel, compound.level);
        if (shared.upperNode[n]) {
            for (const int k : compound.keys)
                shared.upperKey[k] = true;
        }
        // Marks, for each key the compound is looked up by (slot 0 stands for -1, no key), in
        // which roles it is looked up: as root or child, as upper or rule end; the gathers of
        // transition() and subject() read these bits per key.
        const bool root = node.parent < 0;
        const int what = (shared.upperNode.at(n) ? (root ? RootUpper : ChildUpper) : 0)
                         | (rules.ends(n) ? (root ? RootFinal : ChildFinal) : 0);
        for (const int k : compound.lookup)
            shared.lookupOf[k + 1] |= quint8(what);
        // A node with more than Narrow children by a combinator gets them bucketed by (node, key)
        // in shared.wide[c], so a match looks up only the children that share a key with the
        // element instead of walking all of them.
        for (int c = 0; c < StyleRules::Combinators; ++c) {
            int count = 0;
            rules.forEachChild(n, c, [&](int) { ++count; });
            if (count <= Narrow)
                continue;
            shared.wideNode[n] |= quint8(1 << c);
            rules.forEachChild(n, c, [&](int child) {
                forEachKey(child, [&](int k) { bucketAdd(shared.wide[c][pair(n, k)], child); });
            });
        }
    }
    for (auto &wide : shared.wide) {
        for (Bucket &b : wide)
            finishBucket(b);
    }
    // Root nodes are bucketed by each of their keys; rootOf maps key + 1 to its bucket, -1 where
    // no root has that key.
    shared.rootOf.fill(-1, rules.keyCount + 1);
    for (const int n : rules.roots) {
        forEachKey(n, [&](int k) {
            if (shared.rootOf.at(k + 1) < 0) {
                shared.rootOf[k + 1] = int(shared.roots.size());
                shared.roots.append(Bucket{});
            }
            bucketAdd(shared.roots[shared.rootOf.at(k + 1)], n);
        });
    }
    for (Bucket &b : shared.roots)
        finishBucket(b);
    // For each flag, the :nth-child(… of S) and :nth-last-child(… of S) tests it feeds, so pass()
    // can count, per run, how many siblings matched each.
    for (int t = 0; t < int(rules.tests.size()); ++t) {
        const Test &test = rules.tests.at(t);
        if (test.kind == Test::Kind::NthChildOf || test.kind == Test::Kind::NthLastChildOf) {
            for (const int f : test.flags)
                shared.flagTests[f].append(t);
        }
    }
    // Last, since it reads upperNode and finalKind made above.
    prepareWaits();
}

const QList<StyleMatch::Cascaded> &StyleMatch::cascade(int index) const
{
    // One shared empty list for nodes with no result.
    static const QList<Cascaded> none;
    const int result = m_resultOf.at(index);
    return result < 0 ? none : m_results.at(result);
}

void StyleMatch::pass()
{
    using namespace StyleMatchParts;
    // Per-node stamps are compared with m_serial, which restarts at 0, so they are zeroed each
    // pass.
    m_stamp.fill(0, m_rules.nodes.size());
    m_tested.fill(0, m_rules.nodes.size());
    m_offered.fill(0, m_rules.nodes.size());
    m_matchedOn.fill(0, m_rules.compounds.size());
    m_matched.fill(false, m_rules.compounds.size());
    m_serial = 0;
    const int lists = m_rules.keyCount + 1;
    m_descUpper = QList<QList<int>>(lists);
    m_descFinals = QList<QList<int>>(lists);
    m_descKeyOnly = QList<QList<int>>(lists);
    m_descWide.clear();
    m_descAlive.fill(false, m_rules.nodes.size());
    m_rootsAlive.fill(0, m_shared->roots.size());
    m_descFinalKinds.fill(0);
    m_runs.clear();
    m_previousCounted = std::move(m_counted);
    m_counted.fill(false, nodes.size() + 1);
    // Entry 0 of sets, chains, transitions and results stands for none, so an id of 0 reads as
    // nothing to hand on or apply.
    m_sets = {NodeSet{}};
    m_setIndex.clear();
    m_chains.clear();
    m_chainCount = 1;
    // (What gives nothing on, and what applies nothing, are the first of each.)
    m_transitions = {Transition{}};
    m_transitionItems.clear();
    m_scratch.clear();
    m_scratchItems.clear();
    // Seen-bit tables sized from the node count; see Memo::clear().
    m_transitionMemo.clear(16 * nodes.size());
    m_subjectMemo.clear(16 * nodes.size());
    m_results = {QList<Cascaded>{}};

    QList<Open> open;
    for (int i = 0; i < int(nodes.size()); ++i) {
        // Closes the elements whose subtree ends before i, innermost first, undoing what each
        // added for its descendants.
        while (!open.isEmpty() && i >= open.last().end) {
            leave(open.last());
            open.removeLast();
        }
        const HtmlTree::Node &n = nodes.at(i);
        if (n.isText())
            continue;
        // The number of open elements is the depth and selects the run of siblings; enterRun()
        // starts a new run when its parent differs.
        const int depth = int(open.size());
        enterRun(depth, n.parent);
        Run &run = m_runs[depth];
        const int descendantChain = open.isEmpty() ? 0 : open.last().descendantChain;
        const int childSet = open.isEmpty() ? 0 : transitionAt(open.last().transition).childSet;
        // A new serial makes every per-element stamp (tested, offered, matched, flag) stale
        // without clearing the lists.
        ++m_serial;
        const Element e = element(i, run);
        const int t = transition(e, descendantChain, childSet, run);
        const Transition &tr = transitionAt(t);
        // subject() reads the flags transition() stamped, so it must follow it.
        m_resultOf[i] = subject(e, descendantChain, childSet, run, flagsOf(tr));

        // What it gives its later siblings.
        if (!m_shared->flagTests.isEmpty()) {
            // Several flags can feed one test; `counted` keeps it to one count per element. Counts
            // rise after subject(), so an element sees only its earlier siblings.
            QVarLengthArray<int, 8> counted;
            for (const int f : flagsOf(tr)) {
                for (const int test : m_shared->flagTests.value(f)) {
                    if (!counted.contains(test)) {
                        counted.append(test);
                        ++run.matchedOf[test];
                    }
                }
            }
        }
        // Only the next sibling sees what "+" hands on, so the set is replaced; subsequentChain is
        // kept unless nodes join it, since "~" nodes stay alive for every later sibling.
        run.nextSet = tr.nextSet;
        if (tr.subsequentChain >= 0)
            run.subsequentChain = tr.subsequentChain;
        for (const int a : subsequentOf(tr)) {
            run.alive.insert(a);
            if (m_shared->wideNode.at(a) & (1 << kSubsequent))
                run.wide.append(a);
            else
                push(a, kSubsequent, &run);
        }
        // What it gives its subtree: nothing where it holds no element (text has no
        // children, so the first node in it that is no text is an element).
        int inside = i + 1;
        while (inside < n.end && nodes.at(inside).isText())
            ++inside;
        const bool holdsElements = inside < n.end;
        for (const int a : holdsElements ? descendantsOf(tr) : std::span<const int>()) {
            m_descAlive[a] = true;
            rootAlive(a, 1);
            if (m_shared->wideNode.at(a) & (1 << kDescendant))
                m_descWide.append(a);
            else
                push(a, kDescendant, nullptr);
        }
        // A transition that adds no descendants keeps its parent's chain, so the chain always
        // names everything waiting above.
        open.append({n.end,
                     t,
                     tr.descendantChain >= 0 ? tr.descendantChain : descendantChain,
                     holdsElements});
    }
    while (!open.isEmpty()) {
        leave(open.last());
        open.removeLast();
    }
    // -3 is a parent no element has, so each run ends here and stores its counts in m_totals.
    for (int d = 0; d < int(m_runs.size()); ++d)
        enterRun(d, -3); // (keeps what each run counted)
}

// The children of `node` by `combinator` made to wait, by each key they are looked up by: in
// `run`'s lists (for the later siblings), or in the subtree's.
void StyleMatch::push(int node, int combinator, Run *run)
{
    // Without a run, uses the flattened waits that prepareWaits() made; each subtree list is
    // indexed by key + 1.
    if (!run) {
        bool first = true;
        for (int i = m_shared->waitsAt.at(node), end = m_shared->waitsAt.at(node + 1); i < end;
             ++i) {
            const Wait &w = m_shared->waits.at(i);
            // (One of a kind is enough where the subtree's wait: pop() takes it out with
            // the last.)
            if (w.firstKey && w.kind >= 0)
                first = m_descFinalKinds[w.kind]++ == 0;
            // Upper children are listed for every key, as each may lead on; rule ends only where
            // `first` says no end of the same kind already waits, so like ends are not tested
            // twice.
            if (w.upper)
                m_descUpper[w.list].append(w.child);
            if (w.kind >= 0 && first)
                (w.keyOnly ? m_descKeyOnly : m_descFinals)[w.list].append(w.child);
        }
        return;
    }
    // For siblings, the run's hashes are filled per key directly, with no merging of like kinds;
    // enterRun() clears them when the run ends.
    m_rules.forEachChild(node, combinator, [&](int c) {
        const StyleRules::Compound &cc = m_rules.compounds.at(m_rules.nodes.at(c).compound);
        const bool final = m_rules.ends(c);
        for (const int k : cc.lookup) {
            if (m_shared->upperNode.at(c))
                run->upper[k].append(c);
            if (final)
                (cc.keyOnly ? run->keyOnly : run->finals)[k].append(c);
        }
    });
}

// Undoes push(node, descendant, nullptr).
void StyleMatch::pop(int node)
{
    // Walks the waits backward so that each removeLast() takes off what push() appended last; a
    // kind's count drops at its last key, met first going back, and its entries go only when it
    // reaches zero, mirroring push().
    bool last = true;
    for (int i = m_shared->waitsAt.at(node + 1) - 1, begin = m_shared->waitsAt.at(node); i >= begin;
         --i) {
        const Wait &w = m_shared->waits.at(i);
        if (w.lastKey && w.kind >= 0)
            last = --m_descFinalKinds[w.kind] == 0;
        if (w.upper)
            m_descUpper[w.list].removeLast();
        if (w.kind >= 0 && last)
            (w.keyOnly ? m_descKeyOnly : m_descFinals)[w.list].removeLast();
    }
}

// The descendant children of each node, by each key they are looked up by, as push() and
// pop() read them.
void StyleMatch::prepareWaits()
{
    using namespace StyleMatchParts;
    const int nodeCount = int(m_rules.nodes.size());
    m_shared->waitsAt.resize(nodeCount + 1);
    // One entry per (descendant child, lookup key), node by node: node n's entries lie from
    // waitsAt[n] to waitsAt[n + 1], and each child's first and last key are marked for the kind
    // counting of push() and pop().
    for (int n = 0; n < nodeCount; ++n) {
        m_shared->waitsAt[n] = int(m_shared->waits.size());
        m_rules.forEachChild(n, kDescendant, [&](int c) {
            const StyleRules::Compound &cc = m_rules.compounds.at(m_rules.nodes.at(c).compound);
            for (qsizetype k = 0; k < cc.lookup.size(); ++k) {
                m_shared->waits.append({c,
                                        cc.lookup.at(k) + 1,
                                        m_shared->finalKind.at(c),
                                        m_shared->upperNode.at(c),
                                        cc.keyOnly,
                                        k == 0,
                                        k == cc.lookup.size() - 1});
            }
        });
    }
    m_shared->waitsAt[nodeCount] = int(m_shared->waits.size());
}

void StyleMatch::enterRun(int depth, int parent)
{
    using namespace StyleMatchParts;
    if (m_runs.size() <= depth)
        m_runs.resize(depth + 1);
    Run &run = m_runs[depth];
    // Same parent: a later sibling continues the run and keeps what earlier siblings handed on.
    if (run.parent == parent)
        return;
    // Stores the ending run's counts per (parent, test) for the next pass and marks its parent as
    // counted, which counted() reads then.
    for (auto it = run.matchedOf.cbegin(); it != run.matchedOf.cend(); ++it)
        m_totals.insert(pair(run.parent, it.key()), it.value());
    if (!run.matchedOf.isEmpty() && run.parent >= -1)
        m_counted[run.parent + 1] = true;
    run.parent = parent;
    run.subsequentChain = 0;
    run.nextSet = 0;
    // The lists are filled only where a node was made alive, so a run with none skips clearing
    // four hashes.
    if (!run.alive.isEmpty()) {
        run.upper.clear();
        run.finals.clear();
        run.keyOnly.clear();
        run.wide.clear();
        run.alive.clear();
    }
    run.matchedOf.clear();
}

void StyleMatch::leave(const Open &open)
{
    using namespace StyleMatchParts;
    const Transition &t = transitionAt(open.transition);
    const std::span<const int> added
        = open.holdsElements ? descendantsOf(t) : std::span<const int>();
    // Removed in the reverse of pass()'s order, since pop() and m_descWide.removeLast() each take
    // off what was added last.
    for (qsizetype i = added.size() - 1; i >= 0; --i) {
        const int a = added[i];
        m_descAlive[a] = false;
        rootAlive(a, -1);
        if (m_shared->wideNode.at(a) & (1 << kDescendant))
            m_descWide.removeLast();
        else
            pop(a);
    }
    if (open.transition < 0) {
        // (Those of the elements it held are gone already: it is the last.)
        Q_ASSERT(-1 - open.transition == m_scratch.size() - 1);
        // A scratch transition's items were the last appended to m_scratchItems; cutting back to
        // its first flag frees them.
        m_scratchItems.resize(t.flags);
        m_scratch.removeLast();
    }
}

StyleMatch::Element StyleMatch::element(int index, const Run &run) const
{
    using namespace StyleMatchParts;
    const HtmlTree::Node &n = nodes.at(index);
    Element e{index, &n, {}, &run};
    // Tag, class, id and attribute keys come only from names some selector uses, so an element
    // holds just the keys the rules can read.
    if (const int tag = find(m_rules.tagKeys, n.name); tag >= 0)
        e.keys.append(tag);
    for (const HtmlTree::Attribute &a : n.attributes) {
        if (a.name == u"class" && !m_rules.classKeys.isEmpty()) {
            // The class attribute's names, split at ASCII white space.
            const QString &classes = a.value;
            for (qsizetype i = 0; i < classes.size();) {
                while (i < classes.size() && isSpace(classes[i]))
                    ++i;
                qsizetype end = i;
                while (end < classes.size() && !isSpace(classes[end]))
                    ++end;
                if (end > i) {
                    const int key = find(m_rules.classKeys, QStringView(classes).mid(i, end - i));
                    if (key >= 0)
                        e.keys.append(key);
                }
                i = end;
            }
        } else if (a.name == u"id" && !a.value.isEmpty()) {
            if (const int key = find(m_rules.idKeys, a.value); key >= 0)
                e.keys.append(key);
        }
        if (!m_rules.attributes.isEmpty())
            attributeKeys(a, e);
    }
    // Sorted and unique: matchesNow() binary-searches the keys, and a class written twice gives
    // one key.
    std::sort(e.keys.begin(), e.keys.end());
    e.keys.erase(std::unique(e.keys.begin(), e.keys.end()), e.keys.end());
    return e;
}

// The keys of attribute selectors that `a` meets: its name, and its value as each operator
// reads it (the words of ~=, the prefixes of |= and ^= and the suffixes of $= only in the
// lengths that selectors' values have).
void StyleMatch::attributeKeys(const HtmlTree::Attribute &a, Element &e) const
{
    using namespace StyleMatchParts;
    const auto it = m_rules.attributes.constFind(a.name);
    if (it == m_rules.attributes.cend())
        return;
    const StyleRules::AttributeKeys &keys = *it;
    if (keys.name >= 0)
        e.keys.append(keys.name);
    const auto add = [&e](const QHash<QString, int> &map, QStringView part) {
        if (const int key = find(map, part); key >= 0)
            e.keys.append(key);
    };
    // Pass 0 looks up the value as written; pass 1, only where keys.folded is set, its ASCII
    // lowercase copy.
    for (int folded = 0; folded < 2; ++folded) {
        if (folded && !keys.folded)
            break;
        const QString value = folded ? CssTokens::asciiLower(a.value) : a.value;
        const QStringView v(value);
        add(keys.values[StyleRules::Equals][folded], v);
        if (!keys.values[StyleRules::Includes][folded].isEmpty()) {
            for (qsizetype i = 0; i < v.size();) {
                while (i < v.size() && isSpace(v[i]))
                    ++i;
                qsizetype end = i;
                while (end < v.size() && !isSpace(v[end]))
                    ++end;
                if (end > i)
                    add(keys.values[StyleRules::Includes][folded], v.mid(i, end - i));
                i = end;
            }
        }
        // For |=, each length L of a selector value is tried: the first L characters count where
        // they are the whole value or a hyphen follows; e.g. length 2 on "en-GB" looks up "en".
        for (const int length : keys.lengths[StyleRules::DashMatch][folded]) {
            if (length == v.size() || (length < v.size() && v[length] == u'-'))
                add(keys.values[StyleRules::DashMatch][folded], v.left(length));
        }
        // Prefix and suffix try only the lengths that selectors' values have, so a value costs one
        // lookup per length, not per character.
        for (const int length : keys.lengths[StyleRules::Prefix][folded]) {
            if (length <= v.size())
                add(keys.values[StyleRules::Prefix][folded], v.left(length));
        }
        for (const int length : keys.lengths[StyleRules::Suffix][folded]) {
            if (length <= v.size())
                add(keys.values[StyleRules::Suffix][folded], v.right(length));
        }
        // Substrings are found in one pass over the value through the automaton built for this
        // attribute name.
        if (!keys.values[StyleRules::Substring][folded].isEmpty())
            substringKeys(*m_shared->substrings[folded].constFind(a.name), v, e);
    }
}

// Follows the edge for `c` from `state`, falling back along fail links until an edge exists; at
// the root an unknown character stays at 0. Edges are keyed by state times 65,536 plus the UTF-16
// unit.
int StyleMatch::Substrings::step(int state, char16_t c) const
{
    for (;;) {
        if (const auto to = next.constFind(quint64(state) << 16 | c); to != next.cend())
            return *to;
        if (state == 0)
            return 0;
        state = fail.at(state);
    }
}

void StyleMatch::prepareSubstrings()
{
    for (auto it = m_rules.attributes.cbegin(); it != m_rules.attributes.cend(); ++it) {
        for (int folded = 0; folded < 2; ++folded) {
            const QHash<QString, int> &values = it->values[StyleRules::Substring][folded];
            if (values.isEmpty())
                continue;
            // A trie of this attribute name's substring values, made into an Aho-Corasick
            // automaton: key marks states where a value ends, fail points to the longest proper
            // suffix in the trie, output to the nearest such suffix that ends a value.
            Substrings &s = m_shared->substrings[folded][it.key()];
            s.fail = {0};
            s.key = {-1};
            s.output = {0};
            QList<QList<std::pair<char16_t, int>>> children(1);
            for (auto v = values.cbegin(); v != values.cend(); ++v) {
                int state = 0;
                for (const QChar c : v.key()) {
                    const quint64 edge = quint64(state) << 16 | c.unicode();
                    auto to = s.next.constFind(edge);
                    if (to == s.next.cend()) {
                        const int added = int(s.key.size());
                        s.fail.append(0);
                        s.key.append(-1);
                        s.output.append(0);
                        children.emplaceBack();
                        children[state].append({c.unicode(), added});
                        to = s.next.insert(edge, added);
                    }
                    state = *to;
                }
                // The state where the value ends carries its key.
                s.key[state] = *v;
            }
            // (Breadth first: a state's longest proper end is shorter, known already.)
            QList<int> queue{0};
            for (qsizetype q = 0; q < queue.size(); ++q) {
                const int parent = queue.at(q);
                for (const auto &[c, child] : std::as_const(children.at(parent))) {
                    queue.append(child);
                    // States one character deep fail to the root, which fail already holds for
                    // them.
                    if (parent == 0)
                        continue;
                    const int f = s.step(s.fail.at(parent), c);
                    s.fail[child] = f;
                    // A fail state that ends a value is the next output; otherwise its own output
                    // is.
                    s.output[child] = s.key.at(f) >= 0 ? f : s.output.at(f);
                }
            }
            s.seenOn.fill(0, s.key.size());
        }
    }
}

void StyleMatch::substringKeys(const Substrings &s, QStringView v, Element &e) const
{
    // A new reading number lets seenOn mark states whose keys this value has added, so each key is
    // appended once per value.
    ++m_shared->reading;
    int state = 0;
    // E.g. values "ab" and "b", reading "ab": after 'b' the state for "ab" ends a value and is
    // added, then its output, the state for "b".
    for (const QChar c : v) {
        state = s.step(state, c.unicode());
        // (Where one is found again, so is all that ends it: they were added then.)
        for (int at = s.key.at(state) >= 0 ? state : s.output.at(state);
             at > 0 && s.seenOn.at(at) != m_shared->reading;
             at = s.output.at(at)) {
            s.seenOn[at] = m_shared->reading;
            e.keys.append(s.key.at(at));
        }
    }
}

// What of an element the rules read, after `context`: its keys (those that compounds that
// lead on name, for `upperOnly`), namespace, the values of attributes that tests read, its
// position, and what :root, :empty, :link and :defined ask. Left in m_key.
void StyleMatch::signature(const Element &e, bool upperOnly, int chain, int children, int run)
{
    // The key holds everything the answer depends on: the chain and sets waiting, the run's sets,
    // the namespace, sibling positions, the four facts, read attribute values and keys. Equal keys
    // must mean equal answers, since the memos share them.
    m_key.clear();
    m_key << chain << children << e.run->nextSet << run;
    const HtmlTree::Node &n = *e.node;
    m_key.append(int(n.ns));
    if (m_rules.structural) {
        const Position &p = m_positions.at(e.index);
        m_key << p.index << p.count << p.typeIndex << p.typeCount;
    }
    if (m_rules.facts) {
        const bool link = (n.name == u"a" || n.name == u"area") && n.ns == HtmlTree::Namespace::Html
                          && n.hasAttribute(QLatin1StringView("href"));
        // Bits: 1 root, 2 no child nodes at all, 4 link, 8 a name with a hyphen (what :defined
        // reads).
        m_key << ((n.parent < 0 ? 1 : 0) | (n.end == e.index + 1 ? 2 : 0) | (link ? 4 : 0)
                  | (n.name.contains(u'-') ? 8 : 0));
    }
    if (!m_rules.readValues.isEmpty()) {
        for (const HtmlTree::Attribute &a : n.attributes) {
            if (!m_rules.readValues.contains(a.name))
                continue;
            // Attribute names and values are numbered through m_strings so that they fit the int
            // key.
            for (const QString &s : {a.name, a.value}) {
                auto it = m_strings.constFind(s);
                if (it == m_strings.cend())
                    it = m_strings.insert(s, int(m_strings.size()));
                m_key.append(*it);
            }
        }
    }
    // -1 ends the attribute part: keys and string numbers are never negative, so two different
    // signatures cannot read as one.
    m_key.append(-1);
    for (const int k : e.keys) {
        // Transitions take only keys that upper compounds read, so elements differing only in keys
        // no upper node uses share a transition.
        if (!upperOnly || m_shared->upperKey.at(k))
            m_key.append(k);
    }
    m_keyHash = Memo::hashOf(m_key);
}

int StyleMatch::transition(const Element &e, int descendantChain, int childSet, const Run &run)
{
    using namespace StyleMatchParts;
    // Elements whose result hangs on sibling counts, which signatures do not hold, are matched
    // alone and never memoized.
    const bool alone = counted(e);
    if (!alone) {
        signature(e, true, descendantChain, childSet, run.subsequentChain);
        // A known transition still stamps its flags for this element, since holds() and subject()
        // read m_stamp against the current serial.
        if (const int known = m_transitionMemo.find(m_key, m_keyHash); known >= 0) {
            for (const int f : flagsOf(m_transitions.at(known)))
                m_stamp[f] = m_serial;
            return known;
        }
    }
    NodeSet *children = childSet ? &set(childSet) : nullptr;
    NodeSet *next = run.nextSet ? &set(run.nextSet) : nullptr;
    int tried = 0;
    // What waits for the key `k`, by level.
    const auto gather = [&](int k) {
        const auto add = [this, &tried](const QList<int> &list, qsizetype from = 0) {
            for (qsizetype i = from; i < list.size(); ++i) {
                const int n = list.at(i);
                // (A node that only leads on to descendants, and waits for them above
                // already, gives nothing more where it matches again.)
                if (m_shared->downOnly.at(n) && m_descAlive.at(n))
                    continue;
                if (m_tested.at(n) != m_serial) {
                    m_tested[n] = m_serial;
                    ++tried;
                    m_byLevel[levelOf(n)].push_back(n);
                }
            }
        };
        // A bucket holds its downOnly roots first; where all of them wait above already
        // (m_rootsAlive equals their count), adding starts past them.
        if (const int at = lookedUp(k, RootUpper) ? m_shared->rootOf.at(k + 1) : -1; at >= 0) {
            // (Its roots that only lead on to descendants come first: where all of them
            // wait above already, none is looked at.)
            const Bucket &b = m_shared->roots.at(at);
            add(b.upper, m_rootsAlive.at(at) == b.downOnly ? b.downOnly : 0);
        }
        // Then nodes waiting on ancestors, on wide ancestors by (node, key), in the parent's child
        // set and the previous sibling's next set, and on earlier siblings by "~".
        if (!lookedUp(k, ChildUpper))
            return;
        add(m_descUpper.at(k + 1));
        for (const int w : std::as_const(m_descWide)) {
            if (const auto it = m_shared->wide[kDescendant].constFind(pair(w, k));
                it != m_shared->wide[kDescendant].cend())
                add(it->upper);
        }
        for (NodeSet *s : {children, next}) {
            if (!s)
                continue;
            if (const auto it = s->byKey.constFind(k); it != s->byKey.cend())
                add(it->upper);
            for (const int w : std::as_const(s->wide)) {
                const auto &wide = m_shared->wide[int(s->combinator)];
                if (const auto it = wide.constFind(pair(w, k)); it != wide.cend())
                    add(it->upper);
            }
        }
        if (const auto it = run.upper.constFind(k); it != run.upper.cend())
            add(*it);
        for (const int w : run.wide) {
            if (const auto it = m_shared->wide[kSubsequent].constFind(pair(w, k));
                it != m_shared->wide[kSubsequent].cend())
                add(it->upper);
        }
    };
    // -1 gathers nodes looked up by no key, such as universal compounds, for every element.
    gather(-1);
    for (const int k : e.keys) {
        if (lookedUp(k, Upper))
            gather(k);
    }
    // Small sets list their members' children with no keys: each is tried.
    for (NodeSet *s : {children, next}) {
        if (s) {
            for (const int c : std::as_const(s->upper)) {
                if (m_tested.at(c) != m_serial) {
                    m_tested[c] = m_serial;
                    m_byLevel[levelOf(c)].push_back(c);
                }
            }
        }
    }
    Transition t;
    m_newFlags.clear();
    m_newDescendants.clear();
    m_newSubsequent.clear();
    m_childNodes.clear();
    m_nextNodes.clear();
    // Levels go up so that flags are stamped before compounds of higher levels that test them;
    // size() is read each time, as gather() may add at this level or above.
    for (int level = 0; level <= m_shared->maxLevel; ++level) {
        // (Flags found here bring what is known only by them, of higher levels.)
        for (size_t i = 0; i < m_byLevel[level].size(); ++i) {
            const int n = m_byLevel[level][i];
            const StyleRules::Node &node = m_rules.nodes.at(n);
            if (!matches(node.compound, e))
                continue;
            if (node.flag) {
                m_stamp[n] = m_serial;
                m_newFlags.append(n);
                if (const int k = m_shared->flagKey.at(n); k >= 0 && lookedUp(k, Upper))
                    gather(k);
            }
            if (m_rules.hasChildren(n, int(Combinator::Child)))
                m_childNodes.append(n);
            if (m_rules.hasChildren(n, int(Combinator::Next)))
                m_nextNodes.append(n);
            // A node already waiting above, or earlier in the run, is not added again, so chains
            // do not grow on repeated matches.
            if (m_rules.hasChildren(n, kDescendant) && !m_descAlive.at(n))
                m_newDescendants.append(n);
            if (m_rules.hasChildren(n, kSubsequent) && !run.alive.contains(n))
                m_newSubsequent.append(n);
        }
        m_byLevel[level].clear();
    }
    // Sets and chains are interned by content, so equal hand-ons give equal ids and so equal
    // signatures.
    t.childSet = setOf(m_childNodes, Combinator::Child);
    t.nextSet = setOf(m_nextNodes, Combinator::Next);
    // Sorted so that the same nodes found in another order make the same chain.
    std::sort(m_newDescendants.begin(), m_newDescendants.end());
    std::sort(m_newSubsequent.begin(), m_newSubsequent.end());
    if (!m_newDescendants.isEmpty())
        t.descendantChain = chain(0, descendantChain, m_newDescendants);
    if (!m_newSubsequent.isEmpty())
        t.subsequentChain = chain(1, run.subsequentChain, m_newSubsequent);
    // Nothing handed on and no flag: transition 0, shared by all such elements.
    if (m_newFlags.size() + m_newDescendants.size() + m_newSubsequent.size() + t.childSet
            + t.nextSet
        == 0) {
        if (!alone)
            m_transitionMemo.offer(m_key, m_keyHash, 0, tried);
        return 0;
    }
    // Kept from the second sight of its key: on a deep page most are asked once, and what
    // is not kept is let go when its element ends.
    const bool keep = !alone && m_transitionMemo.seenBefore(m_keyHash);
    QList<int> &items = keep ? m_transitionItems : m_scratchItems;
    t.scratch = !keep;
    // Items lie as flags, descendants, subsequent in one list; the offsets mark where each part
    // starts, `end` closing the last.
    t.flags = int(items.size());
    items.append(m_newFlags);
    t.descendants = int(items.size());
    items.append(m_newDescendants);
    t.subsequent = int(items.size());
    items.append(m_newSubsequent);
    t.end = int(items.size());
    if (!keep) {
        m_scratch.append(t);
        // Scratch transitions are negative, -1 for m_scratch[0]; leave() drops them when their
        // element closes.
        return -int(m_scratch.size());
    }
    const int index = int(m_transitions.size());
    m_transitions.append(t);
    m_transitionMemo.insert(m_key, m_keyHash, index);
    return index;
}

int StyleMatch::subject(
    const Element &e, int descendantChain, int childSet, const Run &run, std::span<const int> flags)
{
    using namespace StyleMatchParts;
    const bool alone = counted(e);
    if (!alone) {
        signature(e, false, descendantChain, childSet, run.subsequentChain);
        if (const int known = m_subjectMemo.find(m_key, m_keyHash); known >= 0)
            return known;
    }
    // Per property the best rank and value so far; touched lists the properties in the order first
    // given.
    Bests best(CssDeclarations::readProperties().size());
    Touched touched;
    int tried = 0;
    NodeSet *children = childSet ? &set(childSet) : nullptr;
    NodeSet *next = run.nextSet ? &set(run.nextSet) : nullptr;
    // Tests `n` once (a node looked up by several keys is tested once), unless all it gives
    // is held higher already.
    const auto tryFinal = [&](int n) {
        m_offered[n] = m_serial;
        ++tried;
        if (!outranked(n, best) && matches(m_rules.nodes.at(n).compound, e))
            offer(n, best, touched);
    };
    const auto test = [&](const QList<int> &list) {
        for (const int n : list) {
            if (m_offered.at(n) != m_serial)
                tryFinal(n);
        }
    };
    const auto bucket = [&](const Bucket &b) {
        // keyOnly is the premerged best of the bucket's compounds that match by key alone, offered
        // with no test.
        for (const Cascaded &c : b.keyOnly)
            offer(c, best, touched);
        // Finals are sorted by top rank, highest first, and left is all properties this and later
        // finals give. E.g. tops 9 and 5, both giving only color, with color held at 7: 9 is
        // tested, at 5 the loop stops.
        for (const FinalNode &f : b.finals) {
            // (What is left ranks below what is held of each property it gives.)
            if (held(f.left, f.top, best))
                break;
            if (m_offered.at(f.node) == m_serial)
                continue;
            m_offered[f.node] = m_serial;
            ++tried;
            if (!outranked(f.offersFrom, f.offersTo, best) && matches(f.compound, e))
                offer(f.node, best, touched);
        }
    };
    const auto gather = [&](int k) {
        if (const Bucket *b = lookedUp(k, RootFinal) ? root(k) : nullptr)
            bucket(*b);
        if (!lookedUp(k, ChildFinal))
            return;
        // From the subtree lists: key-only ends are offered untested, the others tested once.
        for (const int n : m_descKeyOnly.at(k + 1))
            offer(n, best, touched);
        test(m_descFinals.at(k + 1));
        for (const int w : std::as_const(m_descWide)) {
            if (const auto it = m_shared->wide[kDescendant].constFind(pair(w, k));
                it != m_shared->wide[kDescendant].cend())
                bucket(*it);
        }
        for (NodeSet *s : {children, next}) {
            if (!s)
                continue;
            if (const auto it = s->byKey.constFind(k); it != s->byKey.cend())
                bucket(*it);
            for (const int w : std::as_const(s->wide)) {
                const auto &wide = m_shared->wide[int(s->combinator)];
                if (const auto it = wide.constFind(pair(w, k)); it != wide.cend())
                    bucket(*it);
            }
        }
        if (const auto it = run.keyOnly.constFind(k); it != run.keyOnly.cend()) {
            for (const int n : *it)
                offer(n, best, touched);
        }
        if (const auto it = run.finals.constFind(k); it != run.finals.cend())
            test(*it);
        for (const int w : run.wide) {
            if (const auto it = m_shared->wide[kSubsequent].constFind(pair(w, k));
                it != m_shared->wide[kSubsequent].cend())
                bucket(*it);
        }
    };
    gather(-1);
    for (const int k : e.keys) {
        if (lookedUp(k, Final))
            gather(k);
    }
    for (NodeSet *s : {children, next}) {
        if (s)
            test(s->finals);
    }
    // What is known only by the element's flags (a node under two of them is offered twice,
    // to the same effect).
    for (const int f : flags) {
        if (const int k = m_shared->flagKey.at(f); k >= 0 && lookedUp(k, Final))
            gather(k);
    }
    // Index 0 is the empty result; each nonempty one is appended anew, and only the memo shares it
    // among elements.
    int index = 0;
    if (!touched.isEmpty()) {
        index = int(m_results.size());
        m_results.append(gathered(best, touched));
    }
    // `tried` lets an answer that took many tests be kept on first sight.
    if (!alone)
        m_subjectMemo.offer(m_key, m_keyHash, index, tried);
    return index;
}

bool StyleMatch::counted(const Element &e) const
{
    // Counted runs make holds() read run.matchedOf, which no signature holds; a parent counted in
    // the previous pass puts all its children alone.
    const int parent = e.node->parent + 1;
    return m_rules.siblingsOf
           && (!e.run->matchedOf.isEmpty()
               || (parent < m_previousCounted.size() && m_previousCounted.at(parent)));
}

bool StyleMatch::matches(int compound, const Element &e) const
{
    // (Compounds are kept once, and what one reads of the element is known before it is
    // asked: its answer holds for the element.)
    if (m_matchedOn.at(compound) == m_serial)
        return m_matched.at(compound);
    const bool answer = matchesNow(compound, e);
    m_matchedOn[compound] = m_serial;
    m_matched[compound] = answer;
    return answer;
}

bool StyleMatch::matchesNow(int compound, const Element &e) const
{
    using namespace StyleMatchParts;
    const StyleRules::Compound &c = m_rules.compounds.at(compound);
    const auto has = [&e](int k) {
        return std::binary_search(e.keys.cbegin(), e.keys.cend(), k);
    };
    // Tag, id and classes are keys of the element, found by binary search in its sorted keys; -1
    // means the compound asks none.
    if (c.tag >= 0 && !has(c.tag))
        return false;
    // Any asks for no namespace.
    if (c.ns != Namespace::Any && c.ns != namespaceOf(e.node->ns))
        return false;
    if (c.id >= 0 && !has(c.id))
        return false;
    for (const int k : c.classes) {
        if (!has(k))
            return false;
    }
    for (const int t : c.tests) {
        if (!holds(t, e))
            return false;
    }
    return true;
}

bool StyleMatch::stamped(const QList<int> &flags) const
{
    return std::any_of(
        flags.cbegin(), flags.cend(), [this](int f) { return m_stamp.at(f) == m_serial; });
}

bool StyleMatch::holds(int test, const Element &e) const
{
    using namespace StyleMatchParts;
    const Test &t = m_rules.tests.at(test);
    const HtmlTree::Node &n = *e.node;
    // An+B counts from 1; an index below 1 never matches.
    const auto nth = [&t](int index) {
        return index >= 1 && t.nth.matches(index);
    };
    // Positions exist only where the rules are structural; otherwise a default Position is read.
    const Position p = m_rules.structural ? m_positions.at(e.index) : Position{};
    switch (t.kind) {
    case Test::Kind::Attribute:
        // Only the first attribute of the name is read; case folds for the i flag, or where
        // t.htmlCaseInsensitive is set and the element is HTML.
        for (const HtmlTree::Attribute &a : n.attributes) {
            if (a.name == t.attribute.name) {
                const bool folded = t.attribute.caseInsensitive
                                    || (t.htmlCaseInsensitive && n.ns == HtmlTree::Namespace::Html);
                return attributeHolds(t.attribute, a.value, folded);
            }
        }
        return false;
    case Test::Kind::Root:
        return n.parent < 0;
    case Test::Kind::Empty:
        // Any node inside, text included, makes an element non-empty.
        return n.end == e.index + 1;
    case Test::Kind::Link:
        return (n.name == u"a" || n.name == u"area") && n.ns == HtmlTree::Namespace::Html
               && n.hasAttribute(QLatin1StringView("href"));
    case Test::Kind::Defined:
        // Non-HTML elements and HTML names without a hyphen are defined; hyphenated HTML names are
        // not.
        return n.ns != HtmlTree::Namespace::Html || !n.name.contains(u'-');
    case Test::Kind::FirstChild:
        return p.index == 1;
    case Test::Kind::LastChild:
        return p.index == p.count;
    case Test::Kind::OnlyChild:
        return p.count == 1;
    case Test::Kind::FirstOfType:
        return p.typeIndex == 1;
    case Test::Kind::LastOfType:
        return p.typeIndex == p.typeCount;
    case Test::Kind::OnlyOfType:
        return p.typeCount == 1;
    case Test::Kind::NthChild:
        return nth(p.index);
    case Test::Kind::NthLastChild:
        // From the end: the 2nd of 5 is the 4th from the end (5 - 2 + 1).
        return nth(p.count - p.index + 1);
    case Test::Kind::NthOfType:
        return nth(p.typeIndex);
    case Test::Kind::NthLastOfType:
        return nth(p.typeCount - p.typeIndex + 1);
    case Test::Kind::NthChildOf:
        // The element must match S itself (a flag stamped this serial); its place among matching
        // siblings is the count of earlier ones plus one.
        return stamped(t.flags) && nth(e.run->matchedOf.value(test) + 1);
    case Test::Kind::NthLastChildOf:
        // Matching siblings of the whole run, from the previous pass, less the earlier ones: with
        // 5 in all and 1 before, it is 4th from the end.
        return stamped(t.flags)
               && nth(m_previousTotals.value(pair(n.parent, test)) - e.run->matchedOf.value(test));
    case Test::Kind::Is:
    case Test::Kind::Not: {
        // A flag stamped on this element stands for a complex selector of the list; the plain
        // compounds are tested directly.
        const bool any
            = stamped(t.flags) || std::any_of(t.compounds.cbegin(), t.compounds.cend(), [&](int c) {
                  return matches(c, e);
              });
        return any == (t.kind == Test::Kind::Is);
    }
    }
    return false;
}

void StyleMatch::prepareOffers()
{
    const int nodeCount = int(m_rules.nodes.size());
    m_shared->offersAt.resize(nodeCount + 1);
    m_shared->topRank.resize(nodeCount);
    m_shared->finalKind.fill(-1, nodeCount);
    Memo kinds;
    int kindCount = 0;
    for (int n = 0; n < nodeCount; ++n) {
        m_shared->offersAt[n] = int(m_shared->offers.size());
        Rank top;
        m_rules.forEachOutput(n, [&](const StyleRules::Output &out) {
            for (const StyleRules::Applied &a : out.declarations) {
                // Important declarations carry the Important bit above the reversed layer ranks,
                // normal ones the normal ranks; specificity fills the low 30 bits and order breaks
                // ties.
                const quint64 high = a.important
                                         ? Important | m_shared->layerImportant.at(out.layer)
                                         : m_shared->layerNormal.at(out.layer);
                const Rank rank{high | out.specificity, a.order};
                // top, the node's highest rank, lets finishBucket() sort rule ends and subject()
                // stop early.
                top = std::max(top, rank);
                m_shared->offers.append({a.property, rank, &a.value});
            }
        });
        m_shared->topRank[n] = top;
        // A node with no declarations keeps kind -1.
        if (m_shared->offersAt[n] == m_shared->offers.size())
            continue;
        // Nodes with the same compound and the same declarations get one kind, so push() lists
        // only one of them in the subtree.
        m_list = {m_rules.nodes.at(n).compound};
        for (qsizetype i = m_shared->offersAt[n]; i < m_shared->offers.size(); ++i) {
            const Cascaded &c = m_shared->offers.at(i);
            // (A declaration is known by its property and rank: its order is its own.)
            m_list << c.property << int(c.rank.high >> 32) << int(c.rank.high) << int(c.rank.order);
        }
        const quint64 hash = Memo::hashOf(m_list);
        int kind = kinds.find(m_list, hash);
        if (kind < 0) {
            kind = kindCount++;
            kinds.insert(m_list, hash, kind);
        }
        m_shared->finalKind[n] = kind;
    }
    m_shared->offersAt[nodeCount] = int(m_shared->offers.size());
    m_shared->kindCount = kindCount;
}

void StyleMatch::offer(int node, Bests &best, Touched &touched) const
{
    const Cascaded *c = m_shared->offers.constData();
    for (int i = m_shared->offersAt.at(node), end = m_shared->offersAt.at(node + 1); i < end; ++i)
        offer(c[i], best, touched);
}

bool StyleMatch::outranked(int node, const Bests &best) const
{
    return outranked(m_shared->offersAt.at(node), m_shared->offersAt.at(node + 1), best);
}

// True only when every property the range gives already holds a value ranked no lower, so offering
// it could change nothing; an empty range is outranked.
bool StyleMatch::outranked(int offersFrom, int offersTo, const Bests &best) const
{
    const Cascaded *c = m_shared->offers.constData();
    for (int i = offersFrom; i < offersTo; ++i) {
        const Best &b = best[c[i].property];
        if (!b.value || b.rank < c[i].rank)
            return false;
    }
    return true;
}

bool StyleMatch::held(quint64 properties, Rank rank, const Bests &best)
{
    // Walks the set bits of `properties`, clearing the lowest each step; e.g. 0b1010 checks
    // properties 1 and 3.
    for (; properties; properties &= properties - 1) {
        const Best &b = best[std::countr_zero(properties)];
        if (!b.value || b.rank < rank)
            return false;
    }
    return true;
}

void StyleMatch::offer(const Cascaded &c, Bests &best, Touched &touched)
{
    // A property's first value enters touched; a lower rank is dropped; an equal or higher one
    // replaces the value.
    Best &b = best[c.property];
    if (!b.value)
        touched.append(c.property);
    else if (c.rank < b.rank)
        return;
    b = {c.rank, c.value};
}

QList<StyleMatch::Cascaded> StyleMatch::gathered(const Bests &best, const Touched &touched)
{
    QList<Cascaded> out;
    out.reserve(touched.size());
    for (const int p : touched)
        out.append({p, best[p].rank, best[p].value});
    return out;
}

void StyleMatch::bucketAdd(Bucket &b, int node) const
{
    const StyleRules::Node &n = m_rules.nodes.at(node);
    if (m_shared->upperNode.at(node))
        b.upper.append(node);
    if (!m_rules.ends(node))
        return;
    // A key-only end matches wherever its key is, so finishBucket() premerges it; others keep
    // their offer range and top for testing, with `left` filled in finishBucket().
    if (m_rules.compounds.at(n.compound).keyOnly)
        b.keyOnlyNodes.append(node);
    else
        b.finals.append({node,
                         n.compound,
                         m_shared->offersAt.at(node),
                         m_shared->offersAt.at(node + 1),
                         0,
                         m_shared->topRank.at(node)});
}

void StyleMatch::rootAlive(int node, int change)
{
    // Counts, per root bucket, the downOnly roots waiting in the subtree, which transition()
    // compares with the bucket's downOnly count.
    if (m_rules.nodes.at(node).parent < 0 && m_shared->downOnly.at(node)) {
        forEachKey(node, [&](int k) { m_rootsAlive[m_shared->rootOf.at(k + 1)] += change; });
    }
}

void StyleMatch::finishBucket(Bucket &b) const
{
    b.downOnly = std::stable_partition(b.upper.begin(),
                                       b.upper.end(),
                                       [this](int n) { return m_shared->downOnly.at(n); })
                 - b.upper.begin();
    // (The highest first: what ranks below all that is held already is not tested.)
    std::stable_sort(b.finals.begin(), b.finals.end(), [](const FinalNode &x, const FinalNode &y) {
        return y.top < x.top;
    });
    // Suffix unions: each final's left is every property it or a later final gives.
    quint64 left = 0;
    for (qsizetype i = b.finals.size() - 1; i >= 0; --i) {
        FinalNode &f = b.finals[i];
        for (int o = f.offersFrom; o < f.offersTo; ++o)
            left |= quint64(1) << m_shared->offers.at(o).property;
        f.left = left;
    }
    if (b.keyOnlyNodes.isEmpty())
        return;
    Bests best(CssDeclarations::readProperties().size());
    Touched touched;
    for (const int n : std::as_const(b.keyOnlyNodes))
        offer(n, best, touched);
    b.keyOnly = gathered(best, touched);
}

StyleMatch::NodeSet &StyleMatch::set(int id)
{
    using namespace StyleMatchParts;
    NodeSet &s = m_sets[id];
    if (s.indexed)
        return s;
    // Indexed lazily, on first use.
    s.indexed = true;
    // Members with many children are looked up in their own index (m_shared->wide); the children
    // of the others, where they are few, are each tried where the set waits, with no index
    // to make; else indexed by key here.
    const int combinator = int(s.combinator);
    QList<int> narrow;
    for (const int n : std::as_const(s.nodes)) {
        if (m_shared->wideNode.at(n) & (1 << combinator))
            s.wide.append(n);
        else
            m_rules.forEachChild(n, combinator, [&](int c) { narrow.append(c); });
    }
    // Up to SmallSet children are kept in s.upper and s.finals and tried each; more are bucketed
    // by key like roots.
    if (narrow.size() <= SmallSet) {
        for (const int c : std::as_const(narrow)) {
            if (m_shared->upperNode.at(c))
                s.upper.append(c);
            if (m_rules.ends(c))
                s.finals.append(c);
        }
        return s;
    }
    for (const int c : std::as_const(narrow))
        forEachKey(c, [&](int k) { bucketAdd(s.byKey[k], c); });
    for (Bucket &b : s.byKey)
        finishBucket(b);
    return s;
}

int StyleMatch::setOf(const QList<int> &members, StyleRules::Combinator combinator)
{
    if (members.isEmpty())
        return 0;
    m_list.clear();
    m_list.append(int(combinator));
    m_list.append(members);
    // Members are sorted after the combinator, so the same members in any order give one set.
    std::sort(m_list.begin() + 1, m_list.end());
    const quint64 hash = Memo::hashOf(m_list);
    if (const int known = m_setIndex.find(m_list, hash); known >= 0)
        return known;
    const int id = int(m_sets.size());
    NodeSet s;
    s.nodes = m_list.mid(1);
    s.combinator = combinator;
    m_sets.append(std::move(s));
    m_setIndex.insert(m_list, hash, id);
    return id;
}

int StyleMatch::chain(int kind, int parent, const QList<int> &added)
{
    m_list.clear();
    // A chain is known by its kind (0 descendant, 1 subsequent), its parent chain and the nodes
    // added, so its id names the whole stack of what waits.
    m_list << kind << parent;
    m_list.append(added);
    const quint64 hash = Memo::hashOf(m_list);
    if (const int known = m_chains.find(m_list, hash); known >= 0)
        return known;
    const int id = m_chainCount++;
    m_chains.insert(m_list, hash, id);
    return id;
}

quint64 StyleMatch::Memo::hashOf(const QList<int> &key)
{
    // Mixes the size, then each value, into 64 bits by xor, multiply and folding the high half
    // into the low.
    quint64 h = 0x9e3779b97f4a7c15ULL ^ quint64(key.size());
    for (const int v : key) {
        h ^= quint32(v);
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 32;
    }
    return h;
}

int StyleMatch::Memo::find(const QList<int> &key, quint64 hash) const
{
    if (slots.isEmpty())
        return -1;
    const qsizetype mask = slots.size() - 1;
    // Linear probing over a power-of-two table; a slot with negative `at` is free and ends the
    // search, and as the table is at most half full one exists.
    for (qsizetype i = qsizetype(hash) & mask;; i = (i + 1) & mask) {
        const Slot &s = slots.at(i);
        if (s.at < 0)
            return -1;
        if (s.hash == hash && s.size == key.size()
            && std::equal(key.cbegin(), key.cend(), store.cbegin() + s.at))
            return s.value;
    }
}

void StyleMatch::Memo::insert(const QList<int> &key, quint64 hash, int value)
{
    // (Kept at most half full, so that a search soon meets a free slot.)
    if (2 * (used + 1) > slots.size()) {
        // Grows to twice its size, at least 64, and places each used slot again; store keeps its
        // keys, which slots point into.
        QList<Slot> old
            = std::exchange(slots, QList<Slot>(std::max<qsizetype>(64, 2 * slots.size())));
        used = 0;
        for (const Slot &s : std::as_const(old)) {
            if (s.at >= 0)
                place(s);
        }
    }
    // Keys are stored flat in store; a slot holds hash, start, length and value.
    place({hash, int(store.size()), int(key.size()), value});
    store.append(key);
}

void StyleMatch::Memo::place(const Slot &slot)
{
    const qsizetype mask = slots.size() - 1;
    qsizetype i = qsizetype(slot.hash) & mask;
    while (slots.at(i).at >= 0)
        i = (i + 1) & mask;
    slots[i] = slot;
    ++used;
}

void StyleMatch::Memo::offer(const QList<int> &key, quint64 hash, int value, int cost)
{
    // (An answer that took many rules to find is kept at once.)
    if (cost > 32 || seenBefore(hash))
        insert(key, hash, value);
}

bool StyleMatch::Memo::seenBefore(quint64 hash)
{
    // One bit per high half of the hash in a power-of-two table: returns whether it was set, then
    // sets it. Hashes may share a bit, so a first sight can read as seen and be kept early;
    // answers stay right.
    const quint64 bit = hash >> 32;
    quint64 &word = seen[qsizetype(bit >> 6) & (seen.size() - 1)];
    const quint64 mask = quint64(1) << (bit & 63);
    const bool before = word & mask;
    word |= mask;
    return before;
}

void StyleMatch::Memo::clear(qsizetype seenBits)
{
    slots.clear();
    store.clear();
    used = 0;
    qsizetype words = 64;
    // Doubles from 64 words until they hold seenBits bits: e.g. 1,000 nodes ask 16,000 bits,
    // giving 256 words (16,384 bits).
    while (words * 64 < seenBits)
        words *= 2;
    seen.fill(0, words);
}
