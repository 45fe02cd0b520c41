#include "testmain.h"

#include "platform/page/guard/htmlguard.h"
#include "platform/page/tree/htmltree.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <gumbo.h>

#include <algorithm>
#include <vector>

// The bound on what the parser holds at once, against the parser itself: the guard leaves a
// page within the bounds as the parser would read it (but for the parser's own fault with
// table parts inside svg and MathML), and past them it loses no text.
namespace HtmlGuardTest {

// The start tags the parser takes by their name alone as a table's or a document's parts, even
// inside svg and MathML.
constexpr const char *kForeignTableParts[] = {"tr",
                                              "tbody",
                                              "thead",
                                              "tfoot",
                                              "td",
                                              "th",
                                              "caption",
                                              "colgroup",
                                              "select",
                                              "template",
                                              "html",
                                              "frameset"};

// The page written, less the marks where what is read lies in other elements left out.
QByteArray withoutMarks(const QByteArray &bounded)
{
    return QByteArray(bounded).replace("<!---->", "");
}

// What the soups hide, as a sheet's ".c1 { display: none }" would.
template<typename Attributes>
bool hides(const Attributes &attributes)
{
    for (const auto &[name, value] : attributes) {
        if (name == "hidden" || (name == "style" && value == "display:none")
            || (name == "class" && value == "c1"))
            return true;
    }
    return false;
}

// The text a tree shows, without spaces: what hidden elements hold left out, as are (and in
// the tree, for the guard left out none) templates' content.
QByteArray shownText(const HtmlTree &tree)
{
    const auto attributesOf = [](const HtmlTree::Node &n) {
        std::vector<std::pair<QByteArray, QByteArray>> out;
        for (const HtmlTree::Attribute &a : n.attributes)
            out.emplace_back(a.name.toUtf8(), a.value.toUtf8());
        return out;
    };
    // The elements left out that hide what they held, along each chain.
    const HtmlTree &apart = tree.leftOutTree();
    std::vector<bool> chainHides;
    for (const HtmlTree::LeftOutLink &link : tree.leftOutLinks()) {
        const bool own
            = link.element >= 0
              && (hides(attributesOf(apart.nodes().at(link.element)))
                  || (apart.nodes().at(link.element).name == u"template"
                      && apart.nodes().at(link.element).ns == HtmlTree::Namespace::Html));
        chainHides.push_back(own || (link.outer >= 0 && chainHides[size_t(link.outer)]));
    }
    QByteArray out;
    const QList<HtmlTree::Node> &nodes = tree.nodes();
    for (int i = 0; i < int(nodes.size());) {
        const HtmlTree::Node &n = nodes[i];
        if ((n.leftOut >= 0 && chainHides[size_t(n.leftOut)])
            || (!n.isText() && hides(attributesOf(n)))) {
            i = n.end;
            continue;
        }
        out += n.text.toUtf8();
        ++i;
    }
    return out.simplified().replace(' ', QByteArray());
}

QByteArray numbered(const char *pattern, int from, int count)
{
    QByteArray out;
    for (int i = from; i < from + count; ++i)
        out += QByteArray(pattern).replace("%1", QByteArray::number(i));
    return out;
}

// The parser's tree of a page, without the guard.
class Parsed
{
public:
    explicit Parsed(const QByteArray &page)
        : m_page(page)
    {
        m_options.max_errors = 0;
        m_output = gumbo_parse_with_options(&m_options, m_page.constData(), size_t(m_page.size()));
    }
    ~Parsed() { gumbo_destroy_output(&m_options, m_output); }
    Parsed(const Parsed &) = delete;
    Parsed &operator=(const Parsed &) = delete;

    // Every node, as one text: names with their namespace, attributes, text and comments.
    QByteArray tree() const
    {
        QByteArray out;
        walk([&out](const GumboNode *node, int depth) {
            out += QByteArray(depth, ' ');
            out += describe(node);
            out += '\n';
        });
        return out;
    }

    // Its text (with what templates hold): the words the soup wrote, then every other
    // character but spaces, each sorted (an element left out joins the text around it).
    QByteArrayList words() const
    {
        static const QRegularExpression word(QStringLiteral("w[0-9]+ "));
        QByteArrayList out;
        QByteArray rest;
        walk([&](const GumboNode *node, int) {
            if (node->type != GUMBO_NODE_TEXT && node->type != GUMBO_NODE_CDATA)
                return;
            QString text = QString::fromUtf8(node->v.text.text);
            for (const auto &m : word.globalMatch(text))
                out += m.captured().toUtf8();
            rest += text.remove(word).toUtf8();
        });
        std::sort(out.begin(), out.end());
        rest = rest.simplified().replace(' ', QByteArray());
        std::sort(rest.begin(), rest.end());
        out += rest;
        return out;
    }

