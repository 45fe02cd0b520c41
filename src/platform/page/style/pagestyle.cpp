#include "platform/page/style/pagestyle.h"

#include "platform/page/style/cssmedia.h"
#include "platform/page/style/csssupports.h"
#include "platform/page/style/csstokens.h"
#include "platform/page/style/declarations.h"
#include "platform/page/style/selectors.h"
#include "platform/page/style/stylematch.h"
#include "platform/page/style/stylerules.h"
#include "platform/page/tree/htmltree.h"

#include <QVarLengthArray>

#include <optional>

// (Named, so that the helpers stay apart from other files' when files are compiled together.)
namespace PageStyleSheets {

using CssTokens::Token;
using CssTokens::Type;

// A layer's name ("a", "a.b") from `begin` to `end`, its parts in order; nothing when it is
// not one.
std::optional<QStringList> layerName(const CssTokens::List &t, int begin, int end)
{
    while (begin < end && t.at(begin).type == Type::Whitespace)
        ++begin;
    while (end > begin && t.at(end - 1).type == Type::Whitespace)
        --end;
    QStringList parts;
    for (int i = begin; i < end; i += 2) {
        const Token &name = t.at(i);
        if (name.type != Type::Ident)
            return std::nullopt;
        parts.append(name.value.toString());
        if (i + 1 < end && (!t.at(i + 1).isDelim(u'.') || i + 2 >= end))
            return std::nullopt;
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts;
}

// A style sheet read into `rules`: its rules, inside the @media, @supports and @layer blocks
// that hold, and the layers and namespaces it declares. It is read a part at a time
// (CssTokens::Parts): each rule and at-rule lies whole in one.
class SheetReader
{
public:
    SheetReader(const QString &css, StyleRules &rules)
        : m_parts(css)
        , m_rules(rules)
    {}

    void read()
    {
        // Room for its rules at once (a rule has a block; a selector of a list ends at a
        // comma or the block).
        const QString &text = m_parts.text();
        const qsizetype blocks = std::count(text.begin(), text.end(), u'{');
        m_rules.reserve(blocks, blocks + std::count(text.begin(), text.end(), u','));
        while (m_parts.next(m_t))
            readPart();
    }

private:
    void readPart()
    {
        // The rule lists being read: the part's top level, and those of the blocks that hold
        // within it. Each ends at the index of its closing brace.
        struct List
        {
            int end;
            bool top;
            int layer;
        };
        QList<List> lists{{m_t.size(), true, 0}};
        int i = 0;
        while (!lists.isEmpty()) {
            const List list = lists.last();
            if (i >= list.end) {
                lists.removeLast();
                i = list.end + 1;
                continue;
            }
            const Token &token = m_t.at(i);
            if (token.type == Type::Whitespace
                || (list.top && (token.type == Type::Cdo || token.type == Type::Cdc))) {
                ++i;
                continue;
            }
            if (token.type == Type::AtKeyword) {
                int block = -1;
                const int next = m_t.afterAtRule(i, list.end, &block);
                const int into = atRule(i, next, block, list.top, list.layer);
                if (into >= 0) {
                    lists.append({std::min(m_t.at(block).match, m_t.size()), false, into});
                    i = block + 1;
                } else {
                    i = next;
                }
                continue;
            }
            // A style rule: its prelude runs to its block (a ';' is part of it, in a block
            // too).
            int j = i;
            while (j < list.end && m_t.at(j).type != Type::OpenCurly)
                j = m_t.after(j);
            if (j >= list.end) {
                i = list.end;
                continue;
            }
            const std::optional<QList<CssSelectors::Complex>> selectors
                = CssSelectors::list(m_t, i, j, m_context);
            i = m_t.after(j);
            if (!selectors)
                continue;
            m_allowed = Allowed::Rules;
            const QList<CssDeclarations::Declaration> block = declarations(j);
            if (block.isEmpty())
                continue;
            for (const CssSelectors::Complex &s : *selectors)
                m_rules.add(s, list.layer, block, m_rules.order);
            m_rules.order += quint32(block.size());
        }
    }

    // What comes first in a sheet: @import, then @namespace, then the rest (@layer
    // statements anywhere).
    enum class Allowed { Imports, Namespaces, Rules };

    // Reads the at-rule at `i` (ending before `next`, its block at `block` or -1). Returns the
    // layer of the block whose rules are to be read, or -1 when there is none.
    int atRule(int i, int next, int block, bool top, int layer)
    {
        const QString name = CssTokens::asciiLower(m_t.at(i).value);
        int preludeEnd = block >= 0 ? block : next;
        if (block < 0 && preludeEnd > i + 1 && m_t.at(preludeEnd - 1).type == Type::Semicolon)
            --preludeEnd;
        if (name == u"media") {
            if (block < 0)
                return -1;
            m_allowed = Allowed::Rules;
            return CssMedia::holds(m_t, i + 1, block) ? layer : -1;
        }
        if (name == u"supports") {
            if (block < 0)
                return -1;
            const std::optional<bool> holds = CssSupports::holds(m_t, i + 1, block, m_context);
            if (!holds)
                return -1;
            m_allowed = Allowed::Rules;
            return *holds ? layer : -1;
        }
        if (name == u"layer") {
            if (block >= 0) {
                m_allowed = Allowed::Rules;
                const bool anonymous = m_t.significant(i + 1, block).isEmpty();
                if (anonymous)
                    return m_rules.anonymousLayer(layer);
                const std::optional<QStringList> parts = layerName(m_t, i + 1, block);
                return parts ? declare(layer, *parts) : -1;
            }
            // A statement: the order of the layers it names, each declared now.
            QList<QStringList> names;
            for (const auto &[from, to] : m_t.commaSeparated(i + 1, preludeEnd)) {
                const std::optional<QStringList> parts = layerName(m_t, from, to);
                if (!parts)
                    return -1;
                names.append(*parts);
            }
            for (const QStringList &parts : std::as_const(names))
                declare(layer, parts);
            return -1;
        }
        if (name == u"namespace") {
            if (top && block < 0 && m_allowed != Allowed::Rules)
                namespaceRule(i + 1, preludeEnd);
            return -1;
        }
        if (name == u"import") {
            // Not fetched; the layer it names still takes its place in the order.
            if (top && block < 0 && m_allowed == Allowed::Imports)
                importLayer(i + 1, preludeEnd, layer);
            return -1;
        }
        if (name != u"charset" && block >= 0)
            m_allowed = Allowed::Rules;
        return -1;
    }

    // The declarations of the block at `open`. A block reads as its text does: the same text
    // is read once (frameworks repeat a few blocks over thousands of rules).
    QList<CssDeclarations::Declaration> declarations(int open)
    {
        const int close = std::min(m_t.at(open).match, m_t.size());
        const int from = m_t.at(open).to;
        const int to = close < m_t.size() ? m_t.at(close).from : m_t.textSize();
        const QStringView text = m_t.text().mid(from, to - from);
        const auto known = m_blocks.constFind(text);
        if (known != m_blocks.cend())
            return *known;
        const QList<CssDeclarations::Declaration> block
            = CssDeclarations::declarations(m_t, open + 1, close);
        m_blocks.insert(text, block);
        return block;
    }

    int declare(int parent, const QStringList &parts)
    {
        int layer = parent;
        for (const QString &part : parts)
            layer = m_rules.layer(layer, part);
        return layer;
    }

    // The address of a string, url( ) or url("") at `i`.
    std::optional<QString> address(int i) const
    {
        const Token &t = m_t.at(i);
        if (t.type == Type::String || t.type == Type::Url)
            return t.value.toString();
        if (t.type == Type::Function && CssTokens::equalsAscii(t.value, QLatin1StringView("url"))) {
            const QVarLengthArray<int, 16> it
                = m_t.significant(i + 1, std::min(t.match, m_t.size()));
            if (it.size() == 1 && m_t.at(it[0]).type == Type::String)
                return m_t.at(it[0]).value.toString();
        }
        return std::nullopt;
    }

    void namespaceRule(int begin, int end)
    {
        const QVarLengthArray<int, 16> it = m_t.significant(begin, end);
        if (it.isEmpty() || it.size() > 2)
            return;
        const std::optional<QString> uri = address(it.last());
        if (!uri)
            return;
        const CssSelectors::Namespace ns = CssSelectors::namespaceOf(*uri);
        if (it.size() == 2) {
            if (m_t.at(it[0]).type != Type::Ident)
                return;
            m_context.prefixes.insert(m_t.at(it[0]).value.toString(), ns);
        } else {
            m_context.defaultNamespace = ns;
        }
        m_allowed = Allowed::Namespaces;
    }

    void importLayer(int begin, int end, int parent)
    {
        const QVarLengthArray<int, 16> it = m_t.significant(begin, end);
        if (it.size() < 2 || !address(it[0]))
            return;
        const Token &layer = m_t.at(it[1]);
        if (layer.type == Type::Function
            && CssTokens::equalsAscii(layer.value, QLatin1StringView("layer"))) {
            if (const std::optional<QStringList> parts
                = layerName(m_t, it[1] + 1, std::min(layer.match, m_t.size())))
                declare(parent, *parts);
        }
    }

    CssTokens::Parts m_parts;
    CssTokens::List m_t; // the part being read
    StyleRules &m_rules;
    CssSelectors::Context m_context;
    Allowed m_allowed = Allowed::Imports;
    QHash<QStringView, QList<CssDeclarations::Declaration>> m_blocks; // by their text
};

} // namespace PageStyleSheets

PageStyle::PageStyle()
    : m_rules(std::make_unique<StyleRules>())
{}

// (What the rules gave one tree is not copied: it is worked out again when asked.)
PageStyle::PageStyle(const PageStyle &other)
    : m_rules(other.m_rules ? std::make_unique<StyleRules>(*other.m_rules)
                            : std::make_unique<StyleRules>())
{}

PageStyle &PageStyle::operator=(const PageStyle &other)
{
    if (this != &other) {
        for (auto &m : m_matching)
            m.reset();
        m_rules = other.m_rules ? std::make_unique<StyleRules>(*other.m_rules)
                                : std::make_unique<StyleRules>();
    }
    return *this;
}

PageStyle::PageStyle(PageStyle &&other) noexcept = default;
PageStyle &PageStyle::operator=(PageStyle &&other) noexcept = default;
PageStyle::~PageStyle() = default;

bool PageStyle::isEmpty() const
{
    return !m_rules || m_rules->isEmpty();
}

void PageStyle::addSheet(QStringView css)
{
    addSheet(css.toString());
}

void PageStyle::addSheet(const QString &css)
{
    using namespace PageStyleSheets;
    if (!m_rules)
        m_rules = std::make_unique<StyleRules>();
    for (auto &m : m_matching)
        m.reset();
    SheetReader(css, *m_rules).read();
}

PageStyle::Computed PageStyle::computed(const HtmlTree &tree, int index) const
{
    const HtmlTree::Node &n = tree.nodes().at(index);
    if (n.isText() || (isEmpty() && !n.hasAttribute(QLatin1StringView("style"))))
        return {};
    struct Best
    {
        StyleMatch::Rank rank;
        const CssDeclarations::Value *value = nullptr;
    };
    QVarLengthArray<Best, 64> best(CssDeclarations::readProperties().size());
    if (!isEmpty()) {
        for (const StyleMatch::Cascaded &c : matching(tree).cascade(index))
            best[c.property] = {c.rank, c.value};
    }
    const QString style = n.attribute(QLatin1StringView("style"));
    if (!style.isEmpty()) {
        const QList<CssDeclarations::Declaration> &own = m_attributes.declarations(style);
        // Over the sheets' normal declarations; under their important ones unless important.
        for (qsizetype k = 0; k < own.size(); ++k) {
            const StyleMatch::Rank rank{(own[k].important ? StyleMatch::Important : 0)
                                            | StyleMatch::StyleAttribute,
                                        quint32(k)};
            Best &b = best[own[k].property];
            if (!b.value || b.rank < rank)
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

const StyleMatch &PageStyle::matching(const HtmlTree &tree) const
{
    const auto of = [&tree](const std::unique_ptr<StyleMatch> &m) {
        return m && m->nodes.constData() == tree.nodes().constData()
               && m->nodes.size() == tree.nodes().size();
    };
    if (!of(m_matching[0])) {
        std::swap(m_matching[0], m_matching[1]);
        if (!of(m_matching[0])) {
            // (What is made of the rules alone is made once for both trees.)
            const std::unique_ptr<StyleMatch> &other
                = m_matching[1] ? m_matching[1] : m_matching[0];
            m_matching[0]
                = std::make_unique<StyleMatch>(*m_rules, tree, other ? other->shared() : nullptr);
        }
    }
    return *m_matching[0];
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
