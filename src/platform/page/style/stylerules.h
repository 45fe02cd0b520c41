#pragma once

#include "platform/page/style/declarations.h"
#include "platform/page/style/selectors.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// The rules of a page's sheets, ready to be matched (StyleMatch): every selector read from
// the left as a path of compounds in one tree, where selectors that begin alike share their
// first steps, and each compound looked up by one of its names (a "key"). Selectors inside
// :is(), :not() and "of S" are paths of the same tree whose ends mark the element ("flags").
// Equal selectors in one layer are kept once, with the declaration of each property that
// wins among theirs. Any number of rules is kept.
class StyleRules
{
public:
    using Combinator = CssSelectors::Combinator;
    static constexpr int Combinators = 4;

    struct Applied
    {
        int property;
        bool important;
        quint32 order;
        CssDeclarations::Value value;
    };

    // What a selector (in one layer, of one specificity) gives the elements it matches.
    struct Output
    {
        quint32 specificity = 0;
        int layer = 0;
        QList<Applied> declarations; // each property once: the one that wins among them
        int next = -1;               // the next output of its node
    };

    struct Test
    {
        enum class Kind : quint8 {
            Attribute,
            Root,
            Empty,
            Link,
            Defined,
            FirstChild,
            LastChild,
            OnlyChild,
            FirstOfType,
            LastOfType,
            OnlyOfType,
            NthChild,
            NthLastChild,
            NthOfType,
            NthLastOfType,
            NthChildOf,     // flags: the list's ends
            NthLastChildOf, // flags: the list's ends
            Is,             // flags: the list's ends
            Not,            // flags: the list's ends
        };
        Kind kind = Kind::Root;
        CssSelectors::Attribute attribute;
        // Its value matched without regard to ASCII case on HTML elements (HTML's attributes
        // such as "type" whose values are compared so).
        bool htmlCaseInsensitive = false;
        CssSelectors::Nth nth;
        // The items of its list: those of one compound matched in place (:is(p, .a)), the
        // others as the flags of their ends (sorted).
        QList<int> compounds;
        QList<int> flags;
    };

    // (The small members first: a sheet of many rules makes many, each written to new
    // memory.)
    struct Compound
    {
        int tag = -1; // a key; -1 for any
        int id = -1;
        // Compounds with flags of other compounds in them come after those (0: none).
        int level = 0;
        CssSelectors::Namespace ns = CssSelectors::Namespace::Any;
        bool keyOnly = false; // it asks nothing but its one key
        QList<int> classes;   // keys, sorted, each once
        QList<int> tests;     // into tests
        QList<int> keys;      // every key it names
        // What it is looked up by: one of its keys; or, for one known only by an :is() (or
        // "of S") list, the keys of the list's flags; -1 for any element.
        QList<int> lookup;
    };

    // (No list of its own: a sheet of many rules makes many nodes, each written to new
    // memory. Its children and outputs are chained through the nodes and outputs, in the
    // order they were added.)
    struct Node
    {
        int parent = -1; // -1: a selector's first compound
        int compound = -1;
        int next = -1; // the next child of its parent by the same combinator
        int firstChild[Combinators]{-1, -1, -1, -1}; // by the combinator to them
        int lastChild[Combinators]{-1, -1, -1, -1};
        int firstOutput = -1;
        int lastOutput = -1;
        // How it stands to the element its parent matched (for a child, unused at the top).
        Combinator combinator = Combinator::Descendant;
        bool flag = false; // the end of a selector in a list of :is(), :not(), "of S"
    };

    QList<Node> nodes;
    QList<Compound> compounds;
    QList<Test> tests;
    QList<Output> outputs;
    QList<int> roots; // nodes without a parent

    bool hasChildren(int node, int combinator) const
    {
        return nodes.at(node).firstChild[combinator] >= 0;
    }
    bool ends(int node) const { return nodes.at(node).firstOutput >= 0; }
    // Calls `f` with each child of `node` by `combinator`, in the order they were added.
    template<typename F>
    void forEachChild(int node, int combinator, F f) const
    {
        for (int c = nodes.at(node).firstChild[combinator]; c >= 0; c = nodes.at(c).next)
            f(c);
    }
    // Calls `f` with each output of `node`, in the order they were added.
    template<typename F>
    void forEachOutput(int node, F f) const
    {
        for (int o = nodes.at(node).firstOutput; o >= 0; o = outputs.at(o).next)
            f(outputs.at(o));
    }

