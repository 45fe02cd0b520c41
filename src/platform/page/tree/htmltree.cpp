#include "platform/page/tree/htmltree.h"

#include "platform/page/guard/htmlguard.h"

#include <QStringDecoder>

#include <gumbo.h>

#include <cstring>

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>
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

// The chain of elements left out around what stands at `offset` of the page written.
int leftOutAt(const QList<HtmlGuard::Span> &spans, qsizetype offset)
{
    const auto after = std::upper_bound(
        spans.cbegin(), spans.cend(), offset, [](qsizetype at, const HtmlGuard::Span &s) {
            return at < s.from;
        });
    return after == spans.cbegin() ? -1 : std::prev(after)->around;
}

// The name of a start tag as the parser gives it.
QString leftOutName(const QByteArray &tag)
{
    qsizetype end = 1;
    while (end < tag.size() && !QByteArrayView(" \t\n\f\r/>").contains(tag[end]))
        ++end;
    return QString::fromUtf8(tag.mid(1, end - 1)).toLower();
}

// The attributes of start tags, read by the parser, each tag's as it reads them.
QList<QList<HtmlTree::Attribute>> leftOutAttributes(const QList<HtmlGuard::LeftOut> &leftOut)
{
    // As those of pictures, which open nothing: one reading for them all.
    QByteArray page = "<body>";
    for (const HtmlGuard::LeftOut &l : leftOut) {
        qsizetype name = 1;
        while (name < l.tag.size() && !QByteArrayView(" \t\n\f\r/>").contains(l.tag[name]))
            ++name;
        page += "<img" + l.tag.mid(name);
    }
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    GumboOutput *output = gumbo_parse_with_options(&options, page.constData(), size_t(page.size()));
    QList<QList<HtmlTree::Attribute>> out;
    out.reserve(leftOut.size());
    const GumboVector &children = output->root->v.element.children;
    for (unsigned k = 0; k < children.length; ++k) {
        const auto *body = static_cast<const GumboNode *>(children.data[k]);
        if (body->type != GUMBO_NODE_ELEMENT || body->v.element.tag != GUMBO_TAG_BODY)
            continue;
        const GumboVector &images = body->v.element.children;
        for (unsigned i = 0; i < images.length; ++i) {
            const auto *image = static_cast<const GumboNode *>(images.data[i]);
            if (image->type != GUMBO_NODE_ELEMENT)
                continue;
            QList<HtmlTree::Attribute> attributes;
            const GumboVector &a = image->v.element.attributes;
            for (unsigned j = 0; j < a.length; ++j) {
                const auto *attribute = static_cast<const GumboAttribute *>(a.data[j]);
                attributes.append(
                    {QString::fromUtf8(attribute->name), QString::fromUtf8(attribute->value)});
            }
            out.append(std::move(attributes));
        }
    }
    gumbo_destroy_output(&options, output);
    out.resize(leftOut.size()); // (one tag each: the page written holds nothing else)
    return out;
}

// How many nodes the tree will hold, and the UTF-8 bytes of their texts (each at least as many
// as the characters it decodes to), so that what holds them is made once, at its size.
struct Counts
{
    qsizetype nodes = 0;
    qsizetype textBytes = 0;
    qsizetype attributes = 0;
};

