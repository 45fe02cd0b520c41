#pragma once

#include "platform/page/style/stylerules.h"
#include "platform/page/tree/htmltree.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QVarLengthArray>

// What the rules of a page's sheets (StyleRules) give each element of one tree, found in one
// pass over the tree in document order, as an automaton reads it: where an element matches
// a compound of a selector, the compounds after it wait where their combinator reaches (in
// its subtree, among its children, at its next sibling, among its later siblings), each
// looked up by one key, so that an element looks only at what waits for one of its keys.
//
// Elements that stand alike share their answer: what waits for an element is named by
// numbers (equal numbers, equal contents), and an element with the numbers and the features
// (keys, attribute values, positions that selectors read) of one seen before takes its
// answer. Where the compounds that lead on read fewer keys than those that end a selector,
// the way on is shared by what those compounds read alone.
class StyleMatch
{
public:
    // Where a declaration stands in the cascade: importance, the style attribute, the layer,
    // specificity (high), then order.
    struct Rank
    {
        quint64 high = 0;
        quint32 order = 0;
        bool operator<(const Rank &o) const
        {
            return high < o.high || (high == o.high && order < o.order);
        }
    };
    static constexpr quint64 Important = quint64(1) << 63;
    static constexpr quint64 StyleAttribute = quint64(1) << 62;

    struct Cascaded
    {
        int property;
        Rank rank;
        const CssDeclarations::Value *value; // in the rules
    };

    StyleMatch(const StyleRules &rules, const HtmlTree &tree);

    // The tree's nodes, shared, so that the answers are known to be for them: while they are
    // held, no other tree's nodes can lie where they do. Read only (a write would copy them).
    const QList<HtmlTree::Node> nodes;

    // The sheets' declarations that apply to the element at `index`, each property once.
    const QList<Cascaded> &cascade(int index) const;

private:
    struct Bucket
    {
        QList<int> upper;  // nodes that lead on or flag
        QList<int> finals; // nodes that end selectors, to be tested
        QList<int> keyOnlyNodes;
        QList<Cascaded> keyOnly; // what the nodes that ask only the key give, together
    };
    struct NodeSet
    {
        QList<int> nodes;
        StyleRules::Combinator combinator;
        bool indexed = false;
        // Its members' children: where few, tried one by one (those that lead on or flag,
        // those that end selectors); else by key; those of members with many, in m_wide.
        QList<int> upper;
        QList<int> finals;
        QHash<int, Bucket> byKey;
        QList<int> wide;
    };
    // What an element gives on, found from what waits for it and what it is.
    struct Transition
    {
        QList<int> flags;
        QList<int> descendants; // nodes whose descendant children now wait in its subtree
        QList<int> subsequent;  // … among its later siblings
        int childSet = 0;       // nodes whose child children wait at its children
        int nextSet = 0;        // … at its next sibling
        // The numbers of what waits in its subtree and among its later siblings, -1 where it
        // adds nothing.
        int descendantChain = -1;
        int subsequentChain = -1;
    };
    // The children of one element, as they are read.
    struct Run
    {
        int parent = -2;
        int subsequentChain = 0;
        int nextSet = 0;
        QHash<int, QList<int>> upper; // by key, of what the siblings before made wait
        QHash<int, QList<int>> finals;
        QHash<int, QList<int>> keyOnly;
        QList<int> wide;
        QSet<int> alive;
        QHash<int, int> matchedOf; // :nth-(last-)child(… of S) test: siblings matching S
    };
    struct Open
    {
        int end;
        int transition;
        int descendantChain;
    };
    struct Position
    {
        int index = 0; // among the element siblings, from 1
        int count = 0;
        int typeIndex = 0;
        int typeCount = 0;
    };
    struct Element
    {
        int index;
        const HtmlTree::Node *node;
        QVarLengthArray<int, 16> keys; // sorted
        const Run *run;
    };
    struct Best
    {
        Rank rank;
        const CssDeclarations::Value *value = nullptr;
    };
    using Bests = QVarLengthArray<Best, 64>;
    using Touched = QVarLengthArray<int, 64>;

