#include "platform/page/view/webview.h"

#include "platform/page/view/scrollindicator.h"

#include "platform/kits/boundedimage.h"
#include "platform/kits/picturedecoder.h"
#include "platform/net/webaddresspolicy.h"
#include "platform/page/writer/webhtml.h"
#include "platform/system/application.h"
#include "platform/system/environment.h"
#include "platform/system/scheduler.h"
#include "platform/ui/gesturerecognizer.h"
#include "platform/ui/glide.h"
#include "platform/ui/viewcontroller.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QLoggingCategory>
#include <QNetworkRequest>
#include <QPainter>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextObjectInterface>
#include <QTextTable>
#include <QtMath>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

Q_LOGGING_CATEGORY(lcWeb, "zor.platform.web")

namespace {
// Pages and their pictures follow a few redirects at most, each to an address the policy
// allows (WebView::startTransfer()).
QNetworkRequest webRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    return request;
}
} // namespace

// The page's document: every resource it wants comes through the view, never from the file
// system (the stock document would read local files for relative and file: names).
class WebDocument final : public QTextDocument
{
public:
    WebDocument(WebView *view, QObject *parent)
        : QTextDocument(parent)
        , m_view(view)
    {}
    // The view goes before its browser, which may still lay the page out meanwhile.
    void detach() { m_view = nullptr; }

protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        return m_view ? m_view->resource(type, name) : QVariant();
    }

private:
    WebView *m_view;
};

// Draws pictures only from what the view fetched and decoded. The stock handler would load any
// picture that the page names from the file system or the application's resources by itself,
// and decode it at full size on every layout.
class WebImageHandler final : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    WebImageHandler(WebView *view, QObject *parent)
        : QObject(parent)
        , m_view(view)
    {}
    // The view goes before its browser, which may still lay the page out meanwhile.
    void detach() { m_view = nullptr; }

    QSizeF intrinsicSize(QTextDocument *doc, int position, const QTextFormat &format) override
    {
        const QTextImageFormat f = format.toImageFormat();
        const QImage image = imageFor(doc, f.name());
        // A picture the page will not show (refused now or before) takes no room: what
        // follows it moves up.
        if (image.isNull() && m_view && m_view->isLeftOut(QUrl(f.name())))
            return QSizeF(0, 0);
        const qreal room = roomAt(doc, position);
        QSizeF size(f.width() > 0 ? f.width() : 0, f.height() > 0 ? f.height() : 0);
        if (const std::optional<qreal> percent = WebHtml::percentWidth(f); percent && room > 0)
            size.setWidth(room * *percent / 100);
        if (!image.isNull()) {
            // The picture's own size, whatever it was decoded at.
            const QSizeF natural = image.deviceIndependentSize();
            if (size.width() <= 0 && size.height() <= 0)
                size = natural;
            else if (size.width() <= 0)
                size.setWidth(natural.width() * size.height() / natural.height());
            else if (size.height() <= 0)
                size.setHeight(natural.height() * size.width() / natural.width());
        }
        // Wide pictures shrink to the room of their line: one that begins its block stands
        // after the first line's indent.
        const QTextBlock block = doc->findBlock(position);
        const qreal line
            = room - (position == block.position() ? block.blockFormat().textIndent() : 0);
        if (line > 0 && size.width() > line)
            size = QSizeF(line, size.height() * line / size.width());
        return size;
    }

    void drawObject(QPainter *painter,
                    const QRectF &rect,
                    QTextDocument *doc,
                    int,
                    const QTextFormat &format) override
    {
        const QImage image = imageFor(doc, format.toImageFormat().name());
        if (image.isNull())
            return;
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(rect, image);
        painter->restore();
    }

