// Pages of 200,000 characters through the web view: the time from the load to "finished"
// (read, written and handed to the rich text), and to "shown" (laid out to its end and its
// first screen painted). An ordinary article, then pages a hostile body can send; each
// hostile page's time is also given as a ratio to the ordinary one's ("ratio"), and the
// worst of them as "pages hostile ratio". Each time is the median of a few runs.
// Arguments, if any, name the pages to run.
//
// What reading the page and writing its markup take ("markup", in processor time of the
// thread; "markup ratio" to the ordinary page's) is given too, and what the rich text alone
// takes of the page: the written markup handed to a document of the view's font and width and
// laid out to its end, as it is ("rich text") and with every style attribute taken out ("rich
// text unstyled", as a ratio to the ordinary page's shown time: "unstyled ratio"). A page of
// many small blocks costs the rich text the same per block whatever we write, so that ratio is
// the least such a page can take here.
#include "articles.h"
#include "fakenetwork.h"
#include "frametimes.h"
#include "testenvironment.h"

#include "platform/page/view/webview.h"
#include "platform/page/writer/webhtml.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextStream>

#include <algorithm>

namespace {

constexpr qsizetype kLength = 200'000;
constexpr int kRuns = 3;

QString filled(const QString &unit, qsizetype length = kLength)
{
    return unit.repeated(length / unit.size() + 1).left(length);
}

QString numbered(const QString &pattern, qsizetype length = kLength)
{
    QString html;
    for (int i = 0; html.size() < length; ++i)
        html += pattern.arg(i);
    return html.left(length);
}

QString zeros(qsizetype count)
{
    return QString(count, u'0');
}

// A style sheet, then paragraphs of a letter up to the page's length.
QString styledParagraphs(const QString &sheet)
{
    const QString head = "<style>" + sheet + "</style>";
    return head + filled(QStringLiteral("<p>x</p>"), kLength - head.size());
}

// As many families as a value keeps, each as long as a name is kept.
QString longFamilies()
{
    QStringList names;
    for (int i = 0; i < 16; ++i)
        names << QString(60, QChar(u'a' + i));
    return names.join(u',');
}

struct Page
{
    const char *name;
    QString html;
};

QList<Page> pages()
{
    return {
        {"ordinary", ordinaryArticle(kLength)},
        // What the issue measured.
        {"style words",
         "<div>" + filled(QStringLiteral("style=\"padding: 1px; text-indent: 2em\" "))},
        {"unclosed quotes", filled(QStringLiteral("<img style=\"<a title=\""))},
        {"unclosed b", filled(QStringLiteral("<b>"))},
        {"unclosed inline tags", filled(QStringLiteral("<b>粗<i>斜<u>线<font>字"))},
        {"lt everywhere", filled(QStringLiteral("年龄<18岁，PM2.5<75，a<b c<<d "))},
        // What else grows with the square of a page's length in a parser or a layout.
        {"nested div", filled(QStringLiteral("<div>"))},
        {"misnested formatting", filled(QStringLiteral("<b><i><u><s>x</b>"))},
        {"formatting left open", numbered(QStringLiteral("<p><b class=c%1>字"))},
        {"attributes", "<a " + numbered(QStringLiteral("a%1 ")) + ">"},
        {"nested tables", filled(QStringLiteral("<table><tr><td>字"))},
        {"long word", filled(QStringLiteral("abcdefghij"))},
        {"references", filled(QStringLiteral("&amp;&lt;&#x41;&#28548;&notit;&copy2026 "))},
        {"style rules",
         "<style>" + numbered(QStringLiteral(".c%1 { color: red }"), kLength / 2) + "</style>"
             + filled(QStringLiteral("<p class=\"a b c d\">字</p>"), kLength / 2)},
        {"wide table",
         "<table><tr>" + filled(QStringLiteral("<td>字"), kLength / 2)
             + filled(QStringLiteral("<tr><td>字"), kLength / 2)},
        // Tags the page ends in, and what the parser takes apart from a browser.
        {"quote at the end",
         filled(QStringLiteral("<p>字</p>"), kLength - 13) + QStringLiteral("<a encoding=\"")},
        {"unclosed attributes", "<p " + numbered(QStringLiteral("a%1 "))},
        {"end tag attributes",
         "<p>字" + numbered(QStringLiteral("</p a%1>"), kLength / 2) + "</p "
             + numbered(QStringLiteral("a%1 "), kLength / 2) + ">"},
        {"svg table parts",
         filled(QStringLiteral("<svg><tr><foreignObject><table><table>字"), kLength * 3 / 4)
             + filled(QStringLiteral("</tr></td></table></foreignObject></svg>"), kLength / 4)},
        {"math table parts",
         filled(QStringLiteral("<math><tbody><annotation-xml encoding=\"text/html\"><table>"
                               "<table>字"),
                kLength * 3 / 4)
             + filled(QStringLiteral("</tbody></table></annotation-xml></math>"), kLength / 4)},
        {"formatting then svg",
         numbered(QStringLiteral("<p><font color=#%1>字</p>"), kLength / 2)
             + filled(QStringLiteral("<svg><em>字</em>"), kLength / 2)},
        // Small blocks that inherit, and text between them: each is written with what it
        // inherits.
        {"blocks after blocks",
         "<div style=\"text-indent:2em;line-height:1.7;text-align:justify;font-size:14px\">"
             + filled(QStringLiteral("<p>段</p>字字字"))},
        {"blocks in inlines",
         "<div style=\"padding:10px\"><span style=\"color:red\">"
             + filled(QStringLiteral("<p>段落</p>"))},
        {"inherited into inline blocks",
         "<div style=\"font: italic bold 1.2em/2 serif; text-indent:3em\">"
             + filled(QStringLiteral("<b><i><p>字</p>字</i></b>"))},
        {"hidden",
         filled(QStringLiteral("<span style=\"visibility:hidden\">隐<b>藏</b></span>字"))},
        // Elements the guard leaves out for its bounds, each asked whether it hides.
        {"left out hidden",
         QStringLiteral("<div>").repeated(300)
             + filled(QStringLiteral("<span hidden>隐</span><b style=\"display:none\">藏</b>字"))},
        {"left out formatting",
         "<style>.ad{display:none}</style>"
             + filled(QStringLiteral("<p><b><b><b><i><i><i><u><u><a class=ad>广告</a>字"))},
        {"left out with many classes",
         "<style>.k39 .c7{display:none}</style>" + QStringLiteral("<div>").repeated(300)
             + numbered(QStringLiteral("<span class=\"c1 c2 c3 c4 c5 c6 c7 c8 c9 c10 c11 c12 "
                                       "c13 c14 c15 c16 c17 c18 c19 c20 k%1\">字</span>"))},
        {"em sizes deep",
         filled(QStringLiteral("<span style=\"font-size:1.1em;line-height:1.2em\">字"))},
        // One long value that reaches every element.
        {"line height of 10,000 digits",
         styledParagraphs("p{line-height:1" + zeros(9'999) + "px}")},
        {"line height of 100,000 digits",
         styledParagraphs("p{line-height:1" + zeros(99'999) + "px}")},
        {"colour of 20,000 letters", styledParagraphs("p{color:" + QString(20'000, u'a') + "}")},
        {"font family of 20,000 letters",
         styledParagraphs("p{font-family:" + QString(20'000, u'a') + "}")},
        {"font family of 16 long names", styledParagraphs("p{font-family:" + longFamilies() + "}")},
        {"background of 20,000 characters",
         styledParagraphs("p{background:url(" + QString(20'000, u'a') + ") red}")},
        {"background of 2,000 characters",
         styledParagraphs("p{background:url(" + QString(2'000, u'a') + ") red}")},
        {"long value in every style attribute",
         filled("<p style=\"font-family: '" + QString(2'000, u'a') + "'; color: red\">x</p>")},
    };
}

struct Times
{
    double finishedMs = 0;
    double shownMs = 0;
    double richTextMs = 0;
    double unstyledMs = 0;
    double markupMs = 0; // our share: the page read and its markup written
};

// The time the rich text takes to read `markup` and lay it out to its end in a document like
// `like`.
double richText(const QTextDocument &like, const QString &markup)
{
    QElapsedTimer timer;
    timer.start();
    QTextDocument document;
    document.setDefaultFont(like.defaultFont());
    document.setDocumentMargin(like.documentMargin());
    document.setTextWidth(like.textWidth());
    document.setHtml(markup);
    document.documentLayout()->documentSize();
    return msSince(timer);
}

Times load(TestEnvironment &env, const QString &html)
{
    WebView view;
    view.resize(320, 524);
    view.show();
    bool finished = false;
    view.onDidFinishLoad = [&](WebView *) {
        finished = true;
    };
    QElapsedTimer timer;
    timer.start();
    view.loadHTMLString(html);
    env.advance(0);
    Times times;
    times.finishedMs = finished ? msSince(timer) : -1;
    // Laid out to its end (the scroll bar's range needs it) and its first screen painted.
    QTextBrowser *browser = view.textBrowser();
    browser->document()->documentLayout()->documentSize();
    QImage canvas(browser->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    browser->viewport()->render(&canvas);
    times.shownMs = msSince(timer);

    const QTextDocument &document = *browser->document();
    const double markupStart = threadCpuMs();
    const QString markup = WebHtml::markup(html, QFontInfo(document.defaultFont()).pixelSize());
    times.markupMs = threadCpuMs() - markupStart;
    times.richTextMs = richText(document, markup);
    // (In tags only: a page's text may read ` style="…"` too.)
    static const QRegularExpression style(QStringLiteral("(<[a-z][^<>]*?) style=\"[^\"]*\""));
    times.unstyledMs = richText(document, QString(markup).replace(style, QStringLiteral("\\1")));
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestEnvironment env(TestEnvironment::Options{.startServer = false, .networkUp = false});
    env.env().setNetwork(std::make_unique<FakeNetwork>());
    QStringList only = app.arguments().mid(1);
    QTextStream out(stdout);

    double ordinaryMs = 0;
    double ordinaryMarkupMs = 0;
    double worstRatio = 0;
    for (const Page &page : pages()) {
        if (!only.isEmpty() && !only.contains(QLatin1String(page.name))
            && QLatin1String(page.name) != QLatin1String("ordinary"))
            continue;
        QList<double> finished;
        QList<double> shown;
        QList<double> richTexts;
        QList<double> unstyled;
        QList<double> markups;
        for (int run = 0; run < kRuns; ++run) {
            const Times t = load(env, page.html);
            finished << t.finishedMs;
            shown << t.shownMs;
            richTexts << t.richTextMs;
            unstyled << t.unstyledMs;
            markups << t.markupMs;
        }
        const QString name = QStringLiteral("pages ") + QLatin1String(page.name);
        out << name << " characters: " << page.html.size() << "\n";
        out << name << " finished: " << QString::number(median(finished), 'f', 1) << " ms\n";
        out << name << " shown: " << QString::number(median(shown), 'f', 1) << " ms\n";
        out << name << " markup: " << QString::number(median(markups), 'f', 1) << " ms\n";
        out << name << " rich text: " << QString::number(median(richTexts), 'f', 1) << " ms\n";
        out << name << " rich text unstyled: " << QString::number(median(unstyled), 'f', 1)
            << " ms\n";
        if (QLatin1String(page.name) == QLatin1String("ordinary")) {
            ordinaryMs = median(shown);
            ordinaryMarkupMs = median(markups);
        } else if (ordinaryMs > 0) {
            const double ratio = median(shown) / ordinaryMs;
            worstRatio = std::max(worstRatio, ratio);
            out << name << " ratio: " << QString::number(ratio, 'f', 2) << "\n";
            out << name
                << " unstyled ratio: " << QString::number(median(unstyled) / ordinaryMs, 'f', 2)
                << "\n";
            out << name
                << " markup ratio: " << QString::number(median(markups) / ordinaryMarkupMs, 'f', 2)
                << "\n";
        }
        out.flush();
    }
    out << "pages hostile ratio: " << QString::number(worstRatio, 'f', 2) << "\n";
    return 0;
}
