#pragma once

#include "platform/page/style/stylerules.h"
#include "platform/page/tree/htmltree.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QVarLengthArray>

#include <memory>
#include <span>
#include <vector>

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

    struct Shared;
    // With `shared` of a matcher of the same rules where there is one: what is made of the
    // rules alone is then not made again.
    StyleMatch(const StyleRules &rules,
               const HtmlTree &tree,
               std::shared_ptr<Shared> shared = nullptr);
    const std::shared_ptr<Shared> &shared() const { return m_shared; }

    // The tree's nodes, shared, so that the answers are known to be for them: while they are
    // held, no other tree's nodes can lie where they do. Read only (a write would copy them).
    const QList<HtmlTree::Node> nodes;

    // The sheets' declarations that apply to the element at `index`, each property once.
    const QList<Cascaded> &cascade(int index) const;

private:
    // A node that ends selectors, with what testing it reads, in one place.
    struct FinalNode
    {
        int node;
        int compound;
        int offersFrom; // its offers, in Shared::offers
        int offersTo;
        quint64 left = 0; // the properties it and the finals after it give, a bit each
        Rank top;         // the highest rank of its offers
    };
    struct Bucket
    {
        QList<int> upper;        // nodes that lead on or flag
        qsizetype downOnly = 0;  // the first of them lead on only to descendants
        QList<FinalNode> finals; // to be tested, the highest ranked first
        QList<int> keyOnlyNodes;
        QList<Cascaded> keyOnly; // what the nodes that ask only the key give, together
    };
    struct NodeSet
    {
        QList<int> nodes;
        StyleRules::Combinator combinator;
        bool indexed = false;
        // Its members' children: where few, tried one by one (those that lead on or flag,
        // those that end selectors); else by key; those of members with many, in Shared::wide.
        QList<int> upper;
        QList<int> finals;
        QHash<int, Bucket> byKey;
        QList<int> wide;
    };
    // What an element gives on, found from what waits for it and what it is.
    // Its lists lie end to end in m_transitionItems (in m_scratchItems for one of
    // m_scratch): the nodes it flags, from `flags`; the nodes whose descendant children now
    // wait in its subtree, from `descendants`; those whose subsequent children wait among its
    // later siblings, from `subsequent` to `end`.
    struct Transition
    {
        int flags = 0;
        int descendants = 0;
        int subsequent = 0;
        int end = 0;
        int childSet = 0; // nodes whose child children wait at its children
        int nextSet = 0;  // … at its next sibling
        // The numbers of what waits in its subtree and among its later siblings, -1 where it
        // adds nothing.
        int descendantChain = -1;
        int subsequentChain = -1;
        bool scratch = false;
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
        bool holdsElements; // else what it gives its subtree was not made to wait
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
    // Answers by lists of numbers, the lists kept end to end in one array (no list of its
    // own per key, and no rehash of lists as it grows).
    struct Memo
    {
        struct Slot
        {
            quint64 hash = 0;
            int at = -1; // in store; -1: free
            int size = 0;
            int value = 0;
        };
        QList<Slot> slots;
        QList<int> store;
        qsizetype used = 0;
        // Where kept only from a key's second sight (most keys of a deep page are seen
        // once): a bit per hash of the keys seen.
        QList<quint64> seen;
        static quint64 hashOf(const QList<int> &key);
        // The answer for `key`, or -1.
        int find(const QList<int> &key, quint64 hash) const;
        void insert(const QList<int> &key, quint64 hash, int value);
        // Whether `hash` was noted before; notes it.
        bool seenBefore(quint64 hash);
        // Inserts it if it took more than a few rules to find (`cost`) or its hash was seen
        // before; else notes it.
        void offer(const QList<int> &key, quint64 hash, int value, int cost);
        void place(const Slot &slot);
        void clear(qsizetype seenBits = 0);
    };
    struct Best
    {
        Rank rank;
        const CssDeclarations::Value *value = nullptr;
    };
    using Bests = QVarLengthArray<Best, 64>;
    using Touched = QVarLengthArray<int, 64>;

    // A transition: kept (from 0), or of m_scratch (from -1 down).
    const Transition &transitionAt(int t) const
    {
        return t < 0 ? m_scratch.at(-1 - t) : m_transitions.at(t);
    }
    std::span<const int> items(const Transition &t, int from, int to) const
    {
        const QList<int> &in = t.scratch ? m_scratchItems : m_transitionItems;
        return {in.constData() + from, size_t(to - from)};
    }
    std::span<const int> flagsOf(const Transition &t) const
    {
        return items(t, t.flags, t.descendants);
    }
    std::span<const int> descendantsOf(const Transition &t) const
    {
        return items(t, t.descendants, t.subsequent);
    }
    std::span<const int> subsequentOf(const Transition &t) const
    {
        return items(t, t.subsequent, t.end);
    }

    // The values of one attribute's *= selectors (as written, or in ASCII lower case), as
    // one automaton that finds every one of them in a value in one reading of it.
    struct Substrings
    {
        QHash<quint64, int> next;  // (state, character) -> state; 0 is the start
        QList<int> fail;           // per state: the state of its longest proper end
        QList<int> key;            // per state: the key of the value it spells, or -1
        QList<int> output;         // per state: the nearest along `fail` that spells one, or 0
        mutable QList<int> seenOn; // per state: the reading it was last found in
        int step(int state, char16_t c) const;
    };
    void prepareSubstrings();
    // Adds the keys of the values `s` finds in `v` to `e`, each once.
    void substringKeys(const Substrings &s, QStringView v, Element &e) const;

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
                std::span<const int> flags);

    // Whether a count of siblings that match a list (:nth-child(… of S)) reads other than
    // none for the element: then it is like no other.
    bool counted(const Element &e) const;
    bool matches(int compound, const Element &e) const;
    bool matchesNow(int compound, const Element &e) const;
    bool holds(int test, const Element &e) const;
    bool stamped(const QList<int> &flags) const;
    int levelOf(int node) const
    {
        return m_rules.compounds.at(m_rules.nodes.at(node).compound).level;
    }

    void offer(int node, Bests &best, Touched &touched) const;
    // Whether every declaration `node` gives is already held at a higher rank.
    bool outranked(int node, const Bests &best) const;
    bool outranked(int offersFrom, int offersTo, const Bests &best) const;
    // Whether each of `properties` is held at `rank` or above.
    static bool held(quint64 properties, Rank rank, const Bests &best);
    void prepareOffers();
    static void offer(const Cascaded &c, Bests &best, Touched &touched);
    static QList<Cascaded> gathered(const Bests &best, const Touched &touched);
    // Calls `f` with each key `node` is looked up by.
    template<typename F>
    void forEachKey(int node, F f) const
    {
        for (const int k : m_rules.compounds.at(m_rules.nodes.at(node).compound).lookup)
            f(k);
    }
    enum Lookup : quint8 {
        RootUpper = 1, // a root that leads on or flags
        RootFinal = 2, // a root that ends a selector
        ChildUpper = 4,
        ChildFinal = 8,
        Upper = RootUpper | ChildUpper,
        Final = RootFinal | ChildFinal,
    };
    bool lookedUp(int key, int what) const { return m_shared->lookupOf.at(key + 1) & what; }
    // A descendant child of a rule node, by one key it is looked up by.
    struct Wait
    {
        int child;
        int list; // the key + 1
        int kind; // its final kind; -1 where it ends no selector
        bool upper;
        bool keyOnly;
        bool firstKey; // the first of its keys
        bool lastKey;
    };
    void prepareWaits();
    void push(int node, int combinator, Run *run);
    void pop(int node);
    void bucketAdd(Bucket &b, int node) const;
    const Bucket *root(int key) const
    {
        const int at = m_shared->rootOf.at(key + 1);
        return at < 0 ? nullptr : &m_shared->roots.at(at);
    }
    void finishBucket(Bucket &b) const;
    // Counts the root `node` as waiting above (`change` 1) or no longer (-1) in its buckets.
    void rootAlive(int node, int change);
    NodeSet &set(int id);
    int setOf(const QList<int> &nodes, StyleRules::Combinator combinator);
    int chain(int kind, int parent, const QList<int> &added);

