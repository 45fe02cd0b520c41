/*
 * Checks how PageStyle cascades CSS for one element of a parsed HtmlTree, and how the page writer
 * drops text that cascade hides. Most data functions give rows of html, property and expected text
 * to cascade(), which calls styleOfMarked() to gather the document's <style> sheets in order and
 * compute the style of the first element carrying data-t. selectors(), atRules() and tokens()
 * share those columns and simply call cascade(). Typed values are compared through described(),
 * media queries through PageStyle::mediaApplies, and whole pages through WebHtml, whose markup
 * must keep an appended paragraph and lose the hidden one.
 */
#include "testmain.h"

#include "platform/page/style/cssproperty.h"
#include "platform/page/style/csstokens.h"
#include "platform/page/style/pagestyle.h"
#include "platform/page/tree/htmltree.h"
#include "platform/page/writer/webhtml.h"

#include <QColor>

#include <QTest>

namespace {

// What a row expects when the style gives the property no value.
const QString kStyleUnset = QStringLiteral("(unset)");

// What the page's style gives the element of `html` that carries the attribute data-t.
PageStyle::Computed styleOfMarked(const QString &html)
{
    // Sheets are added in document order, including those after the marked element, which is what
    // lets a later sheet win ties of specificity.
    const HtmlTree tree = HtmlTree::parse(html);
    PageStyle style;
    const QList<HtmlTree::Node> &nodes = tree.nodes();
    int marked = -1;
    for (int i = 0; i < int(nodes.size()); ++i) {
        const HtmlTree::Node &n = nodes[i];
        if (n.name == u"style") {
            QString sheet;
            // A <style>'s text is every node from the one after it up to its end index, joined, so
            // a sheet split into several text nodes is read whole.
            for (int k = i + 1; k < n.end; ++k)
                sheet += nodes[k].text;
            // Only the media attribute decides here; type, title and <link> sheets are not looked
            // at. The sheets() test covers those through WebHtml::Page.
            if (PageStyle::mediaApplies(n.attribute(QLatin1StringView("media"))))
                style.addSheet(sheet);
        } else if (marked < 0 && n.hasAttribute(QLatin1StringView("data-t"))) {
            marked = i;
        }
    }
    if (marked < 0)
        qFatal("no element carries data-t");
    return style.computed(tree, marked);
}

// A typed value as a row writes it: "28px", "1.7", "#ff0000", "keyword hidden", "serif, x"…
QString described(const CssValue *v)
{
    // A null value is an unset property, so it prints the same marker Computed::value is given as
    // its default.
    if (!v)
        return kStyleUnset;
    // Indexed by the unit's integer value, so this array must follow CssValue::Unit's order. Auto
    // and Normal print without a number. Any other length prints its number and unit: 28 with px
    // gives "28px", and 1.7 with the empty unit gives "1.7".
    const auto length = [](const CssValue::Length &l) -> QString {
        static const char *units[] = {"px", "em", "ex", "rem", "%", "", "medium", "auto", "normal"};
        if (l.unit == CssValue::Unit::Auto || l.unit == CssValue::Unit::Normal)
            return QString::fromLatin1(units[int(l.unit)]);
        // QString::number keeps six significant digits, so a length held at 1,000,000 prints as
        // "1e+06px".
        return QString::number(l.value) + QLatin1String(units[int(l.unit)]);
    };
    // Indexed by the keyword's integer value, so the order here must match the keyword enum's
    // order.
    static const char *keywords[]
        = {"other",        "inherit",   "initial",  "unset",      "none",   "auto",     "normal",
           "visible",      "hidden",    "collapse", "clip",       "scroll", "block",    "inline",
           "inline-block", "list-item", "contents", "table-part", "static", "relative", "absolute",
           "fixed",        "sticky",    "left",     "right",      "center", "justify",  "start",
           "end",          "inside",    "outside"};
    switch (v->type()) {
    case CssValue::Type::Keyword:
        return "keyword " + QLatin1String(keywords[int(v->keyword())]);
    case CssValue::Type::Length:
        return length(v->length());
    case CssValue::Type::Box:
    case CssValue::Type::Rect: {
        // Box and Rect print their four sides separated by spaces, e.g. "0px 0px 0px 0px" for
        // rect(0, 0, 0, 0).
        QStringList sides;
        for (const CssValue::Length &l : v->sides())
            sides << length(l);
        return sides.join(u' ');
    }
    case CssValue::Type::Color:
        // Opaque colours print as #rrggbb, others as #aarrggbb. rgb(255 0 0 / 50%) has alpha 128
        // (0x80), giving "#80ff0000".
        return QColor::fromRgba(v->color())
            .name(qAlpha(v->color()) == 255 ? QColor::HexRgb : QColor::HexArgb);
    case CssValue::Type::Families:
        return v->families().join(QStringLiteral(", "));
    case CssValue::Type::Url:
        return "url " + v->url();
    case CssValue::Type::Shape:
        // A shape that leaves nothing visible, such as inset(50%), prints "nothing"; any other
        // prints "shape".
        return v->leavesNothing() ? QStringLiteral("nothing") : QStringLiteral("shape");
    case CssValue::Type::Text:
        return v->written();
    // Font and Background have no single printed form and fall through to "?". Rows read their
    // longhands instead.
    case CssValue::Type::Font:
    case CssValue::Type::Background:
        break;
    }
    return QStringLiteral("?");
}

// For prefix "u" and count 40, gives "u0 u1 … u39", used to bury a class among many others.
QString classNames(const QString &prefix, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << prefix + QString::number(i);
    return names.join(u' ');
}

} // namespace

// A page's style as a browser cascades it for one element: its sheets read by the CSS syntax
// rules (comments, strings, escapes, cut sheets), the selectors pages hide things with, media
// queries as a 320-point portrait screen meets them, importance and specificity.
class TestPageStyle : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cascade_data();
    void cascade();
    void selectors_data();
    void selectors();
    void atRules_data();
    void atRules();
    void tokens_data();
    void tokens();
    void sheets_data();
    void sheets();
    void mediaQueries_data();
    void mediaQueries();
    void hiddenTextIsNotWritten_data();
    void hiddenTextIsNotWritten();
    void valuesAreReadAsABrowserReadsThem_data();
    void valuesAreReadAsABrowserReadsThem();
    void styleAttributesAreReadOnce();
    void treesInTurnMatchAlike();
    void supportsWhatTheViewReads_data();
    void supportsWhatTheViewReads();
};

