/*
 * Qt Test slots that check how pages are read, with each data function filling rows and its paired
 * slot fetching one row and comparing. Text cases load the HTML into a WebView through shown and
 * compare its plain text. Depth cases parse directly with HtmlTree and hold the tree's depth to
 * HtmlGuard's bounds. init builds a fresh TestEnvironment with no server and the network down, and
 * installs a FakeNetwork that m_net points into; cleanup destroys both, so m_net is usable only
 * between the two calls. One slot holds stylesheet fetches on the FakeNetwork and releases them to
 * check that a late sheet still hides elements.
 */
#include "fakenetwork.h"
#include "testenvironment.h"
#include "testmain.h"

#include "platform/net/webaddresspolicy.h"
#include "platform/page/guard/htmlguard.h"
#include "platform/page/tree/htmltree.h"
#include "platform/page/view/webview.h"

#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

// Pages read as a browser reads them: the text the tokenizer and tree builder give, cases
// worked out from the HTML standard's rules; and what the parser may hold at once.
class TestHtmlReading : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void textAsABrowserReadsIt_data();
    void textAsABrowserReadsIt();
    void referencesInAttributes();
    void hostilePagesStayShallow_data();
    void hostilePagesStayShallow();
    void boundsChangeNothingElse_data();
    void boundsChangeNothingElse();
    void boundsKeepHiding_data();
    void boundsKeepHiding();
    void leftOutHiddenBySheetsThatComeLater();
    void markupInTextCountsForNothing_data();
    void markupInTextCountsForNothing();
    void ordinaryPagesPassWhole();

private:
    // Builds a new WebView for every call, so no row sees another's page; it needs m_env, which
    // only exists between init and cleanup.
    QString shown(const QString &html);
    std::unique_ptr<TestEnvironment> m_env;
    // Not owning: the FakeNetwork belongs to the environment once setNetwork takes it, so this
    // pointer dangles after cleanup until the next init sets it again.
    FakeNetwork *m_net = nullptr;
};

void TestHtmlReading::init()
{
    // No server and no network, so nothing a test loads can reach outside the FakeNetwork
    // installed below.
    m_env = std::make_unique<TestEnvironment>(
        TestEnvironment::Options{.startServer = false, .networkUp = false});
    auto network = std::make_unique<FakeNetwork>();
    // The raw pointer has to be taken before the move, because the unique_ptr is empty afterwards.
    m_net = network.get();
    m_env->env().setNetwork(std::move(network));
}

void TestHtmlReading::cleanup()
{
    // Destroys the environment and the network it owns; each test starts from a fresh init.
    m_env.reset();
}

QString TestHtmlReading::shown(const QString &html)
{
    WebView view;
    view.loadHTMLString(html);
    // Advancing by zero lets work that the load queued on the environment run before the text is
    // read, without moving its clock.
    m_env->advance(0);
    return view.toPlainText();
}