public:
    // What the matcher makes of the rules alone, the same for every tree.
    struct Shared
    {
        QList<bool> upperNode; // it leads on (has children) or flags
        QList<bool> downOnly;  // it flags nothing and leads on only to descendants
        QList<bool> upperKey;  // a compound of an upper node names it
        // Per key + 1: what is looked up by it, as bits of Lookup (what waits for a key no
        // such node is looked up by is not looked at).
        QList<quint8> lookupOf;
        QList<int> rootOf; // per key + 1: its bucket in roots, or -1
        QList<Bucket> roots;
        QHash<quint64, Bucket> wide[StyleRules::Combinators]; // (wide node, key)
        QList<quint8> wideNode;                               // bit per combinator
        QHash<int, QList<int>> flagTests; // flag node -> the "of S" tests it counts for
        QList<int> flagKey;               // per node: the key it flags by, or -1
        QList<quint64> layerNormal;       // per layer, its rank bits
        QList<quint64> layerImportant;
        // Per rule node, what it offers where it ends a selector (from offersAt[node] to
        // offersAt[node + 1]), in one array, and the highest rank among it.
        QList<Cascaded> offers;
        QList<int> offersAt;
        QList<Rank> topRank;
        // Per rule node that ends a selector: its kind, one for nodes of one compound that
        // give the same declarations, which add nothing to each other where they wait
        // together.
        QList<int> finalKind;
        int kindCount = 0;
        QList<Wait> waits;  // per rule node, its descendant children's, from waitsAt[node]
        QList<int> waitsAt; // to waitsAt[node + 1]
        int maxLevel = 0;
        QHash<QString, Substrings> substrings[2]; // by attribute name; as written, folded
        // (One count for the matchers that share it: the readings a state was last found
        // in are then never those of another's.)
        int reading = 0;
    };