void TestPageStyle::cascade_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");
    const auto row
        = [](const char *name, const QString &html, const char *property, const QString &value) {
              QTest::newRow(name) << html << QString::fromLatin1(property) << value;
          };

    // Comments, strings and escapes, in style attributes and sheets.
    row("a comment in a style attribute hides nothing",
        "<p data-t style=\"/*;display:none;*/color:red\">x</p>",
        "display",
        kStyleUnset);
    // Same attribute as above: the comment between the declarations is skipped whole, so color:red
    // after it is read normally.
    row("what follows a comment in a style attribute applies",
        "<p data-t style=\"/*;display:none;*/color:red\">x</p>",
        "color",
        "red");
    row("comments inside a value are gone",
        "<p data-t style=\"color:/* one */red/* two */\">x</p>",
        "color",
        "red");
    row("comment marks in strings leave the rules between them",
        "<style>.a{font-family:\"/*\"} .b{display:none} .c{font-family:\"*/\"}</style>"
        "<p class=b data-t>x</p>",
        "display",
        "none");
    // A newline inside a quote cuts the string. Only the declaration holding it is lost, and the
    // .b rule after the block still applies.
    row("a string cut at a newline ends its declaration only",
        "<style>.a{font-family:\"x\n;display:none}.b{color:red}</style>"
        "<p class=\"a b\" data-t>x</p>",
        "color",
        "red");
    row("the declaration with the cut string is dropped",
        "<style>.a{font-family:\"x\n;display:none}</style><p class=a data-t>x</p>",
        "font-family",
        kStyleUnset);
    // A backslash before a newline inside a string drops both, joining a and b. Strings print back
    // with double quotes.
    row("an escaped newline continues a string",
        "<p data-t style=\"font-family: 'a\\\nb'\">x</p>",
        "font-family",
        "\"ab\"");
    // A hex escape ends at one following space, which it consumes, so the value reads none.
    row("hex escapes in a value", "<p data-t style=\"display:n\\6f ne\">x</p>", "display", "none");
    // Six hex digits end an escape without needing a space. After the first word's last escape,
    // one of the two spaces is consumed and the other stays, giving one space in the name.
    row("six hex digits and one white space",
        "<p data-t style=\"font-family: '\\005FAE\\8F6F  \\96C5\\9ED1'\">x</p>",
        "font-family",
        "\"微软 雅黑\"");
    // A comment between two tokens keeps them apart, so 1px and 2px stay two lengths.
    row("tokens a comment kept apart stay apart",
        "<p data-t style=\"margin:1px/**/2px\">x</p>",
        "margin",
        "1px 2px");
    // \r escapes a letter that is no hex digit, which stands for the letter itself.
    row("an escaped letter that is no hex digit",
        "<p data-t style=\"color: \\red\">x</p>",
        "color",
        "red");
    row("escapes in a property name",
        "<p data-t style=\"disp\\lay:\\none\">x</p>",
        "display",
        "none");
    row("escapes in a selector",
        "<style>.\\61 d{display:none}</style><p class=ad data-t>x</p>",
        "display",
        "none");
    // A backslash before ';' keeps the ';' in the value instead of ending the declaration, and the
    // value is written back with its escape.
    row("an escape that is no letter of a name stays escaped",
        "<p data-t style=\"font-family: a\\;b\">x</p>",
        "font-family",
        "a\\;b");
    // <!-- and --> at a sheet's top level are skipped, so the rule between them applies.
    row("<!-- and --> around a sheet",
        "<style><!-- .a{display:none} --></style><p class=a data-t>x</p>",
        "display",
        "none");

    // Sheets cut short: a browser closes what is open.
    row("a sheet cut in a block",
        "<style>.q{display:none</style><p class=q data-t>x</p>",
        "display",
        "none");
    // The end of the sheet closes the open url, block and rule, so the complete declarations
    // before it still apply.
    row("a sheet cut in a value",
        "<style>.q{color:red;display:none;background:url(x.png</style><p class=q data-t>x</p>",
        "display",
        "none");
    row("a sheet cut in a string",
        "<style>.q{display:none;font-family:'x</style><p class=q data-t>x</p>",
        "display",
        "none");
    // The unclosed rgb( takes everything to the end of the sheet as its arguments, so .b's rule is
    // never read.
    row("a parenthesis left open takes the rest",
        "<style>.a{color:rgb(1,2}.b{display:none}</style><p class=b data-t>x</p>",
        "display",
        kStyleUnset);

    // Declarations and rules dropped as a browser drops them.
    row("an invalid declaration is dropped up to its ';'",
        "<p data-t style=\"color red; display: none\">x</p>",
        "display",
        "none");
    // The nested .b block is skipped, not applied as a nested rule, and reading resumes after it.
    row("a nested rule is skipped, the declarations after it read",
        "<style>.a{ .b{color:red} display:none }</style><p class=\"a b\" data-t>x</p>",
        "display",
        "none");
    row("a nested rule does not apply",
        "<style>.a{ .b{color:red} display:none }</style><p class=\"a b\" data-t>x</p>",
        "color",
        kStyleUnset);
    // A later invalid value is dropped while the sheet is read, so it cannot override the earlier
    // none.
    row("a display no browser knows is dropped",
        "<style>.a{display:none} .a{display:blokc}</style><p class=a data-t>x</p>",
        "display",
        "none");
    row("a visibility no browser knows is dropped",
        "<p data-t style=\"visibility:hidden; visibility: hiden\">x</p>",
        "visibility",
        "hidden");
    row("an empty value is dropped",
        "<p data-t style=\"color: red; color: ;\">x</p>",
        "color",
        "red");
    row("a value with a block is dropped",
        "<style>.a{color:red} .a{color:{blue}}</style><p class=a data-t>x</p>",
        "color",
        "red");
    row("a url with a space is dropped",
        "<style>.a{background:red} .a{background:url(a b)}</style><p class=a data-t>x</p>",
        "background",
        "red");
    // At the top level, a stray } begins a rule prelude that runs to the next block. "} .a" with
    // {display:none} thus becomes one invalid rule and is dropped.
    row("a stray } eats the next rule",
        "<style>} .a{display:none} .b{color:red}</style><p class=\"a b\" data-t>x</p>",
        "display",
        kStyleUnset);
    row("after a stray }, the rule after the eaten one applies",
        "<style>} .a{display:none} .b{color:red}</style><p class=\"a b\" data-t>x</p>",
        "color",
        "red");

    // Selectors.
    row("descendant",
        "<style>.box p{display:none}</style><div class=box><p data-t>x</p></div>",
        "display",
        "none");
    row("descendant, deeper",
        "<style>.box p{display:none}</style><div class=box><section><div><p data-t>x</p>",
        "display",
        "none");
    row("child",
        "<style>.box > p{display:none}</style><div class=box><p data-t>x</p></div>",
        "display",
        "none");
    // A child step needs the direct parent; the section in between breaks it.
    row("child, not a grandchild",
        "<style>.box>p{display:none}</style><div class=box><section><p data-t>x</p>",
        "display",
        kStyleUnset);
    row("id then class",
        "<style>#main .ad{display:none}</style><div id=main><b class=ad data-t>",
        "display",
        "none");
    row("a chain of child and descendant",
        "<style>#a > .b .c > p{display:none}</style>"
        "<div id=a><div class=b><i><span class=c><p data-t>",
        "display",
        "none");
    // .b must be a child of #a; with an <i> between them, no placement satisfies the chain.
    row("a chain whose child step fails",
        "<style>#a > .b .c > p{display:none}</style>"
        "<div id=a><i><div class=b><span class=c><p data-t>",
        "display",
        kStyleUnset);
    // The child step must be retried on each .b ancestor. The nearest .b's parent is not .a, but
    // the next .b's parent is.
    row("a child step found higher up",
        "<style>.a > .b p{display:none}</style>"
        "<div class=a><div class=b><div class=b><p data-t>",
        "display",
        "none");
    // The middle div carries both a and x. Matching .x .a must find the outer .x above it, so the
    // descendant step has to keep climbing rather than stop at the first .x.
    row("a descendant step met again lower down",
        "<style>.x .a > .b p{display:none}</style>"
        "<div class=x><div class=\"a x\"><div class=b><p data-t>",
        "display",
        "none");
    // The first em sits under .x but is not marked. The marked em's parent lacks .x, so it must
    // not match just because an alike em elsewhere does.
    row("alike elements under other parents",
        "<style>.x > em{display:none}</style><div class=x><em>x</em></div><div><em data-t>",
        "display",
        kStyleUnset);
    // (Chains that share their compounds above are matched kind by kind.)
    const QString chains
        = QStringLiteral("<style>b>i>em{color:red} i>i>em{display:none} b>b>em{visibility:hidden} "
                         "i>b>em{font-size:9px}</style><b><i><em data-t>x</em></i></b>");
    // The four chains share the compounds b, i and em in different orders. Only b>i>em fits the
    // marked em's parents, so only its color applies.
    row("child chains of shared compounds: the one that matches", chains, "color", "red");
    row("child chains of shared compounds: one that does not", chains, "display", kStyleUnset);
    row("child chains of shared compounds: another that does not",
        chains,
        "font-size",
        kStyleUnset);
    row("universal",
        "<style>.box * {display:none}</style><div class=box><i><b data-t>",
        "display",
        "none");
    row("compound",
        "<style>p.a.b#c{display:none}</style><p class=\"b x a\" id=c data-t>x</p>",
        "display",
        "none");
    row("compound missing a class",
        "<style>p.a.b{display:none}</style><p class=\"b x\" data-t>x</p>",
        "display",
        kStyleUnset);
    // Tag names match in any case, classes and ids only as written. P.A matches class A, while P.a
    // and #Top miss, so color stays red.
    row("tags in any case, classes and ids as written",
        "<style>P.A{color:red} P.a{display:none} #Top{color:blue}</style>"
        "<p class=A id=top data-t>x</p>",
        "color",
        "red");
    row("a class in another case does not match",
        "<style>P.a{display:none}</style><p class=A data-t>x</p>",
        "display",
        kStyleUnset);
    // The hiding class comes after forty others in the attribute and must still be found.
    row("the hiding class after 40 others",
        "<style>.hide{display:none}</style><p class=\"" + classNames("u", 40)
            + " hide\" data-t>x</p>",
        "display",
        "none");
    row("a rule with two of 40 classes",
        "<style>.u38.u3{display:none}</style><p class=\"" + classNames("u", 40) + "\" data-t>x</p>",
        "display",
        "none");
    // A selector list is all or nothing: one invalid member drops the rule for .a as well.
    row("an invalid selector drops its whole group",
        "<style>.a, .b:nosuch{display:none}</style><p class=a data-t>x</p>",
        "display",
        kStyleUnset);
    // An id selector may not start with a digit, so #1x is invalid and takes the group with it.
    row("a digit after # is no id and drops the group",
        "<style>.a, #1x{display:none}</style><p class=a data-t>x</p>",
        "display",
        kStyleUnset);
    // :hover and ::before are valid but never match, so the group survives through .a, and the
    // separate .a:hover rule sets no colour.
    row("a valid pseudo-class never matches, the group still applies",
        "<style>.a, .a:hover, .a::before{display:none} .a:hover{color:red}</style>"
        "<p class=a data-t>x</p>",
        "display",
        "none");
    row("a user's action and a pseudo-element never match",
        "<style>.a:hover{color:red} .a::before{color:red} .a:focus{color:red}</style>"
        "<p class=a title=t data-t>x</p>",
        "color",
        kStyleUnset);

    // Which declaration applies: importance, the style attribute, specificity, order.
    row("specificity: an id over a later class",
        "<style>#x{display:none} .a{display:block}</style><p id=x class=a data-t>x</p>",
        "display",
        "none");
    // (0,2,0) beats (0,1,0) even though the weaker rule comes later.
    row("specificity: two classes over a later one",
        "<style>.a.b{display:none} .b{display:block}</style><p class=\"a b\" data-t>x</p>",
        "display",
        "none");
    row("specificity: a class and a tag over a later class",
        "<style>p.a{display:none} .a{display:block}</style><p class=a data-t>x</p>",
        "display",
        "none");
    // .box p counts (0,1,1), more than p's (0,0,1).
    row("specificity counts the compounds of a descendant",
        "<style>.box p{display:none} p{display:block}</style><div class=box><p data-t>",
        "display",
        "none");
    // Repeating a class counts it twice: (0,2,0).
    row("specificity: the same class twice",
        "<style>.a.a{display:none} .a{display:block}</style><p class=a data-t>x</p>",
        "display",
        "none");
    row("order: the later of equal specificity",
        "<style>.a{display:block} .b{display:none}</style><p class=\"b a\" data-t>x</p>",
        "display",
        "none");
    row("order: a later sheet",
        "<style>.a{display:block}</style><style>.a{display:none}</style>"
        "<p class=a data-t>x</p>",
        "display",
        "none");
    // An important declaration beats a normal one of any specificity.
    row("!important over an id",
        "<style>.a{display:none !important} #x{display:block}</style><p id=x class=a data-t>",
        "display",
        "none");
    row("!important over a later one in the same rule",
        "<style>.a{display:none!important;display:block}</style><p class=a data-t>x</p>",
        "display",
        "none");
    row("! important, written apart and in capitals",
        "<style>.a{display:none ! IMPORTANT} #x{display:block}</style><p id=x class=a data-t>",
        "display",
        "none");
    // An escape inside "important" still spells the keyword.
    row("important, escaped",
        "<style>.a{display:none !imp\\6frtant} #x{display:block}</style><p id=x class=a data-t>",
        "display",
        "none");
    // A style attribute beats any selector, ids included.
    row("the style attribute over an id",
        "<style>#x{display:block}</style><p id=x style=\"display:none\" data-t>x</p>",
        "display",
        "none");
    // An important rule beats a normal style attribute.
    row("an important rule over the style attribute",
        "<style>.a{display:none !important}</style><p class=a style=\"display:block\" data-t>",
        "display",
        "none");
    // With both important, the style attribute wins again.
    row("an important style attribute over an important rule",
        "<style>#x{display:block !important}</style>"
        "<p id=x style=\"display:none !important\" data-t>x</p>",
        "display",
        "none");

    // Visibility, inline or by a rule.
    row("visibility inline", "<p data-t style=\"visibility:hidden\">x</p>", "visibility", "hidden");
    row("visibility by a rule",
        "<style>.box .v{visibility:hidden}</style><div class=box><p class=v data-t>x</p>",
        "visibility",
        "hidden");

    // Rules inside @media, for a 320-point portrait screen.
    row("@media screen",
        "<style>@media screen{.a{display:none}}</style><p class=a data-t>x</p>",
        "display",
        "none");
    // 768 is above the 320-point width, so max-width holds.
    row("@media screen and (max-width: 768px)",
        "<style>@media screen and (max-width: 768px){.a{display:none}}</style>"
        "<p class=a data-t>x</p>",
        "display",
        "none");
    row("@media print does not apply",
        "<style>@media screen{.a{color:red}} @media print{.a{color:blue}}</style>"
        "<p class=a data-t>x</p>",
        "color",
        "red");
    // min-width 1024 fails on the 320-point screen, so only the red rule applies.
    row("@media (min-width: 1024px) does not apply",
        "<style>@media (max-width: 768px){.a{color:red}} @media (min-width: 1024px){.a{color:"
        "blue}}</style><p class=a data-t>x</p>",
        "color",
        "red");
    row("@media within @media",
        "<style>@media screen{@media (orientation: portrait){.a{display:none}}}</style>"
        "<p class=a data-t>x</p>",
        "display",
        "none");
    // The inner @media print fails, so its color is never set, while the rule after it inside
    // @media screen still applies.
    row("@media within @media that does not hold",
        "<style>@media screen{@media print{.a{color:blue}} .a{display:none}}</style>"
        "<p class=a data-t>x</p>",
        "color",
        kStyleUnset);
    row("the rule after @media within @media",
        "<style>@media screen{@media print{.a{color:blue}} .a{display:none}}</style>"
        "<p class=a data-t>x</p>",
        "display",
        "none");
    row("@media cut short",
        "<style>@media screen{.a{display:none</style><p class=a data-t>x</p>",
        "display",
        "none");
    // styleOfMarked() checks a <style>'s media attribute, and print does not hold.
    row("a <style> for print",
        "<style media=print>.a{display:none}</style><p class=a data-t>",
        "display",
        kStyleUnset);

    // Other at-rules are skipped whole.
    row("@import, @font-face, @keyframes",
        "<style>@import url(x.css) screen; @font-face{font-family:x;src:url(x)} "
        "@keyframes k{from{color:red}to{color:blue}} .a{display:none}</style>"
        "<p class=a data-t>x</p>",
        "display",
        "none");
}