    // The text it shows without spaces, as shownText() reads a tree.
    QByteArray shown() const
    {
        QByteArray out;
        walk(
            [&out](const GumboNode *node, int) {
                if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA
                    || node->type == GUMBO_NODE_WHITESPACE)
                    out += node->v.text.text;
            },
            [](const GumboNode *node) {
                if (node->type != GUMBO_NODE_ELEMENT)
                    return false;
                std::vector<std::pair<QByteArray, QByteArray>> attributes;
                const GumboVector &a = node->v.element.attributes;
                for (unsigned k = 0; k < a.length; ++k) {
                    const auto *attribute = static_cast<const GumboAttribute *>(a.data[k]);
                    attributes.emplace_back(attribute->name, attribute->value);
                }
                return !hides(attributes);
            });
        return out.simplified().replace(' ', QByteArray());
    }

    int depth() const
    {
        int deepest = 0;
        walk([&deepest](const GumboNode *, int depth) { deepest = std::max(deepest, depth); });
        return deepest;
    }

private:
    static QByteArray describe(const GumboNode *node)
    {
        switch (node->type) {
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            const GumboElement &e = node->v.element;
            QByteArray name = e.tag_namespace == GUMBO_NAMESPACE_SVG      ? "svg "
                              : e.tag_namespace == GUMBO_NAMESPACE_MATHML ? "math "
                                                                          : "";
            if (e.tag == GUMBO_TAG_UNKNOWN) {
                GumboStringPiece original = e.original_tag;
                gumbo_tag_from_original_text(&original);
                name += QByteArray(original.data, qsizetype(original.length)).toLower();
            } else {
                name += gumbo_normalized_tagname(e.tag);
            }
            QByteArray out = '<' + name;
            for (unsigned k = 0; k < e.attributes.length; ++k) {
                const auto *a = static_cast<const GumboAttribute *>(e.attributes.data[k]);
                out += ' ' + QByteArray(a->name) + "=\"" + a->value + '"';
            }
            return out + '>';
        }
        case GUMBO_NODE_COMMENT:
            return "<!--" + QByteArray(node->v.text.text) + "-->";
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_CDATA:
        case GUMBO_NODE_WHITESPACE:
            return '"' + QByteArray(node->v.text.text) + '"';
        case GUMBO_NODE_DOCUMENT:
            break;
        }
        return {};
    }

    // Every node in document order with its depth, and an element's children where `into`
    // says so.
    template<typename Visit>
    void walk(Visit visit) const
    {
        walk(visit, [](const GumboNode *) { return true; });
    }

    template<typename Visit, typename Into>
    void walk(Visit visit, Into into) const
    {
        struct Level
        {
            const GumboVector *children;
            unsigned next;
        };
        std::vector<Level> open{{&m_output->document->v.document.children, 0}};
        while (!open.empty()) {
            Level &level = open.back();
            if (level.next >= level.children->length) {
                open.pop_back();
                continue;
            }
            const auto *node = static_cast<const GumboNode *>(level.children->data[level.next++]);
            visit(node, int(open.size()));
            if ((node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE)
                && into(node))
                open.push_back({&node->v.element.children, 0});
        }
    }

    QByteArray m_page;
    GumboOptions m_options = kGumboDefaultOptions;
    GumboOutput *m_output = nullptr;
};

// Tag soup written twice: the page, and its twin without the table parts written inside svg
// and MathML, which is how a browser reads those (as elements of no meaning) and so what the
// guard must give the parser.
class Soup
{
public:
    // Without `tables`, no table markup outside svg and MathML, and a table in a table (which
    // in a table would close the outer one) inside them.
    explicit Soup(quint32 seed, bool tables = true)
        : m_random(seed)
        , m_tables(tables)
    {}

    QByteArray page;
    QByteArray twin;

    // Markup of `count` random pieces.
    void pieces(int count)
    {
        for (int i = 0; i < count; ++i)
            piece();
    }

    void write(const QByteArray &both) { write(both, both); }

    void word() { write("w" + QByteArray::number(++m_words) + ' '); }

