#include "platform/page/style/stylematch.h"

#include "platform/page/style/csstokens.h"

#include <algorithm>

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

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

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

bool attributeHolds(const CssSelectors::Attribute &a, QStringView value, bool folded)
{
    using Op = CssSelectors::Attribute::Op;
    const QString v = folded ? CssTokens::asciiLower(value) : value.toString();
    const QString w = folded ? CssTokens::asciiLower(a.value) : a.value;
    switch (a.op) {
    case Op::Exists:
        return true;
    case Op::Equals:
        return v == w;
    case Op::Includes:
        for (qsizetype i = 0; i < v.size();) {
            while (i < v.size() && isSpace(v[i]))
                ++i;
            qsizetype end = i;
            while (end < v.size() && !isSpace(v[end]))
                ++end;
            if (end > i && QStringView(v).mid(i, end - i) == w)
                return true;
            i = end;
        }
        return false;
    case Op::DashMatch:
        return v == w || (v.startsWith(w) && v.size() > w.size() && v[w.size()] == u'-');
    case Op::Prefix:
        return v.startsWith(w);
    case Op::Suffix:
        return v.endsWith(w);
    case Op::Substring:
        return v.contains(w);
    }
    return false;
}

} // namespace StyleMatchParts

StyleMatch::StyleMatch(const StyleRules &rules, const HtmlTree &tree)
    : nodes(tree.nodes())
    , m_rules(rules)
{
    using namespace StyleMatchParts;
    // The layers in the order the cascade reads them: each layer's sub-layers before its own
    // rules, the unlayered rules last. Important declarations read them the other way.
    const int layerCount = int(rules.layers.size());
    m_layerNormal.resize(layerCount);
    m_layerImportant.resize(layerCount);
    {
        struct Step
        {
            int layer;
            int child;
        };
        QList<Step> stack{{0, 0}};
        quint64 next = 0;
        while (!stack.isEmpty()) {
            Step &s = stack.last();
            const QList<int> &children = rules.layers.at(s.layer).children;
            if (s.child < children.size()) {
                stack.append({children.at(s.child++), 0});
                continue;
            }
            m_layerNormal[s.layer] = next++;
            stack.removeLast();
        }
        for (int l = 0; l < layerCount; ++l) {
            m_layerImportant[l] = (quint64(layerCount) - 1 - m_layerNormal[l]) << 30;
            m_layerNormal[l] <<= 30;
        }
    }

    const int nodeCount = int(rules.nodes.size());
    m_upperNode.resize(nodeCount);
    m_downOnly.resize(nodeCount);
    m_upperKey.fill(false, rules.keyCount);
    m_wideNode.fill(0, nodeCount);
    m_flagKey.fill(-1, nodeCount);
    for (auto it = rules.flagKeys.cbegin(); it != rules.flagKeys.cend(); ++it)
        m_flagKey[it.key()] = it.value();
    for (int n = 0; n < nodeCount; ++n) {
        const StyleRules::Node &node = rules.nodes.at(n);
        bool leads = false;
        for (int c = 0; c < StyleRules::Combinators; ++c)
            leads = leads || !node.children[c].isEmpty();
        m_upperNode[n] = leads || node.flag;
        m_downOnly[n] = !node.flag && node.children[int(Combinator::Child)].isEmpty()
                        && node.children[int(Combinator::Next)].isEmpty()
                        && node.children[kSubsequent].isEmpty();
        const StyleRules::Compound &compound = rules.compounds.at(node.compound);
        m_maxLevel = std::max(m_maxLevel, compound.level);
        if (m_upperNode[n]) {
            for (const int k : compound.keys)
                m_upperKey[k] = true;
        }
        for (int c = 0; c < StyleRules::Combinators; ++c) {
            if (node.children[c].size() <= Narrow)
                continue;
            m_wideNode[n] |= quint8(1 << c);
            for (const int child : node.children[c])
                forEachKey(child, [&](int k) { bucketAdd(m_wide[c][pair(n, k)], child); });
        }
    }
    m_byLevel.resize(m_maxLevel + 1);
    for (auto &wide : m_wide) {
        for (Bucket &b : wide)
            finishBucket(b);
    }
    m_rootOf.fill(-1, rules.keyCount + 1);
    for (const int n : rules.roots) {
        forEachKey(n, [&](int k) {
            if (m_rootOf.at(k + 1) < 0) {
                m_rootOf[k + 1] = int(m_roots.size());
                m_roots.append(Bucket{});
            }
            bucketAdd(m_roots[m_rootOf.at(k + 1)], n);
        });
    }
    for (Bucket &b : m_roots)
        finishBucket(b);
    for (int t = 0; t < int(rules.tests.size()); ++t) {
        const Test &test = rules.tests.at(t);
        if (test.kind == Test::Kind::NthChildOf || test.kind == Test::Kind::NthLastChildOf) {
            for (const int f : test.flags)
                m_flagTests[f].append(t);
        }
    }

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
            nameOf[i] = *name * 3 + int(n.ns);
            m_positions[i].index = ++children[n.parent + 1];
            m_positions[i].typeIndex = ++ofType[pair(n.parent, nameOf[i])];
        }
        for (int i = 0; i < int(nodes.size()); ++i) {
            if (nameOf[i] < 0)
                continue;
            const int parent = nodes.at(i).parent;
            m_positions[i].count = children.value(parent + 1);
            m_positions[i].typeCount = ofType.value(pair(parent, nameOf[i]));
        }
    }

    m_resultOf.fill(-1, nodes.size());
    for (int p = 0; p < rules.passes; ++p) {
        m_previousTotals = std::move(m_totals);
        m_totals.clear();
        pass();
    }
}

