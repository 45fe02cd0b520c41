#include "fakenetwork.h"
#include "testenvironment.h"
#include "testmain.h"

#include "platform/ui/htmlguard.h"
#include "platform/ui/htmltree.h"
#include "platform/ui/webview.h"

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
    void ordinaryPagesPassWhole();

private:
    QString shown(const QString &html);
    std::unique_ptr<TestEnvironment> m_env;
};

void TestHtmlReading::init()
{
    m_env = std::make_unique<TestEnvironment>(
        TestEnvironment::Options{.startServer = false, .networkUp = false});
    m_env->env().setNetwork(std::make_unique<FakeNetwork>());
}

void TestHtmlReading::cleanup()
{
    m_env.reset();
}

QString TestHtmlReading::shown(const QString &html)
{
    WebView view;
    view.loadHTMLString(html);
    m_env->advance(0);
    return view.toPlainText();
}

void TestHtmlReading::textAsABrowserReadsIt_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    const auto row = [](const char *name, const QString &html, const QString &text) {
        QTest::newRow(name) << html << text;
    };
    // Named references: the whole table, with and without ';' where a browser takes both.
    row("named", "&amp;&lt;&gt;&quot;&apos;", "&<>\"'");
    row("named, HTML5's only", "&Afr;&bigstar;&NotEqualTilde;&fjlig;", "𝔄★≂̸fj");
    row("named, case", "&AMP;&Amp;", "&&Amp;");
    row("named without ';'", "&copy2026 &amp &ltx", "©2026 & <x");
    row("the longest name that has no ';'", "&notit; &notin;", "¬it; ∉");
    row("no such name", "&unknown; & x &", "&unknown; & x &");
    // Numeric references.
    row("numeric", "&#65;&#x42;&#X43;", "ABC");
    row("numeric without ';'", "&#65x &#x41g", "Ax Ag");
    row("numeric without digits", "&#; &#x;", "&#; &#x;");
    row("numeric, 0x80 to 0x9F as windows-1252", "&#128;&#x99;&#150;", "€™–");
    row("numeric out of range, a surrogate, NUL",
        "&#x110000;&#xD800;&#0;&#9999999999;",
        QString(4, QChar(0xFFFD)));
    row("numeric above the first plane", "&#x1F600;", "😀");
    row("NUL in text", QString("a") + QChar(0) + "b", "ab");
    // A '<' that starts no tag is text.
    row("lone '<'",
        "车速 < 60 公里，PM2.5<75，年龄<18岁，x<=y，<3，<>",
        "车速 < 60 公里，PM2.5<75，年龄<18岁，x<=y，<3，<>");
    row("'<' at the end", "a<", "a<");
    row("a tag the page ends in", "a<b", "a");
    row("a quote the page never closes", "a<span title=\"x>y", "a");
    row("</>", "a</>b", "ab");
    row("end tags that are comments", "a</ x>b</3>c", "abc");
    // Comments, and what HTML ends early.
    row("<!-->", "a<!-->b", "ab");
    row("<!--->", "a<!--->b", "ab");
    row("--!>", "a<!--x--!>b", "ab");
    row("dashes inside", "a<!--x--y--->b", "ab");
    row("a comment the page ends in", "a<!-- b", "a");
    row("bogus comments", "a<!b>c<?x y?>d<![CDATA[e]]>f", "acdf");
    row("CDATA outside svg and math ends at '>'", "a<![CDATA[x>y]]>b", "ay]]>b");
    row("CDATA in svg", "a<svg><text><![CDATA[x<y]]></text></svg>b", "ax<yb");
    row("a doctype ends at '>' even in quotes", "<!DOCTYPE html PUBLIC \"a>b\">x", "b\">x");
    // Raw text.
    row("script", "<script>a<b>c</b></script>d", "d");
    row("script with a comment that nests a script",
        "<script><!--<script></script>x</script>y",
        "y");
    row("script in capitals", "<SCRIPT>a</SCRIPT >b", "b");
    row("style and title", "<style>a<b></style><title>&amp;</title>c", "c");
    row("textarea reads references, not tags", "<textarea>a<b>&amp;</textarea>", "a<b>&");
    row("xmp reads neither", "<xmp>a<b>&amp;</xmp>", "a<b>&amp;");
    row("plaintext", "<plaintext><b>&amp;</plaintext>", "<b>&amp;</plaintext>");
    // Tags.
    row("'>' in quotes", "<a title='x>y' href=a>b</a>c", "bc");
    row("an apostrophe in a bare value", "<link href=it's.css>a<img alt=it's>b", "ab");
    row("< link>", "< link>a", "< link>a");
    row("self-closing div", "<div/>a", "a");
    row("case of tags", "<B>a</b><sCrIpT>x</ScRiPt>b", "ab");
    row("template", "a<template>b</template>c", "ac");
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
    view.loadHTMLString("<a href=\"http://news.example/?a=1&copy=2&lt=3&amp;b=4&not;c&notd\">"
                        "&copy=2</a>");
    m_env->advance(0);
    QCOMPARE(view.toPlainText(), QStringLiteral("©=2"));
    QTextCursor cursor(view.textBrowser()->document());
    cursor.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(cursor.charFormat().anchorHref(),
             QStringLiteral("http://news.example/?a=1&copy=2&lt=3&b=4¬c&notd"));
}