    // 7 to 9 formatting elements opened at once, some of them hiding what they hold, some
    // holding words.
    void formattingRun()
    {
        static const char *const names[]
            = {"b", "i", "u", "s", "em", "strong", "small", "big", "code", "tt", "strike", "nobr"};
        const int count = 7 + pick(3);
        for (int i = 0; i < count; ++i) {
            write("<" + QByteArray(pick(names)) + pick(kAttributes) + '>');
            if (pick(3) == 0)
                word();
        }
    }

private:
    void write(const QByteArray &inPage, const QByteArray &inTwin)
    {
        page += inPage;
        twin += inTwin;
    }

    int pick(int n) { return int(m_random.bounded(n)); }

    template<int N>
    const char *pick(const char *const (&from)[N])
    {
        return from[pick(N)];
    }

    // (No <col>: first in a template it would have the parser ignore all that follows.)
    void piece()
    {
        static const char *const starts[]
            = {"div",        "p",       "span",    "b",        "i",      "u",        "s",
               "em",         "strong",  "small",   "big",      "code",   "tt",       "strike",
               "nobr",       "font",    "a",       "table",    "tr",     "td",       "th",
               "tbody",      "thead",   "caption", "colgroup", "li",     "ul",       "ol",
               "dl",         "dd",      "dt",      "h1",       "h2",     "pre",      "listing",
               "button",     "form",    "object",  "marquee",  "applet", "template", "center",
               "blockquote", "section", "ruby",    "rt",       "sub",    "img",      "br",
               "hr",         "input",   "wbr",     "noscript", "main",   "menu"};
        static const char *const ends[]
            = {"div",   "p",    "span",   "b",      "i",        "a",       "font", "nobr",
               "table", "tr",   "td",     "th",     "tbody",    "caption", "li",   "ul",
               "h1",    "h2",   "form",   "object", "template", "body",    "html", "br",
               "svg",   "math", "select", "em",     "strong"};
        static const QByteArrayList tableTags = {
            "table", "tr", "td", "th", "tbody", "thead", "caption", "colgroup", "col", "template"};
        switch (pick(14)) {
        case 0:
        case 1:
        case 2:
        case 3: {
            const QByteArray name = pick(starts);
            if (m_tables || !tableTags.contains(name))
                write("<" + name + pick(kAttributes) + '>');
            break;
        }
        case 4:
        case 5: {
            const QByteArray name = pick(ends);
            if (m_tables || !tableTags.contains(name))
                write("</" + name + '>');
            break;
        }
        case 6:
        case 7:
            word();
            break;
        case 8: {
            static const char *const comments[] = {"<!-- a <b> -->",
                                                   "<!--x--!>",
                                                   "<!-->",
                                                   "<!--->",
                                                   "<!-- -- <i> --->",
                                                   "<!x>",
                                                   "<?y <p>?>",
                                                   "<![CDATA[<p>]]>"};
            write(pick(comments));
            break;
        }
        case 9: {
            static const char *const raw[] = {"<script>if (a<b) x('</div>');</script>",
                                              "<script><!--<script></script><p>x</script>",
                                              "<script><!--</script><p>",
                                              "<style>p<b>{}</style>",
                                              "<textarea><b>&amp;</textarea>",
                                              "<title><i></title>",
                                              "<xmp><div></xmp>",
                                              "<iframe><p></iframe>",
                                              "<noembed><i></noembed>"};
            write(pick(raw));
            break;
        }
        case 10:
            write("<select><option>");
            word();
            write("<optgroup><option>");
            word();
            write("</select>");
            break;
        case 11:
        case 12:
            island();
            break;
        default:
            write(m_tables ? "<table><tr><td>" : "<div>");
            word();
            write(m_tables ? "<td>" : "<div>");
            pieces(pick(4));
            write(m_tables ? "</table>" : "</div></div>");
            break;
        }
    }

    // svg or MathML, every element closed, holding table parts and HTML.
    void island()
    {
        const bool svg = pick(2) == 0;
        write(svg ? "<svg>" : "<math>");
        foreign(svg, 0);
        write(svg ? "</svg>" : "</math>");
    }

