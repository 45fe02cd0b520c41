#pragma once

#include "platform/kits/boundedimage.h"
#include "platform/net/boundedget.h"
#include "platform/page/writer/webhtml.h"
#include "platform/ui/animation.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class PanGestureRecognizer;
class QTextBrowser;
class ScrollIndicator;
class WebDocument;
class WebImageHandler;
class WebView;

// What a web view's owner may answer and hear (all optional).
class WebViewDelegate
{
public:
    enum class NavigationType { LinkClicked, Other };

    virtual ~WebViewDelegate() = default;
    // Whether the view may go to `url`: asked for every link the user taps and every request.
    virtual bool webViewShouldStartLoad(WebView *, const QUrl &url, NavigationType type)
    {
        Q_UNUSED(url)
        Q_UNUSED(type)
        return true;
    }
    virtual void webViewDidStartLoad(WebView *) {}
    virtual void webViewDidFinishLoad(WebView *) {}
    virtual void webViewDidFailLoad(WebView *, const QString &error) { Q_UNUSED(error) }
};

// Shows an HTML page, safely: a page is read once as a browser reads it and drawn as rich text
// (WebHtml), without scripts. The style sheets its <link>s name are applied to the page as
// read, without reading it again, and not one writing of the page a sheet: it is first written
// once its sheets are in, or after SheetWaitMs with those it has; sheets that come later are
// applied together once none is on its way (or after a wait that doubles each time), at the
// place it was scrolled to. Resources are fetched over http and https only, from public hosts or
// the configured server (WebAddressPolicy, redirects included), through the environment's network
// manager, each with a size cap and a time-out (BoundedGet). Pictures are decoded once, off the
// main thread (PictureDecoder), within a budget of pixels per picture and per page, no wider than
// the page is shown (BoundedImage); a picture refused or not had is left out, and the rest of the
// page shows. A few pictures are fetched and decoded at a time, so a page holds only their bytes at
// once. A refused resource is said once in the log, however often the layout asks. The one local
// source is the application bundle's folder (Paths::bundle(), the base URL of pages built on the
// device): files inside it may be read, read-only and capped alike; no other local file or resource
// is ever read, whatever the base URL says. Only http and https links go anywhere: by default to
// the system browser through Application::openUrl, or into this view (LinkPolicy::LoadInView).
//
// The page scrolls as the lists do: a vertical drag moves it with the finger and a release
// glides on (Glide); a drag selects no text and activates no link. Sideways drags are left to
// the views around it; the wheel and the keys scroll it too. As on the phone it shows no
// scroll bar: a thin indicator while it moves (ScrollIndicator), and no mark on a tapped link.
//
// Every load reports start, then finish or failure, on the scheduler (never inside the call
// that started it), so an owner can finish its own set-up first. Finish comes once the page's
// text is first shown (a page that is one picture: once that is decoded or left out); its
// pictures and late sheets may come after it (isLoading()). A linked sheet is waited for as
// long as its page is shown: one that comes at any time is applied, in one writing.
class WebView : public QWidget
{
    Q_OBJECT
public:
    enum class LinkPolicy { OpenInBrowser, LoadInView };

    static constexpr qint64 MaxPageBytes = 5 * 1024 * 1024;
    // What a page lays out: a longer one is cut there and ends in "…", so that no page holds
    // the window for long (laying out 200,000 characters of Chinese text, or parsing as many of
    // a word processor's markup, takes a tenth to a quarter of a second). An article is a few
    // ten thousand.
    static constexpr qsizetype MaxPageCharacters = 200'000;
    // A style sheet.
    static constexpr qint64 MaxResourceBytes = 2 * 1024 * 1024;
    // A picture: an ordinary camera photo.
    static constexpr qint64 MaxPictureBytes = BoundedImage::MaxBytes;
    static constexpr int MaxResourcesPerPage = 64;
    // Pictures fetched or decoded at once.
    static constexpr int MaxPicturesAtOnce = 6;
    // What all the pictures of one page may have together, as they are kept (64 MB).
    static constexpr qint64 MaxPagePixels = 16'000'000;
    // The room a browser leaves around a page's body.
    static constexpr int PageMargin = 8;
    // How long the page waits for its style sheets before it is written with those it has.
    static constexpr int SheetWaitMs = 500;
    // The longest wait, once the page shows, for sheets on their way before those that came
    // are applied: the wait doubles each time up to it, so a page is written only a few times
    // however its sheets trickle in.
    static constexpr int MaxSheetWaitMs = 64 * SheetWaitMs;

    explicit WebView(QWidget *parent = nullptr);
    ~WebView() override;

    void setDelegate(WebViewDelegate *delegate) { m_delegate = delegate; }
    WebViewDelegate *delegate() const { return m_delegate; }
    // Quick answers without a delegate class; a delegate, when set, hears first.
    std::function<void(WebView *)> onDidStartLoad;
    std::function<void(WebView *)> onDidFinishLoad;
    std::function<void(WebView *, const QString &error)> onDidFailLoad;
    // A tapped link (already resolved against the page); return false to stop it.
    std::function<bool(WebView *, const QUrl &url)> onLinkActivated;

    // `baseUrl` resolves relative references; only http and https ones are ever fetched.
    void loadHTMLString(const QString &html, const QUrl &baseUrl = QUrl());
    // GETs the page (http and https only) and shows it; other schemes fail the load.
    void loadRequest(const QUrl &url);
    void stopLoading();
    // Whether the page, or any picture or sheet of it, is still on its way.
    bool isLoading() const { return m_loading; }
    QUrl baseUrl() const { return m_baseUrl; }
    // The address of the page shown (empty for an HTML string).
    QUrl url() const { return m_url; }

