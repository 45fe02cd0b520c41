/*
 * Builds HTML test pages at random, one page per named feature and seed, together with the style
 * sheet files those pages link to and a set of traits that mark expected differences. page() makes
 * a fresh PageGenerator from the seed and calls body() once. body() returns the markup for the
 * body and, as it goes, fills m_css (rules for the head's style element), m_head (extra head
 * markup), m_sheets (linked files), m_traits and m_quirks. page() then reads those members and
 * wraps everything into one document. deliberateDifference() later turns a page's traits into the
 * README sentence that explains the first difference it has.
 */
#include "pagegenerator.h"

namespace {

// The traits the README decides on, with its words, in the order they are looked for.
struct Decision
{
    // Key looked for in Page::traits; it must match a string that body() inserts into m_traits.
    const char *trait;
    // Sentence that deliberateDifference() hands back unchanged when the page has this trait.
    const char *readme;
};

// Order is significant, because deliberateDifference() returns only the first match. A page with
// both "long-run" and "font-size-steps" gets the long-run sentence, since that entry comes
// earlier.
const Decision Decisions[] = {
    {"inline-held-block",
     "Blocks: where a browser would go on with a line after an inline element that held a "
     "block, the text after it starts a line of its own"},
    {"deep-inline", "Blocks: content flattened past 32 elements breaks its line at each block"},
    {"long-run", "Length: a run of letters without a place to break gets one every 100 characters"},
    {"percent-indent", "What inherits: an indent in per cent is drawn as none"},
    {"indent-around-table", "What inherits: a table's cells take no indent from around the table"},
    {"into-the-page-margin",
     "Lengths: a negative margin takes a block no further left than the page's lines, where "
     "Chromium would draw its text in the page's margin or off the page"},
    {"inline-block-margins",
     "Display: an inline block's margins above and below make its line no taller"},
    {"font-size-steps",
     "What inherits: <font size> and the named sizes are a browser's steps of the view's own "
     "size"},
};

// Words for the Chinese parts of a run; the full-width comma and full stop count as words, so they
// join the text with no space around them.
const QStringList Chinese{QStringLiteral("澜州市"),
                          QStringLiteral("公安局"),
                          QStringLiteral("提醒"),
                          QStringLiteral("广大市民"),
                          QStringLiteral("注意"),
                          QStringLiteral("出行安全"),
                          QStringLiteral("交通管理"),
                          QStringLiteral("办理业务"),
                          QStringLiteral("证件"),
                          QStringLiteral("窗口"),
                          QStringLiteral("工作日"),
                          QStringLiteral("户籍"),
                          QStringLiteral("驾驶人"),
                          QStringLiteral("预约"),
                          QStringLiteral("，"),
                          QStringLiteral("。")};
// Latin tokens mixed in with the Chinese, among them digits, a time and a short code, so runs also
// contain numbers and punctuation inside words.
const QStringList Latin{QStringLiteral("police"),
                        QStringLiteral("notice"),
                        QStringLiteral("traffic"),
                        QStringLiteral("Lanzhou"),
                        QStringLiteral("office"),
                        QStringLiteral("2026"),
                        QStringLiteral("No.12"),
                        QStringLiteral("hall"),
                        QStringLiteral("08:30"),
                        QStringLiteral("ID")};

} // namespace

// Every random choice the generator makes comes from m_rng, which is seeded here.
PageGenerator::PageGenerator(quint32 seed)
    : m_rng(seed)
{}

// The feature names the tests go through. Each string has to match a branch in body() exactly; a
// name that matches none gives an empty body.
const QList<PageGenerator::Feature> &PageGenerator::features()
{
    // A function-local static, built on first use, so the reference that is returned stays valid
    // for the rest of the program.
    static const QList<Feature> list{
        {QStringLiteral("text")},
        {QStringLiteral("hidden")},
        {QStringLiteral("tables")},
        {QStringLiteral("selectors: tags, classes, ids, descendant, child")},
        {QStringLiteral("selectors: attributes")},
        {QStringLiteral("selectors: :not :is :where")},
        {QStringLiteral("selectors: structural")},
        {QStringLiteral("selectors: siblings")},
        {QStringLiteral("selectors: validity")},
        {QStringLiteral("at-rules: @media")},
        {QStringLiteral("at-rules: rules inside @media")},
        {QStringLiteral("at-rules: @supports")},
        {QStringLiteral("at-rules: @layer")},
        {QStringLiteral("sheets: style and link")},
        {QStringLiteral("sheets: types")},
        {QStringLiteral("sheets: alternate")},
        {QStringLiteral("sheets: svg style")},
        {QStringLiteral("lengths: text-indent")},
        {QStringLiteral("lengths: margins and padding")},
        {QStringLiteral("line heights")},
        {QStringLiteral("hidden from the eye")},
        {QStringLiteral("display: block on inlines")},
        {QStringLiteral("display: inline on blocks")},
        {QStringLiteral("lists")},
        {QStringLiteral("quirks tables")},
        {QStringLiteral("bounds keep hiding")},
    };
    return list;
}