    void foreign(bool svg, int level)
    {
        const auto &parts = kForeignTableParts;
        const int count = 1 + pick(3);
        for (int i = 0; i < count; ++i) {
            switch (level > 3 ? 3 : pick(6)) {
            case 0: {
                const QByteArray name = pick(parts);
                if (pick(4) == 0) {
                    write("<" + name + "/>", "");
                } else {
                    write("<" + name + ">", "");
                    foreign(svg, level + 1);
                    write("</" + name + ">", "");
                }
                break;
            }
            case 1: {
                const QByteArray name = svg ? "g" : "mrow";
                write("<" + name + ">");
                foreign(svg, level + 1);
                write("</" + name + ">");
                break;
            }
            case 2: {
                // HTML again, each element closed.
                const QByteArray name = svg ? QByteArray(pick(2) ? "foreignObject" : "desc")
                                            : QByteArray("annotation-xml");
                write("<" + name + (svg ? "" : " encoding=\"text/html\"") + ">");
                html();
                write("</" + name + ">");
                break;
            }
            default:
                write(svg ? "<text>" : "<mi>");
                word();
                write(svg ? "</text>" : "</mi>");
                break;
            }
        }
    }

    void html()
    {
        switch (pick(4)) {
        case 0:
            // (In a table, a table here would close the outer one, and svg or math with it.)
            write(m_tables ? "<span><i>" : "<table><table><tr><td>");
            word();
            write(m_tables ? "</i></span>" : "</td></tr></table>");
            break;
        case 1:
            write("<div hidden><p>");
            word();
            write("</p></div>");
            break;
        case 2:
            write("<select><option>");
            word();
            write("</select>");
            break;
        default:
            write("<b>");
            word();
            write("</b>");
            break;
        }
    }

    static constexpr const char *kAttributes[] = {"",
                                                  "",
                                                  "",
                                                  " hidden",
                                                  " style=\"display:none\"",
                                                  " class=c1",
                                                  " class=c2",
                                                  " color=red",
                                                  " href=x",
                                                  " title='a>b'"};

    QRandomGenerator m_random;
    bool m_tables;
    int m_words = 0;
};

} // namespace HtmlGuardTest

using namespace HtmlGuardTest;

class TestHtmlGuard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void leavesOut_data();
    void leavesOut();
    void boundsAsTheReadmeGivesThem();
    void rulesFollowTheStandard();
    void pagesWithinTheBoundsReadAsWithout();
    void pagesPastTheBoundsKeepTheirText_data();
    void pagesPastTheBoundsKeepTheirText();
    void whatABrowserShowsPastTheBounds_data();
    void whatABrowserShowsPastTheBounds();
};

void TestHtmlGuard::leavesOut_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("bounded");
    const auto row = [](const char *name, const QByteArray &page, const QByteArray &bounded) {
        QTest::newRow(name) << page << bounded;
    };
    // The parser drops a tag the page ends in: the guard does so before reading past it.
    row("the opening quote of a value", R"(<p>x</p><a encoding=")", "<p>x</p>");
    row("an apostrophe", "<b encoding='", "");
    row("a quoted value", R"(a<img alt="x>y)", "a");
    row("a name", "a<span", "a");
    row("an end tag", R"(a</p title=")", "a");
    row("the end tag of a script", "<script>x</script a='", "<script>x");
    row("some 40,000 attributes", "<p>x</p><p " + numbered("a%1 ", 0, 40'000), "<p>x</p>");
    // Only the parser's own rules past the bound: an end tag's attributes count too.
    row("an end tag's attributes past the bound",
        "</p " + numbered("a%1 ", 0, 70) + ">",
        "</p " + numbered("a%1 ", 0, 64) + ">");
    row("those of a script's end tag",
        "<script></script " + numbered("a%1 ", 0, 70) + ">",
        "<script></script " + numbered("a%1 ", 0, 64) + ">");
    // Table parts inside svg and MathML, with the end tags meant for them.
    for (const char *name : HtmlGuardTest::kForeignTableParts) {
        for (const char *ns : {"svg", "math"}) {
            const QByteArray n(name);
            const QByteArray s(ns);
            QTest::addRow("<%s> in %s", name, ns)
                << "<table><tr><td><" + s + "><" + n + " x=1><g>a</g></" + n + "><" + n + "/>b</"
                       + s + ">c</table>"
                << "<table><tr><td><" + s + "><g>a</g>b</" + s + ">c</table>";
        }
    }
    // An end tag in svg closes its svg element and what stands in it, not the HTML one.
    row("an end tag closes what stands inside the one left out",
        "<table><tr><td><svg><tr><g><g>a</tr>b</svg></table>",
        "<table><tr><td><svg><g><g>a</g></g>b</svg></table>");
    row("HTML again inside one left out",
        "<svg><tr><foreignObject><p>a</p></p></foreignObject></tr></svg>",
        "<svg><foreignObject><p>a</p></p></foreignObject></svg>");
}

void TestHtmlGuard::leavesOut()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, bounded);
    QCOMPARE(withoutMarks(HtmlGuard::bounded(page)), bounded);
}