void TestPageStyle::cascade()
{
    QFETCH(QString, html);
    QFETCH(QString, property);
    QFETCH(QString, value);
    const PageStyle::Computed style = styleOfMarked(html);
    // value() gives the computed property as text, or the default passed here when no declaration
    // applied.
    QCOMPARE(style.value(property, kStyleUnset), value);
}

// Selectors real sheets use: attributes, positions among siblings, :not(), :is(), :where(),
// the sibling combinators; which groups a browser drops; any number of rules.
void TestPageStyle::selectors_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");
    const auto row
        = [](const char *name, const QString &html, const char *property, const QString &value) {
              QTest::newRow(name) << html << QString::fromLatin1(property) << value;
          };
    // hidden rows expect display:none on the marked element; shown rows expect display to stay
    // unset.
    const auto hidden = [&row](const char *name, const QString &html) {
        row(name, html, "display", "none");
    };
    const auto shown = [&row](const char *name, const QString &html) {
        row(name, html, "display", kStyleUnset);
    };

    // A framework's sheet, then the site's own rule.
    QString framework = QStringLiteral("<style>");
    // 5,000 two-class descendant rules that match nothing here; the single site rule after them
    // must still be found and applied.
    for (int i = 0; i < 5000; ++i)
        framework += QStringLiteral(".f%1 .g%1{color:red}\n").arg(i);
    hidden("the site's rule after 5,000 framework rules",
           framework + ".ad{display:none}</style><p class=ad data-t>x</p>");

    // Attribute selectors, every operator.
    row("[hidden]{display:block}",
        "<style>[hidden]{display:block}</style><p hidden data-t>x</p>",
        "display",
        "block");
    hidden("p[data-ad]", "<style>p[data-ad]{display:none}</style><p data-ad data-t>x</p>");
    hidden("a[href^=\"javascript\"]",
           "<style>a[href^=\"javascript\"]{display:none}</style>"
           "<a href=\"javascript:void(0)\" data-t>x</a>");
    // ~= matches one whole space-separated word of the value.
    hidden("[class~=hide]",
           "<style>[class~=hide]{display:none}</style><p class=\"x hide\" data-t>");
    // hidden is a different word from hide, so ~= does not match it.
    shown("[class~=hide], a part of a word",
          "<style>[class~=hide]{display:none}</style><p class=\"x hidden\" data-t>");
    // |= matches the value itself or the value followed by '-', so zh-CN matches.
    hidden("[lang|=zh]", "<style>[lang|=zh]{display:none}</style><p lang=zh-CN data-t>x</p>");
    shown("[lang|=zh], another language",
          "<style>[lang|=zh]{display:none}</style><p lang=zhx data-t>x</p>");
    hidden("[href$=\".pdf\"]",
           "<style>[href$=\".pdf\"]{display:none}</style><a href=a.pdf data-t>");
    hidden("[href*=ad]", "<style>[href*=ad]{display:none}</style><a href=/x/ad/1 data-t>x</a>");
    hidden("[title=Ad]", "<style>[title=Ad]{display:none}</style><p title=Ad data-t>x</p>");
    shown("[title=Ad] in another case",
          "<style>[title=Ad]{display:none}</style><p title=aD data-t>x</p>");
    // The i flag compares the value regardless of case, so Ad matches aD.
    hidden("[title=Ad i]", "<style>[title=\"Ad\" i]{display:none}</style><p title=aD data-t>x</p>");
    // type's value is compared regardless of case even without the i flag.
    hidden("[type=TEXT]: HTML compares its values regardless of case",
           "<style>[type=TEXT]{display:none}</style><p type=text data-t>x</p>");
    hidden("[DATA-AD]: names in any case",
           "<style>[DATA-AD]{display:none}</style><p data-ad data-t>x</p>");
    // An empty value for ^= or ~=, and a ~= value containing a space, match nothing.
    shown("[data-x^=\"\"] matches nothing",
          "<style>[data-x^=\"\"],[data-x~=\"\"],[data-x~=\"a b\"]{display:none}</style>"
          "<p data-x=\"a b\" data-t>x</p>");
    hidden("an attribute in a compound with a class",
           "<style>.a[data-x=\"1\"][data-y]{display:none}</style>"
           "<p class=a data-x=1 data-y data-t>x</p>");
    hidden("every operator regardless of case (i)",
           "<style>p[a|=zh i][b^=ad i][c$=\".pdf\" i][d~=hide i][e*=ad i]{display:none}</style>"
           "<p a=ZH-cn b=ADx c=X.PDF d=\"x HIDE\" e=xAdx data-t>x</p>");
    shown("|= in another case, without i",
          "<style>p[a|=zh]{display:none}</style><p a=ZH-cn data-t>x</p>");
    // *= values are all found in one reading of the element's value.
    hidden("*= inside a longer value that breaks off",
           "<style>[data-x*=abcd]{color:red} [data-x*=bc]{display:none}</style>"
           "<p data-x=abce data-t>x</p>");
    // In aaab, a try from the first a breaks off at the third letter (a, not b), yet aab must
    // still be found starting at the second a.
    hidden("*= after a start that repeats",
           "<style>[data-x*=aab]{display:none}</style><p data-x=aaab data-t>x</p>");
    shown("*= in another case, without i",
          "<style>[title*=Ad]{display:none}</style><p title=xaDx data-t>x</p>");
    hidden("*= on an attribute HTML compares regardless of case",
           "<style>[type*=EX]{display:none}</style><p type=TEXT data-t>x</p>");
    // Only the marked paragraph's value contains ad, so :not() excludes it, although its two
    // siblings differ only in that value.
    shown("*= inside :not(), elements alike but for the value",
          "<style>p:not([data-x*=ad]){display:none}</style>"
          "<p data-x=bd>x</p><p data-x=bd>x</p><p data-x=bad data-t>x</p>");

    // Rules of one element tested from the highest rank down: a lower one still applies where
    // the higher does not match, or gives a property the higher ones do not.
    row("a lower rule where the higher does not match",
        "<style>p:not(.a){color:#00f} p:not(.b){color:#0f0}</style><p class=b data-t>x</p>",
        "color",
        "#00f");
    // Both rules match a paragraph with no class. The later one wins color, but display comes only
    // from the earlier one, which still applies.
    row("a lower rule's other property",
        "<style>p:not(.a){color:#00f;display:block} p:not(.b){color:#0f0}</style><p data-t>x</p>",
        "display",
        "block");
    // Importance lets the earlier rule's color beat the later one.
    row("an earlier important rule",
        "<style>p:not(.a){color:#00f!important} p:not(.b){color:#0f0}</style><p data-t>x</p>",
        "color",
        "#00f");
    // Alike rules that wait in a subtree once: the one below goes, the one above stays.
    row("alike rules under two ancestors",
        "<style>.a p, .b p{color:#f00} .c p{} .c p{color:#0f0}</style>"
        "<div class=a><div class=b><p>1</p></div><p data-t>2</p></div>",
        "color",
        "#f00");
    // The marked p is under one .c, the inner p under two. The empty .c p rule sets nothing, so
    // the later .c p's color applies.
    row("an empty rule under an ancestor",
        "<style>.c p{} .c p{color:#0f0}</style><div class=c><div class=c><p>1</p></div>"
        "<p data-t>2</p></div>",
        "color",
        "#0f0");
    // Elements alike but for how many siblings before or after them match the list; a list
    // alike comes three times, so that an answer shared in error would show.
    const QString twoX = QStringLiteral("<ul><li class=x>a</li><li class=x%1>b</li></ul>");
    const QString oneX = QStringLiteral("<ul><li>a</li><li class=x>b</li></ul>");
    // The marked li is the second .x of its list. The lists in between have a different count of
    // .x before their second li and must not change its answer.
    hidden(":nth-child(2 of .x), lists alike but for the count before",
           "<style>li:nth-child(2 of .x){display:none}</style>" + twoX.arg("") + oneX + oneX
               + twoX.arg(" data-t"));
    const QString xFirst = QStringLiteral("<ul><li class=x%1>a</li><li>b</li></ul>");
    const QString xBoth = QStringLiteral("<ul><li class=x>a</li><li class=x>b</li></ul>");
    hidden(":nth-last-child(1 of .x), lists alike but for the count after",
           "<style>li:nth-last-child(1 of .x){display:none}</style>" + xFirst.arg("") + xBoth
               + xBoth + xFirst.arg(" data-t"));

    // Positions among siblings (text between them does not count).
    const QString three = QStringLiteral("<div>t<p%1>a</p>t<b%2>b</b>t<p%3>c</p>t</div>");
    // three has element children p, b, p with text between. The three arguments put data-t on the
    // first p, the b, or the last p.
    hidden(":first-child",
           "<style>p:first-child{display:none}</style>" + three.arg(" data-t", "", ""));
    hidden(":last-child",
           "<style>:last-child{display:none}</style>" + three.arg("", "", " data-t"));
    shown(":last-child, not the first",
          "<style>p:last-child{display:none}</style>" + three.arg(" data-t", "", ""));
    // 2n+1 gives positions 1, 3, 5…; the text nodes do not count, so the last p is third and
    // matches.
    hidden(":nth-child(2n+1)",
           "<style>:nth-child(2n+1){display:none}</style>" + three.arg("", "", " data-t"));
    shown(":nth-child(2n+1), the second",
          "<style>:nth-child(2n+1){display:none}</style>" + three.arg("", " data-t", ""));
    hidden(":nth-child(even)",
           "<style>:nth-child(even){display:none}</style>" + three.arg("", " data-t", ""));
    // -n+1 gives 1, 0, -1…, so only the first child matches.
    hidden(":nth-child(-n+1)",
           "<style>:nth-child(-n+1){display:none}</style>" + three.arg(" data-t", "", ""));
    // Third from the end of three children is the first.
    hidden(":nth-last-child(3)",
           "<style>:nth-last-child(3){display:none}</style>" + three.arg(" data-t", "", ""));
    hidden(":only-child", "<style>b:only-child{display:none}</style><p><b data-t>x</b> y</p>");
    // The b is the only b, so it is first of its type although it is the second child.
    hidden(":first-of-type",
           "<style>b:first-of-type{display:none}</style>" + three.arg("", " data-t", ""));
    hidden(":last-of-type",
           "<style>p:last-of-type{display:none}</style>" + three.arg("", "", " data-t"));
    shown(":last-of-type, not the first of two",
          "<style>p:last-of-type{display:none}</style>" + three.arg(" data-t", "", ""));
    // The last p is the second p, whatever lies between.
    hidden(":nth-of-type(2)",
           "<style>p:nth-of-type(2){display:none}</style>" + three.arg("", "", " data-t"));
    hidden(":nth-last-of-type(2)",
           "<style>p:nth-last-of-type(2){display:none}</style>" + three.arg(" data-t", "", ""));
    hidden(":only-of-type",
           "<style>:only-of-type{display:none}</style>" + three.arg("", " data-t", ""));
    // Only siblings matching .x are counted: the third p is the second .x, and the middle p
    // without .x cannot match.
    hidden(":nth-child(2 of .x)",
           "<style>:nth-child(2 of .x){display:none}</style><div><p class=x>a</p><p>b</p>"
           "<p class=x data-t>c</p></div>");
    shown(":nth-child(2 of .x), not of them",
          "<style>:nth-child(2 of .x){display:none}</style><div><p class=x>a</p>"
          "<p data-t>b</p><p class=x>c</p></div>");
    hidden(":nth-last-child(1 of .x)",
           "<style>:nth-last-child(1 of .x){display:none}</style><div><p class=x>a</p>"
           "<p class=x data-t>b</p><p>c</p></div>");
    shown(":nth-last-child(1 of .x), not the last of them",
          "<style>:nth-last-child(1 of .x){display:none}</style><div><p class=x data-t>a</p>"
          "<p class=x>b</p><p>c</p></div>");
    row(":root", "<style>:root{color:red}</style><html data-t><p>x</p>", "color", "red");
    hidden(":empty", "<style>p:empty{display:none}</style><p data-t></p>");
    // A text node of white space is content, so :empty fails.
    shown(":empty, white space is content", "<style>p:empty{display:none}</style><p data-t> </p>");
    // :link needs an href; the next row's anchor has none.
    row(":link", "<style>a:link{color:red}</style><a href=x data-t>x</a>", "color", "red");
    row(":link, no address",
        "<style>a:link{color:red}</style><a data-t>x</a>",
        "color",
        kStyleUnset);

    // :not(), :is(), :where().
    hidden(":not()", "<style>p:not(.a){display:none}</style><p class=b data-t>x</p>");
    shown(":not(), ruled out", "<style>p:not(.a){display:none}</style><p class=a data-t>x</p>");
    // :not() of a list excludes an element matching any member. The marked p has class c and its
    // parent is not .b, so neither member matches.
    hidden(":not() of a list", "<style>p:not(.a, .b > *){display:none}</style><p class=c data-t>");
    hidden(":is()", "<style>:is(.a, .b) p{display:none}</style><div class=b><p data-t>x</p>");
    hidden(":where()", "<style>:where(.a, .b) > p{display:none}</style><div class=a><p data-t>");
    hidden(":is() of complex selectors",
           "<style>p:is(.a .b, .c > .d){display:none}</style><div class=c><p class=d data-t>");
    hidden(":not(:is()) nested",
           "<style>p:not(:is(.a .b)){display:none}</style><div class=a><p data-t>x</p>");
    // p.p under .a matches .a .p, so :not() excludes it.
    shown(":not(:is()) nested, ruled out",
          "<style>p:not(:is(.a .p)){display:none}</style><div class=a><p class=p data-t>x</p>");
    hidden(":is() of :is() of one compound",
           "<style>:is(:where(:is(.a))) p{display:none}</style><div class=a><p data-t>x</p>");
    shown(":is() of :is() of one compound, ruled out",
          "<style>:is(:is(p.b)){display:none}</style><p class=c data-t>y</p>");
    // :is() takes its argument's specificity: :is(:is(#x)) p is (1,0,1) and beats div.z p.w at
    // (0,2,2).
    row(":is() of one compound counts its specificity",
        "<style>:is(:is(#x)) p{color:red} div.z p.w{color:blue}</style>"
        "<div id=x class=z><p class=w data-t>x</p>",
        "color",
        "red");
    // :is() drops members it cannot read, here %% and a pseudo-element, and keeps .a.
    hidden(":is() forgives what it cannot read",
           "<style>:is(.a, %%, ::before){display:none}</style><p class=a data-t>x</p>");
    // :where() adds nothing, so :where(#x) p is (0,0,1), ties with p, and the later blue wins.
    row(":where() counts nothing",
        "<style>:where(#x) p{color:red} p{color:blue}</style><div id=x><p data-t>x</p>",
        "color",
        "blue");
    // :is(#x, .y) counts its most specific member, #x: (1,0,1) beats .z p.w's (0,2,1).
    row(":is() counts its most specific",
        "<style>:is(#x, .y) p{color:red} .z p.w{color:blue}</style>"
        "<div id=x class=z><p class=w data-t>x</p>",
        "color",
        "red");
    // p:not(#z, .y) counts #z, giving (1,0,1), which beats p.a.b's (0,2,1).
    row(":not() counts its most specific",
        "<style>p:not(#z, .y){color:red} p.a.b{color:blue}</style><p class=\"a b\" data-t>x</p>",
        "color",
        "red");

    // Sibling combinators.
    hidden("+", "<style>h2 + p{display:none}</style><h2>t</h2> text <p data-t>x</p>");
    // + needs the element immediately before. An element in between breaks it, while text in
    // between, as in the row above, does not.
    shown("+, not past another", "<style>h2 + p{display:none}</style><h2>t</h2><i></i><p data-t>");
    hidden("~", "<style>h2 ~ p{display:none}</style><h2>t</h2><div></div><p data-t>x</p>");
    shown("~, not inside a later sibling",
          "<style>h2 ~ p{display:none}</style><h2>t</h2><div><p data-t>x</p></div>");
    // ~ looks only at earlier siblings.
    shown("~, not before", "<style>h2 ~ p{display:none}</style><p data-t>x</p><h2>t</h2>");
    hidden("~ then a descendant",
           "<style>.a ~ div .b{display:none}</style><p class=a></p><i></i><div><i><b class=b "
           "data-t>");
    hidden("+ then a child",
           "<style>.a + .b > p{display:none}</style><i class=a></i><div class=b>"
           "<p data-t>");
    hidden("siblings inside a descendant",
           "<style>.box .a ~ p{display:none}</style><div class=box><div><i class=a></i><p data-t>");
    // An element that holds only text makes nothing wait below it.
    hidden("a descendant after texts",
           "<style>.a i{display:none}</style><b class=a>t<!-- -->t<i data-t>x</i></b>");
    // The .a b holds only text, so nothing from it carries over to its following sibling i.
    shown("what waits below a text's holder ends with it",
          "<style>.a i{display:none}</style><p><b class=a>t</b><i data-t>x</i></p>");
    // .box must be an ancestor, and .a p must match inside the :is().
    hidden("a list of complex selectors after a combinator",
           "<style>.box :is(.a p){display:none}</style><div class=box><b class=a><p data-t>x");
    hidden("a list of complex selectors after a combinator, leading on",
           "<style>.box :is(.a p) i{display:none}</style><div class=box><b class=a><p><i data-t>");

    // Which groups a browser drops.
    hidden("a:-webkit-any-link, .x: a pseudo-class a browser knows",
           "<style>a:-webkit-any-link, .x {display:none}</style><p class=x data-t>x</p>");
    // :not() does not forgive, so %% makes it invalid and drops the whole group, .x included.
    shown(".x, a:not(%%)", "<style>.x, a:not(%%){display:none}</style><p class=x data-t>x</p>");
    // ::-moz-selection drops the group, whereas ::-webkit-unknown below keeps it.
    shown(".x, ::-moz-selection",
          "<style>.x, ::-moz-selection{display:none}</style><p class=x data-t>x</p>");
    // A namespace prefix with no @namespace declared is invalid.
    shown(".x, svg|a without @namespace",
          "<style>.x, svg|a{display:none}</style><p class=x data-t>x</p>");
    hidden("*|p", "<style>*|p{display:none}</style><p data-t>x</p>");
    // *| matches any namespace; an empty prefix means none, which no element here has.
    shown("|p: no element lies in no namespace", "<style>|p{display:none}</style><p data-t>x</p>");
    shown(".x, :-webkit-unknown: a pseudo-class no browser knows",
          "<style>.x, :-webkit-unknown{display:none}</style><p class=x data-t>x</p>");
    hidden(".x, ::-webkit-unknown: a browser's own pseudo-element",
           "<style>.x, ::-webkit-unknown{display:none}</style><p class=x data-t>x</p>");
    shown(".x, [a=b s]: a flag no browser of today reads",
          "<style>.x, [a=b s]{display:none}</style><p class=x data-t>x</p>");
    shown(".x, ::before:hover",
          "<style>.x, ::before:hover{display:none}</style><p class=x data-t>x</p>");
    // 2n+-1 is not valid An+B syntax.
    shown(".x, :nth-child(2n+-1)",
          "<style>.x, :nth-child(2n+-1){display:none}</style><p class=x data-t>x</p>");
    // :lang() and :has(> a) are read as valid though they never match, so .x still applies.
    hidden(".x, :lang(zh), valid though never met",
           "<style>.x, :lang(zh), :has(> a){display:none}</style><p class=x data-t>x</p>");
    // :has() never matches, even when the element holds what it names.
    shown(":has() is not met", "<style>p:has(b){display:none}</style><p data-t><b>x</b></p>");
    // The declared prefix s names the svg namespace, so s|text matches the svg <text>.
    hidden("@namespace: svg|text",
           "<style>@namespace s url(http://www.w3.org/2000/svg); s|text{display:none}</style>"
           "<svg><text data-t>x</text></svg>");
    // With the default namespace set to XHTML, .x matches only HTML elements, not the svg text.
    shown("@namespace: the default one",
          "<style>@namespace url(http://www.w3.org/1999/xhtml); .x{display:none}</style>"
          "<svg><text class=x data-t>x</text></svg>");
    // An @namespace after a style rule is ignored, so s stays undeclared and s|text drops its
    // group.
    shown("@namespace after a rule is ignored",
          "<style>.a{color:red} @namespace s url(http://www.w3.org/2000/svg); "
          "s|text{display:none}</style><svg><text data-t>x</text></svg>");
}