    LinkPolicy linkPolicy() const { return m_linkPolicy; }
    void setLinkPolicy(LinkPolicy policy) { m_linkPolicy = policy; }
    // Pages always wrap to the view's width; the flag is kept for callers that set it.
    bool scalesPageToFit() const { return m_scalesToFit; }
    void setScalesPageToFit(bool scales) { m_scalesToFit = scales; }

    QString toPlainText() const;
    QTextBrowser *textBrowser() const { return m_browser; }
    ScrollIndicator *scrollIndicator() const { return m_indicator; }
    // A tap on a link with this href, as the user would make it.
    void activateLink(const QUrl &href);

    // Whether the page leaves out what `name` names (refused, or not had): it takes no room.
    bool isLeftOut(const QUrl &name) const;
    // How often the page loaded last has been written into the view.
    int writings() const { return m_writings; }

    static bool isWebUrl(const QUrl &url);
    // The path of a file: URL inside the application bundle's folder once links and ".."
    // are resolved; empty for any other URL or a file that is not there.
    static QString bundleFilePath(const QUrl &url);

Q_SIGNALS:
    void didStartLoad();
    void didFinishLoad();
    void didFailLoad(const QString &error);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class WebDocument;
    QVariant resource(int type, const QUrl &name);
    QUrl resolve(const QUrl &name) const;
    void fetchResource(const QUrl &url);
    void startFetch(const QUrl &url);
    // Starts the pictures waiting for their turn, as far as their share allows.
    void fetchNext();
    int picturesAtOnce() const;
    BoundedGet *startTransfer(const QUrl &url,
                              const BoundedGet::Options &options,
                              BoundedGet::Finished finished);
    // The largest a picture is kept at: as wide as the page shows it on this screen.
    QSize pictureBound() const;
    // Decodes a picture of the page on a worker; it is placed once decoded.
    void decodePicture(const QUrl &url, const QByteArray &bytes);
    // A bundled picture: small, our own, decoded at once.
    bool keepLocalPicture(const QUrl &url, const QByteArray &bytes);
    // Keeps a decoded picture in m_pictures; false, and left out, when it is refused.
    bool placePicture(const QUrl &url, const BoundedImage::Decoded &decoded);
    void relayoutPicture(const QUrl &url);
    void resourceArrived(const BoundedGet::Result &result, const QUrl &url, quint64 generation);
    void pageArrived(const BoundedGet::Result &result, quint64 generation);
    void beginLoad();
    // Reads the page once and shows it.
    void showHtml(const QString &html);
    // Writes the page read, with the style sheets it has so far, into the view.
    void render();
    // A style sheet of the page came or was given up: the page is written when none is on its
    // way, or once the wait for the others is over.
    void sheetSettled(bool arrived);
    bool sheetsPending() const;
    void waitForSheets();
    void cancelSheetWait();
    // A picture or a sheet was refused or not had: what showed it, or waited for it, goes on.
    void resourceLost(const QUrl &url);
    void requestImages();
    void dropLocalBackgrounds();
    // Reports finish once the page shows, and ends the load once nothing is on its way.
    void finishIfDone();
    void fail(const QString &error);
    void abortReplies();
    void reportStart();
    void onPan();
    // Glides on from where the drag let go, at the finger's vertical speed.
    void glide(qreal velocity);
    void stopGlide();

    WebViewDelegate *m_delegate = nullptr;
    QTextBrowser *m_browser = nullptr;
    PanGestureRecognizer *m_pan = nullptr;
    ScrollIndicator *m_indicator = nullptr;
    bool m_rewriting = false; // the page is written again where it stood: it does not move
    int m_dragStart = 0;      // the scroll bar's value where the drag began
    Animator::Id m_glide = 0;
    WebDocument *m_document = nullptr;
    WebImageHandler *m_pictureHandler = nullptr;
    QUrl m_baseUrl;
    QUrl m_url;
    QString m_html;
    std::optional<WebHtml::Page> m_parsed; // the page as read
    LinkPolicy m_linkPolicy = LinkPolicy::OpenInBrowser;
    bool m_scalesToFit = false;
    bool m_loading = false;
    quint64 m_generation = 0;
    QHash<QUrl, QByteArray> m_cache; // style sheets
    QHash<QUrl, QImage> m_pictures;  // decoded, at the size they are shown
    QSet<QUrl> m_pictureNames;       // what the page asks for as pictures
    QSet<QUrl> m_failed;             // refused or not had: left out
    QHash<QUrl, QPointer<BoundedGet>> m_pending;
    QList<QUrl> m_queued;  // pictures waiting for their turn to be fetched
    QSet<QUrl> m_decoding; // pictures in, being decoded
    QPointer<BoundedGet> m_page;
    int m_requested = 0;
    // The pixels the page's pictures may still have, as kept (shared with the decoding).
    std::shared_ptr<BoundedImage::PixelBudget> m_budget
        = std::make_shared<BoundedImage::PixelBudget>(MaxPagePixels);
    bool m_awaitingPage = false; // its address is being checked
    int m_writings = 0;
    bool m_finished = false;        // finish was reported for this load
    QUrl m_pagePicture;             // the page is this picture alone
    bool m_sheetsUnapplied = false; // a sheet came since the page was last written
    int m_sheetWaitMs = SheetWaitMs;
    quint64 m_sheetTimer = 0; // the wait for the sheets on their way
};
