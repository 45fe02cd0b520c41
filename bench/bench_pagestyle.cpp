// The page style of pages of 200,000 characters: the time WebHtml::markup takes (reading the
// page, its style sheets, the cascade of every element, writing the markup), for an ordinary
// article and for pages whose style is made to be slow: deep nesting under rules of several
// compounds, many classes on every element, long sheets of escapes and comments, selectors
// that share their subject, long chains of child combinators, a framework's sheet of 20,000
// rules, and each kind of selector (attributes, positions among siblings, the sibling
// combinators, :is(), :not() and :where() nested) over deep and wide pages. Each hostile page's
// time is also given as a ratio to the ordinary one's ("ratio"), and the worst as "pagestyle
// hostile ratio". The bound is on time linear in the sheet and the page: a page whose input
// (its characters and its linked sheet's) is longer than the ordinary page's has its ratio
// also given per length ("ratio per length": the ratio divided by how many times longer its
// input is), and that counts for the worst. Each time is the median of several rounds that take the
// pages in turn, in processor time of the thread, so that other work on the machine weighs less and
// on all pages alike. Arguments, if any, name the pages to run.
#include "articles.h"
#include "frametimes.h"

#include "platform/page/writer/webhtml.h"
#include "platform/system/application.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <algorithm>

namespace {

constexpr qsizetype kLength = 200'000;
constexpr int kRuns = 7;
constexpr int kSelectors = 4096;
constexpr int kDepth = 256;

// Numbers that look random, the same on every run.
class Sequence
{
public:
    int next(int below)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return int((m_state >> 33) % quint64(below));
    }

private:
    quint64 m_state = 42;
};

QString sheet(const QStringList &selectors, const QString &block, int perRule = 64)
{
    QString css = QStringLiteral("<style>");
    for (qsizetype i = 0; i < selectors.size(); i += perRule)
        css += selectors.mid(i, perRule).join(u',') + block + u'\n';
    return css + QStringLiteral("</style>");
}

// 4,096 selectors of four compounds (".dA .dB > .dC p") over chains of 256 nested elements
// that carry those classes, a paragraph at every level, the classes moved on in each chain.
QString deepDescendants()
{
    Sequence random;
    QStringList selectors;
    for (int i = 0; i < kSelectors; ++i) {
        selectors << QStringLiteral(".d%1 .d%2 %3 .d%4 p")
                         .arg(random.next(kDepth))
                         .arg(random.next(kDepth))
                         .arg(i % 2 ? QStringLiteral(">") : QString())
                         .arg(random.next(kDepth));
    }
    QString html = sheet(selectors, QStringLiteral("{color:#c00}"));
    for (int chain = 0; html.size() < kLength; ++chain) {
        for (int level = 0; level < kDepth; ++level)
            html += QStringLiteral("<div class=d%1><p>字</p>").arg((level + chain * 37) % kDepth);
        html += QStringLiteral("</div>").repeated(kDepth);
    }
    return html.left(kLength);
}

// Every element carries 40 classes of 4,096, and a rule of each class.
QString manyClasses()
{
    Sequence random;
    QStringList selectors;
    for (int i = 0; i < kSelectors; ++i)
        selectors << QStringLiteral(".c%1").arg(i);
    QString html = sheet(selectors, QStringLiteral("{color:#c00}"), 1);
    while (html.size() < kLength) {
        QStringList classes;
        for (int k = 0; k < 40; ++k)
            classes << QStringLiteral("c%1").arg(random.next(kSelectors));
        html += QStringLiteral("<p class=\"%1\">字<b class=\"%1\">字</b></p>")
                    .arg(classes.join(u' '));
    }
    return html.left(kLength);
}