void TestPageStyle::selectors()
{
    // Its data has the same columns as cascade_data, so the cascade() body reads the current row.
    cascade();
}

// @supports, @layer, the preludes of rules inside @media.
void TestPageStyle::atRules_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");
    const auto row
        = [](const char *name, const char *css, const char *property, const char *value) {
              // Each row's css is followed by a paragraph with class a and id i. That paragraph is
              // the marked element unless the css brings its own data-t element first, as the
              // style-attribute row does.
              QTest::newRow(name) << QString::fromUtf8(css) + "<p class=a id=i data-t>x</p>"
                                  << QString::fromLatin1(property) << QString::fromUtf8(value);
          };
    // unset points into unsetBytes, which lives to the end of this function; each row copies it at
    // once.
    const QByteArray unsetBytes = kStyleUnset.toLatin1();
    const char *unset = unsetBytes.constData();

    row("@supports",
        "<style>@supports (display:grid){.a{display:none}}</style>",
        "display",
        "none");
    // transform is a property the view does not read, so this condition is false.
    row("@supports of a property the view does not read",
        "<style>@supports (transform:rotate(1deg)){.a{display:none}}</style>",
        "display",
        unset);
    row("@supports not",
        "<style>@supports not (display:nosuch){.a{display:none}}</style>",
        "display",
        "none");
    row("@supports and, or",
        "<style>@supports (display:flex) and ((x:y) or (display:block)){.a{display:none}}</style>",
        "display",
        "none");
    row("@supports and, one false",
        "<style>@supports (display:flex) and (x:y){.a{display:none}}</style>",
        "display",
        unset);
    // Mixing and and or without parentheses makes the condition invalid, so its block never
    // applies.
    row("@supports and and or mixed",
        "<style>@supports (display:flex) and (x:y) or (color:red){.a{display:none}}</style>",
        "display",
        unset);
    // A declaration test must be in parentheses.
    row("@supports without parentheses",
        "<style>@supports display:grid{.a{display:none}}</style>",
        "display",
        unset);
    row("@supports selector()",
        "<style>@supports selector(p > .a:first-child){.a{display:none}}</style>",
        "display",
        "none");
    row("@supports selector() of :has()",
        "<style>@supports selector(:has(a)){.a{display:none}}</style>",
        "display",
        unset);
    // selector() is false for :is(%%), though :is() forgives it inside a rule.
    row("@supports selector() that forgives",
        "<style>@supports selector(:is(%%)){.a{display:none}}</style>",
        "display",
        unset);

    row("@layer", "<style>@layer x{.a{display:none}}</style>", "display", "none");
    // @layer a, b fixes the order: b is later and wins over a, even though a's block comes later
    // in the sheet.
    row("@layer: the order declared first",
        "<style>@layer a, b; @layer b{.a{color:red}} @layer a{.a{color:blue}}</style>",
        "color",
        "red");
    // Unlayered rules beat layered ones of any specificity: .a beats #i.a in layer x.
    row("@layer: unlayered over layered",
        "<style>.a{color:red} @layer x{#i.a{color:blue}}</style>",
        "color",
        "red");
    // Importance reverses the order of layers: an important layered declaration beats an important
    // unlayered one.
    row("@layer: important layered over important unlayered",
        "<style>.a{color:red !important} @layer x{.a{color:blue !important}}</style>",
        "color",
        "blue");
    // Among important declarations the earlier layer wins.
    row("@layer: important in the earlier layer",
        "<style>@layer a{.a{color:red !important}} @layer b{.a{color:blue !important}}</style>",
        "color",
        "red");
    // A layer's own rules come after its sub-layers, so .a beats #i in a.b.
    row("@layer: a layer's own rules over its sub-layers",
        "<style>@layer a{@layer b{#i{color:red}} .a{color:blue}}</style>",
        "color",
        "blue");
    // a.b is a sub-layer of a, so a's own .a wins over #i as above.
    row("@layer: a.b is a sub-layer of a",
        "<style>@layer a.b{#i{color:red}} @layer a{.a{color:blue}}</style>",
        "color",
        "blue");
    // Each anonymous @layer is a new layer, and the later one wins.
    row("@layer: anonymous layers in order",
        "<style>@layer{#i{color:red}} @layer{.a{color:blue}}</style>",
        "color",
        "blue");
    // @layer b inside the failing @media declares nothing, so b is first declared after a and
    // wins.
    row("@layer: one declared in @media that does not hold is not declared",
        "<style>@media print{@layer b{}} @layer a{.a{color:blue}} @layer b{.a{color:red}}</style>",
        "color",
        "red");
    // The @import's layer(a) declares a before b, so b is later and wins.
    row("@layer: declared by @import",
        "<style>@import url(x.css) layer(a); @layer b{.a{color:red}} @layer a{.a{color:blue}}"
        "</style>",
        "color",
        "red");
    // Layer order runs across sheets: a was declared in the first sheet, so b is later and wins.
    row("@layer: across sheets",
        "<style>@layer a{.a{color:red}}</style><style>@layer b{.a{color:blue}} @layer a{}</style>",
        "color",
        "blue");
    // The style attribute beats a layered rule, even an id rule.
    row("@layer: a style attribute over layers",
        "<style>@layer x{#i{display:none}}</style><p id=i style=\"display:block\" data-t>x</p>",
        "display",
        "block");

    // Inside @media, "a;" does not end anything: the prelude runs to '{', so "a; .a" becomes one
    // invalid selector.
    row("inside @media, a prelude ends only at {",
        "<style>@media screen{ a; .a{display:none} }</style>",
        "display",
        unset);
    // @media ending with ';' before any block stops there, and the rule after it applies.
    row("@media without a block ends at its ;",
        "<style>@media screen; .a{display:none}</style>",
        "display",
        "none");
    row("inside @supports, a prelude ends only at {",
        "<style>@supports (display:block){ ; .a{display:none} }</style>",
        "display",
        unset);
}

