#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <span>
#include <vector>

namespace HtmlGuard {
struct Guarded;
}

// A page as a browser's HTML5 parser reads it: its elements with their attributes and its
// text, entities decoded, the parser's repairs made (implied and misnested elements, tables,
// comments and stray '<' as a browser takes them). Read once; what the page shows is written
// from it. The parser is kept to this one file, so that it can be replaced.
class HtmlTree
{
public:
    enum class Namespace : quint8 { Html, Svg, MathMl };

    struct Attribute
    {
        QString name; // in lower case
        QString value;
    };

    // A node's attributes, in order, held by the tree (as long as it lives).
    class Attributes
    {
    public:
        const Attribute *begin() const { return m_first; }
        const Attribute *end() const { return m_first + m_count; }
        const Attribute *cbegin() const { return begin(); }
        const Attribute *cend() const { return end(); }
        qsizetype size() const { return m_count; }
        bool isEmpty() const { return m_count == 0; }
        const Attribute &last() const { return m_first[m_count - 1]; }

    private:
        friend class HtmlTree;
        const Attribute *m_first = nullptr;
        int m_count = 0;
    };

    struct Node
    {
        QString name;     // an element's, in lower case; empty for text
        QStringView text; // a text's characters (held by the tree, as long as it lives)
        Attributes attributes;
        // The index after the node's last descendant: a node's descendants follow it.
        int end = 0;
        // The index of the element that holds it; -1 at the top of the document.
        int parent = -1;
        // The innermost of the elements the guard left out around it (a link of
        // leftOutLinks()), or -1.
        int leftOut = -1;
        Namespace ns = Namespace::Html;

        bool isText() const { return name.isEmpty(); }
        // The attribute's value; null when the element has none of that name.
        QString attribute(QLatin1StringView attributeName) const;
        bool hasAttribute(QLatin1StringView attributeName) const;
    };

    // A link of a chain of elements the guard left out: `element`, a node of leftOutTree() (-1
    // for one that stood nowhere the page shows), in the chain `outer` (-1 when none is around).
    struct LeftOutLink
    {
        int element;
        int outer;
    };

    // Reads `html` (what the parser may hold at once bounded first: HtmlGuard). A template's
    // content and comments are left out.
    static HtmlTree parse(const QString &html);

    // In document order.
    const QList<Node> &nodes() const { return m_nodes; }
    // The deepest an element lies (the document's elements lie at 1).
    int depth() const;
    // Whether the page is read in quirks mode (no doctype, or an old one): a browser then
    // lays some things out as old browsers did.
    bool quirksMode() const { return m_quirks; }

    // The elements the guard left out for its bounds, each holding nothing, where they stood
    // among the elements of this tree around them (those alone): what the page's style says of
    // them, and so whether they hide what they held, is asked of this tree.
    const HtmlTree &leftOutTree() const;
    const QList<LeftOutLink> &leftOutLinks() const { return m_leftOutLinks; }

private:
    // Where the mark of an element left out stood: its parent, and the node it came before.
    struct LeftOutPlace
    {
        int leftOut;
        int parent;
        int before;
    };
    void setLeftOut(const HtmlGuard::Guarded &page, const std::vector<LeftOutPlace> &places);
    // `attributes` kept in the tree's own list, which has room for them.
    Attributes kept(std::span<const Attribute> attributes);

    QList<Node> m_nodes;
    // The characters of all the texts, end to end, and all the attributes: one list each, not
    // one for each node. Made at their size, never grown: the nodes point into them.
    QString m_text;
    QList<Attribute> m_attributes;
    bool m_quirks = false;
    QList<LeftOutLink> m_leftOutLinks;
    std::shared_ptr<const HtmlTree> m_leftOutTree;
};

// Nodes grow in lists of tens of thousands: moved as bytes.
Q_DECLARE_TYPEINFO(HtmlTree::Attribute, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(HtmlTree::Node, Q_RELOCATABLE_TYPE);
