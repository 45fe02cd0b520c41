#pragma once

#include "platform/ui/feedback/progressoverlay.h"
#include "platform/ui/viewcontroller.h"
#include "platform/page/view/webview.h"

#include <QPointer>

// "业务流程": an item's flow chart as a web page, with "加载中..." while it loads. A page that
// cannot be loaded (or an address that is no web address) ends in the alert "加载失败请稍候重试";
// the user leaves with the back button.
class TFDViewController : public ViewController, public WebViewDelegate
{
    Q_OBJECT
public:
    explicit TFDViewController(QObject *parent = nullptr);

    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }

    WebView *webView() const { return m_webView; }
    ProgressOverlay *hud() const { return m_hud; }

    void webViewDidStartLoad(WebView *webView) override;
    void webViewDidFinishLoad(WebView *webView) override;
    void webViewDidFailLoad(WebView *webView, const QString &error) override;

protected:
    void viewDidLoad() override;

private:
    void hideHud();

    QString m_url;
    WebView *m_webView = nullptr;
    QPointer<ProgressOverlay> m_hud;
};
