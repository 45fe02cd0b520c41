// A page as the web view reads it: the bound on what the parser may hold at once, the HTML5
// parser, the markup written from its tree, and the rich text reading and laying out that
// markup. Besides crashes it stops on a page whose tree nests deeper than the bound allows
// or holds more nodes than its length can give: a tag the bound failed to follow.
#include "fuzzsupport.h"

#include "platform/page/guard/htmlguard.h"
#include "platform/page/tree/htmltree.h"
#include "platform/page/writer/webhtml.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "zor-fuzz";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QGuiApplication(argc, argv); // lives for the whole run
    return 0;
}

// The fonts the rich text matched stay in the font library's own cache until the application
// goes, which a fuzzing run never lets it do: that is no leak of a page.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

// After a replay, before the program's own objects go: the application, with the fonts it
// holds.
extern "C" void zorFuzzFinish()
{
    delete QCoreApplication::instance();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString html = QString::fromUtf8(FuzzSupport::bytes(data, size));
    const WebHtml::Page page = WebHtml::Page::read(html);
    const HtmlTree &tree = page.tree();
    const int depth = tree.depth();
    // The parser adds html, body and a table's implied elements; it reopens those it holds.
    if (depth > HtmlGuard::MaxDepth + HtmlGuard::MaxFormattingHeld + 4) {
        std::fprintf(stderr, "the tree nests %d deep\n", depth);
        std::abort();
    }
    // Each formatting element left open may be opened again for each text or tag after it.
    const qsizetype most = 16 + qsizetype(size) * (HtmlGuard::MaxFormatting + 2);
    if (tree.nodes().size() > most) {
        std::fprintf(stderr, "%lld nodes from %zu bytes\n", qlonglong(tree.nodes().size()), size);
        std::abort();
    }
    QHash<QString, QString> sheets;
    for (const QString &href : page.linkedSheets())
        sheets.insert(href, html);
    QTextDocument document;
    document.setTextWidth(304);
    document.setHtml(page.markup(sheets, 14));
    document.documentLayout()->documentSize();
    return 0;
}