void TestHtmlGuard::boundsAsTheReadmeGivesThem()
{
    // 64 attributes on a tag, the rest left out.
    const QByteArray attributes = "<p " + numbered("a%1 ", 0, 65) + ">x";
    const HtmlTree tree = HtmlTree::parse(QString::fromLatin1(attributes));
    const auto p = std::find_if(tree.nodes().cbegin(), tree.nodes().cend(), [](const auto &n) {
        return n.name == QLatin1String("p");
    });
    QVERIFY(p != tree.nodes().cend());
    QCOMPARE(p->attributes.size(), 64);
    QCOMPARE(p->attributes.last().name, QStringLiteral("a63"));

    // 8 formatting elements open at once: a ninth is kept while the parser would open it
    // again at most 8 times, and is left out, with its end tag, when it would do so more often.
    const QByteArray eight = "<p>" + numbered("<b class=c%1>", 1, 8);
    QCOMPARE(withoutMarks(HtmlGuard::bounded(QByteArray(eight + "x"))), QByteArray(eight + "x"));
    const QByteArray reopened = QByteArray("<p>x").repeated(HtmlGuard::MaxReopened);
    QCOMPARE(withoutMarks(HtmlGuard::bounded(QByteArray(eight + "<i>x" + reopened + "</i>y"))),
             QByteArray(eight + "<i>x" + reopened + "</i>y"));
    QCOMPARE(withoutMarks(HtmlGuard::bounded(QByteArray(eight + "<i>x" + reopened + "<p>x</i>y"))),
             QByteArray(eight + "x" + reopened + "<p>xy"));
    // Left open from paragraph to paragraph, none past eight is kept: the parser would open
    // each again in every paragraph.
    const QByteArray paragraphs = numbered("<p><b class=c%1>x", 1, 40);
    QCOMPARE(HtmlTree::parse(QString::fromLatin1(paragraphs)).depth(),
             3 + HtmlGuard::MaxFormatting);
    // 16 held at once: a seventeenth is left out.
    const QByteArray sixteen = numbered("<b class=c%1>", 1, 16);
    QCOMPARE(withoutMarks(HtmlGuard::bounded(QByteArray(sixteen + "<i>x</i>y"))),
             QByteArray(sixteen + "xy"));
    // Of four equal ones the parser keeps three: the fourth makes room for another.
    const QByteArray equal = "<b><b><b><b>" + numbered("<i class=c%1>", 1, 12) + "<u>x";
    QCOMPARE(withoutMarks(HtmlGuard::bounded(equal)), equal);

    // 256 elements open at once.
    const QByteArray deep = QByteArray("<div>").repeated(256);
    QCOMPARE(withoutMarks(HtmlGuard::bounded(QByteArray(deep + "x"))), QByteArray(deep + "x"));
    QCOMPARE(withoutMarks(HtmlGuard::bounded(QByteArray(deep + "<span>x</span>y"))),
             QByteArray(deep + "xy"));
}