Counts counted(const GumboNode *document)
{
    Counts counts;
    std::vector<const GumboVector *> open{&document->v.document.children};
    while (!open.empty()) {
        const GumboVector *children = open.back();
        open.pop_back();
        for (unsigned k = 0; k < children->length; ++k) {
            const auto *node = static_cast<const GumboNode *>(children->data[k]);
            switch (node->type) {
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_WHITESPACE:
            case GUMBO_NODE_CDATA:
                ++counts.nodes;
                counts.textBytes += qsizetype(std::strlen(node->v.text.text)) + 1;
                break;
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE:
                ++counts.nodes;
                counts.attributes += node->v.element.attributes.length;
                // What a template holds is no part of the page.
                if (node->type == GUMBO_NODE_ELEMENT)
                    open.push_back(&node->v.element.children);
                break;
            case GUMBO_NODE_COMMENT:
            case GUMBO_NODE_DOCUMENT:
                break;
            }
        }
    }
    return counts;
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
    const HtmlGuard::Guarded page = HtmlGuard::guarded(html.toUtf8());
    GumboOptions options = kGumboDefaultOptions;
    // Each error the parser keeps holds a copy of its open elements: none are kept.
    options.max_errors = 0;
    GumboOutput *output
        = gumbo_parse_with_options(&options, page.page.constData(), size_t(page.page.size()));

    HtmlTree tree;
    std::vector<LeftOutPlace> places;
    const std::vector<int> byAt = HtmlGuard::byPlace(page.leftOut);
    struct Open
    {
        const GumboVector *children;
        unsigned next;
        int index; // the element's node, or -1 for the document
    };
    tree.m_quirks = output->document->v.document.doc_type_quirks_mode == GUMBO_DOCTYPE_QUIRKS;
    const Counts counts = counted(output->document);
    tree.m_nodes.reserve(counts.nodes);
    tree.m_attributes.reserve(counts.attributes);
    // Room for every text, never grown (the nodes' views point into it); what is not written
    // of it is never touched.
    tree.m_text.resize(counts.textBytes);
    QChar *textEnd = tree.m_text.data();
    // As QString::fromUtf8 reads each text on its own.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    std::vector<Open> open{{&output->document->v.document.children, 0, -1}};
    // Attribute names and values, each made once: the parser repeats them in the elements it
    // opens again.
    std::unordered_map<std::string_view, QString> strings;
    const auto shared = [&strings](const char *s) {
        const auto [it, added] = strings.try_emplace(std::string_view(s));
        if (added)
            it->second = QString::fromUtf8(s);
        return it->second;
    };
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
            QChar *const from = textEnd;
            textEnd = utf8.appendToBuffer(from, QByteArrayView(node->v.text.text));
            text.text = QStringView(from, textEnd);
            text.end = int(tree.m_nodes.size()) + 1;
            text.parent = top.index;
            text.leftOut = leftOutAt(page.spans, node->v.text.start_pos.offset);
            tree.m_nodes.append(std::move(text));
            break;
        }
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            const GumboElement &e = node->v.element;
            Node element;
            element.name = gumboTagName(e);
            element.ns = gumboNamespace(e.tag_namespace);
            element.attributes.m_first = tree.m_attributes.constData() + tree.m_attributes.size();
            element.attributes.m_count = int(e.attributes.length);
            for (unsigned k = 0; k < e.attributes.length; ++k) {
                const auto *a = static_cast<const GumboAttribute *>(e.attributes.data[k]);
                // (The parser gives HTML's names in lower case.)
                tree.m_attributes.append({shared(a->name), shared(a->value)});
            }
            const int index = int(tree.m_nodes.size());
            element.end = index + 1;
            element.parent = top.index;
            // One the parser opened again stands where its first stood, in the page: it holds
            // what its children hold, each where it stands.
            if (!(node->parse_flags
                  & (GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT
                     | GUMBO_INSERTION_ADOPTION_AGENCY_CLONED)))
                element.leftOut = leftOutAt(page.spans, e.start_pos.offset);
            tree.m_nodes.append(std::move(element));
            // What a template holds is no part of the page.
            if (node->type == GUMBO_NODE_ELEMENT)
                open.push_back({&e.children, 0, index});
            break;
        }
        case GUMBO_NODE_COMMENT:
            // The marks where the elements left out stood.
            for (auto it = std::lower_bound(
                     byAt.cbegin(),
                     byAt.cend(),
                     qsizetype(node->v.text.start_pos.offset),
                     [&page](int k, qsizetype at) { return page.leftOut[k].at < at; });
                 it != byAt.cend()
                 && page.leftOut[*it].at == qsizetype(node->v.text.start_pos.offset);
                 ++it) {
                places.push_back({*it, top.index, int(tree.m_nodes.size())});
            }
            break;
        case GUMBO_NODE_DOCUMENT:
            break;
        }
    }
    gumbo_destroy_output(&options, output);
    Q_ASSERT(tree.m_nodes.size() == counts.nodes && tree.m_attributes.size() == counts.attributes
             && textEnd <= tree.m_text.constData() + counts.textBytes);
    if (!page.leftOut.isEmpty())
        tree.setLeftOut(page, places);
    return tree;
}