const QList<StyleMatch::Cascaded> &StyleMatch::cascade(int index) const
{
    static const QList<Cascaded> none;
    const int result = m_resultOf.at(index);
    return result < 0 ? none : m_results.at(result);
}

void StyleMatch::pass()
{
    using namespace StyleMatchParts;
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
    m_runs.clear();
    m_sets = {NodeSet{}};
    m_setIndex.clear();
    m_chains.clear();
    m_chainCount = 1;
    // (What gives nothing on, and what applies nothing, are the first of each.)
    m_transitions = {Transition{}};
    m_transitionMemo.clear();
    m_subjectMemo.clear();
    m_results = {QList<Cascaded>{}};

    QList<Open> open;
    for (int i = 0; i < int(nodes.size()); ++i) {
        while (!open.isEmpty() && i >= open.last().end) {
            leave(open.last());
            open.removeLast();
        }
        const HtmlTree::Node &n = nodes.at(i);
        if (n.isText())
            continue;
        const int depth = int(open.size());
        enterRun(depth, n.parent);
        Run &run = m_runs[depth];
        const int descendantChain = open.isEmpty() ? 0 : open.last().descendantChain;
        const int childSet = open.isEmpty() ? 0 : m_transitions.at(open.last().transition).childSet;
        ++m_serial;
        const Element e = element(i, run);
        const int t = transition(e, descendantChain, childSet, run);
        const Transition &tr = m_transitions.at(t);
        m_resultOf[i] = subject(e, descendantChain, childSet, run, tr.flags);

        // What it gives its later siblings.
        if (!m_flagTests.isEmpty()) {
            QVarLengthArray<int, 8> counted;
            for (const int f : tr.flags) {
                for (const int test : m_flagTests.value(f)) {
                    if (!counted.contains(test)) {
                        counted.append(test);
                        ++run.matchedOf[test];
                    }
                }
            }
        }
        run.nextSet = tr.nextSet;
        if (tr.subsequentChain >= 0)
            run.subsequentChain = tr.subsequentChain;
        for (const int a : tr.subsequent) {
            run.alive.insert(a);
            if (m_wideNode.at(a) & (1 << kSubsequent))
                run.wide.append(a);
            else
                push(a, kSubsequent, &run);
        }
        // What it gives its subtree.
        for (const int a : tr.descendants) {
            m_descAlive[a] = true;
            if (m_wideNode.at(a) & (1 << kDescendant))
                m_descWide.append(a);
            else
                push(a, kDescendant, nullptr);
        }
        open.append({n.end, t, tr.descendantChain >= 0 ? tr.descendantChain : descendantChain});
    }
    while (!open.isEmpty()) {
        leave(open.last());
        open.removeLast();
    }
    for (int d = 0; d < int(m_runs.size()); ++d)
        enterRun(d, -3); // (keeps what each run counted)
}