void TestHtmlGuard::rulesFollowTheStandard()
{
    using HtmlGuard::Namespace;
    using HtmlGuard::rules;
    // The lists of the HTML standard's parsing section, as they are written there.
    const QByteArrayList special
        = QByteArray("address applet area article aside base basefont bgsound blockquote body "
                     "br button caption center col colgroup dd details dir div dl dt embed "
                     "fieldset figcaption figure footer form frame frameset h1 h2 h3 h4 h5 h6 "
                     "head header hgroup hr html iframe img input keygen li link listing main "
                     "marquee menu meta nav noembed noframes noscript object ol p param "
                     "plaintext pre script search section select source style summary table "
                     "tbody td template textarea tfoot th thead title tr track ul wbr xmp")
              .split(' ');
    const QByteArrayList formatting
        = QByteArray("a b big code em font i nobr s small strike strong tt u").split(' ');
    const QByteArrayList voids
        = QByteArray("area base br col embed hr img input link meta source track wbr").split(' ');
    const QByteArrayList breakout
        = QByteArray("b big blockquote body br center code dd div dl dt em embed h1 h2 h3 h4 h5 "
                     "h6 head hr i img li listing menu meta nobr ol p pre ruby s small span "
                     "strong strike sub sup table tt u ul var")
              .split(' ');
    const QByteArrayList scope
        = QByteArray("applet caption html table td th marquee object template").split(' ');
    const QByteArrayList closesP
        = QByteArray("address article aside blockquote center details dialog dir div dl "
                     "fieldset figcaption figure footer header hgroup main menu nav ol p search "
                     "section summary ul h1 h2 h3 h4 h5 h6 pre listing form plaintext table hr "
                     "xmp li dd dt")
              .split(' ');
    const QByteArrayList rawText = QByteArray("style xmp iframe noembed noframes").split(' ');
    const QByteArrayList rcData = QByteArray("title textarea").split(' ');
    const QByteArrayList byName = QByteArray("tr tbody thead tfoot td th caption colgroup "
                                             "select template html frameset")
                                      .split(' ');

    // Where the guard differs, and why.
    const QByteArrayList newerThanTheParser = {"search"}; // an unknown element to gumbo 0.10.1
    // The parser opens and at once closes these too (or, for <frame>, <isindex>, never opens
    // them in a body).
    const QByteArrayList alsoVoid
        = QByteArray("basefont bgsound frame image isindex keygen menuitem param").split(' ');
    // The list item, definition and table rules close a p themselves (a table only without
    // a doctype's quirks: kept open, it takes one place more).
    const QByteArrayList closesPByOwnRule = QByteArray("li dd dt table").split(' ');

    QByteArrayList names = special + formatting + voids + breakout + scope + closesP + rawText
                           + rcData + byName + alsoVoid + QByteArrayList{"font", "isindex"};
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());

    const auto check = [](const QByteArray &name, quint32 flag, bool listed, const char *list) {
        if (bool(rules(name) & flag) != listed)
            QFAIL(qPrintable(QStringLiteral("<%1> %2 the guard's %3")
                                 .arg(QLatin1String(name),
                                      listed ? QStringLiteral("is missing from")
                                             : QStringLiteral("is wrongly in"),
                                      QLatin1String(list))));
    };
    for (const QByteArray &n : names) {
        const bool newer = newerThanTheParser.contains(n);
        check(n, HtmlGuard::Special, special.contains(n) && !newer, "special");
        check(n, HtmlGuard::Formatting, formatting.contains(n), "formatting");
        check(n, HtmlGuard::Void, voids.contains(n) || alsoVoid.contains(n), "void");
        check(n, HtmlGuard::Breakout, breakout.contains(n), "breakout"); // <font> by attribute
        check(n, HtmlGuard::ScopeEnd, scope.contains(n), "scope");
        check(n,
              HtmlGuard::ClosesP,
              closesP.contains(n) && !newer && !closesPByOwnRule.contains(n),
              "p closers");
        check(n, HtmlGuard::RawText, rawText.contains(n), "raw text");
        check(n, HtmlGuard::RcData, rcData.contains(n), "RCDATA");
        check(n, HtmlGuard::ByNameAlone, byName.contains(n), "table parts in svg and math");
        check(n, HtmlGuard::ListScopeEnd, n == "ol" || n == "ul", "list item scope");
        check(n, HtmlGuard::ButtonScopeEnd, n == "button", "button scope");
        check(n,
              HtmlGuard::TableScopeEnd,
              n == "html" || n == "table" || n == "template",
              "table scope");
    }
    // The svg and MathML elements of those lists.
    const quint32 ends = HtmlGuard::Special | HtmlGuard::ScopeEnd;
    for (const char *n : {"foreignobject", "desc", "title"})
        QCOMPARE(rules(n, Namespace::Svg), ends | HtmlGuard::HtmlIntegration);
    for (const char *n : {"mi", "mo", "mn", "ms", "mtext"})
        QCOMPARE(rules(n, Namespace::MathMl), ends | HtmlGuard::MathText);
    QCOMPARE(rules("annotation-xml", Namespace::MathMl), ends);
    QCOMPARE(rules("g", Namespace::Svg), 0u);
    QCOMPARE(rules("mi", Namespace::Svg), 0u);
}

void TestHtmlGuard::pagesWithinTheBoundsReadAsWithout()
{
    // Small pages, with 7 to 9 formatting elements open at once among the rest: within every
    // bound.
    for (quint32 seed = 1; seed <= 400; ++seed) {
        Soup soup(seed, seed % 2 == 0);
        soup.pieces(int(seed % 12));
        soup.formattingRun();
        soup.pieces(24 - int(seed % 12));
        soup.word();
        // (But for the marks of the table parts left out inside svg and MathML.)
        const QByteArray bounded = withoutMarks(HtmlGuard::bounded(soup.page));
        const QByteArray got = Parsed(bounded).tree();
        const QByteArray want = Parsed(soup.twin).tree();
        if (got != want) {
            qWarning().noquote() << "page:" << soup.page << "\nbounded:" << bounded
                                 << "\ntwin:" << soup.twin << "\ntree:\n"
                                 << got << "\nwanted:\n"
                                 << want;
            QFAIL(qPrintable(QStringLiteral("seed %1").arg(seed)));
        }
    }
}