// Half the page a sheet of escapes and comments, half an ordinary article.
QString escapesAndComments()
{
    QString css = QStringLiteral("<style>");
    for (int i = 0; css.size() < kLength / 2; ++i) {
        css += QStringLiteral("/* 注释 %1 /* */ .\\61 %1\\62 , #\\31 23-%1 /**/ > p "
                              "{ col\\6fr : r\\65 d /* c */ ; font-family: '\\5FAE\\8F6F' , "
                              "\"a\\\"b\" ; m\\61rgin: 1px/**/2px !imp\\6frtant }\n")
                   .arg(i % kSelectors);
    }
    css += QStringLiteral("</style>");
    return QString(css + ordinaryArticle(kLength)).left(kLength);
}

// 4,096 selectors with one subject (".xN p"), over paragraphs each in a parent of its own
// (".yM"), inside 64 nested elements that carry a quarter of the x classes: every parent
// sees many keys above it, and the subject's rules are many.
QString sharedSubject()
{
    QStringList selectors;
    for (int i = 0; i < kSelectors; ++i)
        selectors << QStringLiteral(".x%1 p").arg(i);
    // (One selector names the parents' classes, so that they count.)
    QStringList parents;
    for (int i = 0; i < 6000; ++i)
        parents << QStringLiteral(".y%1").arg(i);
    QString html = QStringLiteral("<style>") + parents.join(QString())
                   + QStringLiteral("{color:red}</style>");
    selectors.removeLast();
    html += sheet(selectors, QStringLiteral("{color:#c00}"));
    for (int level = 0; level < 64; ++level) {
        QStringList classes;
        for (int k = 0; k < 16; ++k)
            classes << QStringLiteral("x%1").arg(level * 64 + k);
        html += QStringLiteral("<div class=\"%1\">").arg(classes.join(u' '));
    }
    for (int i = 0; html.size() < kLength; ++i)
        html += QStringLiteral("<div class=y%1><p>字</p></div>").arg(i);
    return html.left(kLength);
}

// 2,048 selectors of 16 compounds joined by child combinators: 15 of "div" or "*" (the same
// ones on every run), then `subject(i)` for the i-th.
template<typename Subject>
QStringList childSelectors(Subject subject)
{
    Sequence random;
    QStringList selectors;
    for (int i = 0; i < kSelectors / 2; ++i) {
        QStringList compounds;
        for (int k = 0; k < 15; ++k)
            compounds << (random.next(4) ? QStringLiteral("div") : QStringLiteral("*"));
        compounds << subject(i);
        selectors << compounds.join(u'>');
    }
    return selectors;
}

// 2,048 selectors of 16 compounds joined by child combinators ("div>*>div>…>p.eN") over
// chains of 256 nested elements: each step of each selector could be tried at every level.
QString childChains()
{
    QString html = sheet(childSelectors([](int i) { return QStringLiteral("p.e%1").arg(i % 64); }),
                         QStringLiteral("{color:#c00}"));
    for (int chain = 0; html.size() < kLength; ++chain) {
        for (int level = 0; level < kDepth; ++level)
            html += QStringLiteral("<div><p class=e%1>字</p>").arg((level + chain) % 64);
        html += QStringLiteral("</div>").repeated(kDepth);
    }
    return html.left(kLength);
}

// 2,048 selectors of 16 compounds joined by child combinators whose subject is any div
// ("*>div>…>div"), over chains of 256 nested divs, each of a class of its own (that a
// selector names, so that no two are alike): every selector is tried at every div.
QString unselectiveChains()
{
    QStringList classes;
    for (int i = 0; i < 4000; ++i)
        classes << QStringLiteral(".z%1").arg(i);
    QString html = QStringLiteral("<style>") + classes.join(QString())
                   + QStringLiteral("{color:red}</style>")
                   + sheet(childSelectors([](int) { return QStringLiteral("div"); }),
                           QStringLiteral("{color:#c00}"));
    for (int chain = 0; html.size() < kLength; ++chain) {
        for (int level = 0; level < kDepth; ++level)
            html += QStringLiteral("<div class=z%1><p>字</p>").arg(chain * kDepth + level);
        html += QStringLiteral("</div>").repeated(kDepth);
    }
    return html.left(kLength);
}