// The children of `node` by `combinator` made to wait, by each key they are looked up by: in
// `run`'s lists (for the later siblings), or in the subtree's.
void StyleMatch::push(int node, int combinator, Run *run)
{
    for (const int c : m_rules.nodes.at(node).children[combinator]) {
        const StyleRules::Compound &cc = m_rules.compounds.at(m_rules.nodes.at(c).compound);
        const bool final = !m_rules.nodes.at(c).outputs.isEmpty();
        for (const int k : cc.lookup) {
            if (run) {
                if (m_upperNode.at(c))
                    run->upper[k].append(c);
                if (final)
                    (cc.keyOnly ? run->keyOnly : run->finals)[k].append(c);
                continue;
            }
            if (m_upperNode.at(c))
                m_descUpper[k + 1].append(c);
            if (final)
                (cc.keyOnly ? m_descKeyOnly : m_descFinals)[k + 1].append(c);
        }
    }
}

// Undoes push(node, descendant, nullptr).
void StyleMatch::pop(int node)
{
    using namespace StyleMatchParts;
    const QList<int> &children = m_rules.nodes.at(node).children[kDescendant];
    for (qsizetype i = children.size() - 1; i >= 0; --i) {
        const int c = children[i];
        const StyleRules::Compound &cc = m_rules.compounds.at(m_rules.nodes.at(c).compound);
        const bool final = !m_rules.nodes.at(c).outputs.isEmpty();
        for (qsizetype k = cc.lookup.size() - 1; k >= 0; --k) {
            const int key = cc.lookup[k];
            if (m_upperNode.at(c))
                m_descUpper[key + 1].removeLast();
            if (final)
                (cc.keyOnly ? m_descKeyOnly : m_descFinals)[key + 1].removeLast();
        }
    }
}

void StyleMatch::enterRun(int depth, int parent)
{
    using namespace StyleMatchParts;
    if (m_runs.size() <= depth)
        m_runs.resize(depth + 1);
    Run &run = m_runs[depth];
    if (run.parent == parent)
        return;
    for (auto it = run.matchedOf.cbegin(); it != run.matchedOf.cend(); ++it)
        m_totals.insert(pair(run.parent, it.key()), it.value());
    run.parent = parent;
    run.subsequentChain = 0;
    run.nextSet = 0;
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
    const QList<int> &added = m_transitions.at(open.transition).descendants;
    for (qsizetype i = added.size() - 1; i >= 0; --i) {
        const int a = added[i];
        m_descAlive[a] = false;
        if (m_wideNode.at(a) & (1 << kDescendant))
            m_descWide.removeLast();
        else
            pop(a);
    }
}

StyleMatch::Element StyleMatch::element(int index, const Run &run) const
{
    using namespace StyleMatchParts;
    const HtmlTree::Node &n = nodes.at(index);
    Element e{index, &n, {}, &run};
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
        for (const int length : keys.lengths[StyleRules::DashMatch][folded]) {
            if (length == v.size() || (length < v.size() && v[length] == u'-'))
                add(keys.values[StyleRules::DashMatch][folded], v.left(length));
        }
        for (const int length : keys.lengths[StyleRules::Prefix][folded]) {
            if (length <= v.size())
                add(keys.values[StyleRules::Prefix][folded], v.left(length));
        }
        for (const int length : keys.lengths[StyleRules::Suffix][folded]) {
            if (length <= v.size())
                add(keys.values[StyleRules::Suffix][folded], v.right(length));
        }
    }
}

