/*
 * Reads the paragraphs of web pages, alongside a screen that loads nothing itself. AnalyticalCont
 * fetches an http(s) page with a size cap and a timeout, decodes it as UTF-8 and hands it to
 * paragraphs. paragraphs cuts out the span from the first "<p>" to the clear div, parses it with
 * libxml2's HTML parser and collects each p element's text. toUTF8 turns GB18030 bytes into UTF-8
 * through iconv. The libxml2 objects are held by unique_ptr deleters; the iconv handle is closed
 * before convert checks its result.
 */
#include "searchgjjviewcontroller.h"

#include "guidelog.h"

#include "platform/system/environment.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <iconv.h>

#include <memory>

namespace {

// Owners of libxml2's and iconv's objects, freed however the function returns.
struct DocFree
{
    // Deleters for std::unique_ptr, so each libxml2 object is freed on every early return.
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};
struct ContextFree
{
    void operator()(xmlXPathContext *context) const { xmlXPathFreeContext(context); }
};
struct ObjectFree
{
    void operator()(xmlXPathObject *object) const { xmlXPathFreeObject(object); }
};

std::optional<QByteArray> convert(const QByteArray &data, const char *from, const char *to)
{
    // iconv_open takes the target encoding first and the source second.
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return std::nullopt;
    // The input is copied because iconv advances a non-const char pointer through it.
    QByteArray in = data;
    // Each input byte gives at most 4 UTF-8 bytes, so a single call fits: 10 input bytes get a
    // 56-byte buffer.
    QByteArray out(data.size() * 4 + 16, Qt::Uninitialized);
    char *inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());
    const size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // An invalid or truncated sequence, or input left unread, gives none rather than a partial
    // page.
    if (result == size_t(-1) || inLeft != 0)
        return std::nullopt;
    // Only the bytes iconv wrote are kept.
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

} // namespace

SearchGJJViewController::SearchGJJViewController(QObject *parent)
    : ViewController(parent)
{}

void SearchGJJViewController::viewDidLoad()
{
    searchGJJ();
}

void SearchGJJViewController::searchGJJ() {}

std::optional<QByteArray> SearchGJJViewController::toUTF8(const QByteArray &data)
{
    // GB18030 is a superset of GB2312, so pages that declare gb2312 decode too.
    const std::optional<QByteArray> utf8 = convert(data, "GB18030", "UTF-8");
    if (!utf8)
        return std::nullopt;
    QByteArray page = *utf8;
    // Only this exact declaration text is rewritten; any other spelling of it is left unchanged.
    page.replace(
        QByteArrayLiteral(
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"),
        QByteArrayLiteral(
            "<meta http-equiv=\"Content-Type\" content=\"text/html\"; charset=\"UTF-8\">"));
    return page;
}

QStringList SearchGJJViewController::paragraphs(const QString &page)
{
    // Everything before the first "<p>" is dropped.
    const qsizetype start = page.indexOf(QLatin1String("<p>"));
    if (start < 0)
        return {};
    QString part = page.mid(start);
    const qsizetype end = part.indexOf(QLatin1String("<div class=\"clear\"></div>"));
    // Without the closing div, the rest of the page after the first "<p>" is kept.
    if (end >= 0)
        part.truncate(end);
    // Encoded as UTF-8 to match the encoding passed to the parser.
    const QByteArray html = part.toUtf8();
    // Recover from broken markup; never reach the network for anything the page names.
    std::unique_ptr<xmlDoc, DocFree> doc(htmlReadMemory(
        html.constData(),
        int(html.size()),
        nullptr,
        "UTF-8",
        HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET));
    if (!doc)
        return {};
    std::unique_ptr<xmlXPathContext, ContextFree> context(xmlXPathNewContext(doc.get()));
    if (!context)
        return {};
    std::unique_ptr<xmlXPathObject, ObjectFree> found(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>("//p"), context.get()));
    QStringList texts;
    // No match gives an empty list, not an error.
    if (!found || !found->nodesetval)
        return texts;
    for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
        // The content joins the text of all the node's descendants; it is allocated by libxml2 and
        // freed just below.
        xmlChar *content = xmlNodeGetContent(found->nodesetval->nodeTab[i]);
        if (!content)
            continue;
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(content));
        xmlFree(content);
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts;
}

void SearchGJJViewController::AnalyticalCont(const QUrl &url,
                                             const QObject *context,
                                             std::function<void(const QStringList &)> done)
{
    // A QPointer to the context, so done is skipped once the context is destroyed.
    QPointer<const QObject> guard(context);
    auto finish = [guard, done](const QStringList &texts) {
        if (guard && done)
            done(texts);
    };
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // A refused address is answered through a queued call, so done never runs before
        // AnalyticalCont returns.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [finish] { finish({}); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    // A transfer that stalls for 15 seconds is ended and reported as an error.
    request.setTransferTimeout(15000);
    QNetworkReply *reply = Environment::current().network().get(request);
    QObject::connect(
        reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
            // Aborting ends the reply with an error, so an oversized page reaches done as an empty
            // list.
            if (received > MaxPageBytes)
                reply->abort();
        });
    // The reply is the lambda's context, so the handler goes away with the reply.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, finish] {
        // Deletion is deferred, so the reply can still be read below.
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            qCWarning(lcGuide) << "page not fetched:" << reply->error();
            finish({});
            return;
        }
        // The body is decoded as UTF-8 whatever charset the page declares.
        finish(paragraphs(QString::fromUtf8(reply->readAll())));
    });
}
