#include "platform/page/writer/webhtml.h"

#include "platform/page/style/pagestyle.h"

#include <QRegularExpression>
#include <QTextImageFormat>

#include <algorithm>
#include <array>
#include <vector>

namespace WebHtml {
namespace {

using Node = HtmlTree::Node;

// A share of the width travels as a width the rich text keeps but no page writes: -(1000 + n)
// for n percent. (Qt marks a width it cannot read as -2.)
constexpr qreal kPercentBase = 1000;
constexpr QChar kZeroWidthSpace(0x200B);

QString number(qreal value)
{
    return QString::number(value, 'g', 10);
}

// Whether a line may break after `c` whatever follows: white space, and the CJK scripts
// (and whatever lies above them), which break between any two characters.
bool breaksAfter(QChar c)
{
    return c.isSpace() || c.unicode() >= 0x2E80;
}

void escapeInto(QString &out, QStringView text)
{
    for (const QChar c : text) {
        if (c == u'&')
            out += u"&amp;";
        else if (c == u'<')
            out += u"&lt;";
        else if (c == u'>')
            out += u"&gt;";
        else if (c == u'"')
            out += u"&quot;";
        else
            out += c;
    }
}

// What an element becomes in the markup written.
enum class Kind {
    Hidden,   // shows nothing
    Children, // its content only
    Block,
    Inline,
    Break,
    Picture,
    Rule,
    Table,
    Select,
    Body,
};

struct Shape
{
    Kind kind;
    QLatin1StringView tag; // the rich text's element
};

Shape shapeOf(const QString &name)
{
    static const QHash<QString, Shape> shapes = [] {
        QHash<QString, Shape> s;
        for (const char *hidden :
             {"head",     "script",   "style",   "title",  "template", "noembed", "noframes",
              "iframe",   "datalist", "param",   "source", "track",    "area",    "base",
              "basefont", "bgsound",  "link",    "meta",   "frameset", "frame",   "input",
              "video",    "audio",    "canvas",  "rp",     "embed",    "keygen",  "menuitem",
              "isindex",  "col",      "colgroup"})
            s.insert(QLatin1String(hidden), {Kind::Hidden, {}});
        for (const char *block : {"p",
                                  "div",
                                  "blockquote",
                                  "center",
                                  "pre",
                                  "ul",
                                  "ol",
                                  "li",
                                  "dl",
                                  "dt",
                                  "dd",
                                  "address"}) {
            const QLatin1StringView tag(block);
            s.insert(tag, {Kind::Block, tag});
        }
        // The rich text would draw headings at its own sizes, overriding any set inside
        // them: they are written as blocks with a browser's sizes (Writer::fontPxOf()).
        for (const char *heading : {"h1", "h2", "h3", "h4", "h5", "h6"})
            s.insert(QLatin1String(heading), {Kind::Block, QLatin1StringView("div")});
        s.insert(QStringLiteral("menu"), {Kind::Block, QLatin1StringView("ul")});
        s.insert(QStringLiteral("dir"), {Kind::Block, QLatin1StringView("ul")});
        for (const char *pre : {"listing", "xmp", "plaintext"})
            s.insert(QLatin1String(pre), {Kind::Block, QLatin1StringView("pre")});
        for (const char *div :
             {"article", "aside",   "details", "dialog",  "fieldset", "figcaption",
              "figure",  "footer",  "form",    "header",  "hgroup",   "legend",
              "main",    "nav",     "section", "summary", "search",   "optgroup",
              "option",  "caption", "tr",      "thead",   "tbody",    "tfoot"})
            s.insert(QLatin1String(div), {Kind::Block, QLatin1StringView("div")});
        for (const char *inlined : {"a",
                                    "b",
                                    "cite",
                                    "code",
                                    "dfn",
                                    "em",
                                    "font",
                                    "i",
                                    "kbd",
                                    "nobr",
                                    "s",
                                    "samp",
                                    "span",
                                    "strong",
                                    "sub",
                                    "sup",
                                    "tt",
                                    "u",
                                    "var"}) {
            const QLatin1StringView tag(inlined);
            s.insert(tag, {Kind::Inline, tag});
        }
        s.insert(QStringLiteral("strike"), {Kind::Inline, QLatin1StringView("s")});
        s.insert(QStringLiteral("del"), {Kind::Inline, QLatin1StringView("s")});
        s.insert(QStringLiteral("ins"), {Kind::Inline, QLatin1StringView("u")});
        s.insert(QStringLiteral("td"), {Kind::Inline, QLatin1StringView("span")});
        s.insert(QStringLiteral("th"), {Kind::Inline, QLatin1StringView("b")});
        s.insert(QStringLiteral("br"), {Kind::Break, {}});
        s.insert(QStringLiteral("img"), {Kind::Picture, {}});
        s.insert(QStringLiteral("image"), {Kind::Picture, {}});
        s.insert(QStringLiteral("hr"), {Kind::Rule, {}});
        s.insert(QStringLiteral("table"), {Kind::Table, {}});
        s.insert(QStringLiteral("select"), {Kind::Select, {}});
        s.insert(QStringLiteral("body"), {Kind::Body, QLatin1StringView("body")});
        s.insert(QStringLiteral("html"), {Kind::Children, {}});
        return s;
    }();
    return shapes.value(name, {Kind::Inline, QLatin1StringView("span")});
}

// The attributes the rich text reads, of the element it is written as (and an id, of any).
const QStringList &readAttributes(QLatin1StringView tag)
{
    const auto list = [](std::initializer_list<const char *> names) {
        QStringList l{QStringLiteral("id")};
        for (const char *name : names)
            l.append(QLatin1String(name));
        return l;
    };
    static const QStringList a = list({"href", "name"});
    static const QStringList img = list({"src", "width", "height", "alt"});
    static const QStringList table = list({"border",
                                           "cellspacing",
                                           "cellpadding",
                                           "width",
                                           "height",
                                           "bgcolor",
                                           "align",
                                           "background"});
    static const QStringList tr = list({"bgcolor", "align", "valign"});
    static const QStringList td
        = list({"width", "height", "bgcolor", "align", "valign", "nowrap", "background"});
    static const QStringList font = list({"color", "size", "face"});
    static const QStringList ol = list({"type", "start"});
    static const QStringList ul = list({"type"});
    static const QStringList li = list({"value"});
    static const QStringList hr = list({"width", "size"});
    static const QStringList body = list({"bgcolor", "background", "text", "link"});
    static const QStringList block = list({"align", "dir"});
    static const QStringList other = list({});
    const struct
    {
        QLatin1StringView tag;
        const QStringList &read;
    } tags[] = {{QLatin1StringView("a"), a},
                {QLatin1StringView("img"), img},
                {QLatin1StringView("table"), table},
                {QLatin1StringView("tr"), tr},
                {QLatin1StringView("td"), td},
                {QLatin1StringView("th"), td},
                {QLatin1StringView("font"), font},
                {QLatin1StringView("ol"), ol},
                {QLatin1StringView("ul"), ul},
                {QLatin1StringView("li"), li},
                {QLatin1StringView("hr"), hr},
                {QLatin1StringView("body"), body},
                {QLatin1StringView("span"), other},
                {QLatin1StringView("b"), other},
                {QLatin1StringView("i"), other}};
    for (const auto &t : tags) {
        if (t.tag == tag)
            return t.read;
    }
    return block;
}

// A length in pixels ("12px", or a bare 0); nothing for any other unit.
std::optional<qreal> pixels(QStringView value)
{
    static const QRegularExpression length(QStringLiteral(R"(^([0-9]*\.?[0-9]+)(px)?$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = length.match(value.trimmed());
    if (!m.hasMatch() || (m.capturedView(2).isEmpty() && m.capturedView(1).toDouble() != 0))
        return std::nullopt;
    return m.capturedView(1).toDouble();
}

// The longhands of a margin or a padding, in CSS's order: top, right, bottom, left.
const std::array<QString, 4> &sideNames(const QString &box)
{
    static const std::array<QString, 4> margin{QStringLiteral("margin-top"),
                                               QStringLiteral("margin-right"),
                                               QStringLiteral("margin-bottom"),
                                               QStringLiteral("margin-left")};
    static const std::array<QString, 4> padding{QStringLiteral("padding-top"),
                                                QStringLiteral("padding-right"),
                                                QStringLiteral("padding-bottom"),
                                                QStringLiteral("padding-left")};
    return box == u"padding" ? padding : margin;
}

// The four sides of a padding or margin, as CSS gives them (top, right, bottom, left; missing
// ones repeat), in pixels; nothing when one is in another unit.
std::optional<std::array<qreal, 4>> boxSides(const PageStyle::Computed &style, const QString &box)
{
    std::array<qreal, 4> sides{0, 0, 0, 0};
    if (style.isEmpty())
        return sides;
    if (const auto all = style.constFind(box); all != style.constEnd()) {
        const QStringList parts = all->simplified().split(u' ', Qt::SkipEmptyParts);
        if (parts.isEmpty() || parts.size() > 4)
            return std::nullopt;
        QList<qreal> px;
        for (const QString &part : parts) {
            const std::optional<qreal> p = pixels(part);
            if (!p)
                return std::nullopt;
            px.append(*p);
        }
        sides = {px.at(0),
                 px.value(1, px.at(0)),
                 px.value(2, px.at(0)),
                 px.value(3, px.value(1, px.at(0)))};
    }
    const std::array<QString, 4> &names = sideNames(box);
    for (size_t k = 0; k < 4; ++k) {
        if (const auto side = style.constFind(names[k]); side != style.constEnd()) {
            const std::optional<qreal> p = pixels(*side);
            if (!p)
                return std::nullopt;
            sides[k] = *p;
        }
    }
    return sides;
}

bool hasBox(const PageStyle::Computed &style, const QString &box)
{
    if (style.isEmpty())
        return false;
    const std::array<QString, 4> &names = sideNames(box);
    return style.contains(box)
           || std::any_of(names.cbegin(), names.cend(), [&style](const QString &name) {
                  return style.contains(name);
              });
}

// HTML's reading of a non-negative integer attribute ("3", " 2px"); nothing when it has none.
std::optional<int> integerAttribute(const QString &value)
{
    const QStringView v = QStringView(value).trimmed();
    qsizetype k = 0;
    qint64 n = 0;
    while (k < v.size() && v[k].isDigit() && n < 1'000'000)
        n = n * 10 + (v[k++].unicode() - u'0');
    if (k == 0)
        return std::nullopt;
    return int(n);
}

// A share in percent, as "100%" or "25 %" write it.
std::optional<qreal> percent(QStringView value)
{
    static const QRegularExpression share(QStringLiteral(R"(^\s*([0-9]*\.?[0-9]+)\s*%\s*$)"));
    const QRegularExpressionMatch m = share.match(value);
    if (!m.hasMatch())
        return std::nullopt;
    return qBound(0.0, m.capturedView(1).toDouble(), 100.0);
}

// A CSS number and its unit, in lower case: "2em" is 2 and "em", "1.7" is 1.7 and "", "50%"
// is 50 and "%".
struct Dimension
{
    qreal value = 0;
    QString unit;
};

std::optional<Dimension> dimension(QStringView text)
{
    const QStringView v = text.trimmed();
    qsizetype k = 0;
    if (k < v.size() && (v[k] == u'+' || v[k] == u'-'))
        ++k;
    const qsizetype start = k;
    while (k < v.size() && (v[k].isDigit() || v[k] == u'.'))
        ++k;
    if (k == start)
        return std::nullopt;
    bool ok = false;
    const qreal value = v.left(k).toDouble(&ok);
    if (!ok || !qIsFinite(value))
        return std::nullopt;
    const QStringView unit = v.mid(k);
    for (const QChar c : unit) {
        if (!c.isLetter() && c != u'%')
            return std::nullopt;
    }
    return Dimension{value, unit.toString().toLower()};
}

// A length in pixels: the absolute units, and em, ex and rem of the sizes given; nothing for a
// share or a unit it does not know.
std::optional<qreal> lengthPx(const Dimension &d, qreal emPx, qreal remPx)
{
    const QString &u = d.unit;
    if (u == u"px")
        return d.value;
    if (u.isEmpty())
        return d.value == 0 ? std::optional<qreal>(0) : std::nullopt;
    if (u == u"em")
        return d.value * emPx;
    if (u == u"rem")
        return d.value * remPx;
    if (u == u"ex")
        return d.value * emPx / 2;
    if (u == u"pt")
        return d.value * 4 / 3;
    if (u == u"pc")
        return d.value * 16;
    if (u == u"in")
        return d.value * 96;
    if (u == u"cm")
        return d.value * 96 / 2.54;
    if (u == u"mm")
        return d.value * 96 / 25.4;
    return std::nullopt;
}

// A browser's sizes named by keyword, in parts of its medium size.
std::optional<qreal> fontSizeKeyword(QStringView word)
{
    static const QHash<QString, qreal> keywords{{QStringLiteral("xx-small"), 3.0 / 5},
                                                {QStringLiteral("x-small"), 3.0 / 4},
                                                {QStringLiteral("small"), 8.0 / 9},
                                                {QStringLiteral("medium"), 1},
                                                {QStringLiteral("large"), 6.0 / 5},
                                                {QStringLiteral("x-large"), 3.0 / 2},
                                                {QStringLiteral("xx-large"), 2},
                                                {QStringLiteral("xxx-large"), 3}};
    const auto it = keywords.constFind(word.trimmed().toString().toLower());
    if (it == keywords.constEnd())
        return std::nullopt;
    return *it;
}

// A font size in pixels, of an element whose parent's font has `parentPx`.
std::optional<qreal> fontSizePx(QStringView value, qreal parentPx, qreal mediumPx, qreal remPx)
{
    if (const std::optional<qreal> part = fontSizeKeyword(value))
        return *part * mediumPx;
    const QStringView v = value.trimmed();
    if (v.compare(u"smaller", Qt::CaseInsensitive) == 0)
        return parentPx / 1.2;
    if (v.compare(u"larger", Qt::CaseInsensitive) == 0)
        return parentPx * 1.2;
    const std::optional<Dimension> d = dimension(v);
    if (!d || d->value < 0)
        return std::nullopt;
    if (d->unit == u"%")
        return d->value / 100 * parentPx;
    return lengthPx(*d, parentPx, remPx);
}

// Whether a word of a "font" shorthand is its size (a weight such as 700 is a bare number).
bool isFontSize(QStringView word)
{
    if (fontSizeKeyword(word) || word.compare(u"smaller", Qt::CaseInsensitive) == 0
        || word.compare(u"larger", Qt::CaseInsensitive) == 0)
        return true;
    const std::optional<Dimension> d = dimension(word);
    return d && (d->unit == u"%" || (!d->unit.isEmpty() && lengthPx(*d, 1, 1)));
}

// The size and the line height a "font" shorthand gives ("bold 14px/1.7 serif"), and the
// shorthand without them; nothing when it names no size.
struct FontShorthand
{
    QString size;
    QString lineHeight;
    QString rest;
};

std::optional<FontShorthand> fontShorthand(const QString &value)
{
    const QString simple = value.simplified();
    const QList<QStringView> words = QStringView(simple).split(u' ', Qt::SkipEmptyParts);
    for (qsizetype k = 0; k < words.size(); ++k) {
        const QStringView word = words[k];
        const qsizetype slash = word.indexOf(u'/');
        const QStringView size = slash < 0 ? word : word.left(slash);
        if (size.isEmpty() || !isFontSize(size))
            continue;
        FontShorthand font{size.toString(), {}, {}};
        qsizetype after = k + 1;
        QStringView lineHeight = slash < 0 ? QStringView() : word.mid(slash + 1);
        if (slash < 0 && after < words.size() && words[after].startsWith(u'/'))
            lineHeight = words[after++].mid(1);
        if ((slash >= 0 || after > k + 1) && lineHeight.isEmpty() && after < words.size())
            lineHeight = words[after++];
        font.lineHeight = lineHeight.toString();
        QStringList rest;
        for (qsizetype r = 0; r < words.size(); ++r) {
            if (r < k || r >= after)
                rest.append(words[r].toString());
        }
        font.rest = rest.join(u' ');
        return font;
    }
    return std::nullopt;
}

bool isWhiteSpace(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

// Font sizes are kept within these, so that sizes in em inside sizes in em stay in range.
constexpr qreal kSmallestFontPx = 1;
constexpr qreal kLargestFontPx = 10'000;

// What an element hands on to what it holds (the inherited values), as the rich text is to
// be given them.
struct Context
{
    int fontPx = 0;
    QString lineHeight;  // empty for normal; a number ("1.7") or pixels ("24px")
    QString textIndent;  // empty for none; pixels ("28px") or a share of the line ("5%")
    QString textAlign;   // empty for the start of the line
    bool hidden = false; // visibility: hidden
};

class Writer
{
public:
    Writer(const HtmlTree &tree, const PageStyle &style, qreal defaultFontPx)
        : m_tree(tree)
        , m_nodes(tree.nodes())
        , m_style(style)
        , m_resolved(size_t(tree.nodes().size()))
    {
        m_root.fontPx = qRound(qBound(kSmallestFontPx, defaultFontPx, kLargestFontPx));
        m_remPx = m_root.fontPx;
        m_frames.push_back({true, 0, 0, m_root.fontPx, {}});
    }

    QString write()
    {
        m_out.reserve(m_nodes.size() * 8);
        for (int i = 0; i < int(m_nodes.size()); i = m_nodes[i].end)
            node(i);
        closeAnonymousHere();
        return m_out;
    }

private:
    // A written element that is still open.
    struct Frame
    {
        bool block; // whether the rich text counts its margins for the blocks inside
        qreal left; // where the lines inside it begin and end, from the page's edges
        qreal right;
        int fontPx;    // the font size the rich text gives what it holds
        QString align; // the alignment the rich text gives the blocks inside
    };

    // Where the writing stood, to go back to when what followed showed nothing.
    struct Mark
    {
        qsizetype out;
        int shown;
        int run;
        int depth;
        size_t frames;
        Frame lastFrame; // a block written after the mark may have closed it
        size_t anonymous;
        int lastAnonymous;
        bool lineStart;
        bool needBlock;
        bool breakDue;
    };

    enum class As { Inline, Block, Table, Cell };

    struct Resolved
    {
        PageStyle::Computed style;
        Context context;
        bool known = false;
    };

    Resolved &resolved(int i)
    {
        Resolved &r = m_resolved[size_t(i)];
        if (!r.known) {
            // The parent first: the tree is read from its top, so it is mostly known.
            const Context parent = contextOf(m_nodes[i].parent);
            r.style = m_style.computed(m_tree, i);
            r.context = inherit(parent, m_nodes[i], r.style);
            r.known = true;
        }
        return r;
    }

    const PageStyle::Computed &styleOf(int i) { return resolved(i).style; }

    const Context &contextOf(int i) { return i < 0 ? m_root : resolved(i).context; }

    // The font size of `n` in pixels: its style's, else a browser's own for it, else its
    // parent's.
    qreal fontPxOf(const Node &n, const PageStyle::Computed &style, qreal parentPx) const
    {
        if (const auto size = style.constFind(QStringLiteral("font-size"));
            size != style.constEnd()) {
            if (const auto px = fontSizePx(*size, parentPx, m_root.fontPx, m_remPx))
                return *px;
        }
        if (const auto font = style.constFind(QStringLiteral("font")); font != style.constEnd()) {
            if (const auto shorthand = fontShorthand(*font)) {
                if (const auto px = fontSizePx(shorthand->size, parentPx, m_root.fontPx, m_remPx))
                    return *px;
            }
        }
        static const QHash<QString, qreal> own{{QStringLiteral("h1"), 2},
                                               {QStringLiteral("h2"), 1.5},
                                               {QStringLiteral("h3"), 1.17},
                                               {QStringLiteral("h4"), 1},
                                               {QStringLiteral("h5"), 0.83},
                                               {QStringLiteral("h6"), 0.67},
                                               {QStringLiteral("small"), 1 / 1.2},
                                               {QStringLiteral("big"), 1.2}};
        if (const auto it = own.constFind(n.name); it != own.constEnd())
            return *it * parentPx;
        if (n.name == u"font" && n.hasAttribute(QLatin1StringView("size"))) {
            // HTML's sizes 1 to 7, or one relative to 3.
            const QStringView size = QStringView(n.attribute(QLatin1StringView("size"))).trimmed();
            const std::optional<Dimension> d = dimension(size);
            if (d && d->unit.isEmpty()) {
                const bool relative = size.startsWith(u'+') || size.startsWith(u'-');
                const int step = int(qBound(1.0, relative ? 3 + d->value : d->value, 7.0));
                static const qreal steps[] = {3.0 / 4, 8.0 / 9, 1, 6.0 / 5, 3.0 / 2, 2, 3};
                return steps[step - 1] * m_root.fontPx;
            }
        }
        return parentPx;
    }

    Context inherit(const Context &parent, const Node &n, const PageStyle::Computed &style)
    {
        Context c = parent;
        if (n.isText())
            return c;
        c.fontPx
            = qRound(qBound(kSmallestFontPx, fontPxOf(n, style, parent.fontPx), kLargestFontPx));
        if (n.name == u"html" && n.parent < 0)
            m_remPx = c.fontPx;
        QString lineHeight = style.value(QStringLiteral("line-height"));
        if (lineHeight.isEmpty()) {
            if (const auto font = style.constFind(QStringLiteral("font"));
                font != style.constEnd()) {
                if (const auto shorthand = fontShorthand(*font))
                    lineHeight = shorthand->lineHeight.isEmpty() ? QStringLiteral("normal")
                                                                 : shorthand->lineHeight;
            }
        }
        if (!lineHeight.isEmpty()) {
            const QString v = lineHeight.trimmed().toLower();
            const std::optional<Dimension> d = dimension(v);
            if (v == u"normal" || v == u"initial") {
                c.lineHeight.clear();
            } else if (d && d->value >= 0) {
                // A number is handed on as it is; a length, or a share of the font, as the
                // pixels it comes to here.
                if (d->unit.isEmpty()) {
                    c.lineHeight = number(d->value);
                } else {
                    const std::optional<qreal> px
                        = d->unit == u"%" ? std::optional<qreal>(d->value / 100 * c.fontPx)
                                          : lengthPx(*d, c.fontPx, m_remPx);
                    if (px)
                        c.lineHeight = number(*px) + u"px";
                }
            }
        }
        if (const auto indent = style.constFind(QStringLiteral("text-indent"));
            indent != style.constEnd()) {
            const std::optional<Dimension> d = dimension(*indent);
            if (d && d->unit == u"%") {
                c.textIndent = number(d->value) + u'%';
            } else if (const std::optional<qreal> px
                       = d ? lengthPx(*d, c.fontPx, m_remPx) : std::nullopt) {
                c.textIndent = number(*px) + u"px";
            } else if (indent->trimmed().compare(u"initial", Qt::CaseInsensitive) == 0) {
                c.textIndent.clear();
            }
        } else if (n.name == u"td" || n.name == u"th") {
            // The rich text sizes a column without its cells' indent, which would break a
            // short cell's text: a cell indents only by its own.
            c.textIndent.clear();
        }
        if (const auto align = style.constFind(QStringLiteral("text-align"));
            align != style.constEnd()) {
            // Only what the rich text draws is handed on (an unknown value is no value).
            static const QHash<QString, QString> aligns{
                {QStringLiteral("left"), QStringLiteral("left")},
                {QStringLiteral("right"), QStringLiteral("right")},
                {QStringLiteral("center"), QStringLiteral("center")},
                {QStringLiteral("justify"), QStringLiteral("justify")},
                {QStringLiteral("start"), QString()},
                {QStringLiteral("initial"), QString()},
                {QStringLiteral("end"), QStringLiteral("right")},
                {QStringLiteral("-webkit-center"), QStringLiteral("center")},
                {QStringLiteral("-moz-center"), QStringLiteral("center")}};
            if (const auto it = aligns.constFind(align->trimmed().toLower());
                it != aligns.constEnd())
                c.textAlign = *it;
        } else if (n.name == u"center") {
            c.textAlign = QStringLiteral("center");
        } else if (n.hasAttribute(QLatin1StringView("align")) && n.name != u"table"
                   && n.name != u"img" && n.name != u"hr") {
            const QString v = n.attribute(QLatin1StringView("align")).trimmed().toLower();
            if (v == u"left" || v == u"right" || v == u"center" || v == u"justify")
                c.textAlign = v;
            else if (v == u"middle")
                c.textAlign = QStringLiteral("center");
        } else if (n.name == u"th" || n.name == u"caption") {
            // Centred by a browser's own style, whatever they inherit.
            c.textAlign = QStringLiteral("center");
        }
        if (const auto visibility = style.constFind(QStringLiteral("visibility"));
            visibility != style.constEnd()) {
            const QString v = visibility->trimmed().toLower();
            if (v == u"hidden" || v == u"collapse")
                c.hidden = true;
            else if (v == u"visible" || v == u"initial")
                c.hidden = false;
        }
        return c;
    }

    // Whether an element the guard left out for a bound (HtmlTree::leftOutLinks()) hides node
    // `i`: by its shape, its `hidden`, or by its style, of its attribute or the page's sheets
    // (asked of HtmlTree::leftOutTree(), all at once), as display: none or visibility: hidden
    // would (a visible element inside shows nothing either).
    bool hiddenByLeftOut(int i)
    {
        const QList<HtmlTree::LeftOutLink> &links = m_tree.leftOutLinks();
        if (links.isEmpty())
            return false;
        if (m_leftOutHides.empty()) {
            const HtmlTree &apart = m_tree.leftOutTree();
            std::vector<qint8> hides(size_t(apart.nodes().size()), -1);
            m_leftOutHides.assign(size_t(links.size()), -1);
            for (const HtmlTree::LeftOutLink &link : links) {
                if (link.element < 0 || hides[size_t(link.element)] >= 0)
                    continue;
                const Node &e = apart.nodes().at(link.element);
                const PageStyle::Computed style = m_style.computed(apart, link.element);
                hides[size_t(link.element)]
                    = (e.ns == HtmlTree::Namespace::Html && shapeOf(e.name).kind == Kind::Hidden)
                      || isHidden(e, style) || inherit(m_root, e, style).hidden;
            }
            for (size_t k = 0; k < size_t(links.size()); ++k) {
                const int element = links[qsizetype(k)].element;
                m_elementHides.push_back(element >= 0 && hides[size_t(element)] == 1);
            }
        }
        // Along the chain, as far as it is not known yet.
        int link = m_nodes[i].leftOut;
        m_chain.clear();
        while (link >= 0 && m_leftOutHides[size_t(link)] < 0) {
            m_chain.push_back(link);
            link = links[link].outer;
        }
        bool hides = link >= 0 && m_leftOutHides[size_t(link)] == 1;
        for (auto it = m_chain.crbegin(); it != m_chain.crend(); ++it) {
            hides = hides || m_elementHides[size_t(*it)];
            m_leftOutHides[size_t(*it)] = hides ? 1 : 0;
        }
        return hides;
    }

    static bool isHidden(const Node &n, const PageStyle::Computed &style)
    {
        const auto display = style.constFind(QStringLiteral("display"));
        if (display != style.constEnd())
            return display->trimmed().compare(u"none", Qt::CaseInsensitive) == 0;
        // A browser's own style hides these; the page's "display" shows them again.
        return n.hasAttribute(QLatin1StringView("hidden"))
               || (n.name == u"dialog" && !n.hasAttribute(QLatin1StringView("open")));
    }

    Mark mark() const
    {
        return {m_out.size(),
                m_shown,
                m_run,
                m_depth,
                m_frames.size(),
                m_frames.back(),
                m_anonymous.size(),
                m_anonymous.empty() ? 0 : m_anonymous.back(),
                m_lineStart,
                m_needBlock,
                m_breakDue};
    }

    void rewind(const Mark &mark)
    {
        m_out.truncate(mark.out);
        m_shown = mark.shown;
        m_run = mark.run;
        m_depth = mark.depth;
        m_frames.resize(mark.frames - 1);
        m_frames.push_back(mark.lastFrame);
        if (mark.anonymous > 0) {
            m_anonymous.resize(mark.anonymous - 1);
            m_anonymous.push_back(mark.lastAnonymous);
        } else {
            m_anonymous.clear();
        }
        m_lineStart = mark.lineStart;
        m_needBlock = mark.needBlock;
        m_breakDue = mark.breakDue;
    }

    // The lines of a block just opened begin.
    void blockBegun()
    {
        m_needBlock = false;
        m_lineStart = true;
        m_breakDue = false;
    }

    // A block closed: inline content after it begins a block of its own.
    void blockEnded()
    {
        m_lineStart = true;
        m_breakDue = false;
        m_needBlock = true;
    }

    // Inline content (text, a picture, a break, an inline element) begins: after a closed
    // block it starts a block of its own, an anonymous one of the element `owner`.
    void beginInline(int owner)
    {
        if (m_breakDue) {
            m_out += u"<br />";
            m_lineStart = true;
            m_breakDue = false;
            m_run = 0;
        }
        if (!m_needBlock)
            return;
        closeAnonymousHere();
        const Context &c = contextOf(owner);
        PageStyle::Computed style;
        blockValues(style, c, m_frames.back().align);
        // It follows a block, so it is never its element's first line: a browser indents no
        // line of it.
        style.remove(QStringLiteral("text-indent"));
        placeBlock(style, std::nullopt);
        m_out += u"<div";
        writeStyle(style);
        m_out += u'>';
        // Its font is the one around it.
        m_frames.push_back(frameFor(style, m_frames.back().fontPx, c.textAlign));
        ++m_depth;
        m_anonymous.push_back(m_depth);
        blockBegun();
    }

    // Ends the anonymous block that the content written now stands in directly, if any.
    void closeAnonymousHere()
    {
        if (m_anonymous.empty() || m_anonymous.back() != m_depth)
            return;
        m_anonymous.pop_back();
        m_out += u"</div>";
        m_frames.pop_back();
        --m_depth;
        blockEnded();
    }

    // `text` of the element `owner`.
    void text(QStringView text, int owner)
    {
        if (text.isEmpty() || contextOf(owner).hidden)
            return;
        // White space that would begin a line shows nothing.
        if (m_needBlock && isWhiteSpace(text))
            return;
        beginInline(owner);
        for (const QChar c : text) {
            if (breaksAfter(c)) {
                m_run = 0;
            } else if (++m_run > LongestRun) {
                m_out += kZeroWidthSpace;
                m_run = 1;
            }
            if (c == u'&')
                m_out += u"&amp;";
            else if (c == u'<')
                m_out += u"&lt;";
            else if (c == u'>')
                m_out += u"&gt;";
            else
                m_out += c;
        }
        m_lineStart = false;
        ++m_shown;
    }

    // A line ends where flattened content had a block: the break is written before what
    // follows on the next line (none at a block's end, as a browser draws none there).
    void lineBreak() { m_breakDue = !m_lineStart; }

    void children(int i)
    {
        for (int k = i + 1; k < m_nodes[i].end; k = m_nodes[k].end)
            node(k);
    }

    void node(int i)
    {
        const Node &n = m_nodes[i];
        if (hiddenByLeftOut(i))
            return;
        if (n.isText()) {
            text(n.text, n.parent);
            return;
        }
        if (n.ns != HtmlTree::Namespace::Html) {
            foreign(i);
            return;
        }
        const Shape shape = shapeOf(n.name);
        if (shape.kind == Kind::Hidden || isHidden(n, styleOf(i)))
            return;
        // Hidden by "visibility", it leaves no room behind unless something inside it shows.
        const bool hides = contextOf(i).hidden;
        const Mark before = mark();
        element(i, shape);
        if (hides && m_shown == before.shown)
            rewind(before);
    }

    void element(int i, const Shape &shape)
    {
        const Node &n = m_nodes[i];
        const Context &c = contextOf(i);
        switch (shape.kind) {
        case Kind::Hidden:
            return;
        case Kind::Children:
            children(i);
            return;
        case Kind::Break:
            if (c.hidden)
                return;
            beginInline(n.parent);
            m_out += u"<br />";
            m_lineStart = true;
            m_breakDue = false;
            m_run = 0;
            return;
        case Kind::Picture:
            picture(i);
            return;
        case Kind::Rule:
            rule(i);
            return;
        case Kind::Table:
            table(i);
            return;
        case Kind::Select:
            select(i);
            return;
        case Kind::Block:
        case Kind::Inline:
        case Kind::Body:
            break;
        }
        if (m_depth >= MaxNesting) {
            flat(i);
            return;
        }
        const bool block = shape.kind != Kind::Inline;
        if (block) {
            // A block ends the anonymous block before it.
            closeAnonymousHere();
            openBlock(i, shape.tag);
        } else {
            const PageStyle::Computed style = writtenStyle(i, As::Inline);
            const QStringList &read = readAttributes(shape.tag);
            const bool carries = !style.isEmpty()
                                 || std::any_of(n.attributes.cbegin(),
                                                n.attributes.cend(),
                                                [&read](const HtmlTree::Attribute &a) {
                                                    return read.contains(a.name);
                                                });
            // A span that carries nothing is left out; so is an inline element that carries
            // nothing inside one of its own kind (the formatting a parser reopens in each
            // paragraph nests so).
            if (!carries && (shape.tag == u"span" || m_bareOpen.value(shape.tag) > 0)) {
                children(i);
                return;
            }
            beginInline(n.parent);
            m_out += u'<';
            m_out += shape.tag;
            attributes(n, shape.tag, style);
            m_out += u'>';
            m_frames.push_back({false,
                                m_frames.back().left,
                                m_frames.back().right,
                                contextOf(i).fontPx,
                                m_frames.back().align});
            ++m_depth;
            if (!carries)
                ++m_bareOpen[shape.tag];
            children(i);
            if (!carries)
                --m_bareOpen[shape.tag];
            closeAnonymousHere();
            m_out += u"</";
            m_out += shape.tag;
            m_out += u'>';
            m_frames.pop_back();
            --m_depth;
            return;
        }
        if (n.name == u"details" && !n.hasAttribute(QLatin1StringView("open"))) {
            // A closed details shows its summary only.
            for (int k = i + 1; k < n.end; k = m_nodes[k].end) {
                if (m_nodes[k].name == u"summary") {
                    node(k);
                    break;
                }
            }
        } else {
            children(i);
        }
        closeBlock(shape.tag);
    }

    // Opens the block element `i` as `tag`.
    void openBlock(int i, QLatin1StringView tag)
    {
        PageStyle::Computed style = writtenStyle(i, As::Block);
        placeBlock(style, tag);
        m_out += u'<';
        m_out += tag;
        attributes(m_nodes[i], tag, style);
        m_out += u'>';
        m_frames.push_back(frameFor(style, contextOf(i).fontPx, contextOf(i).textAlign, tag));
        ++m_depth;
        blockBegun();
    }

    void closeBlock(QLatin1StringView tag)
    {
        closeAnonymousHere();
        m_out += u"</";
        m_out += tag;
        m_out += u'>';
        m_frames.pop_back();
        --m_depth;
        blockEnded();
    }

    // The frame of a block written with `style` inside the frame open now.
    Frame frameFor(const PageStyle::Computed &style,
                   int fontPx,
                   const QString &align,
                   QLatin1StringView tag = {}) const
    {
        const std::array<qreal, 4> margins = ownMargins(style, tag);
        const Frame &outer = m_frames.back();
        // Written with what the rich text would not count (placeBlock()): the frame's edges
        // are where its own margins put them.
        const qreal left = outer.block ? outer.left + margins[3] : margins[3];
        const qreal right = outer.block ? outer.right + margins[1] : margins[1];
        return {true, left, right, fontPx, align};
    }

    // The left and right margins the rich text gives a block of `tag` written with `style`.
    static std::array<qreal, 4> ownMargins(const PageStyle::Computed &style, QLatin1StringView tag)
    {
        std::array<qreal, 4> sides
            = boxSides(style, QStringLiteral("margin")).value_or(std::array<qreal, 4>{0, 0, 0, 0});
        const bool left = style.contains(QStringLiteral("margin"))
                          || style.contains(QStringLiteral("margin-left"));
        const bool right = style.contains(QStringLiteral("margin"))
                           || style.contains(QStringLiteral("margin-right"));
        if (tag == u"blockquote") {
            sides[3] = left ? sides[3] : 40;
            sides[1] = right ? sides[1] : 40;
        } else if (tag == u"dd") {
            sides[3] = left ? sides[3] : 30;
        }
        return sides;
    }

    // A block inside an inline element: the rich text counts no margins of the blocks around
    // the inline element, so the block is given them.
    void placeBlock(PageStyle::Computed &style, std::optional<QLatin1StringView> tag) const
    {
        const Frame &outer = m_frames.back();
        if (outer.block || (outer.left == 0 && outer.right == 0))
            return;
        const std::optional<std::array<qreal, 4>> own = boxSides(style, QStringLiteral("margin"));
        if (!own)
            return;
        std::array<qreal, 4> margins = ownMargins(style, tag.value_or(QLatin1StringView()));
        // Its own top and bottom stay as they are (a paragraph's, when it sets none).
        if (style.contains(QStringLiteral("margin"))) {
            margins[0] = (*own)[0];
            margins[2] = (*own)[2];
            setBox(style, QStringLiteral("margin"), margins);
        }
        style.insert(QStringLiteral("margin-left"), number(margins[3] + outer.left) + u"px");
        style.insert(QStringLiteral("margin-right"), number(margins[1] + outer.right) + u"px");
    }

    static void
    setBox(PageStyle::Computed &style, const QString &box, const std::array<qreal, 4> &sides)
    {
        style.remove(box);
        const std::array<QString, 4> &names = sideNames(box);
        for (size_t k = 0; k < 4; ++k)
            style.insert(names[k], number(sides[k]) + u"px");
    }

    // The first-line indent, line height and alignment a block has, which the rich text does
    // not hand down from the blocks around it (the alignment it does, but into no table).
    static void blockValues(PageStyle::Computed &style, const Context &c, const QString &given)
    {
        if (!c.textIndent.isEmpty())
            style.insert(QStringLiteral("text-indent"), c.textIndent);
        if (!c.lineHeight.isEmpty())
            style.insert(QStringLiteral("line-height"), c.lineHeight);
        if (c.textAlign != given)
            style.insert(QStringLiteral("text-align"),
                         c.textAlign.isEmpty() ? QStringLiteral("left") : c.textAlign);
    }

    // The style the element `i` is written with, as the kind of element it is written as: its
    // own as the rich text reads it, its font size in pixels, and for a block or a cell what
    // it inherits that the rich text does not hand down.
    PageStyle::Computed writtenStyle(int i, As as)
    {
        const Node &n = m_nodes[i];
        const Context &c = contextOf(i);
        PageStyle::Computed style = styleOf(i);
        style.remove(QStringLiteral("display"));
        style.remove(QStringLiteral("visibility"));
        // Sizes in pixels only: the rich text reads neither em nor shares, and sizes by name
        // would override every size set inside them.
        if (const auto font = style.find(QStringLiteral("font")); font != style.end()) {
            if (const auto shorthand = fontShorthand(*font)) {
                if (shorthand->rest.isEmpty())
                    style.erase(font);
                else
                    *font = shorthand->rest;
            }
        }
        style.remove(QStringLiteral("font-size"));
        if (c.fontPx != m_frames.back().fontPx)
            style.insert(QStringLiteral("font-size"), QString::number(c.fontPx) + u"px");
        style.remove(QStringLiteral("text-indent"));
        style.remove(QStringLiteral("line-height"));
        style.remove(QStringLiteral("text-align"));
        if (as == As::Block || as == As::Cell)
            blockValues(style, c, m_frames.back().align);
        if (n.name.size() == 2 && n.name[0] == u'h' && n.name[1] >= u'1' && n.name[1] <= u'6') {
            // A browser's own style of headings.
            if (!style.contains(QStringLiteral("font-weight"))
                && !style.contains(QStringLiteral("font")))
                style.insert(QStringLiteral("font-weight"), QStringLiteral("bold"));
            static const qreal margins[] = {0.67, 0.83, 1, 1.33, 1.67, 2.33};
            const QString margin = number(margins[n.name[1].unicode() - u'1'] * c.fontPx) + u"px";
            if (!style.contains(QStringLiteral("margin"))) {
                if (!style.contains(QStringLiteral("margin-top")))
                    style.insert(QStringLiteral("margin-top"), margin);
                if (!style.contains(QStringLiteral("margin-bottom")))
                    style.insert(QStringLiteral("margin-bottom"), margin);
            }
        }
        // The rich text keeps a block's margins (and gives them to the blocks inside it) but
        // reads no padding outside a table cell: the padding goes on top of the margins.
        if (as == As::Block && hasBox(style, QStringLiteral("padding"))) {
            const auto padding = boxSides(style, QStringLiteral("padding"));
            const auto margin = boxSides(style, QStringLiteral("margin"));
            if (padding && margin && *padding != std::array<qreal, 4>{0, 0, 0, 0}) {
                style.remove(QStringLiteral("padding"));
                for (const QString &side : sideNames(QStringLiteral("padding")))
                    style.remove(side);
                std::array<qreal, 4> sides;
                for (size_t k = 0; k < 4; ++k)
                    sides[k] = (*margin)[k] + (*padding)[k];
                setBox(style, QStringLiteral("margin"), sides);
            }
        }
        return style;
    }

    // Writes the drawn properties of `style`, in the order the rich text is to read them.
    void writeStyle(const PageStyle::Computed &style)
    {
        static const QHash<QString, int> order = [] {
            QHash<QString, int> o;
            const QStringList &drawn = PageStyle::drawnProperties();
            for (int k = 0; k < drawn.size(); ++k)
                o.insert(drawn[k], k);
            return o;
        }();
        if (style.isEmpty())
            return;
        std::vector<std::pair<int, PageStyle::Computed::const_iterator>> written;
        for (auto it = style.cbegin(); it != style.cend(); ++it) {
            if (const auto k = order.constFind(it.key()); k != order.constEnd())
                written.emplace_back(*k, it);
        }
        if (written.empty())
            return;
        std::sort(written.begin(), written.end(), [](const auto &a, const auto &b) {
            return a.first < b.first;
        });
        QString css;
        for (const auto &[k, it] : written) {
            if (!css.isEmpty())
                css += u"; ";
            css += it.key() + u": " + it.value();
        }
        m_out += u" style=\"";
        escapeInto(m_out, css);
        m_out += u'"';
    }

    void attributes(const Node &n,
                    QLatin1StringView tag,
                    const PageStyle::Computed &style,
                    const QStringList &skip = {})
    {
        const QStringList &read = readAttributes(tag);
        for (const HtmlTree::Attribute &a : n.attributes) {
            if (skip.contains(a.name) || !read.contains(a.name))
                continue;
            // Font sizes are written in pixels.
            if (tag == u"font" && a.name == u"size")
                continue;
            // A jump within the page goes to an <a name>.
            const QString name
                = a.name == u"id" && tag == u"a" && !n.hasAttribute(QLatin1StringView("name"))
                      ? QStringLiteral("name")
                      : a.name;
            m_out += u' ';
            m_out += name;
            m_out += u"=\"";
            escapeInto(m_out, a.value);
            m_out += u'"';
        }
        writeStyle(style);
    }

    void rule(int i)
    {
        if (contextOf(i).hidden)
            return;
        closeAnonymousHere();
        // In a block of its own it keeps the margins of the blocks around it.
        PageStyle::Computed wrapper;
        placeBlock(wrapper, std::nullopt);
        m_out += u"<div";
        writeStyle(wrapper);
        m_out += u"><hr";
        attributes(m_nodes[i], QLatin1StringView("hr"), writtenStyle(i, As::Inline));
        m_out += u" /></div>";
        blockEnded();
        ++m_shown;
    }

    void picture(int i)
    {
        const Node &n = m_nodes[i];
        if (!n.hasAttribute(QLatin1StringView("src")) || contextOf(i).hidden)
            return;
        PageStyle::Computed style = writtenStyle(i, As::Inline);
        // The style's share wins over the attribute's, as it does in a browser.
        std::optional<qreal> share;
        if (const auto width = style.constFind(QStringLiteral("width"));
            width != style.constEnd()) {
            share = percent(*width);
            if (share)
                style.remove(QStringLiteral("width"));
        }
        const std::optional<qreal> attributeShare
            = percent(n.attribute(QLatin1StringView("width")));
        if (!share)
            share = attributeShare;
        beginInline(n.parent);
        m_out += u"<img";
        attributes(n,
                   QLatin1StringView("img"),
                   style,
                   share ? QStringList{QStringLiteral("width")} : QStringList());
        if (share)
            m_out += u" width=\"" + number(-(kPercentBase + *share)) + u'"';
        m_out += u" />";
        m_lineStart = false;
        ++m_shown;
    }

    // The text of `i` and all it holds, in order, without their structure: a block's text on
    // lines of its own, a cell's after a space.
    void flat(int i)
    {
        std::vector<int> blockEnds;
        const int end = m_nodes[i].end;
        for (int k = i; k < end;) {
            while (!blockEnds.empty() && blockEnds.back() <= k) {
                blockEnds.pop_back();
                lineBreak();
            }
            const Node &n = m_nodes[k];
            if (hiddenByLeftOut(k)) {
                k = n.end;
                continue;
            }
            if (n.isText()) {
                text(n.text, n.parent);
                ++k;
                continue;
            }
            if (n.ns != HtmlTree::Namespace::Html) {
                foreign(k);
                k = n.end;
                continue;
            }
            const Shape shape = shapeOf(n.name);
            if (shape.kind == Kind::Hidden || isHidden(n, styleOf(k))) {
                k = n.end;
                continue;
            }
            switch (shape.kind) {
            case Kind::Break:
                if (!contextOf(k).hidden) {
                    beginInline(n.parent);
                    lineBreak();
                }
                break;
            case Kind::Picture:
                picture(k);
                break;
            case Kind::Select:
                select(k);
                k = n.end;
                continue;
            case Kind::Rule:
            case Kind::Block:
            case Kind::Table:
            case Kind::Body:
                lineBreak();
                blockEnds.push_back(n.end);
                break;
            case Kind::Inline:
                if ((n.name == u"td" || n.name == u"th") && !m_lineStart)
                    text(u" ", k);
                break;
            case Kind::Hidden:
            case Kind::Children:
                break;
            }
            ++k;
        }
        while (!blockEnds.empty()) {
            blockEnds.pop_back();
            lineBreak();
        }
    }

    // The text that svg and math content shows: svg's <text>, math's but its annotations.
    void foreign(int i)
    {
        const bool svg = m_nodes[i].ns == HtmlTree::Namespace::Svg;
        int shownUntil = svg ? -1 : m_nodes[i].end;
        for (int k = i; k < m_nodes[i].end;) {
            const Node &n = m_nodes[k];
            if (hiddenByLeftOut(k)) {
                k = n.end;
                continue;
            }
            if (n.isText()) {
                if (k < shownUntil)
                    text(n.text, n.parent);
                ++k;
                continue;
            }
            if (n.ns == HtmlTree::Namespace::Html) {
                // Inside a foreignObject or a math text: HTML again.
                if (k < shownUntil || svg)
                    flat(k);
                k = n.end;
                continue;
            }
            if (!svg && (n.name == u"annotation" || n.name == u"annotation-xml")) {
                k = n.end;
                continue;
            }
            if (svg && k >= shownUntil && (n.name == u"text" || n.name == u"foreignobject"))
                shownUntil = n.end;
            ++k;
        }
    }

    // A select shows the option chosen, or its first.
    void select(int i)
    {
        int chosen = -1;
        for (int k = i + 1; k < m_nodes[i].end; ++k) {
            const Node &n = m_nodes[k];
            if (n.name != u"option" || isHidden(n, styleOf(k)))
                continue;
            if (chosen < 0 || n.hasAttribute(QLatin1StringView("selected")))
                chosen = k;
            if (n.hasAttribute(QLatin1StringView("selected")))
                break;
        }
        if (chosen < 0)
            return;
        for (int k = chosen + 1; k < m_nodes[chosen].end; ++k) {
            if (m_nodes[k].isText())
                text(m_nodes[k].text, m_nodes[k].parent);
        }
    }

    struct Row
    {
        int tr;
        int lastOfGroup; // the index (among the rows) of its group's last row
        std::vector<int> cells;
    };

    void table(int i)
    {
        if (m_tables >= MaxTableNesting || m_depth + 4 >= MaxNesting) {
            flat(i);
            return;
        }
        std::vector<int> captions;
        std::vector<Row> rows;
        const auto addRow = [&](int tr) {
            Row row{tr, 0, {}};
            for (int c = tr + 1; c < m_nodes[tr].end; c = m_nodes[c].end) {
                const Node &cell = m_nodes[c];
                if ((cell.name == u"td" || cell.name == u"th") && !isHidden(cell, styleOf(c)))
                    row.cells.push_back(c);
            }
            rows.push_back(std::move(row));
        };
        const auto endGroup = [&rows](size_t from) {
            for (size_t r = from; r < rows.size(); ++r)
                rows[r].lastOfGroup = int(rows.size()) - 1;
        };
        for (int k = i + 1; k < m_nodes[i].end; k = m_nodes[k].end) {
            const Node &part = m_nodes[k];
            if (part.isText() || isHidden(part, styleOf(k)))
                continue;
            if (part.name == u"caption") {
                captions.push_back(k);
            } else if (part.name == u"tr") {
                const size_t from = rows.size();
                addRow(k);
                endGroup(from);
            } else if (part.name == u"thead" || part.name == u"tbody" || part.name == u"tfoot") {
                const size_t from = rows.size();
                for (int r = k + 1; r < part.end; r = m_nodes[r].end) {
                    if (m_nodes[r].name == u"tr" && !isHidden(m_nodes[r], styleOf(r)))
                        addRow(r);
                }
                endGroup(from);
            }
        }
        size_t columns = 0;
        for (const Row &row : rows)
            columns = std::max(columns, row.cells.size());
        if (qint64(rows.size()) * qint64(columns) > MaxTableCells) {
            flat(i);
            return;
        }
        closeAnonymousHere();
        for (const int caption : captions) {
            PageStyle::Computed style;
            const Context &c = contextOf(caption);
            blockValues(style, c, QStringLiteral("center"));
            placeBlock(style, std::nullopt);
            m_out += u"<div align=\"center\"";
            writeStyle(style);
            m_out += u'>';
            m_frames.push_back(
                frameFor(style,
                         m_frames.back().fontPx,
                         c.textAlign.isEmpty() ? QStringLiteral("center") : c.textAlign));
            ++m_depth;
            blockBegun();
            children(caption);
            closeBlock(QLatin1StringView("div"));
        }
        if (rows.empty() || columns == 0)
            return;
        // Its alignment is its cells' (the rich text would align the table itself by it).
        PageStyle::Computed tableStyle = writtenStyle(i, As::Table);
        placeBlock(tableStyle, std::nullopt);
        m_out += u"<table";
        attributes(m_nodes[i], QLatin1StringView("table"), tableStyle);
        m_out += u'>';
        // The rich text hands no alignment into a table.
        m_frames.push_back(frameFor(tableStyle, contextOf(i).fontPx, QString()));
        ++m_tables;
        m_depth += 2;
        for (size_t r = 0; r < rows.size(); ++r) {
            const Row &row = rows[r];
            const PageStyle::Computed rowStyle = writtenStyle(row.tr, As::Table);
            m_out += u"<tr";
            attributes(m_nodes[row.tr], QLatin1StringView("tr"), rowStyle);
            m_out += u'>';
            m_frames.push_back({true, 0, 0, contextOf(row.tr).fontPx, {}});
            size_t start = 0;
            for (const int c : row.cells) {
                const Node &cell = m_nodes[c];
                // A span reaches no further than the table's columns and its group's rows.
                const int colspan = qBound(
                    1,
                    integerAttribute(cell.attribute(QLatin1StringView("colspan"))).value_or(1),
                    int(std::max<size_t>(1, columns - std::min(start, columns))));
                const int rowsLeft = row.lastOfGroup - int(r) + 1;
                const std::optional<int> rowspanAttribute
                    = integerAttribute(cell.attribute(QLatin1StringView("rowspan")));
                const int rowspan = rowspanAttribute == 0
                                        ? rowsLeft
                                        : qBound(1, rowspanAttribute.value_or(1), rowsLeft);
                const QLatin1StringView tag(cell.name == u"th" ? "th" : "td");
                const PageStyle::Computed cellStyle = writtenStyle(c, As::Cell);
                m_out += u'<';
                m_out += tag;
                attributes(cell, tag, cellStyle);
                if (colspan > 1)
                    m_out += u" colspan=\"" + QString::number(colspan) + u'"';
                if (rowspan > 1)
                    m_out += u" rowspan=\"" + QString::number(rowspan) + u'"';
                m_out += u'>';
                // Lines in a cell begin at its edge.
                m_frames.push_back({true, 0, 0, contextOf(c).fontPx, contextOf(c).textAlign});
                ++m_depth;
                blockBegun();
                children(c);
                closeAnonymousHere();
                --m_depth;
                m_frames.pop_back();
                m_out += u"</";
                m_out += tag;
                m_out += u'>';
                start += size_t(colspan);
            }
            m_frames.pop_back();
            m_out += u"</tr>";
        }
        m_frames.pop_back();
        m_depth -= 2;
        --m_tables;
        m_out += u"</table>";
        blockEnded();
    }

    const HtmlTree &m_tree;
    const QList<Node> &m_nodes;
    const PageStyle &m_style;
    std::vector<Resolved> m_resolved; // by node, as they are asked for
    // By link of the chains of elements left out: whether the chain hides what it holds (-1
    // while not known), and whether its own element does.
    std::vector<qint8> m_leftOutHides;
    std::vector<bool> m_elementHides;
    std::vector<int> m_chain;
    Context m_root;  // what the page's top hands on
    int m_remPx = 0; // the font size of the root element
    QString m_out;
    QHash<QLatin1StringView, int> m_bareOpen; // inline elements written without attributes
    std::vector<Frame> m_frames;              // the written elements open now
    std::vector<int> m_anonymous;             // the depths at which anonymous blocks are open
    int m_run = 0;                            // letters since the last place to break
    int m_depth = 0;
    int m_tables = 0;
    int m_shown = 0; // texts, pictures and rules written
    bool m_lineStart = true;
    bool m_needBlock = false; // a block was closed: inline content begins a block of its own
    bool m_breakDue = false;  // a line of flattened content ended
};

// Whether a <style> or a linked sheet applies on a screen.
bool forScreen(const Node &n)
{
    return PageStyle::mediaApplies(n.attribute(QLatin1StringView("media")));
}

} // namespace

Page Page::read(const QString &html)
{
    Page page;
    page.m_tree = HtmlTree::parse(html);
    const QList<Node> &nodes = page.m_tree.nodes();
    for (int i = 0; i < int(nodes.size()); ++i) {
        const Node &n = nodes[i];
        if (n.ns != HtmlTree::Namespace::Html || !forScreen(n))
            continue;
        if (n.name == u"style") {
            Sheet sheet;
            for (int k = i + 1; k < n.end; ++k)
                sheet.text += nodes[k].text;
            page.m_sheets.append(sheet);
        } else if (n.name == u"link" && n.hasAttribute(QLatin1StringView("href"))
                   && n.attribute(QLatin1StringView("rel"))
                          .toLower()
                          .split(u' ', Qt::SkipEmptyParts)
                          .contains(u"stylesheet")) {
            page.m_sheets.append({QString(), n.attribute(QLatin1StringView("href"))});
        }
    }
    return page;
}

QStringList Page::linkedSheets() const
{
    QStringList hrefs;
    for (const Sheet &sheet : m_sheets) {
        if (!sheet.href.isNull())
            hrefs.append(sheet.href);
    }
    return hrefs;
}

QString Page::markup(const QHash<QString, QString> &linked, qreal defaultFontPx) const
{
    PageStyle style;
    for (const Sheet &sheet : m_sheets) {
        if (sheet.href.isNull())
            style.addSheet(sheet.text);
        else if (const auto it = linked.constFind(sheet.href); it != linked.constEnd())
            style.addSheet(*it);
    }
    return Writer(m_tree, style, defaultFontPx).write();
}

QString markup(const QString &html, qreal defaultFontPx)
{
    return Page::read(html).markup({}, defaultFontPx);
}

QString withPlacesToBreak(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / LongestRun);
    int run = 0;
    for (const QChar c : text) {
        if (breaksAfter(c)) {
            run = 0;
        } else if (++run > LongestRun) {
            out += kZeroWidthSpace;
            run = 1;
        }
        out += c;
    }
    return out;
}

QString shortened(const QString &html, qsizetype maxCharacters)
{
    if (html.size() <= maxCharacters)
        return html;
    qsizetype cut = maxCharacters;
    // A tag cut in two would swallow what stands before it.
    const qsizetype open = html.lastIndexOf(QLatin1Char('<'), cut - 1);
    const qsizetype close = open < 0 ? -1 : html.indexOf(QLatin1Char('>'), open);
    if (open >= 0 && (close < 0 || close >= cut))
        cut = open;
    // Nor is a character cut in two.
    if (cut > 0 && html.at(cut - 1).isHighSurrogate())
        --cut;
    return html.left(cut) + QChar(0x2026);
}

std::optional<qreal> percentWidth(const QTextImageFormat &format)
{
    const qreal width = format.width();
    if (width > -kPercentBase)
        return std::nullopt;
    return -width - kPercentBase;
}

} // namespace WebHtml