void TestHtmlReading::textAsABrowserReadsIt_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    // Shortens each row to a name, the markup and the text expected back.
    const auto row = [](const char *name, const QString &html, const QString &text) {
        QTest::newRow(name) << html << text;
    };
    // Named references: the whole table, with and without ';' where a browser takes both.
    row("named", "&amp;&lt;&gt;&quot;&apos;", "&<>\"'");
    // These names exist only in the HTML5 table; &fjlig; stands for two characters, "fj".
    row("named, HTML5's only", "&Afr;&bigstar;&NotEqualTilde;&fjlig;", "𝔄★≂̸fj");
    row("named, case", "&AMP;&Amp;", "&&Amp;");
    // In text, the older names are taken without ';' even when more letters follow: "&copy2026"
    // gives "©2026" and "&ltx" gives "<x".
    row("named without ';'", "&copy2026 &amp &ltx", "©2026 & <x");
    // "&notit;" is no name, so the longest match "not" is taken and "it;" stays as text; "&notin;"
    // matches in full and gives "∉".
    row("the longest name that has no ';'", "&notit; &notin;", "¬it; ∉");
    // An unknown name and a bare '&' are left exactly as written.
    row("no such name", "&unknown; & x &", "&unknown; & x &");
    // Numeric references.
    row("numeric", "&#65;&#x42;&#X43;", "ABC");
    // A numeric reference ends at the first character that is no digit of its base: "&#65x" gives
    // "A" then "x", and "&#x41g" stops at "g", which is not hex.
    row("numeric without ';'", "&#65x &#x41g", "Ax Ag");
    row("numeric without digits", "&#; &#x;", "&#; &#x;");
    // Code points 128, 0x99 and 150 are read as windows-1252 and give "€", "™" and "–", not C1
    // control characters.
    row("numeric, 0x80 to 0x9F as windows-1252", "&#128;&#x99;&#150;", "€™–");
    // Each of the four gives U+FFFD: 0x110000 is above the last code point, 0xD800 is a surrogate,
    // 0 is NUL, and the last overflows. Hence QString(4, 0xFFFD).
    row("numeric out of range, a surrogate, NUL",
        "&#x110000;&#xD800;&#0;&#9999999999;",
        QString(4, QChar(0xFFFD)));
    row("numeric above the first plane", "&#x1F600;", "😀");
    // A raw NUL in text is dropped, not shown.
    row("NUL in text", QString("a") + QChar(0) + "b", "ab");
    // A '<' that starts no tag is text.
    row("lone '<'",
        "车速 < 60 公里，PM2.5<75，年龄<18岁，x<=y，<3，<>",
        "车速 < 60 公里，PM2.5<75，年龄<18岁，x<=y，<3，<>");
    row("'<' at the end", "a<", "a<");
    // "<b" starts a tag that the page ends inside, so the tag and everything after it are lost.
    row("a tag the page ends in", "a<b", "a");
    row("a quote the page never closes", "a<span title=\"x>y", "a");
    // A value opened by a quote the page never closes takes the rest of the page with it.
    row("the page ends at a value's opening quote", "<p>x</p><a encoding=\"", "x");
    row("at an apostrophe", "x<b encoding='", "x");
    // svg and MathML hold no table: the parser would take these for a table's parts and move
    // what follows out of the element that hides it.
    row("table parts in MathML",
        "<p>before</p><div hidden><math><tbody><annotation-xml encoding=\"text/html\"><table>"
        "<table><tr><td>SECRET</td></tr></table></annotation-xml></tbody></math></div>"
        "<p>after</p>",
        "before\nafter");
    // The SECRET cell must stay inside the display:none div: if the nested tables inside svg were
    // moved out of it, the secret would show between "before" and "after".
    row("table parts in svg",
        "<p>before</p><div style=\"display:none\"><svg><tr><foreignObject><table><table><tr>"
        "<td>SECRET</td></tr></table></foreignObject></tr></svg></div><p>after</p>",
        "before\nafter");
    // The same holds for a select inside svg: the table and the text in desc must stay in the
    // hidden div.
    row("a select in svg",
        "<p>before</p><div hidden><svg><select><desc><table></table>SECRET</desc></select>"
        "</svg></div><p>after</p>",
        "before\nafter");
    row("</>", "a</>b", "ab");
    // "</ x>" and "</3>" do not begin with a letter, so each becomes a bogus comment and is
    // dropped.
    row("end tags that are comments", "a</ x>b</3>c", "abc");
    // Comments, and what HTML ends early.
    row("<!-->", "a<!-->b", "ab");
    row("<!--->", "a<!--->b", "ab");
    // "--!>" also ends a comment, and dashes inside a comment do not.
    row("--!>", "a<!--x--!>b", "ab");
    row("dashes inside", "a<!--x--y--->b", "ab");
    row("a comment the page ends in", "a<!-- b", "a");
    // Outside svg and math, "<!b>", "<?x y?>" and "<![CDATA[e]]>" each become a bogus comment
    // ending at the first '>'.
    row("bogus comments", "a<!b>c<?x y?>d<![CDATA[e]]>f", "acdf");
    // That first '>' is the one inside "x>y", so "y]]>b" is left over as text.
    row("CDATA outside svg and math ends at '>'", "a<![CDATA[x>y]]>b", "ay]]>b");
    row("CDATA in svg", "a<svg><text><![CDATA[x<y]]></text></svg>b", "ax<yb");
    // A doctype ends at the first '>' even inside quotes, so "b\">x" is left as text.
    row("a doctype ends at '>' even in quotes", "<!DOCTYPE html PUBLIC \"a>b\">x", "b\">x");
    // Raw text.
    row("script", "<script>a<b>c</b></script>d", "d");
    // After "<!--<script>" inside a script, the first "</script>" no longer ends it; the second
    // one does, so only "y" shows.
    row("script with a comment that nests a script",
        "<script><!--<script></script>x</script>y",
        "y");
    row("script in capitals", "<SCRIPT>a</SCRIPT >b", "b");
    row("style and title", "<style>a<b></style><title>&amp;</title>c", "c");
    // textarea reads "<b>" as text but still decodes "&amp;".
    row("textarea reads references, not tags", "<textarea>a<b>&amp;</textarea>", "a<b>&");
    row("xmp reads neither", "<xmp>a<b>&amp;</xmp>", "a<b>&amp;");
    // plaintext never ends, so its own end tag is shown as text.
    row("plaintext", "<plaintext><b>&amp;</plaintext>", "<b>&amp;</plaintext>");
    // Tags.
    row("'>' in quotes", "<a title='x>y' href=a>b</a>c", "bc");
    // An apostrophe in an unquoted value is part of the value and opens no quote.
    row("an apostrophe in a bare value", "<link href=it's.css>a<img alt=it's>b", "ab");
    // A space after '<' means no tag starts, so all of it is text.
    row("< link>", "< link>a", "< link>a");
    row("self-closing div", "<div/>a", "a");
    row("case of tags", "<B>a</b><sCrIpT>x</ScRiPt>b", "ab");
    // What a template holds is not part of the shown page.
    row("template", "a<template>b</template>c", "ac");
    // mi is shown and annotation is not.
    row("math without its annotation", "<math><mi>x</mi><annotation>y</annotation></math>", "x");
}

