/*
 * Parses a page's CSS into simple selector rules and decides, per element, which declaration of
 * each read property wins. addSheet strips comments, skips HTML comment markers and whole
 * at-rules, and passes each selector list and block to addRule. addRule merges equal selectors
 * into one Rule and files it in a single bucket: by id, else first class, else tag, else
 * universal. Each stored declaration gets a rising order number. computed gathers candidate rules
 * from those buckets, ranks every declaration as one 64-bit number, and keeps the highest per
 * property, with style attributes merged in at their own rank.
 */
#include "platform/ui/pagestyle.h"

#include "platform/ui/htmltree.h"

#include <QSet>

#include <algorithm>

namespace {

// The properties the page view reads: whether an element shows, and what the rich text draws.
bool cssIsRead(const QString &property)
{
    // Built once, on first use, from drawnProperties plus "display".
    static const QSet<QString> read = [] {
        const QStringList &drawn = PageStyle::drawnProperties();
        QSet<QString> set(drawn.cbegin(), drawn.cend());
        set.insert(QStringLiteral("display"));
        return set;
    }();
    return read.contains(property);
}

bool cssIsIdentifier(QChar c)
{
    // Letters, digits, '-', '_' and any non-ASCII character may form a name.
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c.unicode() >= 0x80;
}

// `css` without its comments.
QString cssWithoutComments(QStringView css)
{
    QString out;
    out.reserve(css.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = css.indexOf(u"/*", from);
        if (open < 0)
            break;
        out += css.mid(from, open - from);
        out += u' ';
        const qsizetype close = css.indexOf(u"*/", open + 2);
        from = close < 0 ? css.size() : close + 2;
    }
    out += css.mid(from);
    return out;
}

// Where the quoted text that starts at `i` ends (after its closing quote).
qsizetype cssAfterString(QStringView s, qsizetype i)
{
    const QChar quote = s[i];
    for (++i; i < s.size(); ++i) {
        // A backslash skips the next character, so an escaped quote does not close the string; an
        // unclosed string ends at the end of the text.
        if (s[i] == u'\\')
            ++i;
        else if (s[i] == quote)
            return i + 1;
    }
    return s.size();
}

// Where the block that starts with the '{' at `i` ends (after its '}').
qsizetype cssAfterBlock(QStringView s, qsizetype i)
{
    // Counts nested braces and steps over quoted strings: for "{a{b}c}" starting at 0 it returns
    // 7. An unclosed block ends at the end of the text.
    int depth = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c == u'"' || c == u'\'') {
            i = cssAfterString(s, i);
            continue;
        }
        if (c == u'{') {
            ++depth;
        } else if (c == u'}' && --depth == 0) {
            return i + 1;
        }
        ++i;
    }
    return s.size();
}

} // namespace

QList<PageStyle::Declaration> PageStyle::declarations(QStringView block)
{
    QList<Declaration> list;
    qsizetype from = 0;
    int parens = 0;
    // Runs one step past the end so that the last declaration is flushed even without a trailing
    // ';'.
    for (qsizetype i = 0; i <= block.size(); ++i) {
        if (i < block.size()) {
            const QChar c = block[i];
            if (c == u'"' || c == u'\'') {
                // Jumps to the closing quote; the loop's ++i then steps past it, so a ';' inside
                // quotes never splits.
                i = cssAfterString(block, i) - 1;
                continue;
            }
            if (c == u'(')
                ++parens;
            else if (c == u')' && parens > 0)
                --parens;
            // A ';' inside parentheses, as in url(a;b), does not end a declaration.
            if (c != u';' || parens > 0)
                continue;
        }
        const QStringView part = block.mid(from, i - from).trimmed();
        from = i + 1;
        const qsizetype colon = part.indexOf(u':');
        // No colon, or an empty property name, drops the part.
        if (colon <= 0)
            continue;
        Declaration d;
        d.property = part.left(colon).trimmed().toString().toLower();
        if (!cssIsRead(d.property))
            continue;
        QStringView value = part.mid(colon + 1).trimmed();
        const qsizetype bang = value.lastIndexOf(u'!');
        // Only the last '!' counts, and only if "important" follows it in any case: "red !
        // IMPORTANT" gives value "red", important.
        if (bang >= 0
            && value.mid(bang + 1).trimmed().compare(u"important", Qt::CaseInsensitive) == 0) {
            d.important = true;
            value = value.left(bang).trimmed();
        }
        if (value.isEmpty())
            continue;
        d.value = value.toString();
        list.append(d);
    }
    return list;
}