    // Keys: tags (lower case), classes, ids, attribute selectors, the flags that compounds
    // known only by an :is() list are looked up by; one numbering for all.
    QHash<QString, int> tagKeys;
    QHash<QString, int> classKeys;
    QHash<QString, int> idKeys;
    enum ValueOp { Equals, Includes, DashMatch, Prefix, Suffix, Substring, ValueOps };
    struct AttributeKeys
    {
        int name = -1; // [name]; also what a test of a value no key says is looked up by
        // The values' keys by operator, as written [0] and in ASCII lower case [1]. (Those
        // of *= are found in an element's value all at once, as StyleMatch reads them.)
        QHash<QString, int> values[ValueOps][2];
        // The lengths of the values of |=, ^= and $= (sorted, each once): an element's value
        // is looked up only in those lengths.
        QList<int> lengths[ValueOps][2];
        bool folded = false; // a key of a value in lower case
    };
    QHash<QString, AttributeKeys> attributes; // by name, in lower case
    QHash<int, int> flagKeys;                 // flag node -> its key
    int keyCount = 0;
    // Attribute names whose values tests read beyond what the keys say.
    QSet<QString> readValues;
    bool structural = false; // tests of positions among siblings
    bool facts = false;      // :root, :empty, :link, :defined
    bool siblingsOf = false; // :nth-child(… of S)
    // Passes over a tree that :nth-last-child(… of S) needs (S inside S inside …).
    int passes = 1;

    // Layers, as a tree: 0 is the sheets' own (unlayered) rules; each layer's sub-layers
    // in the order they were first declared.
    struct Layer
    {
        int parent = -1;
        QHash<QString, int> named;
        QList<int> children;
    };
    QList<Layer> layers{Layer{}};
    int layer(int parent, const QString &name);
    int anonymousLayer(int parent);

    quint32 order = 0; // declarations read so far

    // Adds a rule of `block` (its first declaration of order `firstOrder`) for `selector`.
    void add(const CssSelectors::Complex &selector,
             int layer,
             const QList<CssDeclarations::Declaration> &block,
             quint32 firstOrder);
    bool isEmpty() const { return outputs.isEmpty(); }
    // Room for the rules of a sheet of `count` rules (of `selectors` selectors in all) more,
    // made once.
    void reserve(qsizetype count, qsizetype selectors);

private:
    int key(QHash<QString, int> &map, QStringView name);
    int newKey();
    // The key an attribute test is looked up by, and whether it says all the test asks.
    std::pair<int, bool> attributeKey(const Test &t);
    // The node of the complex selector's end, or -1 when it matches nothing.
    int complex(const CssSelectors::Complex &selector, int lastOfDepth);
    // A compound's index, or -1 when it matches nothing.
    int compound(const CssSelectors::Compound &c, int lastOfDepth);
    // The ends of a list's selectors that can match (sorted, each once).
    QList<int> flagsOf(const QList<CssSelectors::Complex> &list, int lastOfDepth);
    int test(Test t);
    int node(int parent, Combinator combinator, int compound);

    struct Triple
    {
        qint64 a;
        qint64 b;
        qint64 c;
        bool operator==(const Triple &o) const = default;
        friend size_t qHash(const Triple &t, size_t seed = 0)
        {
            return qHashMulti(seed, t.a, t.b, t.c);
        }
    };

    QList<int> m_keyUse; // per key: the compounds looked up by it
    // Compounds and tests by a hash of what they ask (sameAsks() tells those of one apart).
    QMultiHash<size_t, int> m_compoundIndex;
    QMultiHash<size_t, int> m_testIndex;
    QHash<Triple, int> m_nodeIndex;   // parent, combinator, compound
    QHash<Triple, int> m_outputIndex; // node, layer, specificity
};

Q_DECLARE_TYPEINFO(StyleRules::Node, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(StyleRules::Compound, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(StyleRules::Test, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(StyleRules::Output, Q_RELOCATABLE_TYPE);