void TestHtmlReading::textAsABrowserReadsIt()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QCOMPARE(shown(html), text);
}

void TestHtmlReading::referencesInAttributes()
{
    // In an attribute a name without ';' before '=' or a letter stays as it is.
    WebView view;
    // Expected href: "&copy=2" and "&lt=3" stay because '=' follows, "&amp;" and "&not;" decode,
    // and "&notd" stays because a letter follows. The link text "&copy=2" is not in an attribute,
    // so it decodes to "©=2".
    view.loadHTMLString("<a href=\"http://news.example/?a=1&copy=2&lt=3&amp;b=4&not;c&notd\">"
                        "&copy=2</a>");
    m_env->advance(0);
    QCOMPARE(view.toPlainText(), QStringLiteral("©=2"));
    QTextCursor cursor(view.textBrowser()->document());
    // charFormat gives the format of the character before the cursor, so the cursor moves one
    // place to sit after the first link character.
    cursor.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(cursor.charFormat().anchorHref(),
             QStringLiteral("http://news.example/?a=1&copy=2&lt=3&b=4¬c&notd"));

    // What would end the value or the tag as written stays in the value.
    WebView quoted;
    // Inside single quotes, double quotes, "<b>" and '>' are plain value characters; only "&amp;"
    // decodes.
    quoted.loadHTMLString(QStringLiteral("<a href='q\"1<b>&amp;2\"3'>x</a>"));
    m_env->advance(0);
    QTextCursor link(quoted.textBrowser()->document());
    link.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(link.charFormat().anchorHref(), QStringLiteral("q\"1<b>&2\"3"));
}