private:
    // Pictures come decoded from the view; nothing is decoded here.
    static QImage imageFor(QTextDocument *doc, const QString &name)
    {
        const QVariant data = doc->resource(QTextDocument::ImageResource, QUrl(name));
        return data.userType() == QMetaType::QImage ? data.value<QImage>() : QImage();
    }

    // The width a line of the picture's block has: the page's, less the block's margins.
    static qreal roomAt(QTextDocument *doc, int position)
    {
        if (doc->textWidth() <= 0)
            return 0;
        const QTextBlockFormat block = doc->findBlock(position).blockFormat();
        return doc->textWidth() - 2 * doc->documentMargin() - block.leftMargin()
               - block.rightMargin() - block.indent() * doc->indentWidth();
    }

    WebView *m_view;
};

WebView::WebView(QWidget *parent)
    : QWidget(parent)
{
    m_browser = new QTextBrowser(this);
    m_document = new WebDocument(this, m_browser);
    m_browser->setDocument(m_document);
    m_document->setDocumentMargin(PageMargin);
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    m_browser->setFrameShape(QFrame::NoFrame);
    m_browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar keeps the page's place but never shows: the indicator draws it while it moves.
    m_browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_browser->setGeometry(rect());
    m_indicator = new ScrollIndicator(m_browser->verticalScrollBar(), this);
    connect(m_browser->verticalScrollBar(), &QAbstractSlider::valueChanged, this, [this] {
        if (!m_rewriting)
            m_indicator->flash();
    });
    m_pictureHandler = new WebImageHandler(this, m_browser);
    m_browser->document()->documentLayout()->registerHandler(QTextFormat::ImageObject,
                                                             m_pictureHandler);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &WebView::activateLink);

    // A drag scrolls and a tap follows a link, as on the phone: the mouse selects no text.
    m_browser->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_pan = new PanGestureRecognizer(this);
    m_pan->shouldReceiveTouch = [this](QWidget *target, QPointF) {
        const QWidget *page = m_browser->viewport();
        return target == page || page->isAncestorOf(target);
    };
    // Sideways drags are left to the side menu and the back swipe.
    m_pan->shouldBegin = [this] {
        const QPointF t = m_pan->translation();
        return qAbs(t.y()) >= qAbs(t.x());
    };
    m_pan->addAction([this](GestureRecognizer *) { onPan(); });
    m_pan->attach(this);
    // The wheel or a key takes the page over from a glide.
    connect(m_browser->verticalScrollBar(),
            &QAbstractSlider::actionTriggered,
            this,
            &WebView::stopGlide);
}

WebView::~WebView()
{
    stopGlide();
    abortReplies();
    m_document->detach();
    m_pictureHandler->detach();
}

bool WebView::isWebUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void WebView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_browser->setGeometry(rect());
    m_indicator->place();
}

QString WebView::toPlainText() const
{
    return m_browser->toPlainText();
}

QUrl WebView::resolve(const QUrl &name) const
{
    return name.isRelative() ? m_baseUrl.resolved(name) : name;
}

void WebView::abortReplies()
{
    // Taken off the books first: a cancelled transfer reports, and must find itself unknown.
    const auto pending = m_pending;
    m_pending.clear();
    QPointer<BoundedGet> page = m_page;
    m_page = nullptr;
    m_queued.clear();
    for (const auto &transfer : pending) {
        if (transfer)
            transfer->cancel();
    }
    if (page)
        page->cancel();
}

void WebView::beginLoad()
{
    stopGlide();
    abortReplies();
    ++m_generation;
    m_cache.clear();
    m_pictures.clear();
    m_pictureNames.clear();
    m_failed.clear();
    m_decoding.clear();
    m_parsed.reset();
    m_requested = 0;
    m_budget = std::make_shared<BoundedImage::PixelBudget>(MaxPagePixels);
    m_awaitingPage = false;
    m_loading = true;
    m_finished = false;
    m_pagePicture.clear();
    m_writings = 0;
    m_sheetsUnapplied = false;
    m_sheetWaitMs = SheetWaitMs;
    cancelSheetWait();
    m_indicator->clear();
}

void WebView::reportStart()
{
    QPointer<WebView> self(this);
    if (m_delegate)
        m_delegate->webViewDidStartLoad(this);
    if (self && onDidStartLoad)
        onDidStartLoad(this);
    if (self)
        Q_EMIT didStartLoad();
}