void PageStyle::addSheet(QStringView sheet)
{
    const QString css = cssWithoutComments(sheet);
    const QStringView s(css);
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        // Stray '}' and ';' are skipped so that a broken rule does not stop the rest of the sheet.
        if (c.isSpace() || c == u'}' || c == u';') {
            ++i;
        } else if (s.mid(i, 4) == u"<!--") {
            i += 4;
        } else if (s.mid(i, 3) == u"-->") {
            i += 3;
        } else if (c == u'@') {
            // An at-rule ends at its ';' or with its block; what it holds is left out.
            qsizetype k = i;
            while (k < s.size() && s[k] != u';' && s[k] != u'{') {
                if (s[k] == u'"' || s[k] == u'\'')
                    k = cssAfterString(s, k);
                else
                    ++k;
            }
            // With a block, the whole block is skipped, nested braces included, so rules inside
            // @media are dropped; otherwise parsing resumes after the ';'.
            i = k < s.size() && s[k] == u'{' ? cssAfterBlock(s, k) : k + 1;
        } else {
            qsizetype open = i;
            while (open < s.size() && s[open] != u'{') {
                if (s[open] == u'"' || s[open] == u'\'')
                    open = cssAfterString(s, open);
                else
                    ++open;
            }
            // Selector text with no '{' after it ends the sheet.
            if (open >= s.size())
                break;
            const qsizetype close = cssAfterBlock(s, open);
            // The block excludes its braces: with '{' at 5 and close at 8, the block is the single
            // character at 6.
            addRule(s.mid(i, open - i), s.mid(open + 1, std::max<qsizetype>(0, close - open - 2)));
            i = close;
        }
    }
}

void PageStyle::addRule(QStringView selectors, QStringView block)
{
    // Parsed once and shared by every selector of a group such as "p.note, #top"; a block with no
    // read declarations adds no rule.
    const QList<Declaration> list = declarations(block);
    if (list.isEmpty())
        return;
    for (const QStringView written : selectors.split(u',')) {
        const QStringView selector = written.trimmed();
        if (selector.isEmpty())
            continue;
        Rule rule;
        bool simple = true;
        int ids = 0;
        int tags = 0;
        qsizetype i = 0;
        // An optional "*" or tag name comes first, then any run of .class and #id parts.
        if (selector == u"*") {
            i = 1;
        } else if (cssIsIdentifier(selector[0])) {
            while (i < selector.size() && cssIsIdentifier(selector[i]))
                ++i;
            rule.tag = selector.left(i).toString().toLower();
            tags = 1;
        }
        while (simple && i < selector.size()) {
            const QChar kind = selector[i];
            qsizetype k = i + 1;
            while (k < selector.size() && cssIsIdentifier(selector[k]))
                ++k;
            const QString name = selector.mid(i + 1, k - i - 1).toString();
            // Anything else (a space, '>', '[', ':'), an empty name or a second id marks the
            // selector as not simple, and it is skipped.
            if (name.isEmpty() || (kind != u'.' && kind != u'#') || (kind == u'#' && ids > 0)) {
                simple = false;
                break;
            }
            if (kind == u'.') {
                rule.classes.append(name);
            } else {
                rule.id = name;
                ++ids;
            }
            i = k;
        }
        if (!simple)
            continue;
        // Sorting and removing repeats makes ".b.a.b" and ".a.b" the same rule.
        std::sort(rule.classes.begin(), rule.classes.end());
        rule.classes.erase(std::unique(rule.classes.begin(), rule.classes.end()),
                           rule.classes.end());
        // The key joins tag, classes and id: "P.b.a" gives "p.a.b#", and "#top" gives ".#top".
        const QString written_ = rule.tag + u'.' + rule.classes.join(u'.') + u'#' + rule.id;
        int index = m_bySelector.value(written_, -1);
        if (index < 0) {
            // Past MaxSelectors new selectors are dropped, but ones already known still merge
            // their declarations.
            if (m_rules.size() >= MaxSelectors)
                continue;
            // Packs ids, classes and tag into separate bytes, each capped at 255: "p.note" gives
            // 0x101, "#top" gives 0x10000.
            rule.specificity = quint32(std::min(ids, 255) << 16)
                               | quint32(std::min<qsizetype>(rule.classes.size(), 255) << 8)
                               | quint32(tags);
            index = int(m_rules.size());
            // Each rule is filed under its most selective part only; matches() checks the
            // remaining parts when it is looked up.
            if (!rule.id.isEmpty())
                m_byId[rule.id].append(index);
            else if (!rule.classes.isEmpty())
                m_byClass[rule.classes.first()].append(index);
            else if (!rule.tag.isEmpty())
                m_byTag[rule.tag].append(index);
            else
                m_universal.append(index);
            m_bySelector.insert(written_, index);
            m_rules.append(std::move(rule));
        }
        Rule &target = m_rules[index];
        for (const Declaration &d : list) {
            auto it = target.declarations.find(d.property);
            // Within a rule the later one wins, unless only the earlier is important.
            if (it == target.declarations.end() || d.important || !it->first.important)
                target.declarations.insert(d.property, {d, m_order});
            // Advances for every declaration, kept or not, so a later declaration always carries a
            // higher order.
            ++m_order;
        }
    }
}