// Elements nested `depth` deep, in chains until the page is full: `open(level, chain)` opens
// one (with what it holds), the chain is closed at its end.
template<typename Open>
QString chains(QString html, int depth, Open open)
{
    for (int chain = 0; html.size() < kLength; ++chain) {
        for (int level = 0; level < depth; ++level)
            html += open(level, chain);
        html += QStringLiteral("</div>").repeated(depth);
    }
    return html.left(kLength);
}

// A framework's sheet of 20,000 rules of every kind (linked, as frameworks come), a few of
// which match, over the ordinary article.
QString frameworkSheet()
{
    QString css;
    for (int i = 0; i < 20'000; ++i) {
        switch (i % 10) {
        case 0:
            css += QStringLiteral(".c%1{color:#333}\n").arg(i);
            break;
        case 1:
            css += QStringLiteral(".c%1 .d%1{margin:0}\n").arg(i);
            break;
        case 2:
            css += QStringLiteral(".c%1 > p{padding:1px}\n").arg(i);
            break;
        case 3:
            css += QStringLiteral(".c%1:hover, .c%1:focus-visible{color:red}\n").arg(i);
            break;
        case 4:
            css += QStringLiteral(".c%1::before{color:red}\n").arg(i);
            break;
        case 5:
            css += QStringLiteral(
                       "[data-c%1], [data-role=\"c%1\"], a[href$=\".c%1\"]{display:none}\n")
                       .arg(i);
            break;
        case 6:
            css += QStringLiteral(".c%1 ~ .d%1, .c%1 + p{color:red}\n").arg(i);
            break;
        case 7:
            css += QStringLiteral(":is(.c%1, .d%1) a:not(.e%1){color:red}\n").arg(i);
            break;
        case 8:
            css += QStringLiteral(".c%1 li:nth-child(2n+1){color:red}\n").arg(i);
            break;
        default:
            css += QStringLiteral("@media (min-width: %1px){.c%1{display:none}}\n").arg(i);
            break;
        }
    }
    return css
           + QStringLiteral("p{line-height:1.7} td:first-child{font-weight:bold} "
                            "tr:nth-child(even){color:#666} a[href^=\"http\"]{color:#06c} "
                            "div > p + p{text-indent:2em} h2 ~ p:not(.x){color:#222}\n");
}

// 2,048 rules of attribute selectors of every operator over chains of 256 nested elements
// that carry such attributes.
QString attributes()
{
    Sequence random;
    QStringList selectors;
    for (int i = 0; i < kSelectors / 2; ++i) {
        const int k = random.next(kDepth);
        switch (i % 6) {
        case 0:
            selectors << QStringLiteral("[data-a%1] p").arg(k);
            break;
        case 1:
            selectors << QStringLiteral("[data-k=\"v%1\"] > p").arg(k);
            break;
        case 2:
            selectors << QStringLiteral("a[href^=\"/s%1/\"]").arg(k);
            break;
        case 3:
            selectors << QStringLiteral("[class~=c%1] [title$=\"t%2\" i]").arg(k).arg(i);
            break;
        case 4:
            selectors << QStringLiteral("[lang|=l%1] [href*=\"%2\"]").arg(k).arg(i);
            break;
        default:
            selectors << QStringLiteral("div[data-a%1][data-k=v%2] p").arg(k).arg(i % kDepth);
            break;
        }
    }
    return chains(
        sheet(selectors, QStringLiteral("{color:#c00}")), kDepth, [](int level, int chain) {
            const int k = (level + chain * 37) % kDepth;
            return QStringLiteral("<div data-a%1 data-k=v%1 class=\"c%1 x\" lang=l%1-x title=T%1>"
                                  "<p><a href=\"/s%1/%2\">字</a></p>")
                .arg(k)
                .arg(level);
        });
}