void WebView::loadHTMLString(const QString &html, const QUrl &baseUrl)
{
    beginLoad();
    m_baseUrl = baseUrl;
    m_url = QUrl();
    m_html = WebHtml::shortened(html, MaxPageCharacters);
    const quint64 generation = m_generation;
    Environment::current().scheduler().after(0, this, [this, generation] {
        if (generation != m_generation)
            return;
        QPointer<WebView> self(this);
        reportStart();
        if (!self || generation != m_generation)
            return;
        showHtml(m_html);
        finishIfDone();
    });
}

void WebView::loadRequest(const QUrl &url)
{
    beginLoad();
    const quint64 generation = m_generation;
    Environment::current().scheduler().after(0, this, [this, url, generation] {
        if (generation != m_generation)
            return;
        QPointer<WebView> self(this);
        if (m_delegate
            && !m_delegate->webViewShouldStartLoad(
                this, url, WebViewDelegate::NavigationType::Other)) {
            m_loading = false;
            return;
        }
        reportStart();
        if (!self || generation != m_generation)
            return;
        if (!isWebUrl(url)) {
            qCInfo(lcWeb) << "refused to load a page of scheme" << url.scheme();
            fail(tr("The address is not a web address."));
            return;
        }
        m_awaitingPage = true;
        WebAddressPolicy::check(url, this, [this, url, generation](bool allowed) {
            if (generation != m_generation)
                return;
            m_awaitingPage = false;
            if (!allowed) {
                fail(tr("The address is not a public web address."));
                return;
            }
            m_page = startTransfer(
                url, {.maxBytes = MaxPageBytes}, [this, generation](const BoundedGet::Result &r) {
                    pageArrived(r, generation);
                });
        });
    });
}

BoundedGet *WebView::startTransfer(const QUrl &url,
                                   const BoundedGet::Options &options,
                                   BoundedGet::Finished finished)
{
    BoundedGet *transfer = BoundedGet::start(webRequest(url), options, this, std::move(finished));
    // A redirect may only lead where the page itself could go.
    QPointer<BoundedGet> guard(transfer);
    connect(transfer->reply(), &QNetworkReply::redirected, transfer, [guard](const QUrl &to) {
        WebAddressPolicy::check(to, guard, [guard](bool allowed) {
            if (!guard || guard->hasEnded() || !guard->reply())
                return;
            if (allowed) {
                Q_EMIT guard->reply()->redirectAllowed();
            } else {
                qCInfo(lcWeb) << "refused a redirect to an address that is not public";
                guard->cancel();
            }
        });
    });
    return transfer;
}

void WebView::stopLoading()
{
    if (!m_loading)
        return;
    abortReplies();
    ++m_generation;
    m_loading = false;
}

void WebView::pageArrived(const BoundedGet::Result &result, quint64 generation)
{
    if (generation != m_generation || !m_page)
        return;
    m_page = nullptr;
    if (result.outcome == BoundedGet::Outcome::TooLarge) {
        fail(tr("The page is too large."));
        return;
    }
    if (!result.ok()) {
        qCInfo(lcWeb) << "page failed:" << BoundedGet::outcomeName(result.outcome)
                      << result.httpStatus;
        fail(result.detail);
        return;
    }
    // A redirect may only have led to another web address.
    const QUrl finalUrl = result.url;
    if (!isWebUrl(finalUrl)) {
        fail(tr("The address is not a web address."));
        return;
    }
    const QByteArray &body = result.body;
    m_url = finalUrl;
    m_baseUrl = finalUrl;
    const QString &type = result.contentType;
    if (type.startsWith(QLatin1String("image/"))) {
        m_pictureNames.insert(finalUrl);
        m_pagePicture = finalUrl;
        decodePicture(finalUrl, body);
        m_html = QStringLiteral("<img src=\"%1\">")
                     .arg(finalUrl.toString(QUrl::FullyEncoded).toHtmlEscaped());
    } else {
        QStringDecoder decoder = QStringDecoder::decoderForHtml(body);
        if (!decoder.isValid())
            decoder = QStringDecoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(body);
        m_html = WebHtml::shortened(type.startsWith(QLatin1String("text/plain"))
                                        ? QStringLiteral("<pre>") + text.toHtmlEscaped()
                                              + QStringLiteral("</pre>")
                                        : text,
                                    MaxPageCharacters);
    }
    showHtml(m_html);
    finishIfDone();
}

