#include "platform/page/tree/htmltree.h"

#include "platform/page/guard/htmlguard.h"

#include <gumbo.h>

#include <array>
#include <vector>

namespace {

QString gumboTagName(const GumboElement &element)
{
    // The names the parser knows, made once.
    static const auto known = [] {
        std::array<QString, GUMBO_TAG_LAST> names;
        for (int tag = 0; tag < GUMBO_TAG_LAST; ++tag)
            names[size_t(tag)] = QString::fromLatin1(gumbo_normalized_tagname(GumboTag(tag)));
        return names;
    }();
    if (element.tag != GUMBO_TAG_UNKNOWN && element.tag < GUMBO_TAG_LAST)
        return known[size_t(element.tag)];
    GumboStringPiece original = element.original_tag;
    gumbo_tag_from_original_text(&original);
    const QString name = QString::fromUtf8(original.data, qsizetype(original.length)).toLower();
    // An element the parser made itself has no text of its own.
    return name.isEmpty() ? QStringLiteral("span") : name;
}

HtmlTree::Namespace gumboNamespace(GumboNamespaceEnum ns)
{
    switch (ns) {
    case GUMBO_NAMESPACE_SVG:
        return HtmlTree::Namespace::Svg;
    case GUMBO_NAMESPACE_MATHML:
        return HtmlTree::Namespace::MathMl;
    case GUMBO_NAMESPACE_HTML:
        break;
    }
    return HtmlTree::Namespace::Html;
}

} // namespace

QString HtmlTree::Node::attribute(QLatin1StringView attributeName) const
{
    for (const Attribute &a : attributes) {
        if (a.name == attributeName)
            return a.value;
    }
    return QString();
}

bool HtmlTree::Node::hasAttribute(QLatin1StringView attributeName) const
{
    for (const Attribute &a : attributes) {
        if (a.name == attributeName)
            return true;
    }
    return false;
}

HtmlTree HtmlTree::parse(const QString &html)
{
    const QByteArray page = HtmlGuard::bounded(html.toUtf8());
    GumboOptions options = kGumboDefaultOptions;
    // Each error the parser keeps holds a copy of its open elements: none are kept.
    options.max_errors = 0;
    GumboOutput *output = gumbo_parse_with_options(&options, page.constData(), size_t(page.size()));

    HtmlTree tree;
    struct Open
    {
        const GumboVector *children;
        unsigned next;
        int index; // the element's node, or -1 for the document
    };
    tree.m_quirks = output->document->v.document.doc_type_quirks_mode == GUMBO_DOCTYPE_QUIRKS;
    std::vector<Open> open{{&output->document->v.document.children, 0, -1}};
    while (!open.empty()) {
        Open &top = open.back();
        if (top.next >= top.children->length) {
            if (top.index >= 0)
                tree.m_nodes[top.index].end = int(tree.m_nodes.size());
            open.pop_back();
            continue;
        }
        const GumboNode *node = static_cast<const GumboNode *>(top.children->data[top.next++]);
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA: {
            Node text;
            text.text = QString::fromUtf8(node->v.text.text);
            text.end = int(tree.m_nodes.size()) + 1;
            text.parent = top.index;
            tree.m_nodes.append(std::move(text));
            break;
        }
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            const GumboElement &e = node->v.element;
            Node element;
            element.name = gumboTagName(e);
            element.ns = gumboNamespace(e.tag_namespace);
            element.attributes.reserve(e.attributes.length);
            for (unsigned k = 0; k < e.attributes.length; ++k) {
                const auto *a = static_cast<const GumboAttribute *>(e.attributes.data[k]);
                // (The parser gives HTML's names in lower case.)
                element.attributes.append(
                    {QString::fromUtf8(a->name), QString::fromUtf8(a->value)});
            }
            const int index = int(tree.m_nodes.size());
            element.end = index + 1;
            element.parent = top.index;
            tree.m_nodes.append(std::move(element));
            // What a template holds is no part of the page.
            if (node->type == GUMBO_NODE_ELEMENT)
                open.push_back({&e.children, 0, index});
            break;
        }
        case GUMBO_NODE_DOCUMENT:
        case GUMBO_NODE_COMMENT:
            break;
        }
    }
    gumbo_destroy_output(&options, output);
    return tree;
}

int HtmlTree::depth() const
{
    int deepest = 0;
    std::vector<int> ends; // of the elements around the node
    for (int i = 0; i < int(m_nodes.size()); ++i) {
        while (!ends.empty() && ends.back() <= i)
            ends.pop_back();
        if (!m_nodes[i].isText()) {
            ends.push_back(m_nodes[i].end);
            deepest = std::max(deepest, int(ends.size()));
        }
    }
    return deepest;
}