    void pass();
    void enterRun(int depth, int parent);
    void leave(const Open &open);
    Element element(int index, const Run &run) const;
    void attributeKeys(const HtmlTree::Attribute &a, Element &e) const;
    // The memo key of an element in its context in m_key.
    void signature(const Element &e, bool upperOnly, int chain, int children, int run);
    int transition(const Element &e, int descendantChain, int childSet, const Run &run);
    int subject(const Element &e,
                int descendantChain,
                int childSet,
                const Run &run,
                const QList<int> &flags);

    bool matches(int compound, const Element &e) const;
    bool matchesNow(int compound, const Element &e) const;
    bool holds(int test, const Element &e) const;
    bool stamped(const QList<int> &flags) const;

    void offer(int node, Bests &best, Touched &touched) const;
    static void offer(const Cascaded &c, Bests &best, Touched &touched);
    static QList<Cascaded> gathered(const Bests &best, const Touched &touched);
    // Calls `f` with each key `node` is looked up by.
    template<typename F>
    void forEachKey(int node, F f) const
    {
        for (const int k : m_rules.compounds.at(m_rules.nodes.at(node).compound).lookup)
            f(k);
    }
    void push(int node, int combinator, Run *run);
    void pop(int node);
    void bucketAdd(Bucket &b, int node) const;
    const Bucket *root(int key) const
    {
        const int at = m_rootOf.at(key + 1);
        return at < 0 ? nullptr : &m_roots.at(at);
    }
    void finishBucket(Bucket &b) const;
    NodeSet &set(int id);
    int setOf(QList<int> nodes, StyleRules::Combinator combinator);
    int chain(int kind, int parent, QList<int> added);

    const StyleRules &m_rules;
    // Of the rules, for this matching.
    QList<bool> m_upperNode; // it leads on (has children) or flags
    QList<bool> m_downOnly;  // it flags nothing and leads on only to descendants
    QList<bool> m_upperKey;  // a compound of an upper node names it
    QList<int> m_rootOf;     // per key + 1: its bucket in m_roots, or -1
    QList<Bucket> m_roots;
    QHash<quint64, Bucket> m_wide[StyleRules::Combinators]; // (wide node, key)
    QList<quint8> m_wideNode;                               // bit per combinator
    QHash<int, QList<int>> m_flagTests; // flag node -> the "of S" tests it counts for
    QList<int> m_flagKey;               // per node: the key it flags by, or -1
    QList<quint64> m_layerNormal;       // per layer, its rank bits
    QList<quint64> m_layerImportant;
    int m_maxLevel = 0;

    // Of the tree.
    QList<Position> m_positions;
    QList<int> m_resultOf; // per node: its cascade in m_results; -1 for text
    QList<QList<Cascaded>> m_results;

    // While a pass goes.
    QList<int> m_stamp;   // per rule node: the element it flags
    QList<int> m_tested;  // per rule node: the element it was last tested on (leading on)
    QList<int> m_offered; // … (ending a selector)
    // Per compound: the element it was last matched on, and the answer.
    mutable QList<int> m_matchedOn;
    mutable QList<bool> m_matched;
    QList<QList<int>> m_byLevel;
    QList<int> m_key; // a memo key being made
    int m_serial = 0;
    QList<QList<int>> m_descUpper; // by key + 1
    QList<QList<int>> m_descFinals;
    QList<QList<int>> m_descKeyOnly;
    QList<int> m_descWide;
    QList<bool> m_descAlive;
    QList<Run> m_runs; // by depth
    QList<NodeSet> m_sets;
    QHash<QList<int>, int> m_setIndex;
    QHash<QList<int>, int> m_chains;
    int m_chainCount = 1;
    QList<Transition> m_transitions;
    QHash<QList<int>, int> m_transitionMemo;
    QHash<QList<int>, int> m_subjectMemo;
    QHash<QString, int> m_strings;        // attribute names and values, numbered
    QHash<quint64, int> m_totals;         // (parent + 1, test): children matching S
    QHash<quint64, int> m_previousTotals; // … as the pass before found them
};