void WebView::showHtml(const QString &html)
{
    m_parsed = WebHtml::Page::read(html);
    // The page's own style sheets come as its other resources do; it is first written once
    // they are in, or once the wait for them is over.
    for (const QString &href : m_parsed->linkedSheets())
        resource(QTextDocument::StyleSheetResource, QUrl(href));
    if (sheetsPending())
        waitForSheets();
    else
        render();
}

bool WebView::sheetsPending() const
{
    if (!m_parsed)
        return false;
    const QStringList hrefs = m_parsed->linkedSheets();
    return std::any_of(hrefs.cbegin(), hrefs.cend(), [this](const QString &href) {
        return m_pending.contains(resolve(QUrl(href)).adjusted(QUrl::RemoveFragment));
    });
}

void WebView::waitForSheets()
{
    Scheduler &scheduler = Environment::current().scheduler();
    if (m_sheetTimer && scheduler.isActive(m_sheetTimer))
        return;
    const quint64 generation = m_generation;
    m_sheetTimer = scheduler.after(m_sheetWaitMs, this, [this, generation] {
        m_sheetTimer = 0;
        if (generation != m_generation)
            return;
        // Those still on their way are waited for longer next time: a page is written only
        // a few times however its sheets trickle in.
        m_sheetWaitMs = std::min(2 * m_sheetWaitMs, MaxSheetWaitMs);
        render();
        finishIfDone();
    });
}

void WebView::cancelSheetWait()
{
    if (m_sheetTimer) {
        Environment::current().scheduler().cancel(m_sheetTimer);
        m_sheetTimer = 0;
    }
}

void WebView::resourceLost(const QUrl &url)
{
    if (m_pictureNames.contains(url))
        relayoutPicture(url);
    else
        sheetSettled(false);
}

void WebView::sheetSettled(bool arrived)
{
    if (!m_parsed)
        return;
    m_sheetsUnapplied = m_sheetsUnapplied || arrived;
    if (sheetsPending()) {
        if (m_sheetsUnapplied)
            waitForSheets();
        return;
    }
    if (m_writings == 0 || m_sheetsUnapplied)
        render();
}

void WebView::render()
{
    if (!m_parsed)
        return;
    cancelSheetWait();
    QHash<QString, QString> sheets;
    for (const QString &href : m_parsed->linkedSheets()) {
        const QVariant sheet = resource(QTextDocument::StyleSheetResource, QUrl(href));
        if (sheet.userType() == QMetaType::QString)
            sheets.insert(href, sheet.toString());
    }
    // A page written again (with a sheet that came later) stays where it was scrolled to.
    const bool keepScroll = m_writings > 0;
    QScrollBar *bar = m_browser->verticalScrollBar();
    const int scroll = bar->value();
    m_rewriting = true;
    m_browser->setHtml(
        m_parsed->markup(sheets, QFontInfo(m_browser->document()->defaultFont()).pixelSize()));
    ++m_writings;
    m_sheetsUnapplied = false;
    if (keepScroll)
        bar->setValue(scroll);
    m_rewriting = false;
    dropLocalBackgrounds();
    requestImages();
}