void TestHtmlReading::hostilePagesStayShallow_data()
{
    QTest::addColumn<QString>("html");
    // Whether text after it shows (what an unclosed template holds is no part of the page).
    QTest::addColumn<bool>("kept");
    // Fills each copy of the pattern with its index, 0 to count-1, so the repeats differ, as in
    // "<p><b class=c0>x<p><b class=c1>x".
    const auto numbered = [](const QString &pattern, int count) {
        QString html;
        for (int i = 0; i < count; ++i)
            html += pattern.arg(i);
        return html;
    };
    QTest::newRow("unclosed <b>") << QStringLiteral("<b>").repeated(40'000) << true;
    QTest::newRow("unclosed <div>") << QStringLiteral("<div>x").repeated(40'000) << true;
    // Different class values keep the formatting elements from counting as equal, so the HTML
    // standard's limit of three equal entries does not trim them.
    QTest::newRow("formatting left open in each paragraph")
        << numbered(QStringLiteral("<p><b class=c%1>x"), 10'000) << true;
    QTest::newRow("formatting closed around a block")
        << QStringLiteral("<b><div>x</b>").repeated(10'000) << true;
    QTest::newRow("misnested formatting")
        << QStringLiteral("<b><i><u><s>x</b>").repeated(10'000) << true;
    QTest::newRow("tables in captions")
        << QStringLiteral("<table><caption>").repeated(10'000) << true;
    QTest::newRow("tables in cells") << QStringLiteral("<table><tr><td>").repeated(10'000) << true;
    QTest::newRow("svg") << "<svg>" + QStringLiteral("<g>").repeated(40'000) << true;
    QTest::newRow("style in svg is no style")
        << "<svg><style>" + QStringLiteral("<b>").repeated(40'000) << true;
    QTest::newRow("title in a select is no title")
        << "<select><title></select>" + QStringLiteral("<b>").repeated(40'000) << true;
    QTest::newRow("spans around blocks") << QStringLiteral("<span><div>").repeated(20'000) << true;
    QTest::newRow("lists") << QStringLiteral("<ul><li>").repeated(20'000) << true;
    QTest::newRow("math") << QStringLiteral("<math><mi>").repeated(20'000) << true;
    // The template is never closed, so the marker lands inside it and is expected not to be found.
    QTest::newRow("templates") << QStringLiteral("<template><td>").repeated(20'000) << false;
    // What the parser takes apart from what a browser does.
    QTest::newRow("<b> leaves svg")
        << numbered(QStringLiteral("<p><svg><b class=c%1>x"), 400) << true;
    // 5,000 rounds open svg, tr and tables; then 1,000 rounds of end tags try to close them.
    QTest::newRow("table parts in svg, then end tags")
        << QStringLiteral("<svg><tr><foreignObject><table><table>").repeated(5'000)
               + QStringLiteral("</tr></td></table></foreignObject></svg>").repeated(1'000)
        << true;
    QTest::newRow("table parts in MathML, then end tags")
        << QStringLiteral("<math><tbody><annotation-xml encoding=\"text/html\"><table><table>")
                   .repeated(3'000)
               + QStringLiteral("</tbody></table></annotation-xml></math>").repeated(1'000)
        << true;
    // A hundred fonts, each with a different colour, stay open across paragraphs; then each <em>
    // leaves the svg it opens in.
    QTest::newRow("formatting open, then svg left")
        << numbered(QStringLiteral("<p><font color=#%1>字</p>"), 100)
               + QStringLiteral("<svg><em>x</em>").repeated(5'000)
        << true;
}

void TestHtmlReading::hostilePagesStayShallow()
{
    QFETCH(QString, html);
    QFETCH(bool, kept);
    // What follows stays in the page, whatever the markup before it left open.
    const HtmlTree tree = HtmlTree::parse(html + QStringLiteral("尾"));
    // The depth must stay within MaxDepth plus MaxFormatting plus four, and it is printed when it
    // does not.
    QVERIFY2(tree.depth() <= HtmlGuard::MaxDepth + HtmlGuard::MaxFormatting + 4,
             qPrintable(QString::number(tree.depth())));
    // Whether any node's text ends with the marker must equal the row's kept flag.
    QCOMPARE(std::any_of(tree.nodes().cbegin(),
                         tree.nodes().cend(),
                         [](const auto &node) { return node.text.endsWith(QStringLiteral("尾")); }),
             kept);
}

void TestHtmlReading::boundsChangeNothingElse_data()
{
    // A tag left out for a bound changes nothing but itself.
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    // One paragraph per allowed formatting element, with a font that is never closed; for i = 2
    // this gives "<p><font color=#222>2</p>". Each paragraph shows its number on its own line.
    QString fonts;
    for (int i = 1; i <= HtmlGuard::MaxFormatting; ++i)
        fonts += QStringLiteral("<p><font color=#%1%1%1>%1</p>").arg(i);
    QString numbers;
    for (int i = 1; i <= HtmlGuard::MaxFormatting; ++i)
        numbers += QString::number(i) + QLatin1Char('\n');
    // A page's fonts never closed, then an icon without its </svg>: the tag that leaves the
    // svg still does when it is left out.
    QTest::newRow("leaving svg")
        << fonts
               + QStringLiteral(
                   "<svg><g><path/></g><em>Important:</em> the office moves on Monday.")
        << numbers + QStringLiteral("Important: the office moves on Monday.");
    // The end tag of one left out closes what stands inside it.
    QString open;
    for (int i = 1; i <= HtmlGuard::MaxFormatting; ++i)
        open += QStringLiteral("<b class=c%1>").arg(i);
    // MaxFormatting b elements fill the bound, so the tt after them is left out. Its end tag must
    // still close the hidden span, so only "after" shows.
    QTest::newRow("the end tag of one left out")
        << open + QStringLiteral("<tt><span style=\"display:none\">x</tt>after") << "after";
    // A second <nobr> closes the first before the bound is judged: it is not left out.
    QTest::newRow("<nobr> in <nobr>")
        << QStringLiteral("<b><i><nobr><strong><em><small><big>before<a href=\"x\"><nobr>"
                          "<span style=\"display:none\">x</nobr>after")
        << "beforeafter";
}

void TestHtmlReading::boundsChangeNothingElse()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QCOMPARE(shown(html), text);
}

void TestHtmlReading::boundsKeepHiding_data()
{
    // An element left out for a bound still hides what it holds, as its attributes and the
    // page's style say; past the bounds the text keeps the parser's order.
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    // 300 nested divs go past the 256 named in the rows below.
    const QString divs = QStringLiteral("<div>").repeated(300);
    const QString sheet = QStringLiteral("<style>.ad{display:none}</style>");
    // MaxFormattingHeld b elements with distinct classes, so the next formatting element is the
    // seventeenth.
    QString sixteen;
    for (int i = 1; i <= HtmlGuard::MaxFormattingHeld; ++i)
        sixteen += QStringLiteral("<b class=c%1>").arg(i);
    const QString eight = QStringLiteral("<p><b><i><u><s><em><strong><small>");
    const auto row = [](const char *name, const QString &html, const QString &text) {
        QTest::newRow(name) << html << text;
    };
    // b, i, u, s, em, strong, small and big make eight, so the hidden font is the ninth.
    row("a ninth formatting element's style",
        "<p><b><i><u><s><em><strong><small><big><font style=\"display:none\">secret</font> shown",
        "shown");
    // Three b, three i and two u make eight; the a with class ad is the ninth, and the page's
    // sheet hides it.
    row("a ninth's class, by the page's sheet",
        sheet + "<p><b><b><b><i><i><i><u><u><a class=ad href=x>advert</a> text",
        "text");
    row("a ninth's hidden", "<p><b><b><b><i><i><i><u><u><b hidden>secret</b>text", "text");
    row("deeper than 256", divs + "<div style=\"display:none\">secret</div><p>shown</p>", "shown");
    // The expected text follows the parser's tree: "¬it;" comes first, then "< 60 ©" on its own
    // line.
    row("the parser's order, misnested past eight",
        "<font><nobr><i><i><s><strong><u><code><small><nobr></small><dd></i>< 60 &copy;</em>"
        "</dd></strong>&notit;",
        "¬it;\n< 60 ©");
    row("what a span past eight holds",
        "<code><u><em><code><3 <strong><span style=\"display: none\"><small><p><strong><nobr>"
        "<h2><b>price: 5 </b></strong>",
        "<3 ");
    // Left out: what the parser would open again in every paragraph, what is past sixteen, or
    // past 512 deep.
    row("opened again in each paragraph",
        eight + "<b hidden>secret" + QStringLiteral("<p>more").repeated(10) + "</b><p>shown",
        "shown");
    // The seventeenth is left out, yet the page's sheet still hides it by its class.
    row("a seventeenth's class", sheet + sixteen + "<a class=ad>advert</a>text", "text");
    row("deeper than 512",
        QStringLiteral("<div>").repeated(600) + "<div hidden>secret</div>shown",
        "shown");
    row("inside one left out", divs + sheet + "<div class=ad><p>secret</p></div>shown", "shown");
    row("by a sheet's rule for the elements around it",
        "<style>.box .ad{display:none}</style><div class=box>" + divs
            + "<div class=ad>secret</div>shown",
        "shown");
    row("hidden from the eye",
        divs + "<div style=\"visibility:hidden\">secret</div>shown",
        "shown");
    row("a template", divs + "<template><p>secret</p></template>shown", "shown");
    // The empty [hidden] rule does nothing, while .x{display:block} shows the hidden div, so its
    // text must appear.
    row("shown when its style shows it",
        divs + "<style>[hidden]{}.x{display:block}</style><div hidden class=x>shown</div>",
        "shown");
}

void TestHtmlReading::boundsKeepHiding()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QCOMPARE(shown(html), text);
}

void TestHtmlReading::leftOutHiddenBySheetsThatComeLater()
{
    // A sheet that comes after the page was first shown hides an element left out too.
    m_env->answerPublicHosts({"news.example"});
    m_net->serve("https://news.example/news/page.css", "text/css", ".ad { display: none }");
    // While hold is set, requests wait in held instead of being answered.
    m_net->hold = true;
    WebView view;
    view.loadHTMLString(QStringLiteral("<link rel=stylesheet href=page.css>")
                            + QStringLiteral("<div>").repeated(300)
                            + QStringLiteral("<div class=ad>广告</div>正文"),
                        QUrl("https://news.example/news/"));
    m_env->advance(0);
    // Waits until the stylesheet request is the only one held.
    QTRY_COMPARE(m_net->held.size(), 1);
    // After SheetWaitMs the view shows the page without the sheet, so the advert text still shows.
    m_env->advance(WebView::SheetWaitMs);
    QCOMPARE(view.toPlainText(), QStringLiteral("广告正文"));
    // Once the sheet arrives, its rule must also hide the div that lies past the depth bound, 300
    // divs deep.
    m_net->release();
    QTRY_COMPARE(view.toPlainText(), QStringLiteral("正文"));
}

void TestHtmlReading::markupInTextCountsForNothing_data()
{
    // Markup the tokenizer reads as text or a comment opens nothing: the guard counts none of
    // it, and so leaves out nothing after it.
    QTest::addColumn<QString>("before");
    // MaxDepth divs are enough to reach the depth bound if the guard counted them as tags.
    const QString divs = QStringLiteral("<div>").repeated(HtmlGuard::MaxDepth);
    QTest::newRow("a comment ended by --!>") << QStringLiteral("<!--x--!>");
    QTest::newRow("<!-->") << QStringLiteral("<!-->");
    QTest::newRow("<!--->") << QStringLiteral("<!--->");
    QTest::newRow("dashes") << QStringLiteral("<!--x---->");
    // The comment keeps the first "</script>" from ending the script, so the divs after it are
    // still script text.
    QTest::newRow("a script's comment nesting a script")
        << "<script><!--<script></script>" + divs + "</script>";
    QTest::newRow("a script's comment, ended")
        << QStringLiteral("<script><!--<script>--></script>");
    QTest::newRow("style") << "<style>" + divs + "</style>";
    QTest::newRow("textarea") << "<textarea>" + divs + "</textarea>";
    QTest::newRow("CDATA in svg") << "<svg><![CDATA[" + divs + "]]></svg>";
}

void TestHtmlReading::markupInTextCountsForNothing()
{
    QFETCH(QString, before);
    // The hidden div comes right after the row's markup. A thousand divs follow it, then the "尾"
    // marker.
    const QString html = before + QStringLiteral("<div hidden>秘</div>")
                         + QStringLiteral("<div>").repeated(1'000) + QStringLiteral("尾");
    const HtmlTree tree = HtmlTree::parse(html);
    QVERIFY2(tree.depth() <= HtmlGuard::MaxDepth + HtmlGuard::MaxFormatting + 4,
             qPrintable(QString::number(tree.depth())));
    const QString text = shown(html);
    // The hidden text must not show, and the marker after the thousand divs must.
    QVERIFY2(!text.contains(QStringLiteral("秘")), qPrintable(text.left(100)));
    QVERIFY(text.contains(QStringLiteral("尾")));
}

void TestHtmlReading::ordinaryPagesPassWhole()
{
    // What pages write, sloppy as they are: nothing in it is left out.
    const QString head = QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset=utf-8><title>通知</title>"
        "<style>p { margin: 0 }</style><script>if (a < b && c > d) document.write('</div>');"
        "</script></head><body>");
    // Sloppy but common markup: unclosed paragraphs and list items, misnested b and i, nested
    // tables, a textarea holding a tag, and svg.
    const QString body = QStringLiteral(
        "<h1>标题<h2>副题</h2>"
        "<p>第一段<b>加粗<i>斜体</b>仍斜</i><p>第二段<font color=red>红<p>第三段"
        "<ul><li>一<li>二<ul><li>二之一</ul><li>三</ul><dl><dt>甲<dd>乙<dt>丙</dl>"
        "<table><tr><td>格<td>格<tr><td colspan=2>合</table>"
        "<form><select><option>一<option selected>二</select><textarea><b>文</textarea>"
        "</form><svg><g><text>图</text></g><rect/></svg><a href=x>链<div>块</div></a>"
        "<table><caption>表<table><tr><td>嵌</table></table><!-- 注 --><br>");
    const QString many = head + body.repeated(100);
    // Across 100 copies of the body, bounded must hand back the same bytes it was given.
    QCOMPARE(HtmlGuard::bounded(many.toUtf8()), many.toUtf8());
}

ZOR_TEST_MAIN(TestHtmlReading)
#include "tst_htmlreading.moc"