// What of an element the rules read, after `context`: its keys (those that compounds that
// lead on name, for `upperOnly`), namespace, the values of attributes that tests read, its
// position, and what :root, :empty, :link and :defined ask. Left in m_key.
void StyleMatch::signature(const Element &e, bool upperOnly, int chain, int children, int run)
{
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
        m_key << ((n.parent < 0 ? 1 : 0) | (n.end == e.index + 1 ? 2 : 0) | (link ? 4 : 0)
                  | (n.name.contains(u'-') ? 8 : 0));
    }
    if (!m_rules.readValues.isEmpty()) {
        for (const HtmlTree::Attribute &a : n.attributes) {
            if (!m_rules.readValues.contains(a.name))
                continue;
            for (const QString &s : {a.name, a.value}) {
                auto it = m_strings.constFind(s);
                if (it == m_strings.cend())
                    it = m_strings.insert(s, int(m_strings.size()));
                m_key.append(*it);
            }
        }
    }
    m_key.append(-1);
    for (const int k : e.keys) {
        if (!upperOnly || m_upperKey.at(k))
            m_key.append(k);
    }
}

int StyleMatch::transition(const Element &e, int descendantChain, int childSet, const Run &run)
{
    using namespace StyleMatchParts;
    // (An element whose position among siblings matching a list counts is like no other.)
    const bool alone = m_rules.siblingsOf;
    if (!alone) {
        signature(e, true, descendantChain, childSet, run.subsequentChain);
        if (const auto it = m_transitionMemo.constFind(m_key); it != m_transitionMemo.cend()) {
            for (const int f : m_transitions.at(*it).flags)
                m_stamp[f] = m_serial;
            return *it;
        }
    }
    NodeSet *children = childSet ? &set(childSet) : nullptr;
    NodeSet *next = run.nextSet ? &set(run.nextSet) : nullptr;
    // What waits for the key `k`, by level.
    const auto gather = [&](int k) {
        const auto add = [this](const QList<int> &list) {
            for (const int n : list) {
                // (A node that only leads on to descendants, and waits for them above
                // already, gives nothing more where it matches again.)
                if (m_downOnly.at(n) && m_descAlive.at(n))
                    continue;
                if (m_tested.at(n) != m_serial) {
                    m_tested[n] = m_serial;
                    m_byLevel[m_rules.compounds.at(m_rules.nodes.at(n).compound).level].append(n);
                }
            }
        };
        if (const Bucket *b = root(k))
            add(b->upper);
        add(m_descUpper.at(k + 1));
        for (const int w : std::as_const(m_descWide)) {
            if (const auto it = m_wide[kDescendant].constFind(pair(w, k));
                it != m_wide[kDescendant].cend())
                add(it->upper);
        }
        for (NodeSet *s : {children, next}) {
            if (!s)
                continue;
            if (const auto it = s->byKey.constFind(k); it != s->byKey.cend())
                add(it->upper);
            for (const int w : std::as_const(s->wide)) {
                const auto &wide = m_wide[int(s->combinator)];
                if (const auto it = wide.constFind(pair(w, k)); it != wide.cend())
                    add(it->upper);
            }
        }
        if (const auto it = run.upper.constFind(k); it != run.upper.cend())
            add(*it);
        for (const int w : run.wide) {
            if (const auto it = m_wide[kSubsequent].constFind(pair(w, k));
                it != m_wide[kSubsequent].cend())
                add(it->upper);
        }
    };
    gather(-1);
    for (const int k : e.keys) {
        if (m_upperKey.at(k))
            gather(k);
    }
    for (NodeSet *s : {children, next}) {
        if (s) {
            for (const int c : std::as_const(s->upper)) {
                if (m_tested.at(c) != m_serial) {
                    m_tested[c] = m_serial;
                    m_byLevel[m_rules.compounds.at(m_rules.nodes.at(c).compound).level].append(c);
                }
            }
        }
    }
    Transition t;
    QList<int> childNodes;
    QList<int> nextNodes;
    for (int level = 0; level <= m_maxLevel; ++level) {
        // (Flags found here bring what is known only by them, of higher levels.)
        for (qsizetype i = 0; i < m_byLevel.at(level).size(); ++i) {
            const int n = m_byLevel.at(level).at(i);
            const StyleRules::Node &node = m_rules.nodes.at(n);
            if (!matches(node.compound, e))
                continue;
            if (node.flag) {
                m_stamp[n] = m_serial;
                t.flags.append(n);
                if (const int k = m_flagKey.at(n); k >= 0)
                    gather(k);
            }
            if (!node.children[int(Combinator::Child)].isEmpty())
                childNodes.append(n);
            if (!node.children[int(Combinator::Next)].isEmpty())
                nextNodes.append(n);
            if (!node.children[kDescendant].isEmpty() && !m_descAlive.at(n))
                t.descendants.append(n);
            if (!node.children[kSubsequent].isEmpty() && !run.alive.contains(n))
                t.subsequent.append(n);
        }
        m_byLevel[level].clear();
    }
    t.childSet = setOf(std::move(childNodes), Combinator::Child);
    t.nextSet = setOf(std::move(nextNodes), Combinator::Next);
    std::sort(t.descendants.begin(), t.descendants.end());
    std::sort(t.subsequent.begin(), t.subsequent.end());
    if (!t.descendants.isEmpty())
        t.descendantChain = chain(0, descendantChain, t.descendants);
    if (!t.subsequent.isEmpty())
        t.subsequentChain = chain(1, run.subsequentChain, t.subsequent);
    int index = 0;
    if (t.flags.size() + t.descendants.size() + t.subsequent.size() + t.childSet + t.nextSet > 0) {
        index = int(m_transitions.size());
        m_transitions.append(std::move(t));
    }
    if (!alone)
        m_transitionMemo.insert(m_key, index);
    return index;
}