void WebView::dropLocalBackgrounds()
{
    // Background pictures of the page, its tables and cells would be read by name from disk.
    QTextDocument *doc = m_browser->document();
    const auto clean = [this](QTextFormat format) {
        const QString name = format.stringProperty(QTextFormat::BackgroundImageUrl);
        if (name.isEmpty() || isWebUrl(resolve(QUrl(name))))
            return std::optional<QTextFormat>();
        format.clearProperty(QTextFormat::BackgroundImageUrl);
        return std::optional<QTextFormat>(format);
    };
    QList<QTextFrame *> frames{doc->rootFrame()};
    while (!frames.isEmpty()) {
        QTextFrame *frame = frames.takeFirst();
        if (auto f = clean(frame->frameFormat()))
            frame->setFrameFormat(f->toFrameFormat());
        if (auto *table = qobject_cast<QTextTable *>(frame)) {
            for (int r = 0; r < table->rows(); ++r) {
                for (int c = 0; c < table->columns(); ++c) {
                    QTextTableCell cell = table->cellAt(r, c);
                    if (auto f = clean(cell.format()))
                        cell.setFormat(f->toCharFormat());
                }
            }
        }
        frames.append(frame->childFrames());
    }
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (auto f = clean(block.blockFormat())) {
            QTextCursor cursor(block);
            cursor.setBlockFormat(f->toBlockFormat());
        }
    }
}

void WebView::requestImages()
{
    // Pictures are asked for when the page is laid out; ask now so their fetch starts with
    // the load, whether or not the view is on screen yet.
    QTextDocument *doc = m_browser->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
        }
    }
}

QString WebView::bundleFilePath(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    const QString bundle = QFileInfo(Environment::current().paths().bundle()).canonicalFilePath();
    const QFileInfo file(url.toLocalFile());
    // Canonical paths: a link or ".." that leads out of the bundle is outside it.
    const QString path = file.canonicalFilePath();
    if (bundle.isEmpty() || path.isEmpty() || !file.isFile()
        || !path.startsWith(bundle + QLatin1Char('/')))
        return {};
    return path;
}

QVariant WebView::resource(int type, const QUrl &name)
{
    const QUrl url = resolve(name).adjusted(QUrl::RemoveFragment);
    const bool picture = type == QTextDocument::ImageResource;
    if (picture) {
        if (const auto it = m_pictures.constFind(url); it != m_pictures.constEnd())
            return *it;
    }
    // Asked for again at every layout and paint: refused once for the page, and said once.
    if (m_failed.contains(url))
        return {};
    if (picture)
        m_pictureNames.insert(url);
    if (url.isLocalFile()) {
        const QString path = bundleFilePath(url);
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            qCDebug(lcWeb) << "refused a local resource outside the bundle";
            m_failed.insert(url);
            return {};
        }
        const qint64 cap = picture ? MaxPictureBytes : MaxResourceBytes;
        const QByteArray data = file.read(cap + 1);
        if (data.size() > cap) {
            m_failed.insert(url);
            return {};
        }
        if (picture)
            return keepLocalPicture(url, data) ? QVariant(m_pictures.value(url)) : QVariant();
        return QString::fromUtf8(data);
    }
    if (!isWebUrl(url)) {
        qCDebug(lcWeb) << "refused a resource of scheme" << url.scheme();
        m_failed.insert(url);
        return {};
    }
    if (!picture) {
        if (const auto it = m_cache.constFind(url); it != m_cache.constEnd())
            return QString::fromUtf8(*it);
    }
    if (!m_pending.contains(url) && !m_decoding.contains(url) && !m_queued.contains(url))
        fetchResource(url);
    return {};
}

bool WebView::isLeftOut(const QUrl &name) const
{
    return m_failed.contains(resolve(name).adjusted(QUrl::RemoveFragment));
}

QSize WebView::pictureBound() const
{
    // Decoded once, as wide as a line of the page (so that a picture as wide as the page is
    // drawn without scaling it at every paint), or as the screen before the page has a width.
    const QTextDocument *doc = m_browser->document();
    const qreal line = doc->textWidth() > 0 ? doc->textWidth() : m_browser->viewport()->width();
    const qreal room = line - 2 * doc->documentMargin();
    const qreal points = room >= Application::ScreenWidth / 2 ? room : Application::ScreenWidth;
    return QSize(qCeil(points * devicePixelRatioF()), 0);
}

bool WebView::placePicture(const QUrl &url, const BoundedImage::Decoded &decoded)
{
    if (decoded.image.isNull()) {
        if (decoded.overBudget) {
            qCInfo(lcWeb) << "picture refused: it declares" << decoded.declared << "; the page has"
                          << m_budget->left() << "pixels left";
        }
        m_failed.insert(url);
        return false;
    }
    m_pictures.insert(url, decoded.image);
    return true;
}

