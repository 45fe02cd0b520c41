#pragma once

#include "platform/net/boundedget.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QWidget>

#include <functional>

class QTextBrowser;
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

// Shows an HTML page, safely: pages are rendered as rich text without scripts; resources are
// fetched over http and https only, from public hosts or the configured server
// (WebAddressPolicy, redirects included), through the environment's network manager, each
// with a size cap and a time-out (BoundedGet). Pictures are decoded once, within a budget of
// pixels per picture and per page, no wider than the page is shown (BoundedImage). The one local
// source is the application bundle's folder (Paths::bundle(), the base URL of pages built on the
// device): files inside it may be read, read-only and capped alike; no other local file or resource
// is ever read, whatever the base URL says. Only http and https links go anywhere: by default to
// the system browser through Application::openUrl, or into this view (LinkPolicy::LoadInView).
//
// Every load reports start, then finish or failure, on the scheduler (never inside the call
// that started it), so an owner can finish its own set-up first.
class WebView : public QWidget
{
    Q_OBJECT
public:
    enum class LinkPolicy { OpenInBrowser, LoadInView };

    static constexpr qint64 MaxPageBytes = 5 * 1024 * 1024;
    static constexpr qint64 MaxResourceBytes = 2 * 1024 * 1024;
    static constexpr int MaxResourcesPerPage = 64;
    // What all the pictures of one page may have together, as they are kept (64 MB).
    static constexpr qint64 MaxPagePixels = 16'000'000;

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
    // A tap on a link with this href, as the user would make it.
    void activateLink(const QUrl &href);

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
    BoundedGet *startTransfer(const QUrl &url, qint64 maxBytes, BoundedGet::Finished finished);
    // Decodes a picture of the page into m_pictures; false when it is refused or unreadable.
    bool keepPicture(const QUrl &url, const QByteArray &bytes);
    void relayoutPicture(const QUrl &url);
    void resourceArrived(const BoundedGet::Result &result, const QUrl &url, quint64 generation);
    void pageArrived(const BoundedGet::Result &result, quint64 generation);
    void beginLoad();
    void showHtml(const QString &html, bool keepScroll);
    void requestImages();
    void dropLocalBackgrounds();
    void finishIfDone();
    void fail(const QString &error);
    void abortReplies();
    void reportStart();

    WebViewDelegate *m_delegate = nullptr;
    QTextBrowser *m_browser = nullptr;
    QUrl m_baseUrl;
    QUrl m_url;
    QString m_html;
    LinkPolicy m_linkPolicy = LinkPolicy::OpenInBrowser;
    bool m_scalesToFit = false;
    bool m_loading = false;
    quint64 m_generation = 0;
    QHash<QUrl, QByteArray> m_cache; // style sheets
    QHash<QUrl, QImage> m_pictures;  // decoded, at the size they are shown
    QSet<QUrl> m_pictureNames;       // what the page asks for as pictures
    QSet<QUrl> m_failed;
    QHash<QUrl, QPointer<BoundedGet>> m_pending;
    QPointer<BoundedGet> m_page;
    int m_requested = 0;
    qint64 m_pagePixels = 0;     // of the pictures decoded so far, as kept
    bool m_awaitingPage = false; // its address is being checked
};