bool PageStyle::matches(const Rule &rule,
                        const QString &tag,
                        const QList<QStringView> &classes,
                        QStringView id) const
{
    // rule.tag is lower case, so `tag` must arrive in lower case to match a tag selector.
    if (!rule.tag.isEmpty() && rule.tag != tag)
        return false;
    if (!rule.id.isEmpty() && rule.id != id)
        return false;
    for (const QString &c : rule.classes) {
        if (!classes.contains(QStringView(c)))
            return false;
    }
    return true;
}

PageStyle::Computed PageStyle::computed(const QString &tag,
                                        QStringView classes,
                                        QStringView id,
                                        QStringView style) const
{
    // The rank of a declaration: importance, a style attribute over the sheets,
    // specificity, order.
    QHash<QString, std::pair<quint64, QString>> best;
    // The higher rank wins; on an equal rank the later offer replaces the earlier.
    const auto offer = [&best](const QString &property, quint64 rank, const QString &value) {
        auto it = best.find(property);
        if (it == best.end())
            best.insert(property, {rank, value});
        else if (rank >= it->first)
            *it = {rank, value};
    };
    if (!m_rules.isEmpty()) {
        // The class attribute's names, split at any white space.
        QList<QStringView> names;
        // Names are split at any white space with repeats dropped; names past the first MaxClasses
        // are not looked up, so rules that need them do not match.
        for (qsizetype i = 0; i < classes.size() && names.size() < MaxClasses;) {
            while (i < classes.size() && classes[i].isSpace())
                ++i;
            qsizetype end = i;
            while (end < classes.size() && !classes[end].isSpace())
                ++end;
            const QStringView name = classes.mid(i, end - i);
            if (!name.isEmpty() && !names.contains(name))
                names.append(name);
            i = end;
        }
        const auto consider = [&](const QList<int> &indexes) {
            for (const int index : indexes) {
                const Rule &rule = m_rules.at(index);
                if (!matches(rule, tag, names, id))
                    continue;
                for (auto it = rule.declarations.cbegin(); it != rule.declarations.cend(); ++it) {
                    // Importance takes bit 62, specificity bits 32 to 55 and the order the low 32
                    // bits. An important "#top" declaration with order 5 ranks
                    // (1<<62)|(0x10000<<32)|5.
                    const quint64 rank = (quint64(it->first.important) << 62)
                                         | (quint64(rule.specificity) << 32) | it->second;
                    offer(it.key(), rank, it->first.value);
                }
            }
        };
        // Every rule that can match sits in one of these buckets: universal, the tag's, one of the
        // element's classes', or the id's.
        consider(m_universal);
        if (const auto it = m_byTag.constFind(tag); it != m_byTag.constEnd())
            consider(*it);
        for (const QStringView name : std::as_const(names)) {
            if (const auto it = m_byClass.constFind(name.toString()); it != m_byClass.constEnd())
                consider(*it);
        }
        if (!id.isEmpty()) {
            if (const auto it = m_byId.constFind(id.toString()); it != m_byId.constEnd())
                consider(*it);
        }
    }
    if (!style.isEmpty()) {
        const QList<Declaration> own = declarations(style);
        for (qsizetype k = 0; k < own.size(); ++k) {
            // Bit 61 lifts a style attribute over every sheet declaration of the same importance,
            // but an important sheet declaration still beats a plain one from the attribute; k
            // keeps later attribute declarations winning.
            const quint64 rank
                = (quint64(own[k].important) << 62) | (quint64(1) << 61) | quint64(k);
            offer(own[k].property, rank, own[k].value);
        }
    }
    Computed out;
    for (auto it = best.cbegin(); it != best.cend(); ++it)
        out.insert(it.key(), it->second);
    return out;
}