bool WebView::keepLocalPicture(const QUrl &url, const QByteArray &bytes)
{
    return placePicture(url, BoundedImage::decode(bytes, pictureBound(), m_budget.get()));
}

void WebView::decodePicture(const QUrl &url, const QByteArray &bytes)
{
    m_decoding.insert(url);
    const quint64 generation = m_generation;
    PictureDecoder::shared().run<BoundedImage::Decoded>(
        this,
        // On the worker: what it needs is copied in, the page's budget shared.
        [bytes, bound = pictureBound(), budget = m_budget] {
            return BoundedImage::decode(bytes, bound, budget.get());
        },
        // Back on the main thread, only while the page lives: it places the picture.
        [this, url, generation](BoundedImage::Decoded &decoded) {
            if (generation != m_generation || !m_decoding.remove(url))
                return;
            // A picture left out frees the room it was given as well.
            placePicture(url, decoded);
            relayoutPicture(url);
            fetchNext();
            finishIfDone();
        });
}

void WebView::fetchResource(const QUrl &url)
{
    if (m_requested >= MaxResourcesPerPage) {
        m_failed.insert(url);
        return;
    }
    ++m_requested;
    // The others wait for their turn: each holds its bytes until it is decoded.
    if (m_pictureNames.contains(url) && picturesAtOnce() >= MaxPicturesAtOnce) {
        m_queued.append(url);
        return;
    }
    startFetch(url);
}

int WebView::picturesAtOnce() const
{
    int count = int(m_decoding.size());
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        count += m_pictureNames.contains(it.key()) ? 1 : 0;
    return count;
}

void WebView::fetchNext()
{
    while (!m_queued.isEmpty() && picturesAtOnce() < MaxPicturesAtOnce)
        startFetch(m_queued.takeFirst());
}

void WebView::startFetch(const QUrl &url)
{
    const quint64 generation = m_generation;
    // On the books while the address is checked: the page is not finished before it is.
    m_pending.insert(url, nullptr);
    // Decided inside the call, the page may still be being laid out: whoever asked finishes it.
    const auto deciding = std::make_shared<bool>(true);
    WebAddressPolicy::check(url, this, [this, url, generation, deciding](bool allowed) {
        if (generation != m_generation || !m_pending.contains(url))
            return;
        if (!allowed) {
            m_pending.remove(url);
            m_failed.insert(url);
            if (!*deciding) {
                resourceLost(url);
                fetchNext();
                finishIfDone();
            }
            return;
        }
        const bool picture = m_pictureNames.contains(url);
        BoundedGet::Options options{.maxBytes = picture ? MaxPictureBytes : MaxResourceBytes};
        // A sheet is waited for as long as its page shows (it goes with the page): the page
        // is shown meanwhile, and applies it whenever it comes.
        if (!picture)
            options.timeoutMs = std::numeric_limits<int>::max();
        m_pending.insert(
            url,
            startTransfer(url, options, [this, url, generation](const BoundedGet::Result &result) {
                resourceArrived(result, url, generation);
            }));
    });
    *deciding = false;
}

void WebView::resourceArrived(const BoundedGet::Result &result, const QUrl &url, quint64 generation)
{
    if (generation != m_generation || !m_pending.contains(url))
        return;
    m_pending.remove(url);
    if (!result.ok() || !isWebUrl(result.url)) {
        qCDebug(lcWeb) << "resource not shown:" << BoundedGet::outcomeName(result.outcome);
        m_failed.insert(url);
        resourceLost(url);
    } else if (m_pictureNames.contains(url)) {
        // Only the lines that show it are laid out again once it is decoded; the page is not
        // parsed anew.
        decodePicture(url, result.body);
    } else {
        m_cache.insert(url, result.body);
        // A style sheet changes what the page shows: the page read once is written again
        // with it (and with those that come with it).
        sheetSettled(true);
    }
    fetchNext();
    finishIfDone();
}

