/*
 * Builds once, on first use, a table from tag name to what the element becomes: hidden, its
 * content only, block, inline, break, picture, rule, table, select or body. For block and inline
 * shapes, and for body, the table also gives the rich-text tag to write. Names not in the table
 * are written as inline spans. readAttributes gives the attribute names read for a written tag,
 * each list led by "id". isHeading tests the names h1 to h6.
 */
#include "platform/page/writer/elementshape.h"

#include <QHash>

namespace ElementShape {

Shape of(const QString &name)
{
    // A function-local static initialised by an immediately called lambda, so the table is built
    // once on the first call.
    static const QHash<QString, Shape> shapes = [] {
        QHash<QString, Shape> s;
        // These carry no written tag, as nothing of them is shown.
        for (const char *hidden :
             {"head",     "script",   "style",   "title",  "template", "noembed", "noframes",
              "iframe",   "datalist", "param",   "source", "track",    "area",    "base",
              "basefont", "bgsound",  "link",    "meta",   "frameset", "frame",   "input",
              "video",    "audio",    "canvas",  "rp",     "embed",    "keygen",  "menuitem",
              "isindex",  "col",      "colgroup"})
            s.insert(QLatin1String(hidden), {Kind::Hidden, {}});
        // These are written under their own tag.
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
            // Each tag views a string literal, so the view stays valid for the whole run.
            s.insert(tag, {Kind::Block, tag});
        }
        // The rich text would draw headings at its own sizes, overriding any set inside
        // them: they are written as blocks with a browser's sizes (ElementStyles).
        for (const char *heading : {"h1", "h2", "h3", "h4", "h5", "h6"})
            s.insert(QLatin1String(heading), {Kind::Block, QLatin1StringView("div")});
        // insert replaces an existing key, so a name listed twice takes its last shape.
        s.insert(QStringLiteral("menu"), {Kind::Block, QLatin1StringView("ul")});
        s.insert(QStringLiteral("dir"), {Kind::Block, QLatin1StringView("ul")});
        for (const char *pre : {"listing", "xmp", "plaintext"})
            s.insert(QLatin1String(pre), {Kind::Block, QLatin1StringView("pre")});
        // Sectioning elements, form parts and table rows and row groups all become plain div
        // blocks.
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
        // A cell is flattened into an inline span, and a header cell into bold text.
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
    // The lookup is exact and case-sensitive, so "DIV" or any unknown element falls back to an
    // inline span.
    return shapes.value(name, {Kind::Inline, QLatin1StringView("span")});
}

// Each list is built once and returned by reference. Example: "div", which has no entry, gets id,
// align and dir, while span, b and i get id alone.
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

bool isHeading(const QString &name)
{
    // Needs exactly two characters with a lowercase h, so "H1", "h7" and "h10" are false.
    return name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6';
}

} // namespace ElementShape