PageStyle::Computed PageStyle::computed(const HtmlTree &tree, int index) const
{
    const HtmlTree::Node &n = tree.nodes().at(index);
    const QString style = n.attribute(QLatin1StringView("style"));
    // With no rules and no style attribute the result is empty without parsing.
    if (m_rules.isEmpty() && style.isEmpty())
        return {};
    return computed(n.name,
                    n.attribute(QLatin1StringView("class")),
                    n.attribute(QLatin1StringView("id")),
                    style);
}

bool PageStyle::mediaApplies(QStringView queries)
{
    const QString media = queries.trimmed().toString().toLower();
    // A plain substring test: any list that contains "all" or "screen" anywhere holds, as does an
    // empty one.
    return media.isEmpty() || media.contains(u"all") || media.contains(u"screen");
}

const QStringList &PageStyle::drawnProperties()
{
    // Built once, on first use; cssIsRead derives its set from this list.
    static const QStringList drawn{
        QStringLiteral("color"),
        QStringLiteral("background"),
        QStringLiteral("background-color"),
        QStringLiteral("background-image"),
        QStringLiteral("font"),
        QStringLiteral("font-family"),
        QStringLiteral("font-size"),
        QStringLiteral("font-style"),
        QStringLiteral("font-weight"),
        QStringLiteral("font-variant"),
        QStringLiteral("text-decoration"),
        QStringLiteral("text-indent"),
        QStringLiteral("text-align"),
        QStringLiteral("text-transform"),
        QStringLiteral("vertical-align"),
        QStringLiteral("white-space"),
        QStringLiteral("line-height"),
        QStringLiteral("word-spacing"),
        QStringLiteral("letter-spacing"),
        QStringLiteral("margin"),
        QStringLiteral("margin-top"),
        QStringLiteral("margin-right"),
        QStringLiteral("margin-bottom"),
        QStringLiteral("margin-left"),
        QStringLiteral("padding"),
        QStringLiteral("padding-top"),
        QStringLiteral("padding-right"),
        QStringLiteral("padding-bottom"),
        QStringLiteral("padding-left"),
        QStringLiteral("border"),
        QStringLiteral("border-width"),
        QStringLiteral("border-style"),
        QStringLiteral("border-color"),
        QStringLiteral("border-collapse"),
        QStringLiteral("width"),
        QStringLiteral("height"),
        QStringLiteral("list-style"),
        QStringLiteral("list-style-type"),
        QStringLiteral("float"),
        QStringLiteral("page-break-before"),
        QStringLiteral("page-break-after"),
    };
    return drawn;
}