// Returns an empty string when none of the page's traits appear in Decisions, which means the page
// has no deliberate difference.
QString PageGenerator::deliberateDifference(const Page &page)
{
    // Walks the table in declaration order instead of the order of the page's traits, so the table
    // decides which trait wins.
    for (const Decision &d : Decisions) {
        if (page.traits.contains(QLatin1String(d.trait)))
            return QString::fromUtf8(d.readme);
    }
    return {};
}

// Builds a run of min to max words, each of them Latin with a 25 per cent chance. The spacing rule
// puts a space before a word only when the text so far is non-empty and this word or the one
// before it is Latin. For example, the picks 澜州市, 公安局, police, 提醒 give "澜州市公安局 police 提醒".
QString PageGenerator::words(int min, int max)
{
    // The span passed to pick() is max − min + 1, so words(3, 10) asks for one of 8 values, added
    // to 3.
    const int count = min + pick(max - min + 1);
    QString text;
    bool latinBefore = false;
    for (int i = 0; i < count; ++i) {
        const bool latin = chance(25);
        const QString &word = latin ? oneOf(Latin) : oneOf(Chinese);
        // Latin words stand apart; Chinese runs on, as it is written.
        if (!text.isEmpty() && (latin || latinBefore))
            text += u' ';
        text += word;
        // Recorded after the word is appended, so that the next word knows whether it follows a
        // Latin word.
        latinBefore = latin;
    }
    return text;
}

// Makes a run of inline content: words(3, 10) of plain text, then up to pick(3) inline elements.
// Each element wraps 1 to 4 words and is followed by 1 to 8 more. A pick of zero leaves only the
// plain text.
QString PageGenerator::inlineRun()
{
    static const QStringList tags{QStringLiteral("b"),
                                  QStringLiteral("i"),
                                  QStringLiteral("em"),
                                  QStringLiteral("strong"),
                                  QStringLiteral("span"),
                                  QStringLiteral("a")};
    QString run = words(3, 10);
    const int parts = pick(3);
    for (int i = 0; i < parts; ++i) {
        const QString tag = oneOf(tags);
        // The "a" tag gets an href, so it is a real link and not an anchor with no target. The
        // other tags open bare.
        const QString open = tag == QLatin1String("a")
                                 ? QStringLiteral("<a href=\"https://pages.example/next\">")
                                 : QStringLiteral("<%1>").arg(tag);
        // The closing tag uses the bare tag name, so a link opened with its attribute still closes
        // as </a>.
        run += QStringLiteral("%1%2</%3>%4").arg(open, words(1, 4), tag, words(1, 8));
    }
    return run;
}

// Adds a leading space only when attributes are given, so paragraph() gives "<p>" and
// paragraph("class=keep") gives "<p class=keep>". The content is always a fresh inlineRun().
QString PageGenerator::paragraph(const QString &attributes)
{
    return QStringLiteral("<p%1>%2</p>\n")
        .arg(attributes.isEmpty() ? QString() : u' ' + attributes, inlineRun());
}

QString PageGenerator::unit()
{
    // Every unit here converts to pixels at a fixed rate, which is what lets length() state a size
    // in any of them.
    static const QStringList units{
        QStringLiteral("px"), QStringLiteral("pt"), QStringLiteral("em"), QStringLiteral("rem")};
    return oneOf(units);
}

// Picks a whole number of pixels from lo to hi, then writes it in a randomly chosen unit. For 24
// px the result is "24px", "18pt", "1.5em" or "1.5rem".
QString PageGenerator::length(int lo, int hi)
{
    // Whole pixels, or their equivalent in the other units at 16 px (12 pt, 1 em, 1 rem).
    const QString u = unit();
    const int px = lo + pick(hi - lo + 1);
    if (u == QLatin1String("px"))
        return QStringLiteral("%1px").arg(px);
    if (u == QLatin1String("pt"))
        return QStringLiteral("%1pt").arg(px * 3 / 4.0);
    // The two arg() calls are chained, so the number fills %1 first and the unit string then fills
    // %2.
    return QStringLiteral("%1%2").arg(px / 16.0).arg(u);
}