void TestHtmlGuard::pagesPastTheBoundsKeepTheirText_data()
{
    QTest::addColumn<bool>("tables");
    // The text shown is compared in its order, with what is hidden left out. With tables left
    // out, a few soups in three hundred still show otherwise (the README lists the shapes): for
    // those, the words read must be the same, shown or not.
    QTest::newRow("without tables") << false;
    QTest::newRow("with tables") << true;
}

void TestHtmlGuard::pagesPastTheBoundsKeepTheirText()
{
    QFETCH(bool, tables);
    for (quint32 seed = 1; seed <= 24; ++seed) {
        Soup soup(seed * 7919, tables);
        // Deep, and with many formatting elements open, in turns with the soup; each past the
        // bounds with an element that hides what it holds.
        for (int round = 0; round < 6; ++round) {
            soup.pieces(60);
            switch ((seed + round) % 3) {
            case 0:
                soup.write(QByteArray("<div><span>").repeated(100 + int(seed % 50)));
                soup.write("<div class=c1>");
                soup.word();
                soup.write("</div>");
                break;
            case 1:
                soup.write(numbered("<p><b class=c%1>", 0, 20) + "<svg><g>");
                soup.word();
                soup.write("<em>");
                soup.formattingRun();
                soup.word();
                break;
            default:
                soup.write(tables ? QByteArray("<table><tr><td><div>").repeated(80)
                                  : QByteArray("<ul><li><em>").repeated(90));
                soup.write("<span hidden>");
                soup.word();
                break;
            }
            soup.word();
        }
        const HtmlTree tree = HtmlTree::parse(QString::fromUtf8(soup.page));
        const Parsed twin(soup.twin);
        QByteArray got = shownText(tree);
        QByteArray want = twin.shown();
        if (tables && got != want) {
            got = Parsed(HtmlGuard::bounded(soup.page)).words().join();
            want = twin.words().join();
        }
        if (got != want) {
            qWarning().noquote() << "page:" << soup.page << "\ntwin:" << soup.twin
                                 << "\nshown:" << got << "\nwanted:" << want;
            QFAIL(qPrintable(QStringLiteral("seed %1").arg(seed)));
        }
        QVERIFY2(tree.depth() <= HtmlGuard::MaxDepth + HtmlGuard::MaxFormattingHeld + 4,
                 qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(tree.depth())));
    }
}