void TestPageStyle::atRules()
{
    cascade();
}

// The tokenizer as CSS Syntax reads: escapes, comments, names, urls.
void TestPageStyle::tokens_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");
    // U+FFFD takes the place of a surrogate code point named by an escape.
    const QString replacement(QChar(0xFFFD));
    QTest::newRow("an escaped surrogate is U+FFFD")
        << "<p data-t style=\"font-family: '\\D800', \\DFFF\">x</p>"
        << "font-family"
        << "\"" + replacement + "\", " + replacement;
    QTest::newRow("a comment left open runs to the end")
        << "<style>.a{color:red} /* x } .a{display:none} x * .a{display:none} x / .a{display:none}"
           " \n .a{display:none}</style><p class=a data-t>x</p>"
        << "display" << kStyleUnset;
    QTest::newRow("--x is a name") << "<style>.--x{display:none}</style><p class=--x data-t>x</p>"
                                   << "display"
                                   << "none";
    // A '(' inside an unquoted url makes it a bad url, which drops that background and leaves red.
    QTest::newRow("a ( in an unquoted url makes it a bad one")
        << "<p data-t style=\"background: red; background: url(a(b)\">x</p>"
        << "background"
        << "red";
    // A sheet is read a part at a time, each ending with a block closed at its top level.
    QTest::newRow("a } inside parentheses closes no block: the rest is declarations")
        << "<style>.x{color:(}.a{display:none}</style><p class=a data-t>x</p>"
        << "display" << kStyleUnset;
    // Parentheses and brackets balanced at the top level end no rule, so the later [data-t] rule
    // is still read.
    QTest::newRow("parentheses and brackets closed at the top level end no rule")
        << "<style>@media (min-width: 1px) and (max-width: 2000px) {p[data-t] {color:red}}"
           " a {color:blue} [data-t] {display:none}</style><p data-t>x</p>"
        << "display"
        << "none";
    // Each escaped class name decodes to its own name, and the first rule's matches the marked
    // paragraph's class.
    QTest::newRow("an escaped name is kept once its part is read")
        << "<style>.\\61 b{display:none} .\\78 y{color:red} .\\7A z{color:blue}</style>"
           "<p class=ab data-t>x</p>"
        << "display"
        << "none";
}