private:
    void prepare();

    const StyleRules &m_rules;
    // Made by the first matcher of the rules and shared by the others (one at a time).
    std::shared_ptr<Shared> m_shared;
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
    // What is to be tried at an element, by level (a plain vector: appended to most of all).
    std::vector<std::vector<int>> m_byLevel;
    QList<int> m_key; // a memo key being made
    quint64 m_keyHash = 0;
    QList<int> m_list; // a set's or chain's key being made
    int m_serial = 0;
    QList<QList<int>> m_descUpper; // by key + 1
    QList<QList<int>> m_descFinals;
    QList<QList<int>> m_descKeyOnly;
    QList<int> m_descWide;
    QList<bool> m_descAlive;
    QList<int> m_rootsAlive;     // per root bucket: how many of its first (downOnly) wait above
    QList<int> m_descFinalKinds; // per final kind: how many wait in the subtree
    QList<Run> m_runs;           // by depth
    QList<NodeSet> m_sets;
    Memo m_setIndex;
    Memo m_chains;
    int m_chainCount = 1;
    QList<Transition> m_transitions;
    QList<int> m_transitionItems;
    // Transitions not kept (their key seen once so far), each while its element is open.
    QList<Transition> m_scratch;
    QList<int> m_scratchItems;
    QList<int> m_newFlags; // of a transition being made
    QList<int> m_newDescendants;
    QList<int> m_newSubsequent;
    QList<int> m_childNodes; // … whose child children wait at its children
    QList<int> m_nextNodes;  // … whose next children wait at its next sibling
    Memo m_transitionMemo;
    Memo m_subjectMemo;
    QHash<QString, int> m_strings;        // attribute names and values, numbered
    QHash<quint64, int> m_totals;         // (parent + 1, test): children matching S
    QHash<quint64, int> m_previousTotals; // … as the pass before found them
    QList<bool> m_counted;                // per parent + 1: some of its children counted
    QList<bool> m_previousCounted;
};
