#pragma once

#include "newsrecords.h"

#include "platform/ui/feedback/progressoverlay.h"
#include "platform/ui/viewcontroller.h"
#include "platform/page/view/webview.h"

#include <QPointer>

// The news page: one item's title in the bar and its HTML body in a web view that fills the
// screen. Either record may be given; the page reads only its title and body. Set the record
// before the page is shown.
class NewsDetailsViewController : public ViewController, public WebViewDelegate
{
    Q_OBJECT
public:
    explicit NewsDetailsViewController(QObject *parent = nullptr);

    void setModel(const AdModel &ad) { m_model = NewsRecords::PageContent::of(ad); }
    void setModel(const newsModel &news) { m_model = NewsRecords::PageContent::of(news); }
    const NewsRecords::PageContent &Model() const { return m_model; }

    WebView *webView() const { return m_webView; }
    // The overlay shown while a page loads (null while none loads).
    ProgressOverlay *hud() const { return m_hud; }

    // Pushes the page of `news` onto the navigation controller that holds `from`.
    static void open(ViewController *from, const newsModel &news);

    // The text with every occurrence of the last web address found in it replaced by
    // placeholderDomain() (each address found is logged at debug level).
    static QString replaceDomain(const QString &text);
    static QString placeholderDomain() { return QStringLiteral("http://www.example.com"); }

    static QString loadingText() { return QStringLiteral("正在加载..."); }
    static QString failureText() { return QStringLiteral("加载失败请稍候重试"); }

    void webViewDidStartLoad(WebView *webView) override;
    void webViewDidFinishLoad(WebView *webView) override;
    void webViewDidFailLoad(WebView *webView, const QString &error) override;

protected:
    void viewDidLoad() override;

private:
    void hideHud();

    NewsRecords::PageContent m_model;
    WebView *m_webView = nullptr;
    QPointer<ProgressOverlay> m_hud;
};

namespace NewsPages {
// The base URL of a page built on the device: the application bundle's folder, so that
// relative references in a body find the bundled resources.
QUrl bundleBaseUrl();
// A web view that fills `parent` and follows its size.
WebView *fillingWebView(QWidget *parent);
} // namespace NewsPages
