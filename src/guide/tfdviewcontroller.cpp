/*
 * Shows the web page at m_url in a web view that fills the view with no margins, with this
 * controller as its delegate. Each load start puts up a progress overlay, and a finish or a
 * failure takes it down. A failure also logs the error and shows an alert over the view.
 */
#include "tfdviewcontroller.h"

#include "guidelog.h"

#include "core/nshelper.h"
#include "platform/ui/feedback/progressoverlay.h"

#include <QVBoxLayout>

TFDViewController::TFDViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("TFDView"));
}

void TFDViewController::viewDidLoad()
{
    setTitle(QStringLiteral("业务流程"));
    QWidget *root = view();
    m_webView = new WebView(root);
    m_webView->setObjectName(QStringLiteral("flowChart"));
    m_webView->setDelegate(this);
    m_webView->setScalesPageToFit(true);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_webView);
    // The web view refuses anything but an http or https address, so a bad one fails the load.
    m_webView->loadRequest(QUrl(m_url.trimmed(), QUrl::StrictMode));
}

void TFDViewController::webViewDidStartLoad(WebView *)
{
    // Drops any overlay an earlier start left, so two starts in a row never stack two overlays.
    hideHud();
    m_hud = ProgressOverlay::show(view(), QStringLiteral("加载中..."));
}

void TFDViewController::webViewDidFinishLoad(WebView *)
{
    hideHud();
}

void TFDViewController::webViewDidFailLoad(WebView *, const QString &error)
{
    qCInfo(lcGuide) << "flow chart not loaded:" << error;
    hideHud();
    NSHelper::showAlertTitle(
        QString(), QStringLiteral("加载失败请稍候重试"), QStringLiteral("确定"), view());
}

void TFDViewController::hideHud()
{
    // m_hud is a QPointer, so it is already null if the overlay was deleted elsewhere; clearing it
    // makes a second call do nothing.
    if (m_hud)
        m_hud->hide(true);
    m_hud = nullptr;
}