void TestPageStyle::tokens()
{
    cascade();
}

// Which sheets apply: CSS ones of no type or "text/css", no alternate ones, the first set of
// titled ones, svg's <style>.
void TestPageStyle::sheets_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("applies");
    // A paragraph with class x, hidden whenever a sheet holding .x{display:none} applies.
    const QString p = QStringLiteral("<p class=x>隐藏</p>");
    const QString style = QStringLiteral("<style%1>.x{display:none}</style>");
    const QString link = QStringLiteral("<link rel=\"%1\" href=a.css%2>");
    // text/plain is not CSS, so the sheet does not apply.
    QTest::newRow("<style type=\"text/plain\">") << style.arg(" type=\"text/plain\"") + p << false;
    QTest::newRow("<style type=\"TEXT/CSS\">") << style.arg(" type=\"TEXT/CSS\"") + p << true;
    QTest::newRow("<style type=\"\">") << style.arg(" type=\"\"") + p << true;
    QTest::newRow("<style type> with parameters")
        << style.arg(" type=\"text/css; charset=utf-8\"") + p << false;
    // A <style> inside svg applies like an HTML one.
    QTest::newRow("svg <style>") << "<svg>" + style.arg("") + "</svg>" + p << true;
    QTest::newRow("svg <style type=\"text/plain\">")
        << "<svg>" + style.arg(" type=text/plain") + "</svg>" + p << false;
    QTest::newRow("<link rel=stylesheet>") << link.arg("stylesheet", "") + p << true;
    // An alternate stylesheet does not apply.
    QTest::newRow("<link rel=\"alternate stylesheet\">")
        << link.arg("alternate stylesheet", " title=Other") + p << false;
    QTest::newRow("<link rel=stylesheet disabled>")
        << link.arg("stylesheet", " disabled") + p << false;
    QTest::newRow("<link rel=stylesheet type=text/plain>")
        << link.arg("stylesheet", " type=text/plain") + p << false;
    // The first titled sheet makes A the preferred set. B's sheet, the one with the .x rule, is
    // not in it, and A's rule targets .y.
    QTest::newRow("titled sheets: the first set applies")
        << style.arg(" title=A").replace(".x", ".y") + style.arg(" title=B") + p << false;
    // Every sheet titled A applies, not only the first of them.
    QTest::newRow("titled sheets: the first set applies, all of it")
        << "<style title=A></style>" + style.arg(" title=A") + p << true;
    // An untitled sheet applies beside a titled set.
    QTest::newRow("an untitled sheet beside titled ones")
        << "<style title=A></style>" + style.arg("") + p << true;
}