void TestHtmlReading::hostilePagesStayShallow_data()
{
    QTest::addColumn<QString>("html");
    // Whether text after it shows (what an unclosed template holds is no part of the page).
    QTest::addColumn<bool>("kept");
    const auto numbered = [](const QString &pattern, int count) {
        QString html;
        for (int i = 0; i < count; ++i)
            html += pattern.arg(i);
        return html;
    };
    QTest::newRow("unclosed <b>") << QStringLiteral("<b>").repeated(40'000) << true;
    QTest::newRow("unclosed <div>") << QStringLiteral("<div>x").repeated(40'000) << true;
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
    QTest::newRow("templates") << QStringLiteral("<template><td>").repeated(20'000) << false;
}

void TestHtmlReading::hostilePagesStayShallow()
{
    QFETCH(QString, html);
    QFETCH(bool, kept);
    // What follows stays in the page, whatever the markup before it left open.
    const HtmlTree tree = HtmlTree::parse(html + QStringLiteral("尾"));
    QVERIFY2(tree.depth() <= HtmlGuard::MaxDepth + HtmlGuard::MaxFormatting + 4,
             qPrintable(QString::number(tree.depth())));
    QCOMPARE(std::any_of(tree.nodes().cbegin(),
                         tree.nodes().cend(),
                         [](const auto &node) { return node.text.endsWith(QStringLiteral("尾")); }),
             kept);
}

void TestHtmlReading::ordinaryPagesPassWhole()
{
    // What pages write, sloppy as they are: nothing in it is left out.
    const QString head = QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset=utf-8><title>通知</title>"
        "<style>p { margin: 0 }</style><script>if (a < b && c > d) document.write('</div>');"
        "</script></head><body>");
    const QString body = QStringLiteral(
        "<h1>标题<h2>副题</h2>"
        "<p>第一段<b>加粗<i>斜体</b>仍斜</i><p>第二段<font color=red>红<p>第三段"
        "<ul><li>一<li>二<ul><li>二之一</ul><li>三</ul><dl><dt>甲<dd>乙<dt>丙</dl>"
        "<table><tr><td>格<td>格<tr><td colspan=2>合</table>"
        "<form><select><option>一<option selected>二</select><textarea><b>文</textarea>"
        "</form><svg><g><text>图</text></g><rect/></svg><a href=x>链<div>块</div></a>"
        "<table><caption>表<table><tr><td>嵌</table></table><!-- 注 --><br>");
    const QString many = head + body.repeated(100);
    QCOMPARE(HtmlGuard::bounded(many.toUtf8()), many.toUtf8());
}

ZOR_TEST_MAIN(TestHtmlReading)
#include "tst_htmlreading.moc"