const HtmlTree &HtmlTree::leftOutTree() const
{
    static const HtmlTree none;
    return m_leftOutTree ? *m_leftOutTree : none;
}

void HtmlTree::setLeftOut(const HtmlGuard::Guarded &page, const std::vector<LeftOutPlace> &places)
{
    // Each element left out stands among the elements around its place, those alone.
    std::vector<bool> around(size_t(m_nodes.size()), false);
    for (const LeftOutPlace &place : places) {
        for (int k = place.parent; k >= 0 && !around[size_t(k)]; k = m_nodes[k].parent)
            around[size_t(k)] = true;
    }
    const QList<QList<Attribute>> attributes = leftOutAttributes(page.leftOut);
    auto apart = std::make_shared<HtmlTree>();
    qsizetype room = 0;
    for (const QList<Attribute> &a : attributes)
        room += a.size();
    for (int i = 0; i < int(m_nodes.size()); ++i) {
        if (around[size_t(i)])
            room += m_nodes[i].attributes.size();
    }
    apart->m_attributes.reserve(room);
    QList<Node> &nodes = apart->m_nodes;
    std::vector<int> placed(size_t(page.leftOut.size()), -1);
    std::vector<int> apartOf(size_t(m_nodes.size()), -1);
    std::vector<int> open; // the elements around that are open, by their nodes
    const auto closeTop = [&] {
        nodes[apartOf[size_t(open.back())]].end = int(nodes.size());
        open.pop_back();
    };
    size_t next = 0;
    for (int i = 0; i <= int(m_nodes.size()); ++i) {
        for (; next < places.size() && places[next].before == i; ++next) {
            const LeftOutPlace &place = places[next];
            // Its parent may end where it stands: what ends there and is not its parent has.
            while (!open.empty() && open.back() != place.parent && m_nodes[open.back()].end <= i)
                closeTop();
            const HtmlGuard::LeftOut &l = page.leftOut[place.leftOut];
            Node element;
            element.name = leftOutName(l.tag);
            element.ns = l.ns == HtmlGuard::Namespace::Svg      ? Namespace::Svg
                         : l.ns == HtmlGuard::Namespace::MathMl ? Namespace::MathMl
                                                                : Namespace::Html;
            const QList<Attribute> &own = attributes[place.leftOut];
            element.attributes = apart->kept({own.constData(), size_t(own.size())});
            element.parent = place.parent < 0 ? -1 : apartOf[size_t(place.parent)];
            element.end = int(nodes.size()) + 1;
            placed[size_t(place.leftOut)] = int(nodes.size());
            nodes.append(std::move(element));
        }
        while (!open.empty() && m_nodes[open.back()].end <= i)
            closeTop();
        if (i == int(m_nodes.size()) || !around[size_t(i)])
            continue;
        Node element;
        element.name = m_nodes[i].name;
        element.ns = m_nodes[i].ns;
        const Attributes &own = m_nodes[i].attributes;
        element.attributes = apart->kept({own.begin(), size_t(own.size())});
        element.parent = m_nodes[i].parent < 0 ? -1 : apartOf[size_t(m_nodes[i].parent)];
        element.end = int(nodes.size()) + 1;
        apartOf[size_t(i)] = int(nodes.size());
        nodes.append(std::move(element));
        open.push_back(i);
    }
    m_leftOutTree = std::move(apart);
    m_leftOutLinks.reserve(page.around.size());
    for (const HtmlGuard::Around &link : page.around)
        m_leftOutLinks.append({placed[size_t(link.leftOut)], link.outer});
}

HtmlTree::Attributes HtmlTree::kept(std::span<const Attribute> attributes)
{
    Q_ASSERT(m_attributes.size() + qsizetype(attributes.size()) <= m_attributes.capacity());
    Attributes out;
    out.m_first = m_attributes.constData() + m_attributes.size();
    out.m_count = int(attributes.size());
    for (const Attribute &a : attributes)
        m_attributes.append(a);
    return out;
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