void TestHtmlGuard::whatABrowserShowsPastTheBounds_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("shown");
    // Past the depth bound, each table is left out; a browser puts what one holds outside its
    // cells before it, out of what hides the table.
    const QByteArray deep = QByteArray("<div>").repeated(300);
    const auto row = [&deep](const char *name, const char *page, const char *shown) {
        QTest::newRow(name) << deep + page << QByteArray(shown);
    };
    row("text in a row", "<table><tr><td>A</td></tr>B</table>C", "BAC");
    row("an element, then a cell", "<table><tr><td>A</td></tr><b>B</b><td>D</table>C", "BADC");
    row("out of a hidden table, hiding what it holds",
        "<table class=c1><tr><td>A</td></tr><div>B<span class=c1>x</span></div><td>D</table>C",
        "BC");
    row("from a table inside a table",
        "<table><tr><td>A<table><tr><td>B</td></tr>C</table>D</td></tr>E</table>F",
        "EACBDF");
    // A cell left out still ends where a browser ends it, and with it what it holds: the
    // formatting elements opened in it (a browser opens none of them again after the cell),
    // the cell before it, the column group that holds columns alone; a form in a table's own
    // parts holds nothing.
    row("formatting opened in a cell", "<table><tr><td><b class=c1>A</table>B", "B");
    row("formatting a block closed in a cell", "<table><tr><td><p><b class=c1>A<p>B</table>C", "C");
    row("a cell ends the one before it", "<table><tr><td><span hidden>A<td>B</table>C", "BC");
    row("a column group ends at anything else",
        "<table><colgroup hidden><style>A</style></table>B",
        "AB");
    row("a form in a table's body", "<table><tbody class=c1><form>A</table>B", "AB");
    // The page may end in what a browser put before a table: what the table held, written
    // after it, is not read inside it.
    row("ending in svg before a table", "<table><script>A<b>B</b></script><svg>", "A<b>B</b>");
    row("ending in a raw text before a table",
        "<table><tr><td>A</td></tr><noembed>B<i>C",
        "B<i>CA");
    row("the end of a row a browser implied", "<table><td>A</tr>B", "BA");
    row("the end of a body a browser implied", "<table><td>A</tbody>B", "BA");
    // A table in a table's own parts ends the outer one, with what a browser put before it.
    row("a table in a table's parts", "<table><tr><td>A</td></tr><menu><table>B</table>C", "ABC");
    row("a table after a script in a table", "<table><script>A</script><menu><table>B", "AB");
    // In a template what a table's parts hold stays in it, and a table there is ignored (none
    // is in its scope).
    row("a table in a template's table parts",
        "<table><tr><td><template><tbody><table>A</template>B",
        "B");
    // Where svg and MathML read HTML again, what is read there stays in them: the table parts
    // after it stay parts of no meaning.
    row("HTML in MathML's annotation",
        "<table><tr><td><math><annotation-xml encoding=\"text/html\"><b>A</b></annotation-xml>"
        "<tbody><mi>B</mi></tbody></math>C</table>D",
        "ABCD");
    row("HTML in svg's foreign object",
        "<table><tr><td><svg><foreignObject><p>A</p></foreignObject><tfoot><text>B</text>"
        "</tfoot></svg>C</table>D",
        "ABCD");
    row("HTML in MathML's text",
        "<table><tr><td><math><mi>A<b>B</b></mi><tr><mi>C</mi></tr></math>D</table>E",
        "ABCDE");
    // What a start tag closes first, a browser closes among the elements left out too, and
    // it stops where one of them ends the scope.
    row("a list item closes a paragraph left out", "<p><li><span hidden>A</p>B</span>C", "C");
    // An end tag that closes an applet, marquee or object past one left out clears the
    // formatting elements once, to the marker of the one left out: what stands before that
    // marker, a browser opens again.
    QTest::newRow("an object closed past an applet left out")
        << QByteArray("<div>").repeated(252) + "<object><div><div><div><b class=c1><applet>"
               + "</object>A"
        << QByteArray();
    // A kept formatting element between the two markers the parser forgets: a browser opens
    // it again.
    QTest::newRow("a kept formatting element a browser still holds")
        << "<table><tr><td>" + QByteArray("<div>").repeated(251) + "<tt class=c1><object></table>A"
        << QByteArray();
    // A marker left out stays among as many formatting elements left out after it.
    QTest::newRow("formatting left out after an applet left out")
        << "<object>" + QByteArray("<div>").repeated(254)
               + "<a class=c1><applet><b><i><u><s><em><strong><small><big></object>A"
        << QByteArray();
    // Nested past as many elements left out, a table's part is one of the table that holds
    // it there, and an end tag closes what the element it closes holds.
    QTest::newRow("a cell past as many left out")
        << "<table><tr><td>" + QByteArray("<div>").repeated(600)
               + "<div class=c1><table><td>A</table></div>B"
        << QByteArray("B");
    // There, what a browser puts before a table holds what follows it; a table's part ends
    // the scope of an end tag meant for what stands around it.
    QTest::newRow("put before a table past as many left out")
        << QByteArray("<div>").repeated(510) + "<table><tr><span class=c1>A</span>B"
        << QByteArray("B");
    QTest::newRow("an end tag out of scope past as many left out")
        << QByteArray("<div>").repeated(600) + "<ul class=c1><table></ul></table>A" << QByteArray();
    // An end tag that closes what a browser put before a table, and the table with it: what
    // was put there closes there, and the end tag follows what the table holds.
    QTest::newRow("a template closed from before a table")
        << "<template>" + QByteArray("<div>").repeated(252) + "<table><td>A<tbody><b>B</template>C"
        << QByteArray("C");
    QTest::newRow("a marquee left out keeps a button open")
        << QByteArray("<div>").repeated(250) + "<button style=\"display:none\">"
               + QByteArray("<div>").repeated(7) + "<marquee><button>A"
        << QByteArray();
}

void TestHtmlGuard::whatABrowserShowsPastTheBounds()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, shown);
    // The parser's own tree of the page, without the guard, says what a browser shows.
    QCOMPARE(Parsed(page).shown(), shown);
    QCOMPARE(shownText(HtmlTree::parse(QString::fromUtf8(page))), shown);
}

ZOR_TEST_MAIN(TestHtmlGuard)
#include "tst_htmlguard.moc"