void WebView::relayoutPicture(const QUrl &url)
{
    QTextDocument *doc = m_browser->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()
                && resolve(QUrl(format.toImageFormat().name())).adjusted(QUrl::RemoveFragment)
                       == url)
                doc->markContentsDirty(fragment.position(), fragment.length());
        }
    }
}

void WebView::finishIfDone()
{
    if (!m_loading || m_writings == 0 || m_decoding.contains(m_pagePicture))
        return;
    if (m_pending.isEmpty() && m_queued.isEmpty() && m_decoding.isEmpty() && !m_page
        && !m_awaitingPage)
        m_loading = false;
    if (m_finished)
        return;
    // The page's text shows: the owner's overlay goes, and the page takes touches while its
    // pictures and late sheets come.
    m_finished = true;
    QPointer<WebView> self(this);
    if (m_delegate)
        m_delegate->webViewDidFinishLoad(this);
    if (self && onDidFinishLoad)
        onDidFinishLoad(this);
    if (self)
        Q_EMIT didFinishLoad();
}

void WebView::fail(const QString &error)
{
    abortReplies();
    m_loading = false;
    QPointer<WebView> self(this);
    if (m_delegate)
        m_delegate->webViewDidFailLoad(this, error);
    if (self && onDidFailLoad)
        onDidFailLoad(this, error);
    if (self)
        Q_EMIT didFailLoad(error);
}

void WebView::onPan()
{
    QScrollBar *bar = m_browser->verticalScrollBar();
    switch (m_pan->state()) {
    case GestureRecognizer::Began:
        stopGlide();
        m_dragStart = bar->value();
        // The pan already moved by its threshold: start from here without a jump.
        m_pan->setTranslation(QPointF());
        break;
    case GestureRecognizer::Changed:
        // The scroll bar holds the page within its ends.
        bar->setValue(m_dragStart - qRound(m_pan->translation().y()));
        break;
    case GestureRecognizer::Ended:
        glide(m_pan->velocity().y());
        break;
    default:
        break;
    }
}

void WebView::glide(qreal velocity)
{
    stopGlide();
    QScrollBar *bar = m_browser->verticalScrollBar();
    const qreal from = bar->value();
    const qreal to = qBound<qreal>(
        bar->minimum(), Glide::target(QPointF(0, from), QPointF(0, velocity)).y(), bar->maximum());
    if (qRound(to) == bar->value())
        return;
    QPointer<WebView> self(this);
    m_glide = Animator::animate(
        this,
        Glide::options(),
        [this, from, to](qreal t) {
            m_browser->verticalScrollBar()->setValue(qRound(from + (to - from) * t));
        },
        [self](bool finished) {
            if (self && finished)
                self->m_glide = 0;
        });
}

void WebView::stopGlide()
{
    if (m_glide) {
        const Animator::Id id = m_glide;
        m_glide = 0;
        Animator::cancel(id);
    }
}

void WebView::activateLink(const QUrl &href)
{
    // A tapped link keeps no mark (the rich text would frame it as the one followed).
    QTextCursor cursor = m_browser->textCursor();
    if (cursor.hasSelection()) {
        cursor.clearSelection();
        m_browser->setTextCursor(cursor);
    }
    // A jump within the page stays in the page.
    if (href.isRelative() && href.path().isEmpty() && href.hasFragment()) {
        m_browser->scrollToAnchor(href.fragment());
        return;
    }
    const QUrl target = resolve(href);
    QPointer<WebView> self(this);
    if (m_delegate
        && !m_delegate->webViewShouldStartLoad(
            this, target, WebViewDelegate::NavigationType::LinkClicked))
        return;
    if (!self || (onLinkActivated && !onLinkActivated(this, target)))
        return;
    if (!self)
        return;
    if (!isWebUrl(target)) {
        qCInfo(lcWeb) << "refused a link of scheme" << target.scheme();
        return;
    }
    if (m_linkPolicy == LinkPolicy::LoadInView)
        loadRequest(target);
    else
        Application::shared().openUrl(target);
}

#include "webview.moc"