// Picks the branch whose name matches the feature and returns that branch's body markup. Rules,
// head markup, linked files, traits and the quirks flag go into members, which page() reads
// afterwards. A name that matches no branch returns an empty string and changes nothing.
QString PageGenerator::body(const QString &feature)
{
    QString html;
    // Gives a new id on each call ("s" followed by m_ids after it is incremented). The selector
    // branches wrap their content in a div with this id and put it in front of every rule, so the
    // rules reach only that content.
    const auto id = [this] {
        return QStringLiteral("s%1").arg(++m_ids);
    };
    // Makes a rule that hides whatever the selector matches, such as ".gone { display: none }".
    const auto hide = [](const QString &selector) -> QString {
        return selector + QStringLiteral(" { display: none }");
    };

    if (feature == QLatin1String("text")) {
        // The block count is 3 plus pick(4), and it is fixed once when the loop starts.
        for (int i = 0, n = 3 + pick(4); i < n; ++i) {
            // Cases 0 to 3 make special blocks. Every other value of pick(7) falls to a plain
            // paragraph, so plain paragraphs are the most common.
            switch (pick(7)) {
            case 0:
                html += QStringLiteral("<h%1>%2</h%1>\n").arg(1 + pick(3)).arg(words(2, 6));
                break;
            case 1:
                html += QStringLiteral("<div>%1<br>%2</div>\n").arg(words(2, 8), inlineRun());
                break;
            case 2:
                // A block paragraph inside an inline b, with text after it. The trait records that
                // the result here is expected to differ.
                if (chance(30)) {
                    m_traits.insert(QStringLiteral("inline-held-block"));
                    html += QStringLiteral("<b>%1<p>%2</p>%3</b>%4\n")
                                .arg(words(1, 3), words(2, 5), words(1, 3), words(1, 3));
                } else {
                    // The same shape inside a div, which is not an inline, so no trait is recorded
                    // for it.
                    html += QStringLiteral("<div>%1<p>%2</p>%3</div>\n")
                                .arg(words(1, 5), words(2, 8), words(1, 5));
                }
                break;
            case 3:
                if (chance(30)) {
                    m_traits.insert(QStringLiteral("font-size-steps"));
                    // Sizes 1 to 7 on the font element; the trait records that these map to the
                    // view's own steps.
                    html += QStringLiteral("<p><font size=\"%1\">%2</font></p>\n")
                                .arg(1 + pick(7))
                                .arg(words(2, 6));
                } else if (chance(20)) {
                    m_traits.insert(QStringLiteral("long-run"));
                    // A run of 120 letters with no place to break. That is longer than the 100
                    // characters named in the trait's sentence, so the text gets one forced break.
                    html += QStringLiteral("<p>%1</p>\n").arg(QString(120, u'w'));
                } else {
                    html += QStringLiteral("<p><small>%1</small> <big>%2</big></p>\n")
                                .arg(words(2, 6), words(2, 6));
                }
                break;
            default:
                html += paragraph();
            }
        }
    } else if (feature == QLatin1String("hidden")) {
        // Two hiding rules, one on a class and one on an id. The paragraphs below then hide
        // content by other means: the hidden attribute, visibility:hidden, an inline display:none,
        // script text and template content.
        m_css << hide(QStringLiteral(".gone")) << hide(QStringLiteral("#away"));
        html += paragraph();
        html += QStringLiteral("<p class=\"gone\">%1</p>\n").arg(words(2, 5));
        // The span has two classes, which checks that ".gone" matches one class among several.
        html += QStringLiteral("<p>%1<span class=\"x gone\">%2</span>%3</p>\n")
                    .arg(words(2, 5), words(1, 3), words(2, 5));
        html += QStringLiteral("<div id=\"away\">%1</div>\n").arg(words(2, 5));
        html += QStringLiteral("<p hidden>%1</p>\n").arg(words(2, 5));
        html += QStringLiteral("<p>%1<span style=\"visibility:hidden\">%2</span></p>\n")
                    .arg(words(2, 5), words(2, 5));
        // The script's string is in the document text but is never shown as page text.
        html += QStringLiteral("<p style=\"display:none\">%1</p><script>var t='%2';</script>\n")
                    .arg(words(2, 5), words(1, 2));
        // Template content stays inside the template and is not rendered.
        html += QStringLiteral("<template><p>%1</p></template>\n").arg(words(2, 5));
        html += paragraph();
    } else if (feature == QLatin1String("tables")) {
        html += paragraph();
        html += QStringLiteral("<table border=\"1\">");
        // One to three rows, each with one or two cells.
        for (int r = 0, rows = 1 + pick(3); r < rows; ++r) {
            html += QStringLiteral("<tr>");
            for (int c = 0, cols = 1 + pick(2); c < cols; ++c)
                html += QStringLiteral("<td>%1</td>").arg(words(1, 4));
            html += QStringLiteral("</tr>");
        }
        html += QStringLiteral("</table>\n");
        // The wrap takes in the html built so far, meaning both the leading paragraph and the
        // table. The indent then applies around the table, and the trait marks that the table's
        // cells take none of it.
        if (chance(25)) {
            m_traits.insert(QStringLiteral("indent-around-table"));
            html = QStringLiteral("<div style=\"text-indent:2em\">%1</div>").arg(html);
        }
        // Added after the wrap, so this paragraph is never indented.
        html += paragraph();
    } else if (feature == QLatin1String("selectors: tags, classes, ids, descendant, child")) {
        // ".box p" hides a p at any depth under .box. "> span.ad" hides only the span.ad that is a
        // direct child of the wrapper, not the one inside the p. "div.lead" is only given a
        // colour. "ul li.x" hides only the second list item.
        const QString s = id();
        m_css << hide(QStringLiteral("#%1 .box p").arg(s))
              << hide(QStringLiteral("#%1 > span.ad").arg(s))
              << QStringLiteral("#%1 div.lead { color: #cc0000 }").arg(s)
              << hide(QStringLiteral("#%1 ul li.x").arg(s));
        // The wrapper div opened here is closed at the end of the string on the last line of this
        // branch.
        html += QStringLiteral("<div id=\"%1\">").arg(s) + paragraph();
        html += QStringLiteral("<div class=\"box\"><div><p>%1</p></div>%2</div>")
                    .arg(words(2, 5), words(2, 5));
        html += QStringLiteral("<span class=\"ad\">%1</span><p><span class=\"ad\">%2</span>"
                               "%3</p>")
                    .arg(words(1, 3), words(1, 3), words(2, 5));
        html += QStringLiteral("<div class=\"lead\">%1</div><ul><li>%2</li><li class=\"x\">%3"
                               "</li></ul></div>\n")
                    .arg(words(2, 5), words(1, 3), words(1, 3));
    } else if (feature == QLatin1String("selectors: attributes")) {
        // Each case pairs a selector with an attribute it matches and a near miss it does not. For
        // example, [class~=hide] matches the word "hide" in "x hide" but not "hidex", [lang|=zh]
        // matches "zh-CN" but not "zhx", and the " i" flag matches "AB" against "ab" regardless of
        // case.
        const QString s = id();
        struct Case
        {
            QString rule;
            QString hit;
            QString miss;
        };
        const QList<Case> cases{
            {QStringLiteral("[data-ad]"), QStringLiteral("data-ad"), QStringLiteral("data-x")},
            {QStringLiteral("p[data-kind=\"ad\"]"),
             QStringLiteral("data-kind=\"ad\""),
             QStringLiteral("data-kind=\"ads\"")},
            {QStringLiteral("[class~=hide]"),
             QStringLiteral("class=\"x hide\""),
             QStringLiteral("class=\"hidex\"")},
            {QStringLiteral("[lang|=zh]"),
             QStringLiteral("lang=\"zh-CN\""),
             QStringLiteral("lang=\"zhx\"")},
            {QStringLiteral("[title^=ad]"),
             QStringLiteral("title=\"advert\""),
             QStringLiteral("title=\"bad\"")},
            {QStringLiteral("[title$=end]"),
             QStringLiteral("title=\"the end\""),
             QStringLiteral("title=\"ending\"")},
            {QStringLiteral("[title*=mid]"),
             QStringLiteral("title=\"amidst\""),
             QStringLiteral("title=\"mi d\"")},
            {QStringLiteral("[data-k=\"ab\" i]"),
             QStringLiteral("data-k=\"AB\""),
             QStringLiteral("data-k=\"abc\"")},
        };
        html += QStringLiteral("<div id=\"%1\">").arg(s);
        // The three picks may repeat a case, which only repeats a rule and a pair of paragraphs.
        for (int i = 0; i < 3; ++i) {
            const Case &c = oneOf(cases);
            m_css << hide(QStringLiteral("#%1 %2").arg(s, c.rule));
            html += paragraph(c.hit) + paragraph(c.miss);
        }
        // Half the time, adds an author rule that shows [hidden] inside the wrapper, together with
        // a paragraph that carries the hidden attribute. Whether that paragraph is shown then
        // depends on the rule, not on the attribute alone.
        if (chance(50)) {
            m_css << QStringLiteral("#%1 [hidden] { display: block }").arg(s);
            html += paragraph(QStringLiteral("hidden"));
        }
        html += QStringLiteral("</div>\n");
    } else if (feature == QLatin1String("selectors: :not :is :where")) {
        const QString s = id();
        // The rules still hold %1 here; it is filled with the wrapper's id only after a rule is
        // picked. The two picks may be the same rule.
        const QStringList rules{hide(QStringLiteral("#%1 p:not(.keep)")),
                                hide(QStringLiteral("#%1 :is(.a, .b) span")),
                                hide(QStringLiteral("#%1 :where(.c, #none) em")),
                                hide(QStringLiteral("#%1 div:not(.a, .b) > p"))};
        m_css << oneOf(rules).arg(s) << oneOf(rules).arg(s);
        // "class=keep" is an unquoted attribute value.
        html += QStringLiteral("<div id=\"%1\">").arg(s) + paragraph(QStringLiteral("class=keep"))
                + paragraph();
        html += QStringLiteral("<div class=\"a\"><p>%1<span>%2</span></p></div>")
                    .arg(words(2, 5), words(1, 3));
        html += QStringLiteral("<div class=\"c\"><p class=\"keep\">%1<em>%2</em></p></div>")
                    .arg(words(2, 5), words(1, 3));
        html += QStringLiteral("<div class=\"d\"><p class=\"keep\">%1</p></div></div>\n")
                    .arg(words(2, 5));
    } else if (feature == QLatin1String("selectors: structural")) {
        // One pseudo-class is picked. It applies to the p children of a wrapper that holds one to
        // five children, each a div with a 30 per cent chance, so the -child and -of-type forms
        // pick out different paragraphs when divs are mixed in.
        const QString s = id();
        const QStringList pseudo{QStringLiteral(":first-child"),
                                 QStringLiteral(":last-child"),
                                 QStringLiteral(":only-child"),
                                 QStringLiteral(":nth-child(2n+1)"),
                                 QStringLiteral(":nth-child(-n+2)"),
                                 QStringLiteral(":nth-last-child(2)"),
                                 QStringLiteral(":first-of-type"),
                                 QStringLiteral(":last-of-type"),
                                 QStringLiteral(":nth-of-type(odd)")};
        m_css << hide(QStringLiteral("#%1 > p%2").arg(s, oneOf(pseudo)));
        html += QStringLiteral("<div id=\"%1\">").arg(s);
        for (int i = 0, n = 1 + pick(5); i < n; ++i) {
            html += chance(30) ? QStringLiteral("<div>%1</div>").arg(words(2, 5)) : paragraph();
        }
        html += QStringLiteral("</div>\n");
    } else if (feature == QLatin1String("selectors: siblings")) {
        const QString s = id();
        // "+" hides only the paragraph right after the .a div. "~" hides every later paragraph
        // sibling, including the one after the h3. The paragraph before .a is never hidden.
        m_css << hide(QStringLiteral("#%1 .a %2 p").arg(s, chance(50) ? "+" : "~"));
        if (chance(50))
            m_css << hide(QStringLiteral("#%1 h3 + p").arg(s));
        html += QStringLiteral("<div id=\"%1\">").arg(s) + paragraph();
        html += QStringLiteral("<div class=\"a\">%1</div>").arg(words(2, 5));
        html += paragraph() + paragraph();
        html += QStringLiteral("<h3>%1</h3>").arg(words(1, 3)) + paragraph()
                + QStringLiteral("</div>\n");
    } else if (feature == QLatin1String("selectors: validity")) {
        // Each group is a selector list that joins .v to a selector an engine may not accept.
        // Under CSS a list with one invalid selector is dropped as a whole, so whether .v is
        // hidden depends on whether the other part is accepted.
        const QStringList groups{QStringLiteral("a:-webkit-any-link, .v"),
                                 QStringLiteral(".v, a:not(%%)"),
                                 QStringLiteral(".v, ::-moz-selection"),
                                 QStringLiteral(".v, svg|a"),
                                 QStringLiteral("*|p.v"),
                                 QStringLiteral(".v, p::-webkit-unknown")};
        // The second rule copies a group picked on its own, possibly a different one, with .v
        // changed to .w, so the two classes can turn out differently.
        m_css << hide(oneOf(groups))
              << hide(QString(oneOf(groups)).replace(QStringLiteral(".v"), QStringLiteral(".w")));
        html += paragraph() + paragraph(QStringLiteral("class=v"))
                + paragraph(QStringLiteral("class=w")) + paragraph();
    } else if (feature == QLatin1String("at-rules: @media")) {
        // A mix of width, media type, orientation and range-syntax queries; which of them match
        // depends on the size and type of the view that lays out the page.
        const QStringList queries{QStringLiteral("screen and (max-width: 400px)"),
                                  QStringLiteral("print"),
                                  QStringLiteral("not print"),
                                  QStringLiteral("(min-width: 500px)"),
                                  QStringLiteral("(orientation: portrait)"),
                                  QStringLiteral("screen and (min-width: 20em)"),
                                  QStringLiteral("(width <= 768px)")};
        for (int i = 0; i < 3; ++i) {
            // Rule i hides class m<i> only while its query matches. Each class paragraph is
            // followed by a plain paragraph that always shows.
            m_css << QStringLiteral("@media %1 { %2 }")
                         .arg(oneOf(queries), hide(QStringLiteral(".m%1").arg(i)));
            html += paragraph(QStringLiteral("class=m%1").arg(i)) + paragraph();
        }
    } else if (feature == QLatin1String("at-rules: rules inside @media")) {
        // These blocks hold stray tokens: "a;" before the first rule, and a ";" between the rules
        // in the second block. Which of the four classes end up hidden shows how much of each
        // block an engine keeps.
        m_css << QStringLiteral("@media screen { a; .m1 { display: none } .m2 { display: none } }");
        m_css << QStringLiteral("@media screen { .m3 { display: none }; .m4 { display: none } }");
        for (int i = 1; i <= 4; ++i)
            html += paragraph(QStringLiteral("class=m%1").arg(i));
    } else if (feature == QLatin1String("at-rules: @supports")) {
        // Conditions on known and unknown properties (foo), combined with not, and or, and two
        // selector() tests, one with a selector that is not a real pseudo-class.
        const QStringList conditions{QStringLiteral("(color: red)"),
                                     QStringLiteral("(display: none)"),
                                     QStringLiteral("(text-indent: 2em)"),
                                     QStringLiteral("(foo: bar)"),
                                     QStringLiteral("not (foo: bar)"),
                                     QStringLiteral("(color: red) and (display: block)"),
                                     QStringLiteral("(foo: bar) or (color: red)"),
                                     QStringLiteral("(foo: bar) and (color: red)"),
                                     QStringLiteral("selector(p > span)"),
                                     QStringLiteral("selector(:unknown-thing)")};
        for (int i = 0; i < 3; ++i) {
            m_css << QStringLiteral("@supports %1 { %2 }")
                         .arg(oneOf(conditions), hide(QStringLiteral(".u%1").arg(i)));
            html += paragraph(QStringLiteral("class=u%1").arg(i)) + paragraph();
        }
    } else if (feature == QLatin1String("at-rules: @layer")) {
        // Case 0 declares base before top, so top wins even though base is written later, and .l
        // is hidden. Case 1 lets the unlayered rule beat the layered one, so .l shows. In the
        // default case, the later layer b wins whatever the specificity, so .l shows.
        switch (pick(3)) {
        case 0:
            m_css << QStringLiteral("@layer base, top;")
                  << QStringLiteral("@layer top { .l { display: none } }")
                  << QStringLiteral("@layer base { .l { display: block } }");
            break;
        case 1:
            m_css << QStringLiteral(".l { display: block }")
                  << QStringLiteral("@layer x { .l { display: none } }");
            break;
        default:
            m_css << QStringLiteral("@layer a { .l { display: none } }")
                  << QStringLiteral("@layer b { p.l { display: block } }");
        }
        html += paragraph() + paragraph(QStringLiteral("class=l")) + paragraph();
    } else if (feature == QLatin1String("sheets: style and link")) {
        // File contents are kept in Page::sheets under the same name the link's href uses.
        m_sheets.insert(QStringLiteral("a.css"), hide(QStringLiteral(".la")).toUtf8());
        m_sheets.insert(QStringLiteral("b.css"), hide(QStringLiteral(".lb")).toUtf8());
        m_head += QStringLiteral("<link rel=\"stylesheet\" href=\"a.css\">");
        // The media on b.css is either print or a narrow screen, so .lb is hidden only where that
        // applies.
        m_head += QStringLiteral("<link rel=\"stylesheet\" media=\"%1\" href=\"b.css\">")
                      .arg(chance(50) ? "print" : "screen and (max-width: 400px)");
        // With "all" the .lc rule applies; with "print" it does not on screen.
        m_head += QStringLiteral("<style media=\"%1\">%2</style>")
                      .arg(chance(50) ? "print" : "all", hide(QStringLiteral(".lc")));
        html += paragraph(QStringLiteral("class=la")) + paragraph(QStringLiteral("class=lb"))
                + paragraph(QStringLiteral("class=lc")) + paragraph();
        // A style element in the body, after the other content, which still hides its own
        // paragraph.
        html += QStringLiteral("<style>%1</style>").arg(hide(QStringLiteral(".ld")))
                + paragraph(QStringLiteral("class=ld"));
    } else if (feature == QLatin1String("sheets: types")) {
        // Includes an empty type, an upper-case form and two types that are not CSS. Some of these
        // are accepted as CSS and others are not.
        const QStringList types{QStringLiteral("text/plain"),
                                QStringLiteral("text/css"),
                                QString(),
                                QStringLiteral("TEXT/CSS"),
                                QStringLiteral("text/less")};
        // Two head style elements for .t0 and .t1, plus a linked t.css for .t9, each with its own
        // random type.
        for (int i = 0; i < 2; ++i) {
            m_head += QStringLiteral("<style type=\"%1\">%2</style>")
                          .arg(oneOf(types), hide(QStringLiteral(".t%1").arg(i)));
            html += paragraph(QStringLiteral("class=t%1").arg(i));
        }
        m_sheets.insert(QStringLiteral("t.css"), hide(QStringLiteral(".t9")).toUtf8());
        m_head += QStringLiteral("<link rel=\"stylesheet\" type=\"%1\" href=\"t.css\">")
                      .arg(oneOf(types));
        html += paragraph(QStringLiteral("class=t9")) + paragraph();
    } else if (feature == QLatin1String("sheets: alternate")) {
        // An alternate sheet with a title, in either word order of rel, so .alt depends on whether
        // the alternate sheet is applied.
        m_sheets.insert(QStringLiteral("alt.css"), hide(QStringLiteral(".alt")).toUtf8());
        const QStringList rels{QStringLiteral("alternate stylesheet"),
                               QStringLiteral("stylesheet alternate")};
        m_head += QStringLiteral("<link rel=\"%1\" title=\"other\" href=\"alt.css\">")
                      .arg(oneOf(rels));
        html += paragraph() + paragraph(QStringLiteral("class=alt")) + paragraph();
    } else if (feature == QLatin1String("sheets: svg style")) {
        // The svg is zero-sized, but the style element inside it still adds a document-wide rule
        // that hides .sv.
        html += paragraph()
                + QStringLiteral("<svg width=\"0\" height=\"0\"><style>%1</style></svg>")
                      .arg(hide(QStringLiteral(".sv")))
                + paragraph(QStringLiteral("class=sv")) + paragraph();
    } else if (feature == QLatin1String("lengths: text-indent")) {
        // Three indents, each a length from 8 to 48 px. With a 15 per cent chance the length is
        // replaced by 10%, and the trait records that percentage indents are drawn as none.
        for (int i = 0; i < 3; ++i) {
            QString indent = length(8, 48);
            if (chance(15)) {
                m_traits.insert(QStringLiteral("percent-indent"));
                indent = QStringLiteral("10%");
            }
            html += paragraph(QStringLiteral("style=\"text-indent: %1\"").arg(indent));
        }
        // A list paragraph as a word processor writes it: the first line hangs out by as much
        // as the block is pushed in.
        const QString hang = length(16, 32);
        // The same length sets margin-left and a negative text-indent, so the first line starts
        // where it would without the margin and only the following lines are pushed in.
        html += QStringLiteral("<div style=\"padding: 0 8px\">")
                + paragraph(QStringLiteral("style=\"margin-left: %1; text-indent: -%1\"").arg(hang))
                + QStringLiteral("</div>\n");
    } else if (feature == QLatin1String("lengths: margins and padding")) {
        // Each of the three paragraphs gets either a left margin or left padding, either as a
        // length from 4 to 40 px or as a percentage of 5 plus pick(10).
        for (int i = 0; i < 3; ++i) {
            const QString property
                = chance(50) ? QStringLiteral("margin-left") : QStringLiteral("padding-left");
            const QString value
                = chance(25) ? QStringLiteral("%1%").arg(5 + pick(10)) : length(4, 40);
            html += paragraph(QStringLiteral("style=\"%1: %2\"").arg(property, value));
        }
        // A grid row as frameworks write it: pulled out by as much as its columns pad.
        html += QStringLiteral("<div style=\"padding: 0 12px\"><div style=\"margin: 0 -12px\">")
                + paragraph() + QStringLiteral("</div></div>\n");
        // Pulled out into the room of the block around it; now and then into the body's own
        // margin, which the view keeps its text out of.
        const int pull = 4 + pick(17);
        // length(pull, pull) keeps the pixel count at pull and still varies the unit. A quarter of
        // the time the paragraph sits right in the body, so its negative margin reaches into the
        // body's margin and the trait is recorded. Otherwise it sits inside 24 px of padding that
        // absorbs the pull.
        if (chance(25)) {
            m_traits.insert(QStringLiteral("into-the-page-margin"));
            html += paragraph(QStringLiteral("style=\"margin-left: -%1\"").arg(length(pull, pull)));
        } else {
            html
                += QStringLiteral("<div style=\"padding-left: 24px\">")
                   + paragraph(QStringLiteral("style=\"margin-left: -%1\"").arg(length(pull, pull)))
                   + QStringLiteral("</div>\n");
        }
    } else if (feature == QLatin1String("line heights")) {
        // Unitless factors, a pixel length, em, percent and normal. The last block sets font-size
        // and line-height on a div, and the p inside takes them by inheritance.
        const QStringList heights{QStringLiteral("1.7"),
                                  QStringLiteral("2"),
                                  QStringLiteral("1.2"),
                                  QStringLiteral("24px"),
                                  QStringLiteral("1.5em"),
                                  QStringLiteral("150%"),
                                  QStringLiteral("normal")};
        for (int i = 0; i < 3; ++i) {
            // Two inline runs per paragraph, so each paragraph is usually long enough to wrap and
            // show its line spacing.
            html += QStringLiteral("<p style=\"line-height: %1\">%2 %3</p>\n")
                        .arg(oneOf(heights), inlineRun(), inlineRun());
        }
        html += QStringLiteral("<div style=\"font-size: 14px; line-height: %1\"><p>%2 %3</p>"
                               "</div>\n")
                    .arg(oneOf(heights), inlineRun(), inlineRun());
    } else if (feature == QLatin1String("hidden from the eye")) {
        // Two common "screen reader only" classes that shrink and clip an absolutely positioned
        // box.
        m_css << QStringLiteral(".sr-only { position: absolute; width: 1px; height: 1px; "
                                "padding: 0; margin: -1px; overflow: hidden; "
                                "clip: rect(0, 0, 0, 0); white-space: nowrap; border: 0 }")
              << QStringLiteral(".visually-hidden { position: absolute; width: 1px; "
                                "height: 1px; overflow: hidden; clip-path: inset(50%); "
                                "white-space: nowrap }");
        // Ways of hiding content from view while leaving it in the document: the two classes,
        // offscreen positioning, zero height, full transparency. The list also includes half
        // opacity and a 3em box that clips only part of its text.
        const QStringList ways{QStringLiteral("class=\"sr-only\""),
                               QStringLiteral("class=\"visually-hidden\""),
                               QStringLiteral("style=\"position: absolute; left: -9999px\""),
                               QStringLiteral("style=\"position: absolute; top: -500px\""),
                               QStringLiteral("style=\"height: 0; overflow: hidden\""),
                               QStringLiteral("style=\"opacity: 0\""),
                               QStringLiteral("style=\"opacity: 0.5\""),
                               QStringLiteral("style=\"height: 3em; overflow: hidden\"")};
        for (int i = 0; i < 3; ++i) {
            html += paragraph();
            html += QStringLiteral("<div %1>%2</div>\n").arg(oneOf(ways), words(1, 4));
        }
        html += paragraph();
    } else if (feature == QLatin1String("display: block on inlines")) {
        // A span, link or bold set to display:block inside a p, which splits the paragraph's line
        // around it.
        const QStringList tags{QStringLiteral("span"), QStringLiteral("a"), QStringLiteral("b")};
        for (int i = 0; i < 3; ++i) {
            const QString tag = oneOf(tags);
            html += QStringLiteral("<p>%1<%2 style=\"display: block\">%3</%2>%4</p>\n")
                        .arg(words(2, 6), tag, words(2, 5), words(2, 6));
        }
    } else if (feature == QLatin1String("display: inline on blocks")) {
        // Turns the menu's items into inline or inline-block elements and removes the list's
        // padding.
        const QString display
            = chance(50) ? QStringLiteral("inline") : QStringLiteral("inline-block");
        m_css << QStringLiteral(".menu li { display: %1 } .menu { padding: 0 }").arg(display);
        html += paragraph() + QStringLiteral("<ul class=\"menu\">");
        for (int i = 0, n = 2 + pick(3); i < n; ++i)
            html += QStringLiteral("<li>%1</li>").arg(words(1, 2));
        html += QStringLiteral("</ul>\n");
        // A paragraph's own margins stay with it as an inline block, and make its line taller.
        QString style = QStringLiteral("display: ") + display;
        // Only an inline-block keeps its own vertical margins. Half the time they are zeroed;
        // otherwise the trait records that they do not make the line taller here.
        if (display == QLatin1String("inline-block")) {
            if (chance(50))
                style += QStringLiteral("; margin: 0");
            else
                m_traits.insert(QStringLiteral("inline-block-margins"));
        }
        html += QStringLiteral("<div>%1<p style=\"%2\">%3</p>%4</div>\n")
                    .arg(words(2, 4), style, words(2, 4), words(2, 4));
    } else if (feature == QLatin1String("lists")) {
        // A list of either kind, centred or left-aligned, with two or more items.
        const QString list = chance(50) ? QStringLiteral("ul") : QStringLiteral("ol");
        html += paragraph();
        html += QStringLiteral("<%1 style=\"text-align: %2\">")
                    .arg(list, chance(50) ? "center" : "left");
        for (int i = 0, n = 2 + pick(3); i < n; ++i)
            html += QStringLiteral("<li>%1</li>").arg(words(2, 8));
        html += QStringLiteral("</%1>\n").arg(list) + paragraph();
    } else if (feature == QLatin1String("quirks tables")) {
        // page() reads this flag and leaves out the DOCTYPE, so the whole document is laid out in
        // quirks mode.
        m_quirks = true;
        html += paragraph();
        // Long enough to break into lines, whose distance says the size the cell takes.
        html += QStringLiteral("<div style=\"font-size: 20px\"><table><tr><td>%1</td></tr>"
                               "</table></div>\n")
                    .arg(words(12, 20));
        // A second, two-cell table with no font size set around it.
        html += QStringLiteral("<table><tr><td>%1</td><td>%2</td></tr></table>\n")
                    .arg(words(1, 3), words(1, 3));
        html += paragraph();
    } else if (feature == QLatin1String("bounds keep hiding")) {
        // Opens deep nests of inline elements and never closes them before the hidden part. Case 0
        // hides with an inline display:none, case 1 with a class rule, case 2 with the hidden
        // attribute, and the default case with a display:none div under 300 open divs. In every
        // case the text after the hidden part stays visible.
        switch (pick(4)) {
        case 0:
            html += QStringLiteral("<p><b><i><u><s><em><strong><small><big><font style=\"display:"
                                   "none\">%1</font> %2</p>")
                        .arg(words(1, 3), words(2, 5));
            break;
        case 1:
            m_css << hide(QStringLiteral(".ad"));
            html += QStringLiteral("<p><b><b><b><i><i><i><u><u><a class=ad href=x>%1</a> %2</p>")
                        .arg(words(1, 3), words(2, 5));
            break;
        case 2:
            html += QStringLiteral("<p><b><b><b><i><i><i><u><u><b hidden>%1</b>%2</p>")
                        .arg(words(1, 3), words(2, 5));
            break;
        default:
            // Turns 300 'x' characters into 300 opening div tags, none of which is ever closed.
            html += QString(300, u'x').replace(u'x', QStringLiteral("<div>"));
            html += QStringLiteral("<div style=\"display:none\">%1</div><p>%2</p>")
                        .arg(words(1, 3), words(2, 5));
        }
        html += QStringLiteral("\n");
    }
    return html;
}

// Uses a fresh generator for each call, so ids and traits never carry over from another page.
// body() has to run before the template is filled, because it is what fills the css, head, sheets,
// traits and quirks members read below.
PageGenerator::Page PageGenerator::page(const QString &feature, quint32 seed)
{
    PageGenerator g(seed);
    const QString content = g.body(feature);
    Page page;
    page.feature = feature;
    // The seed is stored next to the feature name, so any page can be named by these two values.
    page.seed = seed;
    // Both engines lay out the view's font at a size in pixels: the view's own size (which a
    // browser's "medium" would be) is no part of the comparison.
    page.html = QStringLiteral("%1<html><head><meta charset=\"utf-8\"><style>html { "
                               "font-family: \"WenQuanYi Micro Hei\"; font-size: 16px }\n%2"
                               "</style>%3</head><body>\n%4</body></html>\n")
                    .arg(g.m_quirks ? QString() : QStringLiteral("<!DOCTYPE html>"),
                         g.m_css.join(u'\n'),
                         g.m_head,
                         content);
    // Linked files and traits are taken from the generator only after body() has run, once they
    // are complete.
    page.sheets = g.m_sheets;
    page.traits = g.m_traits;
    return page;
}