// Rules of every position among siblings (64 formulas of each) over lists of 2,000 items
// that nest, each item a list of its own at the depth of 64.
QString positions()
{
    QStringList selectors;
    for (int i = 0; i < 64; ++i) {
        selectors << QStringLiteral("li:nth-child(%1n+%2)").arg(i % 8 + 1).arg(i)
                  << QStringLiteral("li:nth-last-child(%1n-%2)").arg(i % 8 + 2).arg(i)
                  << QStringLiteral("b:nth-of-type(%1)").arg(i)
                  << QStringLiteral("b:nth-last-of-type(%1n+1) i:only-child").arg(i)
                  << QStringLiteral("li:nth-child(%1 of .x%2)").arg(i % 16).arg(i % 4)
                  << QStringLiteral("li:nth-last-child(%1 of .x%2) > b").arg(i % 16).arg(i % 4);
    }
    selectors << "li:first-child"
              << "li:last-child"
              << "li:only-child"
              << "b:first-of-type"
              << "b:last-of-type"
              << "ul:empty"
              << ":root p";
    QString html = sheet(selectors, QStringLiteral("{color:#c00}"), 8);
    for (int list = 0; html.size() < kLength; ++list) {
        html += QStringLiteral("<ul>");
        for (int item = 0; item < 2000 && html.size() < kLength; ++item) {
            html += QStringLiteral("<li class=x%1><b>字</b><i>字</i><b>字</b>").arg(item % 5);
            if (item % 32 == 31)
                html += QStringLiteral("<ul><li>字</li></ul>");
        }
        html += QStringLiteral("</ul>");
    }
    return html.left(kLength);
}

// 2,048 rules of the sibling combinators over a run of 3,000 siblings, and over chains of
// 256 nested elements, each with siblings before it.
QString siblings()
{
    Sequence random;
    QStringList selectors;
    for (int i = 0; i < kSelectors / 2; ++i) {
        const int a = random.next(512);
        const int b = random.next(512);
        switch (i % 4) {
        case 0:
            selectors << QStringLiteral(".s%1 ~ .s%2").arg(a).arg(b);
            break;
        case 1:
            selectors << QStringLiteral(".s%1 + .s%2 ~ p").arg(a).arg(b);
            break;
        case 2:
            selectors << QStringLiteral(".s%1 ~ div .s%2").arg(a).arg(b);
            break;
        default:
            selectors << QStringLiteral("p + .s%1 + .s%2 > i").arg(a).arg(b);
            break;
        }
    }
    QString html = sheet(selectors, QStringLiteral("{color:#c00}"));
    Sequence classes;
    html += QStringLiteral("<div>");
    for (int i = 0; i < 3000; ++i)
        html += QStringLiteral("<p class=s%1><i>字</i></p>").arg(classes.next(512));
    html += QStringLiteral("</div>");
    return chains(html, kDepth, [&classes](int, int) {
        return QStringLiteral("<p class=s%1>字</p><i class=s%2></i><div class=s%3>")
            .arg(classes.next(512))
            .arg(classes.next(512))
            .arg(classes.next(512));
    });
}

// 1,024 rules of :is(), :not() and :where() nested in each other (some 32 deep), over chains
// of 256 nested elements.
QString logical()
{
    Sequence random;
    QStringList selectors;
    for (int i = 0; i < kSelectors / 4; ++i) {
        const int a = random.next(kDepth);
        const int b = random.next(kDepth);
        switch (i % 4) {
        case 0:
            selectors
                << QStringLiteral(":is(.d%1, :not(.d%2)) :where(.d%2 > :is(p, b))").arg(a).arg(b);
            break;
        case 1:
            selectors << QStringLiteral("p:not(:is(.d%1 .d%2, .d%2 ~ *))").arg(a).arg(b);
            break;
        case 2:
            selectors << QStringLiteral(":where(.d%1 :is(.d%2, #x)) :not(div)").arg(a).arg(b);
            break;
        default:
            selectors << QStringLiteral(":is(").repeated(32) + QStringLiteral(".d%1 p").arg(a)
                             + QStringLiteral(")").repeated(32);
            break;
        }
    }
    return chains(
        sheet(selectors, QStringLiteral("{color:#c00}")), kDepth, [](int level, int chain) {
            return QStringLiteral("<div class=d%1><p>字<b>字</b></p>")
                .arg((level + chain * 37) % kDepth);
        });
}