int StyleMatch::subject(
    const Element &e, int descendantChain, int childSet, const Run &run, const QList<int> &flags)
{
    using namespace StyleMatchParts;
    const bool alone = m_rules.siblingsOf;
    if (!alone) {
        signature(e, false, descendantChain, childSet, run.subsequentChain);
        if (const auto it = m_subjectMemo.constFind(m_key); it != m_subjectMemo.cend())
            return *it;
    }
    Bests best(CssDeclarations::readProperties().size());
    Touched touched;
    NodeSet *children = childSet ? &set(childSet) : nullptr;
    NodeSet *next = run.nextSet ? &set(run.nextSet) : nullptr;
    const auto test = [&](const QList<int> &list) {
        for (const int n : list) {
            // (A node looked up by several keys is tested once.)
            if (m_offered.at(n) == m_serial)
                continue;
            m_offered[n] = m_serial;
            if (matches(m_rules.nodes.at(n).compound, e))
                offer(n, best, touched);
        }
    };
    const auto bucket = [&](const Bucket &b) {
        for (const Cascaded &c : b.keyOnly)
            offer(c, best, touched);
        test(b.finals);
    };
    const auto gather = [&](int k) {
        if (const Bucket *b = root(k))
            bucket(*b);
        for (const int n : m_descKeyOnly.at(k + 1))
            offer(n, best, touched);
        test(m_descFinals.at(k + 1));
        for (const int w : std::as_const(m_descWide)) {
            if (const auto it = m_wide[kDescendant].constFind(pair(w, k));
                it != m_wide[kDescendant].cend())
                bucket(*it);
        }
        for (NodeSet *s : {children, next}) {
            if (!s)
                continue;
            if (const auto it = s->byKey.constFind(k); it != s->byKey.cend())
                bucket(*it);
            for (const int w : std::as_const(s->wide)) {
                const auto &wide = m_wide[int(s->combinator)];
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
            if (const auto it = m_wide[kSubsequent].constFind(pair(w, k));
                it != m_wide[kSubsequent].cend())
                bucket(*it);
        }
    };
    gather(-1);
    for (const int k : e.keys)
        gather(k);
    for (NodeSet *s : {children, next}) {
        if (s)
            test(s->finals);
    }
    // What is known only by the element's flags (a node under two of them is offered twice,
    // to the same effect).
    for (const int f : flags) {
        if (const int k = m_flagKey.at(f); k >= 0)
            gather(k);
    }
    int index = 0;
    if (!touched.isEmpty()) {
        index = int(m_results.size());
        m_results.append(gathered(best, touched));
    }
    if (!alone)
        m_subjectMemo.insert(m_key, index);
    return index;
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
    if (c.tag >= 0 && !has(c.tag))
        return false;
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
    const auto nth = [&t](int index) {
        return index >= 1 && t.nth.matches(index);
    };
    const Position p = m_rules.structural ? m_positions.at(e.index) : Position{};
    switch (t.kind) {
    case Test::Kind::Attribute:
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
        return n.end == e.index + 1;
    case Test::Kind::Link:
        return (n.name == u"a" || n.name == u"area") && n.ns == HtmlTree::Namespace::Html
               && n.hasAttribute(QLatin1StringView("href"));
    case Test::Kind::Defined:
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
        return nth(p.count - p.index + 1);
    case Test::Kind::NthOfType:
        return nth(p.typeIndex);
    case Test::Kind::NthLastOfType:
        return nth(p.typeCount - p.typeIndex + 1);
    case Test::Kind::NthChildOf:
        return stamped(t.flags) && nth(e.run->matchedOf.value(test) + 1);
    case Test::Kind::NthLastChildOf:
        return stamped(t.flags)
               && nth(m_previousTotals.value(pair(n.parent, test)) - e.run->matchedOf.value(test));
    case Test::Kind::Is:
    case Test::Kind::Not: {
        const bool any
            = stamped(t.flags) || std::any_of(t.compounds.cbegin(), t.compounds.cend(), [&](int c) {
                  return matches(c, e);
              });
        return any == (t.kind == Test::Kind::Is);
    }
    }
    return false;
}

void StyleMatch::offer(int node, Bests &best, Touched &touched) const
{
    for (const int o : m_rules.nodes.at(node).outputs) {
        const StyleRules::Output &out = m_rules.outputs.at(o);
        for (const StyleRules::Applied &a : out.declarations) {
            const quint64 high = a.important ? Important | m_layerImportant.at(out.layer)
                                             : m_layerNormal.at(out.layer);
            offer({a.property, {high | out.specificity, a.order}, &a.value}, best, touched);
        }
    }
}

void StyleMatch::offer(const Cascaded &c, Bests &best, Touched &touched)
{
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
    if (m_upperNode.at(node))
        b.upper.append(node);
    if (!n.outputs.isEmpty())
        (m_rules.compounds.at(n.compound).keyOnly ? b.keyOnlyNodes : b.finals).append(node);
}

void StyleMatch::finishBucket(Bucket &b) const
{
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
    s.indexed = true;
    // Members with many children are looked up in their own index (m_wide); the children
    // of the others, where they are few, are each tried where the set waits, with no index
    // to make; else indexed by key here.
    const int combinator = int(s.combinator);
    QList<int> narrow;
    for (const int n : std::as_const(s.nodes)) {
        if (m_wideNode.at(n) & (1 << combinator))
            s.wide.append(n);
        else
            narrow += m_rules.nodes.at(n).children[combinator];
    }
    if (narrow.size() <= SmallSet) {
        for (const int c : std::as_const(narrow)) {
            if (m_upperNode.at(c))
                s.upper.append(c);
            if (!m_rules.nodes.at(c).outputs.isEmpty())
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

int StyleMatch::setOf(QList<int> members, StyleRules::Combinator combinator)
{
    if (members.isEmpty())
        return 0;
    std::sort(members.begin(), members.end());
    members.prepend(int(combinator));
    if (const auto it = m_setIndex.constFind(members); it != m_setIndex.cend())
        return *it;
    const int id = int(m_sets.size());
    NodeSet s;
    s.nodes = members.mid(1);
    s.combinator = combinator;
    m_sets.append(std::move(s));
    m_setIndex.insert(members, id);
    return id;
}

int StyleMatch::chain(int kind, int parent, QList<int> added)
{
    added.prepend(parent);
    added.prepend(kind);
    if (const auto it = m_chains.constFind(added); it != m_chains.cend())
        return *it;
    const int id = m_chainCount++;
    m_chains.insert(added, id);
    return id;
}