void TestPageStyle::sheets()
{
    QFETCH(QString, html);
    QFETCH(bool, applies);
    // The appended paragraph must survive, so an empty or broken result fails instead of passing
    // as hidden.
    const WebHtml::Page page = WebHtml::Page::read(html + QStringLiteral("<p>显示</p>"));
    // (A linked sheet is fetched only when it applies.)
    QHash<QString, QString> linked;
    // Each href the page asks for gets the hiding rule as its content.
    for (const QString &href : page.linkedSheets())
        linked.insert(href, QStringLiteral(".x{display:none}"));
    const QString markup = page.markup(linked, 16);
    QVERIFY2(markup.contains(QStringLiteral("显示")), qPrintable(markup));
    // The x paragraph's text is missing from the markup exactly when the row says its sheet
    // applies.
    QCOMPARE(!markup.contains(QStringLiteral("隐藏")), applies);
}

void TestPageStyle::mediaQueries_data()
{
    QTest::addColumn<QString>("queries");
    QTest::addColumn<bool>("holds");
    const auto row = [](const char *queries, bool holds) {
        QTest::newRow(queries) << QString::fromLatin1(queries) << holds;
    };
    // An empty or blank query holds.
    row("", true);
    row("  ", true);
    row("all", true);
    row("screen", true);
    row("SCREEN", true);
    // only in front of a known type changes nothing.
    row("only screen", true);
    row("print", false);
    row("tv", false);
    row("not print", true);
    row("not screen", false);
    row("not all", false);
    row("print, screen", true);
    row("screen and (max-width: 768px)", true);
    row("only screen and (max-width:768px)", true);
    row("not screen and (max-width: 768px)", false);
    row("screen and (min-width: 1024px)", false);
    row("(min-width: 1024px)", false);
    row("not (min-width: 1024px)", true);
    // The screen is 320 wide: max 320 and min 320 hold, while 319 and 321 do not.
    row("(max-width: 320px)", true);
    row("(max-width: 319px)", false);
    row("(min-width: 320px)", true);
    row("(min-width: 321px)", false);
    row("(width: 320px)", true);
    // em counts 16 px here: 20em is 320 and holds, while 19.9em is 318.4 and does not.
    row("(max-width: 20em)", true);
    row("(max-width: 19.9em)", false);
    row("(MAX-WIDTH: 768PX)", true);
    // A bare 0 is accepted as a length.
    row("(min-width: 0)", true);
    row("(width)", true);
    row("(orientation: portrait)", true);
    row("(orientation: landscape)", false);
    row("screen and (max-width: 768px) and (orientation: portrait)", true);
    row("screen and (max-width: 768px) and (orientation: landscape)", false);
    row("(min-width: 100px) or (max-width: 50px)", true);
    row("(width >= 300px)", true);
    row("(width > 320px)", false);
    // Range syntax: 300 < 320 ≤ 320 holds.
    row("(300px < width <= 320px)", true);
    // print fails, and the second query fails at min-width 1024, so the list does not hold.
    row("print, screen and (min-width: 1024px)", false);
    // Other features, values and units make their query false, even under "not".
    row("(hover: hover)", false);
    // not cannot turn an unknown feature's false into true.
    row("not (hover: hover)", false);
    row("screen and (max-width: 50vw)", false);
    row("(min-width: 10px) and (prefers-color-scheme: dark)", false);
    row("(min-width)", false);
    // In a list, the unknown query fails on its own while the first still holds.
    row("(max-width: 768px), (hover: hover)", true);
    // Queries that are no queries.
    row("screen and", false);
    // An empty query after a trailing ',' does not spoil the list.
    row("screen, ", true);
    row("only", false);
    row("screen (max-width: 768px)", false);
    // and must be followed by white space before '('.
    row("screen and(max-width: 768px)", false);
    // Twenty levels of parentheses still hold.
    row("((((((((((((((((((((width))))))))))))))))))))", true);
    // 100,000 levels are expected to fail rather than hold.
    QTest::newRow("100,000 parentheses")
        << QString(100'000, u'(') + "width" + QString(100'000, u')') << false;
}

void TestPageStyle::mediaQueries()
{
    QFETCH(QString, queries);
    QFETCH(bool, holds);
    QCOMPARE(PageStyle::mediaApplies(queries), holds);
}

void TestPageStyle::hiddenTextIsNotWritten_data()
{
    QTest::addColumn<QString>("html");
    QTest::newRow("descendant")
        << "<style>.box p{display:none}</style><div class=box><div><p>隐藏</p></div></div>";
    QTest::newRow("child") << "<style>#main>.ad{display:none}</style><div id=main><b class=ad>"
                              "隐藏</b></div>";
    QTest::newRow("media") << "<style>@media only screen and (max-width: 768px){.wide{display:"
                              "none}}</style><div class=wide>隐藏</div>";
    // Escapes in the selector, the property and the value all decode into the hiding rule.
    QTest::newRow("escaped") << "<style>.\\61 d{disp\\lay:n\\6f ne}</style><p class=ad>隐藏</p>";
    // The cut sheet comes after a shown paragraph and still hides the later .q.
    QTest::newRow("cut sheet") << "<p>显示</p><style>.q{display:none</style><p class=q>隐藏</p>";
}

void TestPageStyle::hiddenTextIsNotWritten()
{
    QFETCH(QString, html);
    // The appended paragraph must appear in the written markup; the hidden text must not.
    const QString markup = WebHtml::markup(html + QStringLiteral("<p>显示</p>"), 16);
    QVERIFY2(markup.contains(QStringLiteral("显示")), qPrintable(markup));
    QVERIFY2(!markup.contains(QStringLiteral("隐藏")), qPrintable(markup));
}

void TestPageStyle::valuesAreReadAsABrowserReadsThem_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value"); // described()
    const auto row = [](const char *name,
                        const QString &declarations,
                        const char *property,
                        const QString &value) {
        // Each row's declarations go into the marked paragraph's style attribute.
        QTest::newRow(name) << "<p data-t style=\"" + declarations + "\">x</p>"
                            << QString::fromLatin1(property) << value;
    };
    // Importance takes its "!".
    QTest::newRow("important without its ! is no importance")
        << "<style>.a{display:none important} .a{display:block}</style><p class=a data-t>x</p>"
        << "display"
        << "keyword block";
    // Here the later declaration is the invalid one, so none stays.
    QTest::newRow("important without its ! drops the declaration")
        << "<style>.a{display:none} .a{display:block important}</style><p class=a data-t>x</p>"
        << "display"
        << "keyword none";
    // Lengths in their units, numbers and signs.
    row("points in pixels", "margin-left: 21pt", "margin-left", "28px");
    // margin: 0 -12px sets left and right to -12px, since margins may be negative.
    row("a negative side of a margin", "margin: 0 -12px", "margin-left", "-12px");
    // With three values, the middle one, 2rem, sets both left and right.
    row("em, rem, per cent", "padding: 1em 2rem 3%", "padding-left", "2rem");
    row("a bare number of a line height", "line-height: 1.7", "line-height", "1.7");
    // Padding may not be negative, so the later -1px is dropped.
    row("a negative padding is dropped",
        "padding-left: 2px; padding-left: -1px",
        "padding-left",
        "2px");
    // A 1 followed by 9,999 zeros is held at 1,000,000, which described() prints as "1e+06px".
    row("a length of 10,000 digits is kept within bounds",
        "line-height: 1" + QString(9'999, u'0') + "px",
        "line-height",
        "1e+06px");
    // 0% opacity reads as the plain number 0.
    row("a share of opacity", "opacity: 0%", "opacity", "0");
    // Shorthands set their longhands, which the cascade ranks with the others.
    QTest::newRow("a later shorthand over an earlier side")
        << "<style>.a{margin-left:20px} .b{margin:0}</style><p class=\"a b\" data-t>x</p>"
        << "margin-left"
        << "0px";
    // The line height follows the '/' after the size.
    row("a font's size, line height and families",
        "font: italic bold 12px/1.5 Arial, serif",
        "line-height",
        "1.5");
    row("a font's style", "font: italic bold 12px/1.5 Arial, serif", "font-style", "italic");
    row("a font's families",
        "font: italic bold 12px/1.5 Arial, serif",
        "font-family",
        "Arial, serif");
    // A font shorthand needs a family, so 12px alone drops the whole declaration.
    row("a font without a family is dropped", "font: 12px", "font-size", kStyleUnset);
    // A font shorthand resets the longhands it does not mention, so the earlier bold becomes
    // normal.
    row("what a font does not say is normal",
        "font-weight: bold; font: 12px serif",
        "font-weight",
        "normal");
    // #fff expands to #ffffff.
    row("a background's colour",
        "background: url(a.png) no-repeat #fff",
        "background-color",
        "#ffffff");
    row("a background's picture",
        "background: url(a.png) no-repeat #fff",
        "background-image",
        "url a.png");
    // Two overflow values set x then y.
    row("overflow across and down", "overflow: visible hidden", "overflow-y", "keyword hidden");
    // Colours.
    row("a colour's name", "color: RED", "color", "#ff0000");
    // Each of the three digits is doubled.
    row("a colour of three digits", "color: #abc", "color", "#aabbcc");
    row("a colour and its alpha", "color: rgb(255 0 0 / 50%)", "color", "#80ff0000");
    row("a colour no browser knows is dropped", "color: red; color: reddish", "color", "#ff0000");
    // Long values: no property the view draws needs them.
    row("a colour of 20,000 letters is dropped",
        "color: " + QString(20'000, u'a'),
        "color",
        kStyleUnset);
    // The overlong family is left out of the list while serif stays.
    row("a family's name too long for any font is left out",
        "font-family: " + QString(20'000, u'a') + ", serif",
        "font-family",
        "serif");
    row("a decoration too long to be one is dropped",
        "text-decoration: underline; text-decoration: underline " + QString(100, u'x'),
        "text-decoration",
        "underline");
    // What hides from the eye.
    row("a clip path of nothing", "clip-path: inset(50%)", "clip-path", "nothing");
    // inset(10% 20%) leaves part of the box visible.
    row("a clip path of something", "clip-path: inset(10% 20%)", "clip-path", "shape");
    row("a clip of a rectangle", "clip: rect(0, 0, 0, 0)", "clip", "0px 0px 0px 0px");
    // inline-flex is read as inline-block.
    row("an inline box of a block", "display: inline-flex", "display", "keyword inline-block");
    // The two-value form inline flow-root is read as inline-block too.
    row("an inner display", "display: inline flow-root", "display", "keyword inline-block");
}

void TestPageStyle::valuesAreReadAsABrowserReadsThem()
{
    QFETCH(QString, html);
    QFETCH(QString, property);
    QFETCH(QString, value);
    const PageStyle::Computed style = styleOfMarked(html);
    // byName turns the column into a property; get() returns its typed value or null, which
    // described() shows as kStyleUnset.
    QCOMPARE(described(style.get(CssProperty::byName(property))), value);
}

void TestPageStyle::styleAttributesAreReadOnce()
{
    // Elements of one style attribute share its values: read once, not for each.
    const QString attribute = "style=\"font-family: " + QString(5'000, u'a') + "\"";
    const HtmlTree tree = HtmlTree::parse(
        QStringLiteral("<p %1>一</p><p %1>二</p><p style=\"color: red\">三</p>").arg(attribute));
    PageStyle style;
    // Identities of the font-family values, or null where none is set.
    QList<const void *> values;
    for (int i = 0; i < int(tree.nodes().size()); ++i) {
        if (tree.nodes()[i].name != u"p")
            continue;
        const PageStyle::Computed computed = style.computed(tree, i);
        const CssValue *v = computed.get(CssProperty::FontFamily);
        values << (v ? v->identity() : nullptr);
    }
    QCOMPARE(values.size(), 3);
    QVERIFY(values[0]);
    // The two paragraphs with the same attribute text share one value; the third sets only color,
    // so it has none.
    QCOMPARE(values[1], values[0]);
    QCOMPARE(values[2], nullptr);
}

void TestPageStyle::treesInTurnMatchAlike()
{
    // One style asked of two trees in turn, as the writer asks of the page's tree and of
    // the tree of the elements the guard left out: the second tree's *= values are found
    // in it as in the first, whatever was read of the first before.
    PageStyle style;
    style.addSheet(QStringLiteral("[data-x*=ab]{color:red}"));
    const HtmlTree first = HtmlTree::parse(QStringLiteral("<p data-x=abc>x</p>"));
    const HtmlTree second = HtmlTree::parse(QStringLiteral("<p data-x=xab>x</p>"));
    const auto colorOf = [&style](const HtmlTree &tree) {
        for (int i = 0; i < int(tree.nodes().size()); ++i) {
            if (tree.nodes()[i].name == u"p")
                return described(style.computed(tree, i).get(CssProperty::Color));
        }
        return QString();
    };
    // first, second, then first again: each tree is asked after the other, so nothing left from
    // one may change the other's answer.
    for (const HtmlTree *tree : {&first, &second, &first})
        QCOMPARE(colorOf(*tree), QStringLiteral("#ff0000"));
}

void TestPageStyle::supportsWhatTheViewReads_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("supported");
    // Property names match in any case.
    QTest::newRow("a display keyword") << "DISPLAY"
                                       << "grid" << true;
    QTest::newRow("a display no browser knows") << "display"
                                                << "blokc" << false;
    QTest::newRow("a shorthand") << "margin"
                                 << "0 auto" << true;
    // A trailing !important is accepted in a supports check.
    QTest::newRow("important") << "color"
                               << "red !important" << true;
    QTest::newRow("a property the view does not read") << "transform"
                                                       << "none" << false;
    QTest::newRow("a colour of a function") << "color"
                                            << "rgb(1, 2, 3)" << true;
    // A length is no colour.
    QTest::newRow("no colour") << "color"
                               << "12px" << false;
}

void TestPageStyle::supportsWhatTheViewReads()
{
    QFETCH(QString, property);
    QFETCH(QString, value);
    QFETCH(bool, supported);
    // Tokenizes the value and passes the whole token range, 0 to size, for the property.
    const CssTokens::List t(value);
    QCOMPARE(CssDeclarations::supports(property, t, 0, t.size()), supported);
}

ZOR_TEST_GUILESS_MAIN(TestPageStyle)
#include "tst_pagestyle.moc"