struct Page
{
    const char *name;
    QString html;
    QString linked = {}; // a sheet the page links, if any
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The allocator as the application sets it, so that what a page's large blocks cost does
    // not hang on what the pages before left.
    Application::useIdleTrimming();
    const QStringList only = app.arguments().mid(1);
    QTextStream out(stdout);
    const QList<Page> pages{
        {"ordinary", ordinaryArticle(kLength)},
        {"deep descendants", deepDescendants()},
        {"many classes", manyClasses()},
        {"escapes and comments", escapesAndComments()},
        {"shared subject", sharedSubject()},
        {"child chains", childChains()},
        {"unselective chains", unselectiveChains()},
        {"20,000 rules",
         QStringLiteral("<link rel=stylesheet href=f.css>") + ordinaryArticle(kLength - 40),
         frameworkSheet()},
        {"attributes", attributes()},
        {"positions", positions()},
        {"siblings", siblings()},
        {"is not where", logical()},
    };
    QList<const Page *> chosen;
    for (const Page &page : pages) {
        const QLatin1StringView name(page.name);
        if (only.isEmpty() || only.contains(name) || name == QLatin1StringView("ordinary"))
            chosen << &page;
    }
    // The pages in turn, round after round (the first round not counted), so that what else
    // the machine does weighs on all of them alike.
    QList<QList<double>> times(chosen.size());
    QList<qsizetype> written(chosen.size());
    for (int run = 0; run <= kRuns; ++run) {
        for (qsizetype k = 0; k < chosen.size(); ++k) {
            const double start = threadCpuMs();
            const Page &page = *chosen[k];
            written[k] = page.linked.isEmpty()
                             ? WebHtml::markup(page.html, 16).size()
                             : WebHtml::Page::read(page.html)
                                   .markup({{QStringLiteral("f.css"), page.linked}}, 16)
                                   .size();
            if (run > 0)
                times[k] << threadCpuMs() - start;
        }
    }
    double ordinaryMs = 0;
    qsizetype ordinaryInput = 0;
    double worst = 0;
    for (qsizetype k = 0; k < chosen.size(); ++k) {
        const QLatin1StringView name(chosen[k]->name);
        const double ms = median(times[k]);
        const qsizetype input = chosen[k]->html.size() + chosen[k]->linked.size();
        const QString label = QStringLiteral("pagestyle ") + name;
        out << label << " characters: " << chosen[k]->html.size() << "\n";
        if (!chosen[k]->linked.isEmpty())
            out << label << " linked sheet: " << chosen[k]->linked.size() << " characters\n";
        out << label << " written: " << written[k] << " characters\n";
        out << label << " markup: " << QString::number(ms, 'f', 1) << " ms\n";
        if (name == QLatin1StringView("ordinary")) {
            ordinaryMs = ms;
            ordinaryInput = input;
        } else if (ordinaryMs > 0) {
            const double ratio = ms / ordinaryMs;
            out << label << " ratio: " << QString::number(ratio, 'f', 2) << "\n";
            const double longer = double(input) / double(ordinaryInput);
            if (longer > 1) {
                out << label << " input: " << QString::number(longer, 'f', 2)
                    << " times the ordinary page's\n";
                out << label << " ratio per length: " << QString::number(ratio / longer, 'f', 2)
                    << "\n";
            }
            worst = std::max(worst, longer > 1 ? ratio / longer : ratio);
        }
    }
    out << "pagestyle hostile ratio: " << QString::number(worst, 'f', 2) << "\n";
    return 0;
}
